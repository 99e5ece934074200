// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsourcekosmosnimki.h"

#include <kosmosnimkiapikey.h>
#include <mapmodes.h>
#include <pluginkit.h>
#include <readyurl.h>

#define KOSMOSNIMKI_UUID "{2f463c21-fb2a-846f-cd33-d2e66789a30b}"

// One tile service for every mode; the layer name picks the imagery.
// Values: x, y, zoom, layer name.
static const PluginKit::UrlTemplate Url(QByteArray("http://maps.kosmosnimki.ru/TileService.ashx"
	"?Request=gettile&LayerName=%4&x=%1&y=%2&z=%3&apikey=") + KosmosnimkiApiKey + "&crs=epsg:3395");

// Rows are indexed by mode number, and ModeUrls holds one prepared URL per row in the same order,
// so adding a mode means extending both and keeping ModeLandscape on the landscape row.
static const struct Mode
{
	const char *name;
	MapModeType type;
	int icon;
	// Sent verbatim in the LayerName parameter; it is all that tells the modes apart on the
	// server.
	const char *layer;
} Modes[] = {
	{ QT_TRANSLATE_NOOP("MapSourceKosmosnimki", "Map"),       Map,       3, "E50931C3B2DD4E0FA2C03366552EEAA1" },
	{ QT_TRANSLATE_NOOP("MapSourceKosmosnimki", "Hybrid"),    Hybrid,    1, "FFE60CFA7DAF498381F811C08A5E8CF5" },
	{ QT_TRANSLATE_NOOP("MapSourceKosmosnimki", "Satellite"), Satellite, 0, "C9458F2DCB754CEEACC54216C7D1EB0A" },
	{ QT_TRANSLATE_NOOP("MapSourceKosmosnimki", "Landscape"), Terrain,   6, "4F9F7CCCCBBC4BD08469F58C02F17AE4" },
};
// Must equal the index of the Landscape row, as getZoomMax compares the mode number with it.
enum { ModeLandscape = 3 };
// The URL of every mode, its layer name in place; x, y and zoom stay open.
static PluginKit::ReadyUrl modeUrl(int AMode)
{
	// Fills the layer name into rank 3 once and leaves ranks 0 to 2 (x, y, zoom) open for
	// getQuery(); AMode indexes Modes directly, so it must be 0 to 3.
	return PluginKit::ReadyUrl(Url, { 0u, 0u, 0u, QLatin1String(Modes[AMode].layer) }, { 0, 1, 2 });
}
// Built during static initialisation after Url and Modes, which are defined earlier in this file
// and so are ready first.
static const PluginKit::ReadyUrl ModeUrls[] = { modeUrl(0), modeUrl(1), modeUrl(2), modeUrl(3) };
static const int ZoomMin = 1;
static const int ZoomMax = 17;
static const int ZoomMaxLandscape = 13;

MapSourceKosmosnimki::MapSourceKosmosnimki()
{
}

QUuid MapSourceKosmosnimki::pluginUuid() const
{
	return QUuid(QLatin1String(KOSMOSNIMKI_UUID));
}

void MapSourceKosmosnimki::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "MapSourceKosmosnimki",
		QT_TRANSLATE_NOOP("MapSourceKosmosnimki", "Kosmosnimki map source"),
		QT_TRANSLATE_NOOP("MapSourceKosmosnimki", "Allows Map plugin to use Kosmosnimki as map source"),
		{ MAP_UUID });
}

QList<QString> MapSourceKosmosnimki::getModeNames() const
{
	return PluginKit::modeNames(Modes, "MapSourceKosmosnimki");
}

QList<int> MapSourceKosmosnimki::getModeIcons() const
{
	return PluginKit::modeIcons(Modes);
}

QList<int> MapSourceKosmosnimki::getModeTypes() const
{
	return PluginKit::modeTypes(Modes);
}

int MapSourceKosmosnimki::getMercatorType(int AMode) const
{
	// One projection type for every mode, as the shared URL requests a single crs for all layers.
	Q_UNUSED(AMode)
	return 1;
}

int MapSourceKosmosnimki::getZoomMin(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMin;
}

int MapSourceKosmosnimki::getZoomMax(int AMode) const
{
	// Landscape stops at 13; every other mode, and any unknown mode number, gets 17.
	return AMode == ModeLandscape ? ZoomMaxLandscape : ZoomMax;
}

QString MapSourceKosmosnimki::getSourceName() const
{
	return QStringLiteral("kosmosnimki");
}

QString MapSourceKosmosnimki::getFriendlyName() const
{
	return tr("Kosmosnimki");
}

QString MapSourceKosmosnimki::getIconId() const
{
	return QStringLiteral("kosmosnimki");
}

QString MapSourceKosmosnimki::getQuery(const MapCoordinates &ACoordinates, signed char AMode) const
{
	const Mode *mode = PluginKit::modeAt(Modes, AMode);
	if (!mode)
		return QString();
	// The row's offset in Modes is the mode index and picks the matching prepared URL; the values
	// fill x, y and zoom in that order.
	return ModeUrls[mode - Modes].fillOpen({ uint(ACoordinates.x()), uint(ACoordinates.y()), uint(ACoordinates.zoom()) });
}
