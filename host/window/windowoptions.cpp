// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowoptions.h"

#include <ipluginmanager.h>
#include "host.h"
#include "windowoptionspage.h"

namespace {

// The id is both registered as the dialog node and matched against ANodeId in optionsWidgets().
const char *const NodeId = "Window";
// Before the plug-ins' nodes: the window is what the user opened.
const int NodeOrder = 100;
const int PageOrder = 500;

}

WindowOptions::WindowOptions(ProxyPassword *AProxyPassword, QObject *AParent)
	: QObject(AParent), FProxyPassword(AProxyPassword)
{
}

void WindowOptions::install(Host &AHost)
{
	// The holder is a direct child of the host, so finding one means install() already ran.
	if (AHost.findChild<WindowOptions *>(QString(), Qt::FindDirectChildrenOnly))
		return;
	// The holder is parented to the host before the manager is looked up, so a later call returns
	// early even when no manager was found.
	WindowOptions *holder = new WindowOptions(AHost.proxyPassword(), &AHost);
	const QList<IPlugin *> managers = AHost.pluginManager()->pluginInterface(QStringLiteral("IOptionsManager"));
	// The first plug-in offering IOptionsManager is used; without one, neither the node nor the
	// holder is registered.
	QObject *root = managers.isEmpty() ? nullptr : managers.first()->instance();
	IOptionsManager *manager = root ? qobject_cast<IOptionsManager *>(root) : nullptr;
	if (!manager)
		return;
	manager->insertOptionsDialogNode(IOptionsDialogNode{ NodeOrder, QLatin1String(NodeId), tr("Map window"), QStringLiteral("mapwindow") });
	manager->insertOptionsHolder(holder);
}

QString WindowOptions::nodeId()
{
	return QLatin1String(NodeId);
}

QMultiMap<int, IOptionsWidget *> WindowOptions::optionsWidgets(const QString &ANodeId, QWidget *AParent)
{
	QMultiMap<int, IOptionsWidget *> pages;
	// Only the window's own node gets a page; any other node gets an empty map.
	if (ANodeId == QLatin1String(NodeId))
		pages.insert(PageOrder, new WindowOptionsPage(FProxyPassword, AParent));
	return pages;
}
