// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsearchprovideryandex.h"

#include <QLocale>
#include <climits>
#include <iconstorage.h>
#include <mapsearchkit.h>
#include <pluginkit.h>
#include "yandexsearchreply.h"

#define MAPSEARCHYANDEX_UUID "{d6bc503d-27b4-dc31-9b3c-d4a81062b714}"

// %1 text, %2 centre longitude, %3 centre latitude, %4 half width,
// %5 half height, %6 language, %7 bounded.
static const char *const SearchTemplate =
	"http://geocode-maps.yandex.ru/1.x/?geocode=%1&ll=%2,%3&spn=%4,%5&format=xml&lang=%6&rspn=%7";
// The key looked up in the "menuicons" icon storage by sourceIcon.
static const char *const IconKey = "yandex";
// Advertises a bounded search, a result limit and next-page requests, each of which searchRequest
// turns into a URL parameter.
static const int Features = IMapSearchProvider::FeatureBounded | IMapSearchProvider::FeatureLimit
                          | IMapSearchProvider::FeatureNextPage;
// The page size the host may offer runs from 1 to 9999, with 10 as the default.
static const int PageMin = 1;
static const int PageMax = 9999;
static const int PageDefault = 10;

// FOffset starts at 0, so a next-page request sent before any reply skips nothing.
MapSearchProviderYandex::MapSearchProviderYandex() : FHttpRequester(nullptr), FOffset(0)
{
}

QUuid MapSearchProviderYandex::pluginUuid() const
{
	return QUuid(QLatin1String(MAPSEARCHYANDEX_UUID));
}

void MapSearchProviderYandex::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "MapSearchProviderYandex",
		QT_TRANSLATE_NOOP("MapSearchProviderYandex", "Map Search Provider Yandex"),
		QT_TRANSLATE_NOOP("MapSearchProviderYandex", "Allows to use Yandex as a map search provider"),
		{ MAPSEARCH_UUID });
}

bool MapSearchProviderYandex::initConnections(IPluginManager *APluginManager, int &AInitOrder)
{
	// Needs no other plugin. It only reports 200 as its place in the setup order.
	Q_UNUSED(APluginManager)
	AInitOrder = 200;
	return true;
}

// AUnused goes nowhere. The result is whatever sendSearchRequest reports for sending the built URL
// through FHttpRequester.
bool MapSearchProviderYandex::startSearch(const QString &AText, double ASouth, double AWest, double ANorth, double AEast,
                                          int AUnused, bool ABounded, int ALimit, bool ANextPage)
{
	Q_UNUSED(AUnused)
	return MapSearchKit::sendSearchRequest(FHttpRequester,
		searchRequest(AText, ASouth, AWest, ANorth, AEast, ABounded, ALimit, ANextPage), this);
}

void MapSearchProviderYandex::setHttpRequester(HttpRequester *AHttpRequester)
{
	FHttpRequester = AHttpRequester;
}

QString MapSearchProviderYandex::sourceName() const
{
	return tr("Yandex");
}

QIcon MapSearchProviderYandex::sourceIcon() const
{
	return IconStorage::staticStorage(QStringLiteral("menuicons"))->getIcon(QLatin1String(IconKey), 0);
}

int MapSearchProviderYandex::features() const
{
	return Features;
}

void MapSearchProviderYandex::getPageValues(int *AMin, int *AMax, int *ADefault) const
{
	// Any of the three pointers may be null, and only the non-null ones are written.
	if (AMin)
		*AMin = PageMin;
	if (AMax)
		*AMax = PageMax;
	if (ADefault)
		*ADefault = PageDefault;
}

QUrl MapSearchProviderYandex::searchRequest(const QString &AText, double ASouth, double AWest, double ANorth,
                                            double AEast, bool ABounded, int ALimit, bool ANextPage) const
{
	// The locale name in the geocoder's form: "ru_RU" becomes "ru-RU".
	QString language = QLocale().name().leftJustified(3, QLatin1Char(' '));
	// Padding to three characters first keeps index 2 in range for a locale name shorter than
	// that.
	language[2] = QLatin1Char('-');

	QString request = QLatin1String(SearchTemplate);
	// A limit of -1 adds no "results" parameter, which leaves the page size to the geocoder.
	if (ALimit != -1)
		request += QStringLiteral("&results=%1").arg(ALimit);
	// A next page skips the records already counted. A new search resets the count instead, and
	// FOffset must be mutable for that because this method is const.
	if (ANextPage)
		request += QStringLiteral("&skip=%1").arg(FOffset);
	else
		FOffset = 0;

	// The box goes as a centre and half extents: west 30 and east 40 give a centre longitude of 35
	// and a half width of 5.
	const double centreLon = (AWest + AEast) * 0.5;
	const double centreLat = (ANorth + ASouth) * 0.5;
	// AText fills %1, and the list fills %2 to %7 in order.
	return MapSearchKit::buildSearchUrl(request, AText, {
		MapSearchKit::formatCoordinate(centreLon), MapSearchKit::formatCoordinate(centreLat),
		MapSearchKit::formatCoordinate(centreLon - AWest), MapSearchKit::formatCoordinate(centreLat - ASouth),
		language,
		QLatin1String(ABounded ? "1" : "0") });
}

// A null body emits neither receivedPoi nor searchFinished.
void MapSearchProviderYandex::onResultReceived(const QByteArray &AResult, const QString &AId)
{
	Q_UNUSED(AId)
	if (!AResult.isNull())
		parseResult(AResult);
}

void MapSearchProviderYandex::parseResult(const QByteArray &AResult)
{
	const YandexSearchReply::Page page = YandexSearchReply::parse(AResult);
	bool more = false;
	if (page.hasResults)
	{
		// A hostile figure must not overflow the offset.
		FOffset = int(qBound(qint64(INT_MIN), qint64(FOffset) + page.results, qint64(INT_MAX)));
		// FOffset adds up the page sizes. With 25 found and pages of 10, 10 and 5, the offsets
		// become 10, 20 and 25, so more is true, true, then false.
		more = page.hasFound && page.found > FOffset;
	}
	// Records are emitted in document order, and searchFinished follows once.
	for (const GeolocElement &place : page.records)
		emit receivedPoi(place);
	emit searchFinished(more);
}
