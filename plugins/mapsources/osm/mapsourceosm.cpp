#include "mapsourceosm.h"

#include <pluginkit.h>
#include <serverrotation.h>
#include <urltemplate.h>

#define OSM_UUID "{26a9b0d4-2ef8-31c3-482a-b391e0a7723d}"

static const struct Mode
{
	const char *name;
	MapModeType type;
	int icon;
	const char *url;
} Modes[] = {
	{ QT_TRANSLATE_NOOP("MapSourceOsm", "Map"),        Map,     3, "http://%1.tile.openstreetmap.org/%2/%3/%4.png" },
	{ QT_TRANSLATE_NOOP("MapSourceOsm", "Mapsurfer"),  Map,     4, "http://129.206.74.245:8001/tms_r.ashx?z=%1&x=%2&y=%3" },
	{ QT_TRANSLATE_NOOP("MapSourceOsm", "Osmosnimki"), Map,     5, "http://%1.tile.osmosnimki.ru/kosmo/%2/%3/%4.png" },
	{ QT_TRANSLATE_NOOP("MapSourceOsm", "Cycle"),      Terrain, 6, "http://%1.tile.opencyclemap.org/cycle/%2/%3/%4.png" },
};
static const int ModeCount = sizeof(Modes) / sizeof(Modes[0]);
enum { ModeMap, ModeMapsurfer, ModeOsmosnimki, ModeCycle };

// Server letters: advanced on every query, a to d; the standard and cycle
// hosts only have a to c.
static const char ServerFirst = 'a';
static const char ServerLimit = 'e';
static const char ServerLimitABC = 'd';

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

bool MapSourceOsm::initConnections(IPluginManager *APluginManager, int &AInitOrder)
{
	Q_UNUSED(APluginManager)
	Q_UNUSED(AInitOrder)
	return true;
}

QList<QString> MapSourceOsm::getModeNames() const
{
	QList<QString> names;
	for (const Mode &mode : Modes)
		names.append(tr(mode.name));
	return names;
}

QList<int> MapSourceOsm::getModeIcons() const
{
	QList<int> icons;
	for (const Mode &mode : Modes)
		icons.append(mode.icon);
	return icons;
}

QList<int> MapSourceOsm::getModeTypes() const
{
	QList<int> types;
	for (const Mode &mode : Modes)
		types.append(mode.type);
	return types;
}

int MapSourceOsm::getMercatorType(int AMode) const
{
	Q_UNUSED(AMode)
	return 0;
}

int MapSourceOsm::getZoomMin(int AMode) const
{
	Q_UNUSED(AMode)
	return 0;
}

int MapSourceOsm::getZoomMax(int AMode) const
{
	Q_UNUSED(AMode)
	return 18;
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

QString MapSourceOsm::getQuery(const MapCoordinates &ACoordinates, signed char AMode) const
{
	static const PluginKit::UrlTemplate Urls[ModeCount] = {
		PluginKit::UrlTemplate(Modes[ModeMap].url), PluginKit::UrlTemplate(Modes[ModeMapsurfer].url),
		PluginKit::UrlTemplate(Modes[ModeOsmosnimki].url), PluginKit::UrlTemplate(Modes[ModeCycle].url) };

	advanceServer(FServer, ServerFirst, ServerLimit);
	if (AMode < 0 || AMode >= ModeCount)
		return QString();

	const uint zoom = ACoordinates.zoom();
	const uint x = uint(ACoordinates.x());
	const uint y = uint(ACoordinates.y());
	if (AMode == ModeMapsurfer)
		return Urls[int(AMode)].fill({ zoom, x, y });
	if (AMode == ModeMap || AMode == ModeCycle)
	{
		if (FServer >= ServerLimitABC)
			FServer = ServerFirst;
	}
	return Urls[int(AMode)].fill({ QLatin1Char(FServer), zoom, x, y });
}
