// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef POISERVICE_H
#define POISERVICE_H

#include <QObject>
#include <QSet>
#include <QString>
#include <ipluginmanager.h>
#include <ipoi.h>

// The host's points-of-interest service: knows the POI types of the map and
// answers which of them an OSM type and class stand for.
class PoiService : public QObject, public IPlugin, public IPoi
{
	Q_OBJECT
	Q_INTERFACES(IPlugin IPoi)
public:
	explicit PoiService(QObject *AParent = nullptr);
	// IPlugin
	QObject *instance() override { return this; }
	QUuid pluginUuid() const override;
	void pluginInfo(IPluginInfo *APluginInfo) override;
	bool initConnections(IPluginManager *, int &) override { return true; }
	bool initObjects() override { return true; }
	bool initSettings() override { return true; }
	bool startPlugin() override { return true; }
	// IPoi
	QString translateOsmType(const QString &AType, const QString &AClass) const override;
private:
	QSet<QString> FKnownTypes;    // "class:type"
};

#endif // POISERVICE_H
