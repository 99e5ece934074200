// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef IMAGERYCLIENT_H
#define IMAGERYCLIENT_H

#include <functional>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>

class IPlaceViewProvider;
class IStreetViewProvider;

// The place view and street view providers as one asker sees them, for
// the script commands and the window alike. Each request is made through
// the client, which tells the answers to its own requests and no others:
// place answers by the id the request gave, street views, which carry no
// id, by counting the requests still waiting. waitForAnswers() is the
// blocking form for the script commands.
class ImageryClient : public QObject
{
	Q_OBJECT
public:
	ImageryClient(IPlaceViewProvider *APlaces, IStreetViewProvider *AStreet, QObject *AParent = nullptr);

	IPlaceViewProvider *placeProvider() const { return FPlaces; }
	IStreetViewProvider *streetProvider() const { return FStreet; }

	// Each is false, and nothing follows, when there is no such provider or
	// it sent no request.
	bool requestAboutPlace(double ALat, double ALon, long ARadius, const QString &ATypes, const QString &ARankBy,
	                       const QString &AKeyword, const QString &AKind, const QString &APageToken,
	                       const QString &ALanguage, const QString &AId);
	bool requestPhotoPlace(const QSize &ASize, const QString &AReference, const QString &AId);
	bool requestImage(const QString &AUrl, const QString &AId);
	bool requestStreetView(const QSize &ASize, double ALat, double ALon, int AHeading, int AFov, int APitch);

	// Answers still to come.
	int pendingCount() const { return FPlaceIds.size() + FStreetPending; }
	// Runs the event loop until no answer is still to come; false when some
	// is after AMsecs.
	bool waitForAnswers(int AMsecs);
signals:
	void aboutPlaceReceived(const QByteArray &AResult, const QString &AId, bool AMore);
	void photoPlaceReceived(const QByteArray &AResult, const QString &AId, bool AMore);
	void imageReceived(const QByteArray &AResult, const QString &AId, bool AMore);
	void streetImageReceived(const QByteArray &AResult, const QUrl &AImageUrl);
private slots:
	// The providers' signals, which their interfaces declare but Qt's type
	// system cannot connect by member: connected by name, here only.
	void onAboutPlaceReceived(const QByteArray &AResult, const QString &AId, bool AMoreResultsAvailable);
	void onPhotoPlaceReceived(const QByteArray &AResult, const QString &AId, bool AMoreResultsAvailable);
	void onImageReceived(const QByteArray &AResult, const QString &AId, bool AMoreResultsAvailable);
	void onStreetImage(const QByteArray &AResult, const QUrl &AImageUrl);
private:
	// Notes a place request as waiting before it is made, since an answer
	// may come from inside the call; forgets it when none was sent.
	bool askPlace(const QString &AKind, const QString &AId, const std::function<bool()> &ARequest);
	bool takePlace(const QString &AKind, const QString &AId);

	IPlaceViewProvider *FPlaces;
	IStreetViewProvider *FStreet;
	// "about", "photo" or "image" and the id, one entry a request waiting.
	QList<QPair<QString, QString>> FPlaceIds;
	int FStreetPending = 0;
};

#endif // IMAGERYCLIENT_H
