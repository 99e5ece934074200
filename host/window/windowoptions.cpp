// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowoptions.h"

#include <ipluginmanager.h>
#include <options.h>
#include "host.h"
#include "windowoptionspage.h"

#define OPV_WINDOW_CACHE_SIZE "window.cache.size"
#define OPV_WINDOW_PROXY      "window.proxy"

namespace {

const char *const NodeId = "Window";
// Before the plug-ins' nodes: the window is what the user opened.
const int NodeOrder = 100;
const int PageOrder = 500;
// Megabytes of tiles on disk, as the window reads them at its start.
const int DefaultCacheMegabytes = 100;
const int MinCacheMegabytes = 1;
const int MaxCacheMegabytes = 100000;

}

WindowOptions::WindowOptions(QObject *AParent) : QObject(AParent)
{
}

void WindowOptions::install(Host &AHost)
{
	if (AHost.findChild<WindowOptions *>(QString(), Qt::FindDirectChildrenOnly))
		return;
	registerOptions();
	WindowOptions *holder = new WindowOptions(&AHost);
	const QList<IPlugin *> managers = AHost.pluginManager()->pluginInterface(QStringLiteral("IOptionsManager"));
	QObject *root = managers.isEmpty() ? nullptr : managers.first()->instance();
	IOptionsManager *manager = root ? qobject_cast<IOptionsManager *>(root) : nullptr;
	if (!manager)
		return;
	manager->insertOptionsDialogNode(IOptionsDialogNode{ NodeOrder, QLatin1String(NodeId), tr("Map window"), QStringLiteral("mapwindow") });
	manager->insertOptionsHolder(holder);
}

void WindowOptions::registerOptions()
{
	Options::setDefaultValue(cacheSizeOption(), DefaultCacheMegabytes);
	Options::setDefaultValue(proxyOption(), QString());
}

QString WindowOptions::nodeId()
{
	return QLatin1String(NodeId);
}

QString WindowOptions::proxyOption()
{
	return QStringLiteral(OPV_WINDOW_PROXY);
}

QString WindowOptions::cacheSizeOption()
{
	return QStringLiteral(OPV_WINDOW_CACHE_SIZE);
}

int WindowOptions::defaultCacheSize()
{
	return DefaultCacheMegabytes;
}

int WindowOptions::minimumCacheSize()
{
	return MinCacheMegabytes;
}

int WindowOptions::maximumCacheSize()
{
	return MaxCacheMegabytes;
}

QMultiMap<int, IOptionsWidget *> WindowOptions::optionsWidgets(const QString &ANodeId, QWidget *AParent)
{
	QMultiMap<int, IOptionsWidget *> pages;
	if (ANodeId == QLatin1String(NodeId))
		pages.insert(PageOrder, new WindowOptionsPage(AParent));
	return pages;
}
