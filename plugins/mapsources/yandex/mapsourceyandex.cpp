// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsourceyandex.h"

#include <mapmodes.h>
#include <options.h>
#include <pluginkit.h>
#include <serverrotation.h>
#include <urltemplate.h>
#include "optionsyandex.h"

#define YANDEX_UUID "{6a72cb3f-2c1a-7d22-b34d-7bca358d09e1}"

// The first label of every host ends in the server digit.
// Map and hybrid values: digit, scheme version, x, y, zoom, language as
// language-COUNTRY, then the layer name into "%7".
// People's map values: digit, x, y, zoom, language (into "%6").
// Satellite values: digit, satellite version, x, y, zoom, language.
static const PluginKit::UrlTemplate UrlScheme("http://vec0%1.maps.yandex.net/tiles?l=%7&v=%2&x=%3&y=%4&z=%5&lang=%6");
static const PluginKit::UrlTemplate UrlPeoples("http://0%1.pvec.maps.yandex.net/?l=pmap&x=%2&y=%3&z=%4&lang=%6");
static const PluginKit::UrlTemplate UrlSatellite("http://sat0%1.maps.yandex.net/tiles?l=sat&v=%2&x=%3&y=%4&z=%5&lang=%6");

static const struct Mode
{
	const char *name;
	MapModeType type;
	int icon;
	int zoomMax;
} Modes[] = {
	{ QT_TRANSLATE_NOOP("MapSourceYandex", "Map"),       Map,       3, 17 },
	{ QT_TRANSLATE_NOOP("MapSourceYandex", "People's"),  Map,       4, 20 },
	{ QT_TRANSLATE_NOOP("MapSourceYandex", "Hybrid"),    Hybrid,    1, 19 },
	{ QT_TRANSLATE_NOOP("MapSourceYandex", "Satellite"), Satellite, 0, 19 },
};
enum { ModeMap, ModePeoples, ModeHybrid, ModeSatellite };
static const int ZoomMin = 0;
static const int ZoomMaxOther = 19;
static const char LayerMap[] = "map";
static const char LayerHybrid[] = "skl";

static const struct VersionOption
{
	const char *key;
	const char *defaultValue;
} VersionOptions[] = {
	{ OPV_YANDEX_VERSION_SATELLITE, "3.203.0" },
	{ OPV_YANDEX_VERSION_SCHEME,    "2.33.0" },
};

// Server digits: advanced on every query, 1 to 3.
static const char ServerFirst = '1';
static const char ServerLimit = '4';

static const int OptionsNodeOrder = 952;
static const int OptionsPageOrder = 500;
#define OPTIONS_NODE_ID "Map.Yandex"
#define OPTIONS_ICON    "yandex"

MapSourceYandex::MapSourceYandex() : FOptionsManager(nullptr), FServer(ServerFirst), FUrlsReady(false)
{
	// Opening and closing the options file replace the stored versions
	// without a change signal of each.
	connect(Options::instance(), &Options::optionsOpened, this, [this]() { FUrlsReady = false; });
	connect(Options::instance(), &Options::optionsClosed, this, [this]() { FUrlsReady = false; });
	connect(Options::instance(), &Options::optionsChanged, this, &MapSourceYandex::onOptionsChanged);
}

QUuid MapSourceYandex::pluginUuid() const
{
	return QUuid(QLatin1String(YANDEX_UUID));
}

void MapSourceYandex::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "MapSourceYandex",
		QT_TRANSLATE_NOOP("MapSourceYandex", "Yandex map source"),
		QT_TRANSLATE_NOOP("MapSourceYandex", "Allows Map plugin to use Yandex as map source"),
		{ MAP_UUID });
}

bool MapSourceYandex::initConnections(IPluginManager *APluginManager, int &AInitOrder)
{
	Q_UNUSED(AInitOrder)
	FOptionsManager = PluginKit::findService<IOptionsManager>(APluginManager, "IOptionsManager");
	return true;
}

bool MapSourceYandex::initSettings()
{
	for (const VersionOption &option : VersionOptions)
		Options::setDefaultValue(QLatin1String(option.key), QString::fromLatin1(option.defaultValue));
	FUrlsReady = false;
	if (FOptionsManager)
	{
		FOptionsManager->insertOptionsDialogNode({ OptionsNodeOrder, QStringLiteral(OPTIONS_NODE_ID),
		                                          tr("Yandex"), QStringLiteral(OPTIONS_ICON) });
		FOptionsManager->insertOptionsHolder(this);
	}
	return true;
}

QList<QString> MapSourceYandex::getModeNames() const
{
	return PluginKit::modeNames(Modes, "MapSourceYandex");
}

QList<int> MapSourceYandex::getModeIcons() const
{
	return PluginKit::modeIcons(Modes);
}

QList<int> MapSourceYandex::getModeTypes() const
{
	return PluginKit::modeTypes(Modes);
}

int MapSourceYandex::getMercatorType(int AMode) const
{
	Q_UNUSED(AMode)
	return 1;
}

int MapSourceYandex::getZoomMin(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMin;
}

int MapSourceYandex::getZoomMax(int AMode) const
{
	const Mode *mode = PluginKit::modeAt(Modes, AMode);
	return mode ? mode->zoomMax : ZoomMaxOther;
}

QString MapSourceYandex::getSourceName() const
{
	return QStringLiteral("yandex");
}

QString MapSourceYandex::getFriendlyName() const
{
	return tr("Yandex");
}

QString MapSourceYandex::getIconId() const
{
	return QStringLiteral("yandex");
}

static QString versionOption(const QString &AKey)
{
	return Options::node(AKey).value().toString();
}

// The server digit, x, y and zoom stay open.
void MapSourceYandex::prepareUrls() const
{
	const QString language = FUrlsLocale.take().name();
	// The drawn layers want language-COUNTRY; a shorter name (the "C"
	// locale) is filled with blanks before its third place is set.
	QString drawnLanguage = language.leftJustified(3, QLatin1Char(' '));
	drawnLanguage[2] = QLatin1Char('-');
	const QString scheme = versionOption(QStringLiteral(OPV_YANDEX_VERSION_SCHEME));
	FUrls[ModeMap] = PluginKit::ReadyUrl(UrlScheme, { QLatin1Char(ServerFirst), scheme, 0u, 0u, 0u, drawnLanguage,
	                                                  QLatin1String(LayerMap) }, 0, { 2, 3, 4 });
	FUrls[ModeHybrid] = PluginKit::ReadyUrl(UrlScheme, { QLatin1Char(ServerFirst), scheme, 0u, 0u, 0u, drawnLanguage,
	                                                     QLatin1String(LayerHybrid) }, 0, { 2, 3, 4 });
	FUrls[ModePeoples] = PluginKit::ReadyUrl(UrlPeoples, { QLatin1Char(ServerFirst), 0u, 0u, 0u, language }, 0, { 1, 2, 3 });
	FUrls[ModeSatellite] = PluginKit::ReadyUrl(UrlSatellite, { QLatin1Char(ServerFirst),
		versionOption(QStringLiteral(OPV_YANDEX_VERSION_SATELLITE)), 0u, 0u, 0u, language }, 0, { 2, 3, 4 });
	FUrlsReady = true;
}

void MapSourceYandex::onOptionsChanged(const OptionsNode &ANode)
{
	if (ANode.path().startsWith(QLatin1String(OPN_YANDEX ".")))
		FUrlsReady = false;
}

// The versions are those of the options tree and the language that of the
// default locale at the time of the query.
QString MapSourceYandex::getQuery(const MapCoordinates &ACoordinates, signed char AMode) const
{
	advanceServer(FServer, ServerFirst, ServerLimit);
	if (AMode < ModeMap || AMode > ModeSatellite)
		return QString();
	if (!FUrlsReady || !FUrlsLocale.isTaken())
		prepareUrls();
	return FUrls[AMode].fill(QLatin1Char(FServer), { uint(ACoordinates.x()), uint(ACoordinates.y()), uint(ACoordinates.zoom()) });
}

QMultiMap<int, IOptionsWidget *> MapSourceYandex::optionsWidgets(const QString &ANodeId, QWidget *AParent)
{
	QMultiMap<int, IOptionsWidget *> widgets;
	if (ANodeId == QLatin1String(OPTIONS_NODE_ID))
		widgets.insert(OptionsPageOrder, new OptionsYandex(AParent));
	return widgets;
}
