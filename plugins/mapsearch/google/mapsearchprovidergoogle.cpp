// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsearchprovidergoogle.h"

#include <QLocale>
#include <iconstorage.h>
#include <mapsearchkit.h>
#include <pluginkit.h>
#include "googlesearchreply.h"

#define MAPSEARCHGOOGLE_UUID "{8c42dfa0-ba37-218c-b6d0-824fcbaf22fe}"

// %1 text, %2 language; bounds from the south-west corner (%3 south,
// %4 west) to the north-east corner (%5 north, %6 east).
static const char *const SearchTemplate =
	"http://maps.googleapis.com/maps/api/geocode/xml?sensor=false&address=%1&language=%2&bounds=%3,%4|%5,%6";
// The key looked up in the "menuicons" icon storage.
static const char *const IconKey = "google";
// No feature flags are set, so bounded search and result limits are not offered; the page values
// below are all zero as well.
static const int Features = 0;
static const int PageMin = 0;
static const int PageMax = 0;
static const int PageDefault = 0;

MapSearchProviderGoogle::MapSearchProviderGoogle() : FHttpRequester(nullptr)
{
}

QUuid MapSearchProviderGoogle::pluginUuid() const
{
	return QUuid(QLatin1String(MAPSEARCHGOOGLE_UUID));
}

void MapSearchProviderGoogle::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "MapSearchProviderGoogle",
		QT_TRANSLATE_NOOP("MapSearchProviderGoogle", "Map Search Provider Google"),
		QT_TRANSLATE_NOOP("MapSearchProviderGoogle", "Allows to use Google as a map search provider"),
		{ MAPSEARCH_UUID });
}

// No other service is looked up; only the init order is set.
bool MapSearchProviderGoogle::initConnections(IPluginManager *APluginManager, int &AInitOrder)
{
	Q_UNUSED(APluginManager)
	AInitOrder = 200;
	return true;
}

// The bounded flag, limit and next-page request are ignored, and the bounds always go into the
// request.
bool MapSearchProviderGoogle::startSearch(const QString &AText, double ASouth, double AWest, double ANorth, double AEast,
                                          int AUnused, bool ABounded, int ALimit, bool ANextPage)
{
	Q_UNUSED(AUnused)
	Q_UNUSED(ABounded)
	Q_UNUSED(ALimit)
	Q_UNUSED(ANextPage)
	return MapSearchKit::sendSearchRequest(FHttpRequester, searchRequest(AText, ASouth, AWest, ANorth, AEast), this);
}

// With no requester set, startSearch() returns false and sends nothing.
void MapSearchProviderGoogle::setHttpRequester(HttpRequester *AHttpRequester)
{
	FHttpRequester = AHttpRequester;
}

QString MapSearchProviderGoogle::sourceName() const
{
	return tr("Google");
}

QIcon MapSearchProviderGoogle::sourceIcon() const
{
	return IconStorage::staticStorage(QStringLiteral("menuicons"))->getIcon(QLatin1String(IconKey), 0);
}

int MapSearchProviderGoogle::features() const
{
	return Features;
}

void MapSearchProviderGoogle::getPageValues(int *AMin, int *AMax, int *ADefault) const
{
	if (AMin)
		*AMin = PageMin;
	if (AMax)
		*AMax = PageMax;
	if (ADefault)
		*ADefault = PageDefault;
}

QUrl MapSearchProviderGoogle::searchRequest(const QString &AText, double ASouth, double AWest, double ANorth,
                                            double AEast) const
{
	// The language is the first two letters of the locale name, e.g. "ru_RU" gives "ru". The
	// values follow the template's order: south 55.7, west 37.5, north 55.8, east 37.7 give
	// "bounds=55.7,37.5|55.8,37.7".
	return MapSearchKit::buildSearchUrl(QLatin1String(SearchTemplate), AText, {
		QLocale().name().left(2),
		MapSearchKit::formatCoordinate(ASouth), MapSearchKit::formatCoordinate(AWest),
		MapSearchKit::formatCoordinate(ANorth), MapSearchKit::formatCoordinate(AEast) });
}

// A null body emits nothing, not even searchFinished(); an empty but non-null body still reaches
// parseResult().
void MapSearchProviderGoogle::onResultReceived(const QByteArray &AResult, const QString &AId)
{
	Q_UNUSED(AId)
	if (!AResult.isNull())
		parseResult(AResult);
}

void MapSearchProviderGoogle::parseResult(const QByteArray &AResult)
{
	// One receivedPoi() per record, then a single searchFinished(false). That holds even when
	// parse() returns nothing, as it does for a status other than "OK".
	for (const GeolocElement &place : GoogleSearchReply::parse(AResult))
		emit receivedPoi(place);
	emit searchFinished(false);
}
