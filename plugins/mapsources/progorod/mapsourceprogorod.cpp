// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsourceprogorod.h"

#include <mapmodes.h>
#include <pluginkit.h>
#include <readyurl.h>

#define PROGOROD_UUID "{4dbf3cf8-2ab4-0ed6-b7af-dc76e30bd14a}"

// The tiles are filed in directories named by digit groups of the column
// and of the row counted from the south edge. Values: zoom (2 digits), the
// column's digits 1-2, 3-5, 6-8, 9-11, the row's digits 1-3, 4-6, 7-9.
static const PluginKit::ReadyUrl Url(PluginKit::UrlTemplate("http://maps.progorod.ru/lv%2/%3/%4/%5/%6/%7/%8/%9.png"));
// The groups must add up to the widths: 2+3+3+3 = 11 column digits and 3+3+3 = 9 row digits.
static const int ZoomWidth = 2;
static const int ColumnWidth = 11;
static const int ColumnGroups[] = { 2, 3, 3, 3 };
static const int RowWidth = 9;
static const int RowGroups[] = { 3, 3, 3 };

static const struct Mode
{
	const char *name;
	MapModeType type;
	int icon;
} Modes[] = {
	{ QT_TRANSLATE_NOOP("MapSourceProGorod", "Map"), Map, 3 },
};
// Every mode shares zoom levels 1 to 17.
static const int ZoomMin = 1;
static const int ZoomMax = 17;
// The offset of the service's tile grid against the host's, along Y.
static const qint64 ShiftY = 5735680;

MapSourceProGorod::MapSourceProGorod()
{
}

QUuid MapSourceProGorod::pluginUuid() const
{
	return QUuid(QLatin1String(PROGOROD_UUID));
}

void MapSourceProGorod::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "MapSourceProGorod",
		QT_TRANSLATE_NOOP("MapSourceProGorod", "Pro-gorod map source"),
		QT_TRANSLATE_NOOP("MapSourceProGorod", "Allows Map plugin to use Pro-gorod as map source"),
		{ MAP_UUID });
}

QList<QString> MapSourceProGorod::getModeNames() const
{
	return PluginKit::modeNames(Modes, "MapSourceProGorod");
}

QList<int> MapSourceProGorod::getModeIcons() const
{
	return PluginKit::modeIcons(Modes);
}

QList<int> MapSourceProGorod::getModeTypes() const
{
	return PluginKit::modeTypes(Modes);
}

// Unlike the other sources here, this one reports Mercator type 1.
int MapSourceProGorod::getMercatorType(int AMode) const
{
	Q_UNUSED(AMode)
	return 1;
}

int MapSourceProGorod::getZoomMin(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMin;
}

int MapSourceProGorod::getZoomMax(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMax;
}

// Returned to the host, which applies this offset along Y.
qint64 MapSourceProGorod::getShiftY() const
{
	return ShiftY;
}

QString MapSourceProGorod::getSourceName() const
{
	return QStringLiteral("progorod");
}

QString MapSourceProGorod::getFriendlyName() const
{
	return tr("Pro-gorod");
}

QString MapSourceProGorod::getIconId() const
{
	return QStringLiteral("progorod");
}

QString MapSourceProGorod::getQuery(const MapCoordinates &ACoordinates, signed char AMode) const
{
	if (!PluginKit::modeAt(Modes, AMode))
		return QString();
	const int zoom = ACoordinates.zoom();
	// Shifting a qint64 by 63 or more would overflow, so such zooms give 0 rows instead of 2^zoom.
	const qint64 rows = zoom < 63 ? qint64(1) << zoom : 0;
	char columnBuffer[PluginKit::UrlValue::BufferSize];
	char rowBuffer[PluginKit::UrlValue::BufferSize];
	// The column is written unsigned, as every source writes it.
	const PluginKit::UrlValue::Piece column = PluginKit::UrlValue::padded(quint32(ACoordinates.x()), ColumnWidth).piece(columnBuffer);
	// Counts the row from the south edge. For example, zoom 3 gives 8 rows, and y = 2 becomes
	// 8-1-2 = 5, padded to "000000005" and split into "000", "000", "005".
	const PluginKit::UrlValue::Piece row = PluginKit::UrlValue::padded(rows - 1 - ACoordinates.y(), RowWidth).piece(rowBuffer);

	QLatin1String groups[7];
	int at = 0;
	int group = 0;
	for (int width : ColumnGroups)
	{
		// qMin keeps the start inside the written digits and qBound clips the length to 0..width,
		// so a piece shorter than the widths yields empty groups instead of reading past its end.
		// For example, x = 5 gives "00000000005", split into "00", "000", "000", "005".
		groups[group++] = QLatin1String(column.latin1 + qMin(at, column.size), qBound(0, column.size - at, width));
		at += width;
	}
	at = 0;
	for (int width : RowGroups)
	{
		groups[group++] = QLatin1String(row.latin1 + qMin(at, row.size), qBound(0, row.size - at, width));
		at += width;
	}
	// The zoom is padded to two digits, so zoom 7 is written as "07".
	return Url.fillOpen({ PluginKit::UrlValue::padded(zoom, ZoomWidth), groups[0], groups[1], groups[2], groups[3],
		groups[4], groups[5], groups[6] });
}
