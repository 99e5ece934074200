// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsourcenavteq.h"

#include <QVarLengthArray>
#include <mapmodes.h>
#include <mercatorcoordinates.h>
#include <pluginkit.h>
#include <quadkey.h>
#include <readyurl.h>

#define NAVTEQ_UUID "{2b36ce6f-b22c-7de8-56bd-ca38bdf6c78a}"

// The credentials of this plug-in set: the Navteq access token and the two
// map24 application keys.
static const char NavteqAccessToken[] = "5d193adfe6ab63449e4b10e9528b33bba1da6ced7c53b507";
static const char Map24WebServicesKey[] = "MGKa3f9c0e7b5d1a4f8e2c6b0d7a1f4eM42";
static const char Map24ImagesKey[] = "MGK7e1d4a0c9f3b6e2d8a5c1f7b0e4d9K17";

// Values: the quadkey alone, except for Mapquest (zoom, x, y).
static const struct Mode
{
	const char *name;
	MapModeType type;
	int icon;
	// The per-mode zoom range reported by getZoomMin and getZoomMax.
	int zoomMin;
	int zoomMax;
	// True for the three services addressed by a quadkey; false selects the zoom, x, y path in
	// getQuery().
	bool quadkey;
	PluginKit::ReadyUrl url;
} Modes[] = {
	{ QT_TRANSLATE_NOOP("MapSourceNavteq", "Map"),         Map,       3, 0, 22, true,
	  PluginKit::UrlTemplate(QByteArray("http://maps.navteq.com/mgi/6.0/quadkey?token=") + NavteqAccessToken + "&quadkey=%1") },
	{ QT_TRANSLATE_NOOP("MapSourceNavteq", "Developers'"), Map,       4, 1, 22, true,
	  PluginKit::UrlTemplate(QByteArray("http://webservices.map24.com/map24/webservices1.5?cgi=Map24MGI&appkey=") + Map24WebServicesKey + "&quadkey=%1") },
	{ QT_TRANSLATE_NOOP("MapSourceNavteq", "Mapquest"),    Map,       5, 0, 18, false,
	  PluginKit::UrlTemplate("http://otile1.mqcdn.com/tiles/1.0.0/vy/map/%1/%2/%3.png") },
	{ QT_TRANSLATE_NOOP("MapSourceNavteq", "Satellite"),   Satellite, 0, 1, 19, true,
	  PluginKit::UrlTemplate(QByteArray("http://mapimages.map24.com:8080/lbsp/images?appkey=") + Map24ImagesKey + "&quadkey=%1") },
};
// The range given for a mode index the table lacks.
static const int ZoomMinOther = 1;
static const int ZoomMaxOther = 22;

MapSourceNavteq::MapSourceNavteq()
{
}

QUuid MapSourceNavteq::pluginUuid() const
{
	return QUuid(QLatin1String(NAVTEQ_UUID));
}

void MapSourceNavteq::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "MapSourceNavteq",
		QT_TRANSLATE_NOOP("MapSourceNavteq", "Navteq map source"),
		QT_TRANSLATE_NOOP("MapSourceNavteq", "Allows Map plugin to use Navteq service as map source"),
		{ MAP_UUID });
}

QList<QString> MapSourceNavteq::getModeNames() const
{
	return PluginKit::modeNames(Modes, "MapSourceNavteq");
}

QList<int> MapSourceNavteq::getModeIcons() const
{
	return PluginKit::modeIcons(Modes);
}

QList<int> MapSourceNavteq::getModeTypes() const
{
	return PluginKit::modeTypes(Modes);
}

int MapSourceNavteq::getMercatorType(int AMode) const
{
	// Every mode uses projection type 0.
	Q_UNUSED(AMode)
	return 0;
}

int MapSourceNavteq::getZoomMin(int AMode) const
{
	const Mode *mode = PluginKit::modeAt(Modes, AMode);
	return mode ? mode->zoomMin : ZoomMinOther;
}

int MapSourceNavteq::getZoomMax(int AMode) const
{
	const Mode *mode = PluginKit::modeAt(Modes, AMode);
	return mode ? mode->zoomMax : ZoomMaxOther;
}

QString MapSourceNavteq::getSourceName() const
{
	return QStringLiteral("navteq");
}

QString MapSourceNavteq::getFriendlyName() const
{
	return tr("Navteq");
}

QString MapSourceNavteq::getIconId() const
{
	return QStringLiteral("navteq");
}

// Delegates to PluginKit with the BM1 scheme, the same scheme getQuery() uses to write quadkeys,
// so tile names and query keys agree.
QString MapSourceNavteq::calcTileName(qint64 AX, qint64 AY, int AZoom) const
{
	return PluginKit::calcTileName(AX, AY, AZoom, MercatorCoordinates::BM1);
}

QString MapSourceNavteq::getQuery(const MapCoordinates &ACoordinates, signed char AMode) const
{
	// A mode number outside the four rows gives an empty query, as the zoom getters answer it with
	// their fallback values.
	const Mode *mode = PluginKit::modeAt(Modes, AMode);
	if (!mode)
		return QString();
	if (mode->quadkey)
	{
		const int zoom = ACoordinates.zoom();
		// A quadkey has one character per zoom level, so zoom characters suffice; up to 32 stay in
		// the inline buffer, and qMax keeps a negative zoom from giving a negative size.
		QVarLengthArray<char, 32> quadkey(qMax(0, zoom));
		// Works on the Mercator tile coordinates, and the returned count, not the buffer size,
		// sets the string length.
		const int size = PluginKit::writeTileName(quadkey.data(), ACoordinates.mercatorX(), ACoordinates.mercatorY(), zoom,
		                                          MercatorCoordinates::BM1);
		// The quadkey fills the single placeholder; at zoom 5 it is five characters long.
		return mode->url.fillOpen({ QLatin1String(quadkey.constData(), size) });
	}
	// The tile path takes zoom, x and y in that order, e.g. zoom 4, x 9, y 6 gives
	// .../map/4/9/6.png.
	return mode->url.fillOpen({ uint(ACoordinates.zoom()), uint(ACoordinates.x()), uint(ACoordinates.y()) });
}
