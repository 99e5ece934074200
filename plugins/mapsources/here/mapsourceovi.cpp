// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsourceovi.h"

#include <mapmodes.h>
#include <pluginkit.h>
#include <serverrotation.h>
#include <readyurl.h>

// Parsed by pluginUuid() on every call.
#define HERE_UUID "{72c36bde-a25c-b283-c325-8f649a23de81}"

// The credentials of this plug-in set for the HERE map tile service.
static const char HereAccessToken[] = "3f71973450c33b5b8669345762bfed67";
static const char HereAppId[] = "SeltraMap";

// The template of a mode's tiles: the first label of the host is the server
// digit, the credentials end the query. Values: server digit, zoom, x, y.
static PluginKit::UrlTemplate tileUrl(const char *AScheme)
{
	// Each mode calls this once during static initialisation: the scheme names the tile style in
	// the path, and the fixed credentials and language are built into the query, leaving four
	// placeholders for getQuery().
	return PluginKit::UrlTemplate(QByteArray("http://%1.base.maps.api.here.com/maptiler/v2/maptile/newest/") + AScheme
		+ "/%2/%3/%4/256/png8?lg=RUS&token=" + HereAccessToken + "&appId=" + HereAppId);
}

// One row per mode; getQuery() looks a row up by mode number with PluginKit::modeAt and gets null
// for a number the table lacks.
static const struct Mode
{
	const char *name;
	MapModeType type;
	int icon;
	// Built from tileUrl() at start-up, so a query only fills in values.
	PluginKit::ReadyUrl url;
} Modes[] = {
	{ QT_TRANSLATE_NOOP("MapSourceOvi", "Map"),       Map,       3, tileUrl("normal.day") },
	// Hybrid tiles come as complete pictures.
	{ QT_TRANSLATE_NOOP("MapSourceOvi", "Hybrid"),    Satellite, 1, tileUrl("hybrid.day") },
	{ QT_TRANSLATE_NOOP("MapSourceOvi", "Terrain"),   Terrain,   6, tileUrl("terrain.day") },
	{ QT_TRANSLATE_NOOP("MapSourceOvi", "Satellite"), Satellite, 0, tileUrl("satellite.day") },
};
static const int ZoomMin = 0;
// The same range for every mode; getZoomMin and getZoomMax ignore the mode.
static const int ZoomMax = 20;

// Server digits: advanced on every query, 1 to 4.
static const char ServerFirst = '1';
static const char ServerLimit = '5';

// The rotation starts at the first server digit, and FServer is shared by every query of this
// object.
MapSourceOvi::MapSourceOvi() : FServer(ServerFirst)
{
}

QUuid MapSourceOvi::pluginUuid() const
{
	return QUuid(QLatin1String(HERE_UUID));
}

void MapSourceOvi::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "MapSourceOvi",
		QT_TRANSLATE_NOOP("MapSourceOvi", "HERE map source"),
		QT_TRANSLATE_NOOP("MapSourceOvi", "Allows Map plugin to use Nokia's HERE service as map source"),
		{ MAP_UUID });
}

QList<QString> MapSourceOvi::getModeNames() const
{
	return PluginKit::modeNames(Modes, "MapSourceOvi");
}

QList<int> MapSourceOvi::getModeIcons() const
{
	return PluginKit::modeIcons(Modes);
}

QList<int> MapSourceOvi::getModeTypes() const
{
	return PluginKit::modeTypes(Modes);
}

int MapSourceOvi::getMercatorType(int AMode) const
{
	Q_UNUSED(AMode)
	return 0;
}

int MapSourceOvi::getZoomMin(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMin;
}

int MapSourceOvi::getZoomMax(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMax;
}

QString MapSourceOvi::getSourceName() const
{
	return QStringLiteral("ovi");
}

QString MapSourceOvi::getFriendlyName() const
{
	return tr("HERE");
}

QString MapSourceOvi::getIconId() const
{
	return QStringLiteral("here");
}

QString MapSourceOvi::getQuery(const MapCoordinates &ACoordinates, signed char AMode) const
{
	// The server moves on before the mode is checked, so even a query for an unknown mode advances
	// the rotation; the digit used is the value after the advance.
	advanceServer(FServer, ServerFirst, ServerLimit);
	const Mode *mode = PluginKit::modeAt(Modes, AMode);
	if (!mode)
		return QString();
	// Values go in the template's order: the server digit into the host, then zoom, x and y into
	// the path, e.g. zoom 5, x 17, y 10 gives .../5/17/10/256/png8.
	return mode->url.fillOpen({ QLatin1Char(FServer), uint(ACoordinates.zoom()), uint(ACoordinates.x()), uint(ACoordinates.y()) });
}
