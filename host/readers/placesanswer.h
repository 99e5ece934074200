// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef PLACESANSWER_H
#define PLACESANSWER_H

#include <QByteArray>
#include <QList>
#include <QString>

// A places service's answer to a search near a point, read from the body
// the place view provider passes on unparsed: the XML the provider asks
// for, or the same answer as JSON. Only what the window shows is kept: the
// service's status and, for each place, its name and its first photo. The
// window reads each answer once, here.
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

	// The bounds of what an answer may bring are in readerlimits.h.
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
