// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef MAPSOURCEEXAMPLE_H
#define MAPSOURCEEXAMPLE_H

#include <QObject>
#include <imapsource.h>
#include <ipluginmanager.h>

// A map source of one mode, whose tiles a server keeps as zoom/x/y.png.
class MapSourceExample : public QObject, public IPlugin, public IMapSource
{
	Q_OBJECT
	Q_INTERFACES(IPlugin IMapSource)
	Q_PLUGIN_METADATA(IID "Seltra.Core.IPlugin/1.0")
public:
	// IPlugin
	QObject *instance() override { return this; }
	QUuid pluginUuid() const override;
	void pluginInfo(IPluginInfo *APluginInfo) override;
	// The plug-in has no connections, objects or settings to prepare, so every start-up step
	// returns true at once.
	bool initConnections(IPluginManager *, int &) override { return true; }
	bool initObjects() override { return true; }
	bool initSettings() override { return true; }
	bool startPlugin() override { return true; }
	// IMapSource
	QList<QString> getModeNames() const override;
	// Each mode list has a single entry, for mode 0, the only mode getQuery() answers.
	QList<int> getModeIcons() const override { return { 3 }; }
	QList<int> getModeTypes() const override { return { Map }; }
	int getMercatorType(int) const override { return 0; }
	qint64 getShiftX() const override { return 0; }
	qint64 getShiftY() const override { return 0; }
	// The zoom bounds apply to any mode; getQuery() writes the zoom into the path unchanged, so
	// tiles are asked for at levels 0 to 19.
	int getZoomMin(int) const override { return 0; }
	int getZoomMax(int) const override { return 19; }
	// The source name and the icon id share one string.
	QString getSourceName() const override { return QStringLiteral("example"); }
	QString getFriendlyName() const override { return tr("Example"); }
	QString getIconId() const override { return QStringLiteral("example"); }
	QString getQuery(const MapCoordinates &ACoordinates, signed char AMode) const override;
};

#endif // MAPSOURCEEXAMPLE_H
