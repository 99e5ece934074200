// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsource2gis.h"

#include <mapmodes.h>
#include <pluginkit.h>
#include <serverrotation.h>
#include <readyurl.h>

#define TWOGIS_UUID "{b42ae810-2bc3-8f4a-2bf4-b2dec84b11a2}"

// The first label of the host ends in the server digit.
// Values: server digit, x, y, zoom.
static const PluginKit::ReadyUrl Url(PluginKit::UrlTemplate("http://tile%1.maps.2gis.com/tiles?x=%2&y=%3&z=%4"));

// One row per mode. The name is translated in the "MapSource2Gis" context, and the row's place in
// Modes is the mode number the host passes in.
static const struct Mode
{
	const char *name;
	MapModeType type;
	int icon;
} Modes[] = {
	{ QT_TRANSLATE_NOOP("MapSource2Gis", "Map"), Map, 3 },
};
// The same zoom range, 0 to 18, holds for every mode, because the getters ignore AMode.
static const int ZoomMin = 0;
static const int ZoomMax = 18;

// Server digits: advanced on every query, 0 to 3.
static const char ServerFirst = '0';
static const char ServerLimit = '4';

MapSource2Gis::MapSource2Gis() : FServer(ServerFirst)
{
}

QUuid MapSource2Gis::pluginUuid() const
{
	return QUuid(QLatin1String(TWOGIS_UUID));
}

void MapSource2Gis::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "MapSource2Gis",
		QT_TRANSLATE_NOOP("MapSource2Gis", "2GIS map source"),
		QT_TRANSLATE_NOOP("MapSource2Gis", "Allows Map plugin to use 2GIS service as map source"),
		{ MAP_UUID });
}

QList<QString> MapSource2Gis::getModeNames() const
{
	return PluginKit::modeNames(Modes, "MapSource2Gis");
}

QList<int> MapSource2Gis::getModeIcons() const
{
	return PluginKit::modeIcons(Modes);
}

QList<int> MapSource2Gis::getModeTypes() const
{
	return PluginKit::modeTypes(Modes);
}

// Every mode reports projection type 0.
int MapSource2Gis::getMercatorType(int AMode) const
{
	Q_UNUSED(AMode)
	return 0;
}

int MapSource2Gis::getZoomMin(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMin;
}

int MapSource2Gis::getZoomMax(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMax;
}

QString MapSource2Gis::getSourceName() const
{
	return QStringLiteral("2gis");
}

QString MapSource2Gis::getFriendlyName() const
{
	return tr("2GIS");
}

QString MapSource2Gis::getIconId() const
{
	return QStringLiteral("2gis");
}

QString MapSource2Gis::getQuery(const MapCoordinates &ACoordinates, signed char AMode) const
{
	// The server digit moves on before the mode is checked, so even a query for an unknown mode
	// advances the rotation. FServer is mutable for this because getQuery is const.
	advanceServer(FServer, ServerFirst, ServerLimit);
	// A mode outside Modes gives a null string.
	if (!PluginKit::modeAt(Modes, AMode))
		return QString();
	return Url.fillOpen({ QLatin1Char(FServer), uint(ACoordinates.x()), uint(ACoordinates.y()), uint(ACoordinates.zoom()) });
}
