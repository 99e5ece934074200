// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsourceyahoo.h"

#include <mapmodes.h>
#include <pluginkit.h>
#include <serverrotation.h>
#include <readyurl.h>

#define YAHOO_UUID "{23b149a8-62c6-34b5-c28a-2644b1c7ae28}"

// The host's first label is "maps" and the server digit. Values: server
// digit, language, x, row from the equator, zoom from 1.
static const struct Mode
{
	const char *name;
	MapModeType type;
	int icon;
	PluginKit::UrlTemplate url;
} Modes[] = {
	{ QT_TRANSLATE_NOOP("MapSourceYahoo", "Map"),       Map,       3, PluginKit::UrlTemplate("http://maps%1.yimg.com/hx/tl?v=0&.intl=%2&x=%3&y=%4&z=%5&r=1") },
	{ QT_TRANSLATE_NOOP("MapSourceYahoo", "Hybrid"),    Hybrid,    1, PluginKit::UrlTemplate("http://maps%1.yimg.com/hx/tl?v=0&.intl=%2&t=h&x=%3&y=%4&z=%5&r=1") },
	{ QT_TRANSLATE_NOOP("MapSourceYahoo", "Satellite"), Satellite, 0, PluginKit::UrlTemplate("http://maps%1.yimg.com/ae/ximg?v=0;&t=a&.intl=%2&x=%3&y=%4&z=%5&r=1") },
};
static const int ZoomMin = 1;
static const int ZoomMax = 16;

// Server digits: advanced on every query, 1 to 3.
static const char ServerFirst = '1';
static const char ServerLimit = '4';

MapSourceYahoo::MapSourceYahoo() : FServer(ServerFirst), FUrlsReady(false)
{
}

QUuid MapSourceYahoo::pluginUuid() const
{
	return QUuid(QLatin1String(YAHOO_UUID));
}

void MapSourceYahoo::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "MapSourceYahoo",
		QT_TRANSLATE_NOOP("MapSourceYahoo", "Yahoo! map source"),
		QT_TRANSLATE_NOOP("MapSourceYahoo", "Allows Map plugin to use Yahoo! as map source"),
		{ MAP_UUID });
}

QList<QString> MapSourceYahoo::getModeNames() const
{
	return PluginKit::modeNames(Modes, "MapSourceYahoo");
}

QList<int> MapSourceYahoo::getModeIcons() const
{
	return PluginKit::modeIcons(Modes);
}

QList<int> MapSourceYahoo::getModeTypes() const
{
	return PluginKit::modeTypes(Modes);
}

int MapSourceYahoo::getMercatorType(int AMode) const
{
	Q_UNUSED(AMode)
	return 0;
}

int MapSourceYahoo::getZoomMin(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMin;
}

int MapSourceYahoo::getZoomMax(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMax;
}

QString MapSourceYahoo::getSourceName() const
{
	return QStringLiteral("yahoo");
}

QString MapSourceYahoo::getFriendlyName() const
{
	return tr("Yahoo!");
}

QString MapSourceYahoo::getIconId() const
{
	return QStringLiteral("yahoo");
}

// The language is that of the default locale at the time of the query; the
// server digit, x, row and zoom stay open.
void MapSourceYahoo::prepareUrls() const
{
	const QString locale = FUrlsLocale.take().name();
	const QStringView language(locale.constData(), qMin(2, locale.size()));
	for (const Mode &mode : Modes)
		FUrls[&mode - Modes] = PluginKit::ReadyUrl(mode.url, { QLatin1Char(ServerFirst), language, 0u, 0, 0 }, { 0, 2, 3, 4 });
	FUrlsReady = true;
}

QString MapSourceYahoo::getQuery(const MapCoordinates &ACoordinates, signed char AMode) const
{
	advanceServer(FServer, ServerFirst, ServerLimit);
	const Mode *mode = PluginKit::modeAt(Modes, AMode);
	if (!mode)
		return QString();
	if (!FUrlsReady || !FUrlsLocale.isTaken())
		prepareUrls();

	// The service numbers zoom levels from 1 and rows from the equator
	// northward: H - y, with H = 2^(zoom - 1) - 1 kept in 16 bits as the
	// service expects (zoom 0 gives H = -1).
	const int zoom = ACoordinates.zoom();
	const qint16 north = qint16(quint16((quint32(1) << ((zoom - 1) & 31)) - 1));
	const qint32 row = qint32(qint64(north) - ACoordinates.y());
	return FUrls[mode - Modes].fillOpen({ QLatin1Char(FServer), uint(ACoordinates.x()), row, zoom + 1 });
}
