// SPDX-License-Identifier: GPL-3.0-or-later
#include "streetviewprovidergoogle.h"

#include <httprequester.h>
#include <iconstorage.h>
#include <pluginkit.h>

#define STREETVIEWGOOGLE_UUID "{0de9f755-31c3-4c8c-90c6-b599a29a04ed}"

// Seven placeholders, filled in one arg() call: width, height, latitude, longitude, heading, field
// of view and pitch.
static const char *const ImageUrl =
	"http://maps.googleapis.com/maps/api/streetview?size=%1x%2&location=%3,%4&heading=%5&fov=%6&pitch=%7&sensor=false";

// Angles in degrees. A heading outside one turn means "no direction" and
// becomes north; the field of view and the pitch are held to what the image
// service renders.
static const int HeadingMax = 360;
static const int FovMin = 90;
static const int FovMax = 120;
static const int PitchMin = -90;
static const int PitchMax = 90;

// Null until setHttpRequester(); getStreetView() returns false until then.
StreetViewProviderGoogle::StreetViewProviderGoogle() : FHttpRequester(nullptr)
{
}

QUuid StreetViewProviderGoogle::pluginUuid() const
{
	return QUuid(QLatin1String(STREETVIEWGOOGLE_UUID));
}

void StreetViewProviderGoogle::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "StreetViewProviderGoogle",
		QT_TRANSLATE_NOOP("StreetViewProviderGoogle", "Street View Provider Google"),
		QT_TRANSLATE_NOOP("StreetViewProviderGoogle", "Allows to use Google as a Street View provider"),
		{ STREETVIEW_UUID });
}

bool StreetViewProviderGoogle::initConnections(IPluginManager *APluginManager, int &AInitOrder)
{
	// Needs no services; only the init order is set.
	Q_UNUSED(APluginManager)
	AInitOrder = 200;
	return true;
}

QUrl StreetViewProviderGoogle::formUrl(QSize ASize, double ALat, double ALon, int AHeading, int AFov, int APitch)
{
	// A heading of 360 stays, while -10 and 400 become 0. A field of view of 60 becomes 90 and 150
	// becomes 120. A pitch of -120 becomes -90. The size is passed on as given.
	const int heading = AHeading >= 0 && AHeading <= HeadingMax ? AHeading : 0;
	const int fov = qBound(FovMin, AFov, FovMax);
	const int pitch = qBound(PitchMin, APitch, PitchMax);
	return QUrl(QString::fromLatin1(ImageUrl)
		.arg(QString::number(ASize.width()), QString::number(ASize.height()),
		     QString::number(ALat, 'g', 10), QString::number(ALon, 'g', 10),
		     QString::number(heading), QString::number(fov), QString::number(pitch)));
}

bool StreetViewProviderGoogle::getStreetView(QSize ASize, double ALat, double ALon, int AHeading, int AFov, int APitch)
{
	if (!FHttpRequester)
		return false;
	// Every request carries the same id, so the id cannot tell replies apart. onResultReceived()
	// takes the URL from the sender instead.
	return FHttpRequester->request(formUrl(ASize, ALat, ALon, AHeading, AFov, APitch), QStringLiteral("request"),
	                               this, SLOT(onResultReceived(QByteArray,QString)));
}

void StreetViewProviderGoogle::setHttpRequester(HttpRequester *AHttpRequester)
{
	FHttpRequester = AHttpRequester;
}

QString StreetViewProviderGoogle::sourceName() const
{
	return tr("Google");
}

QIcon StreetViewProviderGoogle::sourceIcon() const
{
	return IconStorage::staticStorage(QStringLiteral("menuicons"))->getIcon(QStringLiteral("google"), 0);
}

void StreetViewProviderGoogle::onResultReceived(const QByteArray &AResult, const QString &AId)
{
	Q_UNUSED(AId)
	// The requester answers from the HttpRequest that fetched the image; a
	// call from anywhere else has no URL to tell.
	const HttpRequest *request = qobject_cast<const HttpRequest *>(sender());
	emit imageReceived(AResult, request ? request->url() : QUrl());
}
