// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef OPTIONSMANAGER_H
#define OPTIONSMANAGER_H

#include <QList>
#include <QMap>
#include <QObject>
#include <ioptionsmanager.h>
#include <ipluginmanager.h>

// The host's options manager: keeps the options dialog nodes and the
// options holders, and builds a node's pages from every holder.
class OptionsManager : public QObject, public IPlugin, public IOptionsManager
{
	Q_OBJECT
	Q_INTERFACES(IPlugin IOptionsManager)
public:
	explicit OptionsManager(QObject *AParent = nullptr);
	// IPlugin
	QObject *instance() override { return this; }
	QUuid pluginUuid() const override;
	void pluginInfo(IPluginInfo *APluginInfo) override;
	bool initConnections(IPluginManager *, int &) override { return true; }
	bool initObjects() override { return true; }
	bool initSettings() override { return true; }
	bool startPlugin() override { return true; }
	// IOptionsManager
	void insertOptionsDialogNode(const IOptionsDialogNode &ANode) override;
	void insertOptionsHolder(IOptionsHolder *AHolder) override;

	QList<IOptionsDialogNode> dialogNodes() const;
	QList<IOptionsHolder *> holders() const;
	// Asks every holder for the pages of ANodeId, created with AParent, in
	// ascending page order.
	QMultiMap<int, IOptionsWidget *> optionsWidgets(const QString &ANodeId, QWidget *AParent) const;
private:
	QMap<QString, IOptionsDialogNode> FNodes;
	QList<IOptionsHolder *> FHolders;
};

#endif // OPTIONSMANAGER_H
