// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsourcewiki.h"

#include <mapmodes.h>
#include <pluginkit.h>
#include <readyurl.h>

#define WIKIMAPIA_UUID "{f45cb322-c48a-83b5-c62e-ce55d2376b92}"

// The first label of the host ends in the server number.
// Values: server number, x, y, zoom.
static const PluginKit::ReadyUrl Url(PluginKit::UrlTemplate("http://i%1.wikimapia.org/?lng=1&x=%2&y=%3&zoom=%4"));

static const struct Mode
{
	const char *name;
	MapModeType type;
	int icon;
} Modes[] = {
	{ QT_TRANSLATE_NOOP("MapSourceWiki", "Map"), Map, 3 },
};
static const int ZoomMin = 0;
static const int ZoomMax = 22;

MapSourceWiki::MapSourceWiki()
{
}

QUuid MapSourceWiki::pluginUuid() const
{
	return QUuid(QLatin1String(WIKIMAPIA_UUID));
}

void MapSourceWiki::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "MapSourceWiki",
		QT_TRANSLATE_NOOP("MapSourceWiki", "Wikimapia map source"),
		QT_TRANSLATE_NOOP("MapSourceWiki", "Allows Map plugin to use Wikimapia as map source"),
		{ MAP_UUID });
}

QList<QString> MapSourceWiki::getModeNames() const
{
	return PluginKit::modeNames(Modes, "MapSourceWiki");
}

QList<int> MapSourceWiki::getModeIcons() const
{
	return PluginKit::modeIcons(Modes);
}

QList<int> MapSourceWiki::getModeTypes() const
{
	return PluginKit::modeTypes(Modes);
}

int MapSourceWiki::getMercatorType(int AMode) const
{
	Q_UNUSED(AMode)
	return 0;
}

int MapSourceWiki::getZoomMin(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMin;
}

int MapSourceWiki::getZoomMax(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMax;
}

QString MapSourceWiki::getSourceName() const
{
	return QStringLiteral("wiki");
}

QString MapSourceWiki::getFriendlyName() const
{
	return tr("Wikimapia");
}

QString MapSourceWiki::getIconId() const
{
	return QStringLiteral("wiki");
}

QString MapSourceWiki::getQuery(const MapCoordinates &ACoordinates, signed char AMode) const
{
	if (!PluginKit::modeAt(Modes, AMode))
		return QString();
	// Sixteen servers, picked by the tile itself: neighbours go to different
	// servers and a tile always to the same one. Unsigned, so that a
	// column or row outside the world still gives 0 to 3.
	const uint x = uint(ACoordinates.x());
	const uint y = uint(ACoordinates.y());
	return Url.fillOpen({ x % 4 + 4 * (y % 4), x, y, uint(ACoordinates.zoom()) });
}
