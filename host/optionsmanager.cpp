// SPDX-License-Identifier: GPL-3.0-or-later
#include "optionsmanager.h"

OptionsManager::OptionsManager(QObject *AParent) : QObject(AParent)
{
}

QUuid OptionsManager::pluginUuid() const
{
	return QUuid(QLatin1String("{8b5a5d5e-1c43-4a2f-9d55-3f1b1e9c6a01}"));
}

void OptionsManager::pluginInfo(IPluginInfo *APluginInfo)
{
	APluginInfo->name = tr("Options Manager");
	APluginInfo->description = tr("Keeps the options tree and the options dialog");
	APluginInfo->version = QStringLiteral("1.0");
}

void OptionsManager::insertOptionsDialogNode(const IOptionsDialogNode &ANode)
{
	// QMap::insert replaces any node already under the same nodeId, so the last insert of an id
	// wins, and dialogNodes() returns the nodes in nodeId order rather than insertion order.
	FNodes.insert(ANode.nodeId, ANode);
}

void OptionsManager::insertOptionsHolder(IOptionsHolder *AHolder)
{
	// Null and already-known holders are ignored. Insertion order is kept, and optionsWidgets()
	// asks the holders in that order.
	if (AHolder && !FHolders.contains(AHolder))
		FHolders.append(AHolder);
}

QList<IOptionsDialogNode> OptionsManager::dialogNodes() const
{
	return FNodes.values();
}

QList<IOptionsHolder *> OptionsManager::holders() const
{
	return FHolders;
}

QMultiMap<int, IOptionsWidget *> OptionsManager::optionsWidgets(const QString &ANodeId, QWidget *AParent) const
{
	QMultiMap<int, IOptionsWidget *> pages;
	// QMultiMap's += keeps every entry, so pages of equal order from several holders are all kept
	// side by side.
	for (IOptionsHolder *holder : FHolders)
		pages += holder->optionsWidgets(ANodeId, AParent);
	return pages;
}
