// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsourcerumap.h"

#include <kosmosnimkiapikey.h>
#include <mapmodes.h>
#include <pluginkit.h>
#include <readyurl.h>

#define RUMAP_UUID "{f3cda5de-09c8-d3b0-26ab-7d5acb3d65b2}"

// Values of every mode: zoom, x, y. The map and hybrid paths put "%3"
// before "%2" and so read zoom, row, column; the satellite layer comes from
// the Kosmosnimki tile service.
static const struct Mode
{
	const char *name;
	MapModeType type;
	int icon;
	// A ready URL per mode; getQuery() fills it with the same three values whatever the mode.
	PluginKit::ReadyUrl url;
} Modes[] = {
	{ QT_TRANSLATE_NOOP("MapSourceRuMap", "Map"),       Map,       3, PluginKit::UrlTemplate("http://maps.rumap.ru/ArcGIS/rest/services/rumap0213/MapServer/tile/%1/%3/%2") },
	{ QT_TRANSLATE_NOOP("MapSourceRuMap", "Hybrid"),    Hybrid,    1, PluginKit::UrlTemplate("http://maps.rumap.ru/arcgis/rest/services/hybrid/MapServer/tile/%1/%3/%2") },
	{ QT_TRANSLATE_NOOP("MapSourceRuMap", "Satellite"), Satellite, 0, PluginKit::UrlTemplate(QByteArray("http://maps.kosmosnimki.ru/TileService.ashx"
		"?Request=gettile&LayerName=04C9E7CE82C34172910ACDBF8F1DF49A&apikey=") + KosmosnimkiApiKey + "&crs=epsg:3857&z=%1&x=%2&y=%3") },
};
// Every mode shares zoom levels 1 to 22; getZoomMin() and getZoomMax() ignore the mode.
static const int ZoomMin = 1;
static const int ZoomMax = 22;

MapSourceRuMap::MapSourceRuMap()
{
}

QUuid MapSourceRuMap::pluginUuid() const
{
	return QUuid(QLatin1String(RUMAP_UUID));
}

void MapSourceRuMap::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "MapSourceRuMap",
		QT_TRANSLATE_NOOP("MapSourceRuMap", "RuMap map source"),
		QT_TRANSLATE_NOOP("MapSourceRuMap", "Allows Map plugin to use RuMap (Geocentre-Consulting) as map source"),
		{ MAP_UUID });
}

QList<QString> MapSourceRuMap::getModeNames() const
{
	return PluginKit::modeNames(Modes, "MapSourceRuMap");
}

QList<int> MapSourceRuMap::getModeIcons() const
{
	return PluginKit::modeIcons(Modes);
}

QList<int> MapSourceRuMap::getModeTypes() const
{
	return PluginKit::modeTypes(Modes);
}

int MapSourceRuMap::getMercatorType(int AMode) const
{
	Q_UNUSED(AMode)
	return 0;
}

int MapSourceRuMap::getZoomMin(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMin;
}

int MapSourceRuMap::getZoomMax(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMax;
}

QString MapSourceRuMap::getSourceName() const
{
	return QStringLiteral("rumap");
}

QString MapSourceRuMap::getFriendlyName() const
{
	return tr("RuMap");
}

// Unlike the other sources, the icon id differs from getSourceName().
QString MapSourceRuMap::getIconId() const
{
	return QStringLiteral("geocentre-consulting");
}

QString MapSourceRuMap::getQuery(const MapCoordinates &ACoordinates, signed char AMode) const
{
	const Mode *mode = PluginKit::modeAt(Modes, AMode);
	if (!mode)
		return QString();
	// The order is the same for every mode, and each template places the values. For example, zoom
	// 5, x 10, y 12 gives ".../tile/5/12/10" for Map and Hybrid, and "z=5&x=10&y=12" for
	// Satellite.
	return mode->url.fillOpen({ uint(ACoordinates.zoom()), uint(ACoordinates.x()), uint(ACoordinates.y()) });
}
