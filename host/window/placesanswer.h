// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef PLACESANSWER_H
#define PLACESANSWER_H

#include <QByteArray>
#include <QList>
#include <QString>

// A places service's answer to a search near a point, read from the body
// the place view provider passes on unparsed: the XML the provider asks
// for, or the same answer as JSON. Only what the window shows is kept: the
// service's status and, for each place, its name and its first photo.
class PlacesAnswer
{
public:
	enum Status
	{
		Ok,              // places found; the list may still be empty
		NoResults,
		KeyRefused,      // the service refused the key, or no key was sent
		OverQuota,
		InvalidRequest,
		ServiceError,    // any other status of the service
		NoAnswer,        // a null body: the request failed
		Unreadable       // neither XML nor JSON of the expected form, or too large
	};

	struct Place
	{
		QString name;
		QString photoReference;
	};

	// Bounds on what an answer may bring: the service pages by 20 places.
	static const int MaxBodySize = 1024 * 1024;
	static const int MaxPlaces = 60;
	static const int MaxDepth = 16;
	static const int MaxNameLength = 200;
	static const int MaxReferenceLength = 1024;
	static const int MaxMessageLength = 300;

	static PlacesAnswer parse(const QByteArray &ABody);

	Status status = Unreadable;
	// The status as the service wrote it, and its error message if any.
	QString serviceStatus;
	QString errorMessage;
	QList<Place> places;
private:
	static PlacesAnswer parseXml(const QByteArray &ABody);
	static PlacesAnswer parseJson(const QByteArray &ABody);
	void setServiceStatus(const QString &AStatus);
};

#endif // PLACESANSWER_H
