// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsourcerosreestr.h"

#include <mapmodes.h>
#include <pluginkit.h>
#include <readyurl.h>

#define ROSREESTR_UUID "{bc2d9f4a-8fd0-4ba5-7d6e-f8ea54dbc75a}"

// Values: zoom, y, x; the path reads zoom, row, column.
static const PluginKit::ReadyUrl Url(PluginKit::UrlTemplate("http://maps.rosreestr.ru/ArcGIS/rest/services/BaseMaps/BaseMap/MapServer/tile/%1/%2/%3.jpg"));

// Only one mode exists, so getQuery() accepts only what modeAt finds in this single-entry table.
static const struct Mode
{
	const char *name;
	MapModeType type;
	int icon;
} Modes[] = {
	{ QT_TRANSLATE_NOOP("MapSourceRosreestr", "Map"), Map, 3 },
};
// These limits apply to the one mode whatever AMode is passed.
static const int ZoomMin = 0;
static const int ZoomMax = 14;

MapSourceRosreestr::MapSourceRosreestr()
{
}

QUuid MapSourceRosreestr::pluginUuid() const
{
	return QUuid(QLatin1String(ROSREESTR_UUID));
}

void MapSourceRosreestr::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "MapSourceRosreestr",
		QT_TRANSLATE_NOOP("MapSourceRosreestr", "Rosreestr map source"),
		QT_TRANSLATE_NOOP("MapSourceRosreestr", "Allows Map plugin to use Rosreestr service as map source"),
		{ MAP_UUID });
}

QList<QString> MapSourceRosreestr::getModeNames() const
{
	return PluginKit::modeNames(Modes, "MapSourceRosreestr");
}

QList<int> MapSourceRosreestr::getModeIcons() const
{
	return PluginKit::modeIcons(Modes);
}

QList<int> MapSourceRosreestr::getModeTypes() const
{
	return PluginKit::modeTypes(Modes);
}

// Mercator type 0, the same type reported by the OSM, RuMap and Vi-Tel sources.
int MapSourceRosreestr::getMercatorType(int AMode) const
{
	Q_UNUSED(AMode)
	return 0;
}

int MapSourceRosreestr::getZoomMin(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMin;
}

int MapSourceRosreestr::getZoomMax(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMax;
}

QString MapSourceRosreestr::getSourceName() const
{
	return QStringLiteral("rosreestr");
}

QString MapSourceRosreestr::getFriendlyName() const
{
	return tr("Rosreestr");
}

QString MapSourceRosreestr::getIconId() const
{
	return QStringLiteral("rosreestr");
}

QString MapSourceRosreestr::getQuery(const MapCoordinates &ACoordinates, signed char AMode) const
{
	if (!PluginKit::modeAt(Modes, AMode))
		return QString();
	// The y value comes before x so that the path reads zoom, row, column. The coordinates are
	// cast to uint, so a negative value is written as a large unsigned number.
	return Url.fillOpen({ uint(ACoordinates.zoom()), uint(ACoordinates.y()), uint(ACoordinates.x()) });
}
