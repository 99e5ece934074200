// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef MAPSOURCEBING_H
#define MAPSOURCEBING_H

#include <QObject>
#include <imapsource.h>
#include <ipluginmanager.h>
#include <readyurl.h>

class MapSourceBing : public QObject, public IPlugin, public IMapSource
{
	Q_OBJECT
	Q_INTERFACES(IPlugin IMapSource)
	Q_PLUGIN_METADATA(IID "Seltra.Core.IPlugin/1.0")
public:
	MapSourceBing();
	// IPlugin
	QObject *instance() override { return this; }
	QUuid pluginUuid() const override;
	void pluginInfo(IPluginInfo *APluginInfo) override;
	bool initConnections(IPluginManager *, int &) override { return true; }
	bool initObjects() override { return true; }
	bool initSettings() override { return true; }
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
	// The quadkey of the tile whose corner lies at (AX, AY) in the host's
	// projection units.
	QString calcTileName(qint64 AX, qint64 AY, int AZoom) const;
private:
	void prepareUrls() const;
private:
	mutable char FServer;
	// The URL of every mode, filled but for the server digit and the tile:
	// made again at the first query after the default locale changed.
	mutable bool FUrlsReady;
	mutable PluginKit::DefaultLocale FUrlsLocale;
	mutable PluginKit::ReadyUrl FUrls[3];
};

#endif // MAPSOURCEBING_H
