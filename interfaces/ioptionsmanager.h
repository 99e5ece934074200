// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef IOPTIONSMANAGER_H
#define IOPTIONSMANAGER_H

#include <QMultiMap>
#include <QObject>
#include <QString>

class QWidget;

// One node of the host's options dialog.
struct IOptionsDialogNode
{
	int order;
	QString nodeId;
	QString caption;
	QString iconkey;
};

// An options page. apply() and reset() are slots of the page; modified(),
// childApply() and childReset() are its Qt signals.
class IOptionsWidget
{
public:
	virtual QWidget *instance() = 0;
	virtual void apply() = 0;
	virtual void reset() = 0;
protected:
	virtual void modified() = 0;
	virtual void childApply() = 0;
	virtual void childReset() = 0;
};

// A plug-in that contributes pages: a multi-map from page order to page.
class IOptionsHolder
{
public:
	virtual QMultiMap<int, IOptionsWidget *> optionsWidgets(const QString &ANodeId, QWidget *AParent) = 0;
};

class IOptionsManager
{
public:
	virtual QObject *instance() = 0;
	virtual void insertOptionsDialogNode(const IOptionsDialogNode &ANode) = 0;
	virtual void insertOptionsHolder(IOptionsHolder *AHolder) = 0;
};

Q_DECLARE_INTERFACE(IOptionsWidget, "Seltra.Plugin.IOptionsWidget/1.0")
Q_DECLARE_INTERFACE(IOptionsHolder, "Seltra.Plugin.IOptionsHolder/1.0")
Q_DECLARE_INTERFACE(IOptionsManager, "Seltra.Plugin.IOptionsManager/1.0")

#endif // IOPTIONSMANAGER_H
