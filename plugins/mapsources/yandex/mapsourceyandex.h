// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef MAPSOURCEYANDEX_H
#define MAPSOURCEYANDEX_H

#include <QObject>
#include <imapsource.h>
#include <ioptionsmanager.h>
#include <ipluginmanager.h>
#include <options.h>
#include <readyurl.h>

// The layer versions of the tile service, changed by the service from time
// to time and so kept in the options tree. The Default button of the page
// removes the node OPN_YANDEX_VERSION below OPN_YANDEX.
#define OPN_YANDEX                      "map.source.yandex"
#define OPN_YANDEX_VERSION              "version"
#define OPV_YANDEX_VERSION_SATELLITE    "map.source.yandex.version.satellite"
#define OPV_YANDEX_VERSION_SCHEME       "map.source.yandex.version.scheme"

class MapSourceYandex : public QObject, public IPlugin, public IMapSource, public IOptionsHolder
{
	Q_OBJECT
	Q_INTERFACES(IPlugin IMapSource IOptionsHolder)
	Q_PLUGIN_METADATA(IID "Seltra.Core.IPlugin/1.0")
public:
	MapSourceYandex();
	// IPlugin
	QObject *instance() override { return this; }
	QUuid pluginUuid() const override;
	void pluginInfo(IPluginInfo *APluginInfo) override;
	bool initConnections(IPluginManager *APluginManager, int &AInitOrder) override;
	bool initObjects() override { return true; }
	bool initSettings() override;
	bool startPlugin() override { return true; }
	// IMapSource
	QList<QString> getModeNames() const override;
	QList<int> getModeIcons() const override;
	QList<int> getModeTypes() const override;
	int getMercatorType(int AMode) const override;
	qint64 getShiftX() const override { return 0; }
	qint64 getShiftY() const override { return 0; }
	int getZoomMin(int AMode) const override;
	int getZoomMax(int AMode) const override;
	QString getSourceName() const override;
	QString getFriendlyName() const override;
	QString getIconId() const override;
	QString getQuery(const MapCoordinates &ACoordinates, signed char AMode) const override;
	// IOptionsHolder
	QMultiMap<int, IOptionsWidget *> optionsWidgets(const QString &ANodeId, QWidget *AParent) override;
private:
	void prepareUrls() const;
	void onOptionsChanged(const OptionsNode &ANode);
private:
	IOptionsManager *FOptionsManager;
	mutable char FServer;
	// The URL of every mode, filled but for the server digit and the tile:
	// made again at the first query after the versions in the options tree
	// or the default locale changed.
	mutable bool FUrlsReady;
	mutable PluginKit::DefaultLocale FUrlsLocale;
	mutable PluginKit::ReadyUrl FUrls[4];
};

#endif // MAPSOURCEYANDEX_H
