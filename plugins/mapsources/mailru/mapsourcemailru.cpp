// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsourcemailru.h"

#include <mapmodes.h>
#include <pluginkit.h>
#include <serverrotation.h>
#include <readyurl.h>

#define MAILRU_UUID "{32b764d2-68b5-23e8-456c-268bfd439d05}"

// The first label of the host carries the server number.
// Map values: server, zoom, y, x (the path reads zoom, row, column).
// Satellite values: server, column offset, row offset, zoom.
static const struct Mode
{
	const char *name;
	MapModeType type;
	int icon;
	// Reported by getMercatorType: 0 for the map row, 1 for the satellite row.
	int mercator;
	PluginKit::ReadyUrl url;
} Modes[] = {
	{ QT_TRANSLATE_NOOP("MapSourceMailRu", "Map"),       Map,       3, 0, PluginKit::UrlTemplate("http://t%1maps.mail.ru/tiles/scheme/%2/%3/%4.png") },
	{ QT_TRANSLATE_NOOP("MapSourceMailRu", "Satellite"), Satellite, 0, 1, PluginKit::UrlTemplate("http://t%1maps.mail.ru/TileSender.aspx?ModeKey=tiles&t=Images&x=%2&y=%3&z=%4") },
};
// Only the map mode is named; any other row found by modeAt takes the satellite path in
// getQuery().
enum { ModeMap };
static const int ZoomMin = 1;
static const int ZoomMax = 17;
// The projection type reported for a mode number the table lacks.
static const int MercatorOther = 1;

// Server numbers: advanced on every query, 0 to 9, starting after 1.
static const int ServerInitial = 1;
static const int ServerFirst = 0;
static const int ServerLimit = 10;

MapSourceMailRu::MapSourceMailRu() : FServer(ServerInitial)
{
}

QUuid MapSourceMailRu::pluginUuid() const
{
	return QUuid(QLatin1String(MAILRU_UUID));
}

void MapSourceMailRu::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "MapSourceMailRu",
		QT_TRANSLATE_NOOP("MapSourceMailRu", "Mail.ru map source"),
		QT_TRANSLATE_NOOP("MapSourceMailRu", "Allows Map plugin to use Mail.ru maps service as map source"),
		{ MAP_UUID });
}

QList<QString> MapSourceMailRu::getModeNames() const
{
	return PluginKit::modeNames(Modes, "MapSourceMailRu");
}

QList<int> MapSourceMailRu::getModeIcons() const
{
	return PluginKit::modeIcons(Modes);
}

QList<int> MapSourceMailRu::getModeTypes() const
{
	return PluginKit::modeTypes(Modes);
}

int MapSourceMailRu::getMercatorType(int AMode) const
{
	const Mode *mode = PluginKit::modeAt(Modes, AMode);
	return mode ? mode->mercator : MercatorOther;
}

int MapSourceMailRu::getZoomMin(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMin;
}

int MapSourceMailRu::getZoomMax(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMax;
}

QString MapSourceMailRu::getSourceName() const
{
	return QStringLiteral("mailru");
}

QString MapSourceMailRu::getFriendlyName() const
{
	return tr("Mail.ru");
}

QString MapSourceMailRu::getIconId() const
{
	return QStringLiteral("mail.ru");
}

QString MapSourceMailRu::getQuery(const MapCoordinates &ACoordinates, signed char AMode) const
{
	// The rotation moves on before the mode check, so a rejected query also advances it.
	advanceServer(FServer, ServerFirst, ServerLimit);
	const Mode *mode = PluginKit::modeAt(Modes, AMode);
	if (!mode)
		return QString();
	const int zoom = ACoordinates.zoom();
	// The map path reads zoom, row, column, so y goes before x: zoom 10, x 600, y 300 gives
	// .../scheme/10/300/600.png.
	if (AMode == ModeMap)
		return mode->url.fillOpen({ FServer, uint(zoom), uint(ACoordinates.y()), uint(ACoordinates.x()) });

	// The satellite service counts tiles from the centre of the world,
	// rows growing northward.
	const qint64 half = zoom > 0 && zoom < 63 ? qint64(1) << (zoom - 1) : 0;
	// At zoom 2 half is 2: tile x 3, y 0 gives column offset 1 and row offset 1, while tile x 0, y
	// 3 gives -2 and -2. For zoom 0 or a zoom outside 1 to 62 half is 0, so no out-of-range shift
	// is made.
	return mode->url.fillOpen({ FServer, qint64(ACoordinates.x()) - half, half - 1 - ACoordinates.y(), uint(zoom) });
}
