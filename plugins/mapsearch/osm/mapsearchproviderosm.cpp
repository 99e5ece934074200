// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsearchproviderosm.h"

#include <QLocale>
#include <iconstorage.h>
#include <ipoi.h>
#include <mapsearchkit.h>
#include <pluginkit.h>
#include "osmsearchreply.h"

#define MAPSEARCHOSM_UUID "{c6bd320c-24da-bf0a-5d8b-fca29730fc21}"

// %1 text, %2 locale name, %3 west, %4 north, %5 east, %6 south, %7 bounded.
static const char *const SearchTemplate =
	"http://nominatim.openstreetmap.org/search?q=%1&format=xml&addressdetails=1&accept-language=%2"
	"&viewbox=%3,%4,%5,%6&bounded=%7";
static const char *const IconKey = "osm";
// Unlike Google, this provider offers bounded search and a result limit, which searchRequest()
// places in the URL.
static const int Features = IMapSearchProvider::FeatureBounded | IMapSearchProvider::FeatureLimit;
// Pages range from 1 to 9999, with 9999 as the default.
static const int PageMin = 1;
static const int PageMax = 9999;
static const int PageDefault = 9999;

MapSearchProviderOsm::MapSearchProviderOsm() : FHttpRequester(nullptr), FPoi(nullptr)
{
}

QUuid MapSearchProviderOsm::pluginUuid() const
{
	return QUuid(QLatin1String(MAPSEARCHOSM_UUID));
}

void MapSearchProviderOsm::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "MapSearchProviderOsm",
		QT_TRANSLATE_NOOP("MapSearchProviderOsm", "Map Search Provider OSM"),
		QT_TRANSLATE_NOOP("MapSearchProviderOsm", "Allows to use OSM as a map search provider"),
		{ POI_UUID, MAPSEARCH_UUID });
}

bool MapSearchProviderOsm::initConnections(IPluginManager *APluginManager, int &AInitOrder)
{
	bool listed = false;
	// Loading fails only when IPoi is not listed; FPoi takes whatever the lookup returned, and
	// parseResult() checks it for null.
	IPoi *poi = PluginKit::findService<IPoi>(APluginManager, "IPoi", &listed);
	if (!listed)
		return false;
	FPoi = poi;
	AInitOrder = 200;
	return true;
}

// ANextPage and AUnused are ignored; the bounded flag and limit both reach the URL.
bool MapSearchProviderOsm::startSearch(const QString &AText, double ASouth, double AWest, double ANorth, double AEast,
                                       int AUnused, bool ABounded, int ALimit, bool ANextPage)
{
	Q_UNUSED(AUnused)
	Q_UNUSED(ANextPage)
	return MapSearchKit::sendSearchRequest(FHttpRequester,
		searchRequest(AText, ASouth, AWest, ANorth, AEast, ABounded, ALimit), this);
}

void MapSearchProviderOsm::setHttpRequester(HttpRequester *AHttpRequester)
{
	FHttpRequester = AHttpRequester;
}

QString MapSearchProviderOsm::sourceName() const
{
	return tr("OSM");
}

QIcon MapSearchProviderOsm::sourceIcon() const
{
	return IconStorage::staticStorage(QStringLiteral("menuicons"))->getIcon(QLatin1String(IconKey), 0);
}

int MapSearchProviderOsm::features() const
{
	return Features;
}

void MapSearchProviderOsm::getPageValues(int *AMin, int *AMax, int *ADefault) const
{
	if (AMin)
		*AMin = PageMin;
	if (AMax)
		*AMax = PageMax;
	if (ADefault)
		*ADefault = PageDefault;
}

QUrl MapSearchProviderOsm::searchRequest(const QString &AText, double ASouth, double AWest, double ANorth, double AEast,
                                         bool ABounded, int ALimit) const
{
	QString request = QLatin1String(SearchTemplate);
	// A limit of -1 adds no parameter. Any other value is added after the template before filling,
	// e.g. 10 gives "&bounded=1&limit=10"; the number contains no placeholder for buildSearchUrl()
	// to replace.
	if (ALimit != -1)
		request += QStringLiteral("&limit=%1").arg(ALimit);
	// The full locale name is sent, e.g. "de_DE". The viewbox order is west, north, east, south,
	// unlike Google's south-west then north-east, and the bounded flag becomes "1" or "0".
	return MapSearchKit::buildSearchUrl(request, AText, {
		QLocale().name(),
		MapSearchKit::formatCoordinate(AWest), MapSearchKit::formatCoordinate(ANorth),
		MapSearchKit::formatCoordinate(AEast), MapSearchKit::formatCoordinate(ASouth),
		QLatin1String(ABounded ? "1" : "0") });
}

// A null body emits nothing, not even searchFinished().
void MapSearchProviderOsm::onResultReceived(const QByteArray &AResult, const QString &AId)
{
	Q_UNUSED(AId)
	if (!AResult.isNull())
		parseResult(AResult);
}

void MapSearchProviderOsm::parseResult(const QByteArray &AResult)
{
	// The lambda captures a copy of the pointer. Without an IPoi service, the translator stays
	// default-constructed.
	IPoi *poi = FPoi;
	OsmSearchReply::TypeTranslator translate;
	if (poi)
		translate = [poi](const QString &AType, const QString &AClass) { return poi->translateOsmType(AType, AClass); };
	// One receivedPoi() per record, then a single searchFinished(false), even when no record was
	// read.
	for (const GeolocElement &place : OsmSearchReply::parse(AResult, translate))
		emit receivedPoi(place);
	emit searchFinished(false);
}
