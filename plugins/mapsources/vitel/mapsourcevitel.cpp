// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsourcevitel.h"

#include <mapmodes.h>
#include <pluginkit.h>
#include <readyurl.h>

#define VITEL_UUID "{2d385bed-f67d-a601-b47d-9c828db1f63b}"

// Values: inverted zoom (both "%1"), x, y.
static const PluginKit::ReadyUrl Url(PluginKit::UrlTemplate("http://gps.vi-tel.ru/gmap/%1/x%2y%3z%1.png"));

static const struct Mode
{
	const char *name;
	MapModeType type;
	int icon;
} Modes[] = {
	{ QT_TRANSLATE_NOOP("MapSourceViTel", "Map"), Map, 3 },
};
// ZoomMax also serves as the base for the inverted zoom in getQuery(), so changing it shifts every
// requested level.
static const int ZoomMin = 0;
static const int ZoomMax = 17;

MapSourceViTel::MapSourceViTel()
{
}

QUuid MapSourceViTel::pluginUuid() const
{
	return QUuid(QLatin1String(VITEL_UUID));
}

void MapSourceViTel::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "MapSourceViTel",
		QT_TRANSLATE_NOOP("MapSourceViTel", "Vi-Tel map source"),
		QT_TRANSLATE_NOOP("MapSourceViTel", "Allows Map plugin to use Vi-Tel service as map source"),
		{ MAP_UUID });
}

QList<QString> MapSourceViTel::getModeNames() const
{
	return PluginKit::modeNames(Modes, "MapSourceViTel");
}

QList<int> MapSourceViTel::getModeIcons() const
{
	return PluginKit::modeIcons(Modes);
}

QList<int> MapSourceViTel::getModeTypes() const
{
	return PluginKit::modeTypes(Modes);
}

// Mercator type 0 for the single mode.
int MapSourceViTel::getMercatorType(int AMode) const
{
	Q_UNUSED(AMode)
	return 0;
}

int MapSourceViTel::getZoomMin(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMin;
}

int MapSourceViTel::getZoomMax(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMax;
}

QString MapSourceViTel::getSourceName() const
{
	return QStringLiteral("vitel");
}

QString MapSourceViTel::getFriendlyName() const
{
	return tr("Vi-Tel");
}

QString MapSourceViTel::getIconId() const
{
	return QStringLiteral("vitel");
}

// The zoom is written as ZoomMax minus the zoom, so zoom 17 becomes 0 and zoom 0 becomes 17. The
// same number fills both "%1" places. An unknown mode gives an empty string.
QString MapSourceViTel::getQuery(const MapCoordinates &ACoordinates, signed char AMode) const
{
	if (!PluginKit::modeAt(Modes, AMode))
		return QString();
	// The service numbers its zoom levels from the most detailed one.
	return Url.fillOpen({ ZoomMax - ACoordinates.zoom(), uint(ACoordinates.x()), uint(ACoordinates.y()) });
}
