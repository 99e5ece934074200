// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsourcenavitel.h"

#include <mapmodes.h>
#include <pluginkit.h>
#include <readyurl.h>

#define NAVITEL_UUID "{23f6bc21-34ae-2fc3-254a-a5789b3d2e31}"

// Values: column (8 digits), row counted from the south edge (8 digits),
// zoom (2 digits).
static const PluginKit::ReadyUrl Url(PluginKit::UrlTemplate("http://maps.navitel.su/navitms.fcgi?t=%1,%2,%3"));
// The widths the column, row and zoom are padded to in the t parameter.
static const int ColumnWidth = 8;
static const int RowWidth = 8;
static const int ZoomWidth = 2;

static const struct Mode
{
	const char *name;
	MapModeType type;
	int icon;
} Modes[] = {
	{ QT_TRANSLATE_NOOP("MapSourceNavitel", "Map"), Map, 3 },
};
// The same range whatever mode is asked for.
static const int ZoomMin = 3;
static const int ZoomMax = 17;

MapSourceNavitel::MapSourceNavitel()
{
}

QUuid MapSourceNavitel::pluginUuid() const
{
	return QUuid(QLatin1String(NAVITEL_UUID));
}

void MapSourceNavitel::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "MapSourceNavitel",
		QT_TRANSLATE_NOOP("MapSourceNavitel", "Navitel map source"),
		QT_TRANSLATE_NOOP("MapSourceNavitel", "Allows Map plugin to use Navitel as map source"),
		{ MAP_UUID });
}

QList<QString> MapSourceNavitel::getModeNames() const
{
	return PluginKit::modeNames(Modes, "MapSourceNavitel");
}

QList<int> MapSourceNavitel::getModeIcons() const
{
	return PluginKit::modeIcons(Modes);
}

QList<int> MapSourceNavitel::getModeTypes() const
{
	return PluginKit::modeTypes(Modes);
}

int MapSourceNavitel::getMercatorType(int AMode) const
{
	Q_UNUSED(AMode)
	return 0;
}

int MapSourceNavitel::getZoomMin(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMin;
}

int MapSourceNavitel::getZoomMax(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMax;
}

QString MapSourceNavitel::getSourceName() const
{
	return QStringLiteral("navitel");
}

QString MapSourceNavitel::getFriendlyName() const
{
	return tr("Navitel");
}

QString MapSourceNavitel::getIconId() const
{
	return QStringLiteral("navitel");
}

QString MapSourceNavitel::getQuery(const MapCoordinates &ACoordinates, signed char AMode) const
{
	// A mode number the one-row table lacks gives an empty query.
	if (!PluginKit::modeAt(Modes, AMode))
		return QString();
	const int zoom = ACoordinates.zoom();
	// rows is the tile count along one side, 2^zoom, so rows - 1 - y counts from the south edge:
	// at zoom 3 rows is 8, y 0 becomes row 7 and y 7 row 0. At zoom 63 or more rows is 0 instead
	// of an overflowing shift.
	const qint64 rows = zoom < 63 ? qint64(1) << zoom : 0;
	// The column is written unsigned, as every source writes it.
	return Url.fillOpen({ PluginKit::UrlValue::padded(quint32(ACoordinates.x()), ColumnWidth),
	                  PluginKit::UrlValue::padded(rows - 1 - ACoordinates.y(), RowWidth),
	                  PluginKit::UrlValue::padded(zoom, ZoomWidth) });
}
