// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsourcebing.h"

#include <QVarLengthArray>
#include <mapmodes.h>
#include <mercatorcoordinates.h>
#include <pluginkit.h>
#include <quadkey.h>
#include <serverrotation.h>
#include <readyurl.h>

#define BING_UUID "{f3db45a6-8ed1-c672-d418-57ac923d5f48}"

// One label of the host ends in the server digit; the layer letters follow
// the template. Values: server digit, quadkey, market (language tag).
static const char UrlStart[] = "http://ecn.t%1.tiles.virtualearth.net/comp/ch/%2?mkt=%3&it=";

static const struct Mode
{
	const char *name;
	MapModeType type;
	int icon;
	PluginKit::UrlTemplate url;
} Modes[] = {
	{ QT_TRANSLATE_NOOP("MapSourceBing", "Roads"),  Map,       3, PluginKit::UrlTemplate(QByteArray(UrlStart) + "G,L") },
	// Hybrid tiles come as complete pictures.
	{ QT_TRANSLATE_NOOP("MapSourceBing", "Hybrid"), Satellite, 1, PluginKit::UrlTemplate(QByteArray(UrlStart) + "A,G,L") },
	{ QT_TRANSLATE_NOOP("MapSourceBing", "Aerial"), Satellite, 0, PluginKit::UrlTemplate(QByteArray(UrlStart) + "A") },
};
static const int ZoomMin = 1;
static const int ZoomMax = 21;

// Server digits: advanced on every query, 0 to 3.
static const char ServerFirst = '0';
static const char ServerLimit = '4';

MapSourceBing::MapSourceBing() : FServer(ServerFirst), FUrlsReady(false)
{
}

QUuid MapSourceBing::pluginUuid() const
{
	return QUuid(QLatin1String(BING_UUID));
}

void MapSourceBing::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "MapSourceBing",
		QT_TRANSLATE_NOOP("MapSourceBing", "Bing map source"),
		QT_TRANSLATE_NOOP("MapSourceBing", "Allows Map plugin to use Microsoft's Bing service as map source"),
		{ MAP_UUID });
}

QList<QString> MapSourceBing::getModeNames() const
{
	return PluginKit::modeNames(Modes, "MapSourceBing");
}

QList<int> MapSourceBing::getModeIcons() const
{
	return PluginKit::modeIcons(Modes);
}

QList<int> MapSourceBing::getModeTypes() const
{
	return PluginKit::modeTypes(Modes);
}

int MapSourceBing::getMercatorType(int AMode) const
{
	Q_UNUSED(AMode)
	return 0;
}

int MapSourceBing::getZoomMin(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMin;
}

int MapSourceBing::getZoomMax(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMax;
}

QString MapSourceBing::getSourceName() const
{
	return QStringLiteral("bing");
}

QString MapSourceBing::getFriendlyName() const
{
	return tr("Bing");
}

QString MapSourceBing::getIconId() const
{
	return QStringLiteral("bing");
}

QString MapSourceBing::calcTileName(qint64 AX, qint64 AY, int AZoom) const
{
	return PluginKit::calcTileName(AX, AY, AZoom, MercatorCoordinates::BM1);
}

// The market is that of the default locale at the time of the query; the
// server digit and the quadkey stay open.
void MapSourceBing::prepareUrls() const
{
	// The market is the locale as language-COUNTRY; the "C" locale's short
	// name goes as it is.
	QString market = FUrlsLocale.take().name();
	if (market.size() >= 3)
		market[2] = QLatin1Char('-');
	for (const Mode &mode : Modes)
		FUrls[&mode - Modes] = PluginKit::ReadyUrl(mode.url, { QLatin1Char(ServerFirst), QString(), market }, { 0, 1 });
	FUrlsReady = true;
}

QString MapSourceBing::getQuery(const MapCoordinates &ACoordinates, signed char AMode) const
{
	advanceServer(FServer, ServerFirst, ServerLimit);
	const Mode *mode = PluginKit::modeAt(Modes, AMode);
	if (!mode)
		return QString();
	if (!FUrlsReady || !FUrlsLocale.isTaken())
		prepareUrls();
	const int zoom = ACoordinates.zoom();
	QVarLengthArray<char, 32> quadkey(qMax(0, zoom));
	const int size = PluginKit::writeTileName(quadkey.data(), ACoordinates.mercatorX(), ACoordinates.mercatorY(), zoom,
	                                          MercatorCoordinates::BM1);
	return FUrls[mode - Modes].fillOpen({ QLatin1Char(FServer), QLatin1String(quadkey.constData(), size) });
}
