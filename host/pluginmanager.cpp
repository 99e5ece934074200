// SPDX-License-Identifier: GPL-3.0-or-later
#include "pluginmanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <algorithm>

PluginManager::PluginManager(QObject *AParent) : QObject(AParent)
{
}

PluginManager::~PluginManager()
{
	// The host owns the root objects: destroy them before their libraries go.
	for (const PluginEntry &entry : qAsConst(FEntries))
		if (!entry.builtin)
			delete entry.root;
}

QList<IPlugin *> PluginManager::pluginInterface(const QString &AInterface) const
{
	QList<IPlugin *> found;
	const QByteArray name = AInterface.toLatin1();
	for (const PluginEntry &entry : FEntries)
	{
		// A loaded plug-in becomes visible only once its initConnections has returned true, while
		// built-ins are visible from the start. So during initPlugins a plug-in's initConnections
		// sees only the built-ins and plug-ins earlier in load order that succeeded.
		if (entry.root && (entry.builtin || entry.initConnections) && entry.root->qt_metacast(name.constData()))
			found.append(entry.plugin);
	}
	return found;
}

void PluginManager::addBuiltin(IPlugin *APlugin)
{
	PluginEntry entry;
	// Marking it connected makes pluginInterface find it at once, yet initPlugins, plugins() and
	// activeRoots() all skip built-in entries.
	entry.root = APlugin->instance();
	entry.plugin = APlugin;
	entry.builtin = true;
	entry.initConnections = true;
	FEntries.append(entry);
}

int PluginManager::loadDirectory(const QString &ADirectory)
{
	QDir dir(ADirectory);
	if (!dir.exists())
	{
		emit loadError(ADirectory, tr("no such folder"));
		return 0;
	}
	int loaded = 0;
	// Sorting by name fixes the load order, which is also the order among plug-ins of equal init
	// order.
	const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
	for (const QFileInfo &file : files)
	{
		// Files that are not libraries by name are skipped silently; only failed loads are
		// reported and go uncounted.
		if (QLibrary::isLibrary(file.fileName()) && loadFile(file.absoluteFilePath()))
			++loaded;
	}
	return loaded;
}

bool PluginManager::loadFile(const QString &AFileName)
{
	// The loader is parented to this manager; on either failure it is deleted at once, so only
	// successful loaders stay in FLoaders.
	QPluginLoader *loader = new QPluginLoader(AFileName, this);
	QObject *root = loader->instance();
	if (!root)
	{
		emit loadError(AFileName, loader->errorString());
		delete loader;
		return false;
	}
	IPlugin *plugin = qobject_cast<IPlugin *>(root);
	if (!plugin)
	{
		emit loadError(AFileName, tr("the root object does not implement %1").arg(QLatin1String(qobject_interface_iid<IPlugin *>())));
		loader->unload();
		delete loader;
		return false;
	}
	PluginEntry entry;
	entry.file = AFileName;
	entry.root = root;
	entry.plugin = plugin;
	// initConnections stays false here until initPlugins runs, so the plug-in is not yet visible
	// through pluginInterface.
	FEntries.append(entry);
	FLoaders.append(loader);
	return true;
}

void PluginManager::initPlugins()
{
	// Every loaded plug-in fills its info before any initConnections runs.
	for (PluginEntry &entry : FEntries)
		if (!entry.builtin)
			entry.plugin->pluginInfo(&entry.info);

	for (PluginEntry &entry : FEntries)
	{
		if (entry.builtin)
			continue;
		entry.initOrder = DefaultInitOrder;
		// initOrder is passed by reference, so the plug-in may change it from DefaultInitOrder.
		entry.initConnections = entry.plugin->initConnections(this, entry.initOrder);
		if (!entry.initConnections)
			emit loadError(entry.file, tr("initConnections reported false; the plug-in is not started"));
	}

	QList<PluginEntry *> ordered;
	// Plug-ins whose initConnections failed take no further step. The pointers point into
	// FEntries, which is not changed while they are used.
	for (PluginEntry &entry : FEntries)
		if (!entry.builtin && entry.initConnections)
			ordered.append(&entry);
	// The sort is stable, so equal orders keep load order: orders 100, 50, 100 for a, b, c run as
	// b, a, c.
	std::stable_sort(ordered.begin(), ordered.end(), [](const PluginEntry *a, const PluginEntry *b) {
		return a->initOrder < b->initOrder;
	});
	// Each stage runs for all plug-ins before the next begins; a false result is only reported and
	// does not stop later stages.
	for (PluginEntry *entry : ordered)
		if (!entry->plugin->initObjects())
			emit loadError(entry->file, tr("initObjects reported false"));
	for (PluginEntry *entry : ordered)
		if (!entry->plugin->initSettings())
			emit loadError(entry->file, tr("initSettings reported false"));
	for (PluginEntry *entry : ordered)
		if (!entry->plugin->startPlugin())
			emit loadError(entry->file, tr("startPlugin reported false"));
}

QList<PluginEntry> PluginManager::plugins() const
{
	QList<PluginEntry> loaded;
	for (const PluginEntry &entry : FEntries)
		if (!entry.builtin)
			loaded.append(entry);
	return loaded;
}

QList<QObject *> PluginManager::activeRoots() const
{
	QList<QObject *> roots;
	for (const PluginEntry &entry : FEntries)
		if (!entry.builtin && entry.initConnections)
			roots.append(entry.root);
	return roots;
}

// A null ARoot yields an empty list.
QStringList PluginManager::interfacesOf(QObject *ARoot)
{
	static const char *const Interfaces[] = {
		"IPlugin", "IOptionsHolder", "IMapSource", "IMapSearchProvider", "IPlaceViewProvider",
		"IStreetViewProvider", "IMapLocationSelector", "IMapMouseGrabber", "IMapSceneObjectHandler",
		"IMapObjectDataHolder", "ITuneListener", "ITuneInfoRequester"
	};
	QStringList names;
	for (const char *name : Interfaces)
		if (ARoot && ARoot->qt_metacast(name))
			names.append(QLatin1String(name));
	return names;
}

QString PluginManager::defaultPluginDir()
{
	// The build keeps the host in bin/ and the plug-ins in
	// lib/seltra/plugins/; the installed tree keeps them in the library
	// folder of the system it was configured for.
	const QDir appDir(QCoreApplication::applicationDirPath());
	// The first existing folder wins. When none exists, the first path is returned anyway, so
	// loadDirectory reports it as missing.
	for (const char *relative : { "../lib/seltra/plugins", SELTRA_INSTALLED_PLUGIN_DIR, "../lib64/seltra/plugins" })
	{
		const QString candidate = appDir.absoluteFilePath(QLatin1String(relative));
		if (QFileInfo(candidate).isDir())
			return QDir::cleanPath(candidate);
	}
	return QDir::cleanPath(appDir.absoluteFilePath(QStringLiteral("../lib/seltra/plugins")));
}
