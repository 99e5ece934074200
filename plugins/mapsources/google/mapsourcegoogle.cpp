// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsourcegoogle.h"

#include <cstring>
#include <mapmodes.h>
#include <options.h>
#include <pluginkit.h>
#include <serverrotation.h>
#include <urltemplate.h>
#include "settingsgoogle.h"

#define GOOGLE_UUID "{5a8d2702-6b53-c2a1-324d-e4a624723c1e}"

// Drawn layers fill the server digit, language, x, y and zoom, then the
// layer value into "%6"; the satellite host takes the digit, its version,
// x, y and zoom.
static const PluginKit::UrlTemplate UrlLayer("http://mt%1.google.com/vt?lyrs=%6&hl=%2&x=%3&y=%4&z=%5");
static const PluginKit::UrlTemplate UrlSatellite("http://khm%1.google.com/kh?v=%2&x=%3&y=%4&z=%5");

static const struct Mode
{
	const char *name;
	MapModeType type;
	int icon;
	int zoomMax;
} Modes[] = {
	{ QT_TRANSLATE_NOOP("MapSourceGoogle", "Map"),       Map,       3, 22 },
	{ QT_TRANSLATE_NOOP("MapSourceGoogle", "Hybrid"),    Hybrid,    1, 22 },
	{ QT_TRANSLATE_NOOP("MapSourceGoogle", "Satellite"), Satellite, 0, 22 },
	{ QT_TRANSLATE_NOOP("MapSourceGoogle", "Landscape"), Terrain,   6, 15 },
};
enum { ModeMap, ModeHybrid, ModeSatellite, ModeLandscape };
static const int ZoomMin = 0;
static const int DefaultZoomMax = 22;

static const struct VersionOption
{
	const char *key;
	int defaultValue;
} VersionOptions[] = {
	{ OPV_GOOGLE_VERSION_SATELLITE, 163 },
	{ OPV_GOOGLE_VERSION_MAP,       169 },
	{ OPV_GOOGLE_VERSION_TERRAIN,   130 },
	{ OPV_GOOGLE_VERSION_ROADS,     206 },
};

// The service expects layer versions of nine digits: the version followed
// by zeros.
static const int LayerVersionLength = 9;

// Server digits: advanced on every query, 0 to 3.
static const char ServerFirst = '0';
static const char ServerLimit = '4';

static const int OptionsNodeOrder = 951;
static const int OptionsPageOrder = 500;
#define OPTIONS_NODE_ID "Map.Google"
#define OPTIONS_ICON    "google"

MapSourceGoogle::MapSourceGoogle() : FOptionsManager(nullptr), FServer(ServerFirst), FUrlsReady(false)
{
	// Opening and closing the options file replace the stored versions
	// without a change signal of each.
	connect(Options::instance(), &Options::optionsOpened, this, [this]() { FUrlsReady = false; });
	connect(Options::instance(), &Options::optionsClosed, this, [this]() { FUrlsReady = false; });
	connect(Options::instance(), &Options::optionsChanged, this, &MapSourceGoogle::onOptionsChanged);
}

QUuid MapSourceGoogle::pluginUuid() const
{
	return QUuid(QLatin1String(GOOGLE_UUID));
}

void MapSourceGoogle::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "MapSourceGoogle",
		QT_TRANSLATE_NOOP("MapSourceGoogle", "Google map source"),
		QT_TRANSLATE_NOOP("MapSourceGoogle", "Allows Map plugin to use Google as map source"),
		{ MAP_UUID });
}

bool MapSourceGoogle::initConnections(IPluginManager *APluginManager, int &AInitOrder)
{
	Q_UNUSED(AInitOrder)
	FOptionsManager = PluginKit::findService<IOptionsManager>(APluginManager, "IOptionsManager");
	return true;
}

bool MapSourceGoogle::initSettings()
{
	for (const VersionOption &option : VersionOptions)
		Options::setDefaultValue(QLatin1String(option.key), option.defaultValue);
	FUrlsReady = false;
	if (FOptionsManager)
	{
		FOptionsManager->insertOptionsDialogNode({ OptionsNodeOrder, QStringLiteral(OPTIONS_NODE_ID),
		                                          tr("Google"), QStringLiteral(OPTIONS_ICON) });
		FOptionsManager->insertOptionsHolder(this);
	}
	return true;
}

QList<QString> MapSourceGoogle::getModeNames() const
{
	return PluginKit::modeNames(Modes, "MapSourceGoogle");
}

QList<int> MapSourceGoogle::getModeIcons() const
{
	return PluginKit::modeIcons(Modes);
}

QList<int> MapSourceGoogle::getModeTypes() const
{
	return PluginKit::modeTypes(Modes);
}

int MapSourceGoogle::getMercatorType(int AMode) const
{
	Q_UNUSED(AMode)
	return 0;
}

int MapSourceGoogle::getZoomMin(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMin;
}

int MapSourceGoogle::getZoomMax(int AMode) const
{
	const Mode *mode = PluginKit::modeAt(Modes, AMode);
	return mode ? mode->zoomMax : DefaultZoomMax;
}

QString MapSourceGoogle::getSourceName() const
{
	return QStringLiteral("google");
}

QString MapSourceGoogle::getFriendlyName() const
{
	return tr("Google");
}

QString MapSourceGoogle::getIconId() const
{
	return QStringLiteral("google");
}

static int versionOption(const QString &AKey)
{
	return Options::node(AKey).value().toInt();
}

// Appends the version of AKey to AOut at ASize; as a layer version it is
// followed by zeros up to LayerVersionLength characters.
static int appendVersion(char *AOut, int ASize, const QString &AKey, bool ALayerVersion)
{
	char digits[PluginKit::UrlValue::BufferSize];
	const PluginKit::UrlValue::Piece number = PluginKit::UrlValue(versionOption(AKey)).piece(digits);
	memcpy(AOut + ASize, number.latin1, size_t(number.size));
	int size = ASize + number.size;
	if (ALayerVersion)
		while (size - ASize < LayerVersionLength)
			AOut[size++] = '0';
	return size;
}

// The layer value of a drawn mode.
static QByteArray layerValue(int AMode)
{
	char layer[4 * PluginKit::UrlValue::BufferSize];
	int size = 2;
	if (AMode == ModeLandscape)
	{
		memcpy(layer, "t@", 2);
		size = appendVersion(layer, size, QStringLiteral(OPV_GOOGLE_VERSION_TERRAIN), false);
		memcpy(layer + size, ",r@", 3);
		size = appendVersion(layer, size + 3, QStringLiteral(OPV_GOOGLE_VERSION_ROADS), true);
	}
	else
	{
		memcpy(layer, AMode == ModeMap ? "m@" : "h@", 2);
		size = appendVersion(layer, size, QStringLiteral(OPV_GOOGLE_VERSION_MAP), true);
	}
	return QByteArray(layer, size);
}

// The server digit, x, y and zoom stay open: the placeholder ranks 0, 2, 3
// and 4 of both templates.
void MapSourceGoogle::prepareUrls() const
{
	const QString locale = FUrlsLocale.take().name();
	const QStringView language(locale.constData(), qMin(2, locale.size()));
	for (int mode : { ModeMap, ModeHybrid, ModeLandscape })
		FUrls[mode] = PluginKit::ReadyUrl(UrlLayer, { QLatin1Char(ServerFirst), language, 0u, 0u, 0u, QLatin1String(layerValue(mode)) },
		                                  0, { 2, 3, 4 });
	FUrls[ModeSatellite] = PluginKit::ReadyUrl(UrlSatellite,
		{ QLatin1Char(ServerFirst), versionOption(QStringLiteral(OPV_GOOGLE_VERSION_SATELLITE)), 0u, 0u, 0u }, 0, { 2, 3, 4 });
	FUrlsReady = true;
}

void MapSourceGoogle::onOptionsChanged(const OptionsNode &ANode)
{
	if (ANode.path().startsWith(QLatin1String(OPN_GOOGLE ".")))
		FUrlsReady = false;
}

// The versions are those of the options tree and the language that of the
// default locale at the time of the query; the satellite mode has no
// language.
QString MapSourceGoogle::getQuery(const MapCoordinates &ACoordinates, signed char AMode) const
{
	advanceServer(FServer, ServerFirst, ServerLimit);
	if (AMode < ModeMap || AMode > ModeLandscape)
		return QString();
	if (!FUrlsReady || (AMode != ModeSatellite && !FUrlsLocale.isTaken()))
		prepareUrls();
	return FUrls[AMode].fill(QLatin1Char(FServer), { uint(ACoordinates.x()), uint(ACoordinates.y()), uint(ACoordinates.zoom()) });
}

QMultiMap<int, IOptionsWidget *> MapSourceGoogle::optionsWidgets(const QString &ANodeId, QWidget *AParent)
{
	QMultiMap<int, IOptionsWidget *> widgets;
	if (ANodeId == QLatin1String(OPTIONS_NODE_ID))
		widgets.insert(OptionsPageOrder, new SettingsGoogle(AParent));
	return widgets;
}
