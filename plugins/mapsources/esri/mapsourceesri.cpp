// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsourceesri.h"

#include <mapmodes.h>
#include <pluginkit.h>
#include <readyurl.h>

#define ESRI_UUID "{2f365bd8-ce8d-2098-b321-e8a259c4a68f}"

// One map server for every mode; the service name picks the map.
// Values: zoom, y, x, service name; the path reads zoom, row, column.
static const PluginKit::UrlTemplate Url("http://server.arcgisonline.com/ArcGIS/rest/services/%4/MapServer/tile/%1/%2/%3");

// The service field is the ArcGIS service path put into %4, which is the only thing that differs
// between modes.
static const struct Mode
{
	const char *name;
	MapModeType type;
	int icon;
	const char *service;
} Modes[] = {
	{ QT_TRANSLATE_NOOP("MapSourceEsri", "Topo"),    Map,       3, "World_Topo_Map" },
	{ QT_TRANSLATE_NOOP("MapSourceEsri", "Hybrid"),  Hybrid,    1, "Reference/World_Boundaries_and_Places" },
	{ QT_TRANSLATE_NOOP("MapSourceEsri", "Imagery"), Satellite, 0, "World_Imagery" },
	{ QT_TRANSLATE_NOOP("MapSourceEsri", "Streets"), Terrain,   6, "World_Street_Map" },
};
// The URL of every mode, its service name in place; zoom, y and x stay open.
static PluginKit::ReadyUrl modeUrl(int AMode)
{
	// The three zeroes only hold places. The list {0, 1, 2} marks them as open, so fillOpen later
	// fills zoom, y and x in that order.
	return PluginKit::ReadyUrl(Url, { 0u, 0u, 0u, QLatin1String(Modes[AMode].service) }, { 0, 1, 2 });
}
// Built once, when statics are set up, with one entry per Modes row and in the same order.
// getQuery indexes this array by the row's position, so a new mode needs its own modeUrl entry
// here too.
static const PluginKit::ReadyUrl ModeUrls[] = { modeUrl(0), modeUrl(1), modeUrl(2), modeUrl(3) };
// Every mode shares the range 0 to 19.
static const int ZoomMin = 0;
static const int ZoomMax = 19;

// The source keeps no state: unlike the rotating sources, every query goes to the same server.
MapSourceEsri::MapSourceEsri()
{
}

QUuid MapSourceEsri::pluginUuid() const
{
	return QUuid(QLatin1String(ESRI_UUID));
}

void MapSourceEsri::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "MapSourceEsri",
		QT_TRANSLATE_NOOP("MapSourceEsri", "Esri map source"),
		QT_TRANSLATE_NOOP("MapSourceEsri", "Allows Map plugin to use Esri service as map source"),
		{ MAP_UUID });
}

QList<QString> MapSourceEsri::getModeNames() const
{
	return PluginKit::modeNames(Modes, "MapSourceEsri");
}

QList<int> MapSourceEsri::getModeIcons() const
{
	return PluginKit::modeIcons(Modes);
}

QList<int> MapSourceEsri::getModeTypes() const
{
	return PluginKit::modeTypes(Modes);
}

// Every mode reports projection type 0.
int MapSourceEsri::getMercatorType(int AMode) const
{
	Q_UNUSED(AMode)
	return 0;
}

int MapSourceEsri::getZoomMin(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMin;
}

int MapSourceEsri::getZoomMax(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMax;
}

QString MapSourceEsri::getSourceName() const
{
	return QStringLiteral("esri");
}

QString MapSourceEsri::getFriendlyName() const
{
	return tr("Esri");
}

QString MapSourceEsri::getIconId() const
{
	return QStringLiteral("esri");
}

QString MapSourceEsri::getQuery(const MapCoordinates &ACoordinates, signed char AMode) const
{
	// An unknown mode gives a null string before any URL is touched.
	const Mode *mode = PluginKit::modeAt(Modes, AMode);
	if (!mode)
		return QString();
	// Zoom, row and column fill the path in that order. For example, Imagery at zoom 4, y 6, x 9
	// gives ".../World_Imagery/MapServer/tile/4/6/9".
	return ModeUrls[mode - Modes].fillOpen({ uint(ACoordinates.zoom()), uint(ACoordinates.y()), uint(ACoordinates.x()) });
}
