// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef IPLUGINMANAGER_H
#define IPLUGINMANAGER_H

/// \file
/// (MAP_UUID and the others of pluginkit.h).
/// The root object of every plug-in, its identity, and the host's plug-in
/// manager.

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

/// The record a plug-in fills in pluginInfo().
struct IPluginInfo
{
	QString name;               ///< the plug-in's name, translated
	QString description;        ///< what the plug-in does, translated
	QString version;            ///< the plug-in's version
	QString author;             ///< who wrote the plug-in
	QUrl homePage;              ///< where to read about the plug-in
	QList<QUuid> conflicts;     ///< kept by the host; plug-ins never write it
	QList<QUuid> dependences;   ///< the host plug-ins this one needs (MAP_UUID and the others of pluginkit.h)
};

class IPluginManager;

/// The root object of a plug-in library, which the host casts by
/// "Seltra.Core.IPlugin/1.0". The host calls pluginInfo(), then
/// initConnections() of every plug-in, then initObjects(), initSettings() and
/// startPlugin().
class IPlugin
{
public:
	/// The root object itself, which the host casts to the plug-in's other
	/// interfaces.
	virtual QObject *instance() = 0;
	/// The plug-in's own UUID.
	virtual QUuid pluginUuid() const = 0;
	/// Fills APluginInfo with the plug-in's identity.
	virtual void pluginInfo(IPluginInfo *APluginInfo) = 0;
	/// Finds the host services the plug-in uses through APluginManager.
	/// AInitOrder is the plug-in's place in the order of the calls that
	/// follow; a plug-in may raise it. False when the plug-in cannot work.
	virtual bool initConnections(IPluginManager *APluginManager, int &AInitOrder) = 0;
	/// Makes the plug-in's objects; called once every plug-in's
	/// initConnections() has run.
	virtual bool initObjects() = 0;
	/// Registers the plug-in's option defaults, its options dialog nodes and
	/// itself as options holder.
	virtual bool initSettings() = 0;
	/// Starts the plug-in's work.
	virtual bool startPlugin() = 0;
};

/// The host's plug-in manager. Its one operation finds the plug-ins that
/// implement an interface, by the interface's class name ("IOptionsManager",
/// "IMap", "IPoi"); the list is empty when there are none.
class IPluginManager
{
public:
	/// The plug-in manager's root object.
	virtual QObject *instance() = 0;
	/// The plug-ins whose root objects implement the interface named
	/// AInterface; empty when none does.
	virtual QList<IPlugin *> pluginInterface(const QString &AInterface) const = 0;
};

Q_DECLARE_INTERFACE(IPlugin, "Seltra.Core.IPlugin/1.0")
Q_DECLARE_INTERFACE(IPluginManager, "Seltra.Core.IPluginManager/1.0")

#endif // IPLUGINMANAGER_H
