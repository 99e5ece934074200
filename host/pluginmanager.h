// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef PLUGINMANAGER_H
#define PLUGINMANAGER_H

#include <QList>
#include <QObject>
#include <QPluginLoader>
#include <QStringList>
#include <ipluginmanager.h>

// One plug-in the host knows: a library it loaded, or one of its own
// services (the options manager and the like), which has no file.
struct PluginEntry
{
	QString file;
	QObject *root = nullptr;
	IPlugin *plugin = nullptr;
	IPluginInfo info;
	bool initConnections = false;
	int initOrder = 0;
	bool builtin = false;
};

// Loads the plug-in libraries and drives their lifecycle: pluginInfo, then
// initConnections of every plug-in, then initObjects, initSettings and
// startPlugin, ordered by the init order each plug-in left.
class PluginManager : public QObject, public IPluginManager
{
	Q_OBJECT
	Q_INTERFACES(IPluginManager)
public:
	// Plug-ins that do not change their init order keep this value; a
	// plug-in that raises it is initialised after the others.
	static const int DefaultInitOrder = 100;

	explicit PluginManager(QObject *AParent = nullptr);
	~PluginManager() override;

	// IPluginManager
	QObject *instance() override { return this; }
	QList<IPlugin *> pluginInterface(const QString &AInterface) const override;

	// A service of the host itself, found by pluginInterface like the others.
	void addBuiltin(IPlugin *APlugin);
	// The plug-in libraries of a folder, in file name order; returns how
	// many loaded. Failures are reported by loadError().
	int loadDirectory(const QString &ADirectory);
	bool loadFile(const QString &AFileName);
	void initPlugins();

	// The loaded libraries (not the host's own services), in load order.
	QList<PluginEntry> plugins() const;
	// The plug-ins whose initConnections succeeded.
	QList<QObject *> activeRoots() const;
	// Class names of the system's interfaces that ARoot casts to.
	static QStringList interfacesOf(QObject *ARoot);
	static QString defaultPluginDir();
signals:
	void loadError(const QString &AFileName, const QString &AReason);
private:
	QList<PluginEntry> FEntries;
	QList<QPluginLoader *> FLoaders;
};

#endif // PLUGINMANAGER_H
