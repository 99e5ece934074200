// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsourceosm.h"

#include <mapmodes.h>
#include <pluginkit.h>
#include <serverrotation.h>
#include <readyurl.h>

// Parsed by pluginUuid() into the plugin's identity; it must stay the same so that the plugin
// keeps being recognised as the same one.
#define OSM_UUID "{26a9b0d4-2ef8-31c3-482a-b391e0a7723d}"

// Values: server letter (where the mode's host has one), zoom, x, y.
static const struct Mode
{
	// Untranslated mode name, marked by QT_TRANSLATE_NOOP under the same context that
	// getModeNames() passes to PluginKit::modeNames.
	const char *name;
	MapModeType type;
	int icon;
	// The letter after the last server of the mode's host; 0 where the URL
	// names no server.
	char serverLimit;
	// Filled by getQuery(): with the server letter first where serverLimit is set, otherwise with
	// zoom, x and y alone.
	PluginKit::ReadyUrl url;
} Modes[] = {
	{ QT_TRANSLATE_NOOP("MapSourceOsm", "Map"),        Map,     3, 'd', PluginKit::UrlTemplate("http://%1.tile.openstreetmap.org/%2/%3/%4.png") },
	{ QT_TRANSLATE_NOOP("MapSourceOsm", "Mapsurfer"),  Map,     4, 0,   PluginKit::UrlTemplate("http://129.206.74.245:8001/tms_r.ashx?z=%1&x=%2&y=%3") },
	{ QT_TRANSLATE_NOOP("MapSourceOsm", "Osmosnimki"), Map,     5, 'e', PluginKit::UrlTemplate("http://%1.tile.osmosnimki.ru/kosmo/%2/%3/%4.png") },
	{ QT_TRANSLATE_NOOP("MapSourceOsm", "Cycle"),      Terrain, 6, 'd', PluginKit::UrlTemplate("http://%1.tile.opencyclemap.org/cycle/%2/%3/%4.png") },
};
// One zoom range serves every mode; getZoomMin() and getZoomMax() ignore the mode.
static const int ZoomMin = 0;
static const int ZoomMax = 18;

// Server letters: advanced on every query, a to d; a mode whose host has
// fewer servers starts again from a past its last one.
static const char ServerFirst = 'a';
// One past the last letter, so the rotation covers a to d.
static const char ServerLimit = 'e';

MapSourceOsm::MapSourceOsm() : FServer(ServerFirst)
{
}

QUuid MapSourceOsm::pluginUuid() const
{
	return QUuid(QLatin1String(OSM_UUID));
}

void MapSourceOsm::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "MapSourceOsm",
		QT_TRANSLATE_NOOP("MapSourceOsm", "OSM map source"),
		QT_TRANSLATE_NOOP("MapSourceOsm", "Allows Map plugin to use Open Street Maps as map source"),
		{ MAP_UUID });
}

QList<QString> MapSourceOsm::getModeNames() const
{
	return PluginKit::modeNames(Modes, "MapSourceOsm");
}

QList<int> MapSourceOsm::getModeIcons() const
{
	return PluginKit::modeIcons(Modes);
}

QList<int> MapSourceOsm::getModeTypes() const
{
	return PluginKit::modeTypes(Modes);
}

int MapSourceOsm::getMercatorType(int AMode) const
{
	Q_UNUSED(AMode)
	return 0;
}

int MapSourceOsm::getZoomMin(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMin;
}

int MapSourceOsm::getZoomMax(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMax;
}

QString MapSourceOsm::getSourceName() const
{
	return QStringLiteral("osm");
}

QString MapSourceOsm::getFriendlyName() const
{
	return tr("OSM");
}

QString MapSourceOsm::getIconId() const
{
	return QStringLiteral("osm");
}

// The server advances before the mode is checked, so a query for an unknown mode still moves the
// rotation shared by all modes.
QString MapSourceOsm::getQuery(const MapCoordinates &ACoordinates, signed char AMode) const
{
	advanceServer(FServer, ServerFirst, ServerLimit);
	const Mode *mode = PluginKit::modeAt(Modes, AMode);
	if (!mode)
		return QString();
	const uint zoom = ACoordinates.zoom();
	const uint x = uint(ACoordinates.x());
	const uint y = uint(ACoordinates.y());
	// The Mapsurfer entry has 0 here, so its template gets three values and no server letter.
	if (!mode->serverLimit)
		return mode->url.fillOpen({ zoom, x, y });
	// For example, with Map (limit 'd') and FServer at 'd', the letter is set back to 'a'. Because
	// this writes FServer itself, the next query goes on from 'a'. Osmosnimki (limit 'e') accepts
	// 'd' unchanged.
	if (FServer >= mode->serverLimit)
		FServer = ServerFirst;
	return mode->url.fillOpen({ QLatin1Char(FServer), zoom, x, y });
}
