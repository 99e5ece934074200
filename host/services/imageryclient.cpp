// SPDX-License-Identifier: GPL-3.0-or-later
#include "imageryclient.h"

#include <iplaceviewprovider.h>
#include <istreetviewprovider.h>
#include "eventwait.h"

// Both providers are connected by signal and slot names as strings, so a name or argument list
// that does not match fails only at run time, when Qt refuses the connection; a null provider is
// simply not connected.
ImageryClient::ImageryClient(IPlaceViewProvider *APlaces, IStreetViewProvider *AStreet, QObject *AParent)
	: QObject(AParent), FPlaces(APlaces), FStreet(AStreet)
{
	if (FPlaces)
	{
		QObject *object = FPlaces->instance();
		connect(object, SIGNAL(aboutPlaceReceived(QByteArray,QString,bool)), this, SLOT(onAboutPlaceReceived(QByteArray,QString,bool)));
		connect(object, SIGNAL(photoPlaceReceived(QByteArray,QString,bool)), this, SLOT(onPhotoPlaceReceived(QByteArray,QString,bool)));
		connect(object, SIGNAL(imageReceived(QByteArray,QString,bool)), this, SLOT(onImageReceived(QByteArray,QString,bool)));
	}
	if (FStreet)
		connect(FStreet->instance(), SIGNAL(imageReceived(QByteArray,QUrl)), this, SLOT(onStreetImage(QByteArray,QUrl)));
}

bool ImageryClient::askPlace(const QString &AKind, const QString &AId, const std::function<bool()> &ARequest)
{
	if (!FPlaces)
		return false;
	// The kind is part of the key, so the same id may wait as an about, a photo and an image
	// request at once without one answer taking another's place.
	const QPair<QString, QString> entry(AKind, AId);
	FPlaceIds.append(entry);
	if (ARequest())
		return true;
	// removeOne drops a single matching entry, so when two requests wait with the same kind and
	// id, a failed second call leaves the first one waiting.
	FPlaceIds.removeOne(entry);
	return false;
}

// False when no request of this kind and id is waiting, which makes the slots drop answers to
// requests another asker made through the same provider; each answer consumes one waiting entry.
bool ImageryClient::takePlace(const QString &AKind, const QString &AId)
{
	return FPlaceIds.removeOne(qMakePair(AKind, AId));
}

bool ImageryClient::requestAboutPlace(double ALat, double ALon, long ARadius, const QString &ATypes, const QString &ARankBy,
                                      const QString &AKeyword, const QString &AKind, const QString &APageToken,
                                      const QString &ALanguage, const QString &AId)
{
	// The lambda copies the arguments and runs once, inside askPlace, after the entry is noted.
	return askPlace(QStringLiteral("about"), AId, [=]() {
		return FPlaces->getAboutPlace(ALat, ALon, ARadius, ATypes, ARankBy, AKeyword, AKind, APageToken, ALanguage, AId);
	});
}

bool ImageryClient::requestPhotoPlace(const QSize &ASize, const QString &AReference, const QString &AId)
{
	return askPlace(QStringLiteral("photo"), AId, [=]() { return FPlaces->getPhotoPlace(ASize, AReference, AId); });
}

bool ImageryClient::requestImage(const QString &AUrl, const QString &AId)
{
	return askPlace(QStringLiteral("image"), AId, [=]() { return FPlaces->getImage(AUrl, AId); });
}

bool ImageryClient::requestStreetView(const QSize &ASize, double ALat, double ALon, int AHeading, int AFov, int APitch)
{
	if (!FStreet)
		return false;
	// Counted before the call for the same reason as askPlace: an image may arrive from inside
	// getStreetView.
	++FStreetPending;
	if (FStreet->getStreetView(ASize, ALat, ALon, AHeading, AFov, APitch))
		return true;
	--FStreetPending;
	return false;
}

bool ImageryClient::waitForAnswers(int AMsecs)
{
	// pendingCount() adds the place entries and the street counter, so this waits for street views
	// too.
	return EventWait::until([this]() { return pendingCount() == 0; }, AMsecs);
}

void ImageryClient::onAboutPlaceReceived(const QByteArray &AResult, const QString &AId, bool AMoreResultsAvailable)
{
	if (!takePlace(QStringLiteral("about"), AId))
		return;
	emit aboutPlaceReceived(AResult, AId, AMoreResultsAvailable);
}

void ImageryClient::onPhotoPlaceReceived(const QByteArray &AResult, const QString &AId, bool AMoreResultsAvailable)
{
	if (!takePlace(QStringLiteral("photo"), AId))
		return;
	emit photoPlaceReceived(AResult, AId, AMoreResultsAvailable);
}

void ImageryClient::onImageReceived(const QByteArray &AResult, const QString &AId, bool AMoreResultsAvailable)
{
	if (!takePlace(QStringLiteral("image"), AId))
		return;
	emit imageReceived(AResult, AId, AMoreResultsAvailable);
}

void ImageryClient::onStreetImage(const QByteArray &AResult, const QUrl &AImageUrl)
{
	// Street images carry no id, so any image is taken for one of ours while the counter is above
	// zero: with two waiting and three images arriving, the first two are emitted and the third is
	// dropped.
	if (FStreetPending == 0)
		return;
	--FStreetPending;
	emit streetImageReceived(AResult, AImageUrl);
}
