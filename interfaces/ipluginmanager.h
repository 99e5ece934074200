// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef IPLUGINMANAGER_H
#define IPLUGINMANAGER_H

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

// The record a plug-in fills in pluginInfo().
struct IPluginInfo
{
	QString name;
	QString description;
	QString version;
	QString author;
	QUrl homePage;
	QList<QUuid> conflicts;     // kept by the host; plug-ins never write it
	QList<QUuid> dependences;
};

class IPluginManager;

class IPlugin
{
public:
	virtual QObject *instance() = 0;
	virtual QUuid pluginUuid() const = 0;
	virtual void pluginInfo(IPluginInfo *APluginInfo) = 0;
	virtual bool initConnections(IPluginManager *APluginManager, int &AInitOrder) = 0;
	virtual bool initObjects() = 0;
	virtual bool initSettings() = 0;
	virtual bool startPlugin() = 0;
};

// The host's plug-in manager. Its one operation finds the plug-ins that
// implement an interface, by the interface's class name ("IOptionsManager",
// "IMap", "IPoi"); the list is empty when there are none.
class IPluginManager
{
public:
	virtual QObject *instance() = 0;
	virtual QList<IPlugin *> pluginInterface(const QString &AInterface) const = 0;
};

Q_DECLARE_INTERFACE(IPlugin, "Seltra.Core.IPlugin/1.0")
Q_DECLARE_INTERFACE(IPluginManager, "Seltra.Core.IPluginManager/1.0")

#endif // IPLUGINMANAGER_H
