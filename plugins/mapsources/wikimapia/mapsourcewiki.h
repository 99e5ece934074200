// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef MAPSOURCEWIKI_H
#define MAPSOURCEWIKI_H

#include <QObject>
#include <imapsource.h>
#include <ipluginmanager.h>

// The class is both the plugin object and the map source; instance() returns this object itself.
class MapSourceWiki : public QObject, public IPlugin, public IMapSource
{
	Q_OBJECT
	Q_INTERFACES(IPlugin IMapSource)
	Q_PLUGIN_METADATA(IID "Seltra.Core.IPlugin/1.0")
public:
	MapSourceWiki();
	// IPlugin
	QObject *instance() override { return this; }
	QUuid pluginUuid() const override;
	void pluginInfo(IPluginInfo *APluginInfo) override;
	// The plugin needs no other services, so every init step succeeds without doing anything.
	bool initConnections(IPluginManager *, int &) override { return true; }
	bool initObjects() override { return true; }
	bool initSettings() override { return true; }
	bool startPlugin() override { return true; }
	// IMapSource
	QList<QString> getModeNames() const override;
	QList<int> getModeIcons() const override;
	QList<int> getModeTypes() const override;
	int getMercatorType(int AMode) const override;
	// The tile grid matches the host's, so neither axis is shifted.
	qint64 getShiftX() const override { return 0; }
	qint64 getShiftY() const override { return 0; }
	int getZoomMin(int AMode) const override;
	int getZoomMax(int AMode) const override;
	QString getSourceName() const override;
	QString getFriendlyName() const override;
	QString getIconId() const override;
	// The server is chosen from the tile alone, so this keeps no state between calls.
	QString getQuery(const MapCoordinates &ACoordinates, signed char AMode) const override;
};

#endif // MAPSOURCEWIKI_H
