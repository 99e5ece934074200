// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef IOPTIONSMANAGER_H
#define IOPTIONSMANAGER_H

/// \file
/// The host's options dialog: its nodes, the pages plug-ins contribute, and
/// the manager that takes both.

#include <QMultiMap>
#include <QObject>
#include <QString>

class QWidget;

/// One node of the host's options dialog.
struct IOptionsDialogNode
{
	int order;          ///< where the node stands among its siblings, ascending
	QString nodeId;     ///< the node's dotted id ("Map.Google"), never translated
	QString caption;    ///< the node's caption in the dialog, translated
	QString iconkey;    ///< the key of the node's icon in the "menuicons" storage
};

/// An options page. apply() and reset() are slots of the page; modified(),
/// childApply() and childReset() are its Qt signals.
class IOptionsWidget
{
public:
	/// The page's widget.
	virtual QWidget *instance() = 0;
	/// Slot: writes the page's values to the options tree and emits
	/// childApply().
	virtual void apply() = 0;
	/// Slot: reloads the page's values from the options tree and emits
	/// childReset().
	virtual void reset() = 0;
protected:
	/// Signal: the user changed a value on the page.
	virtual void modified() = 0;
	/// Signal: the page applied its values.
	virtual void childApply() = 0;
	/// Signal: the page reloaded its values.
	virtual void childReset() = 0;
};

/// A plug-in that contributes pages: a multi-map from page order to page.
class IOptionsHolder
{
public:
	/// The pages of node ANodeId, as children of AParent, keyed by their
	/// order; empty when the holder has none there. The host owns the pages.
	virtual QMultiMap<int, IOptionsWidget *> optionsWidgets(const QString &ANodeId, QWidget *AParent) = 0;
};

/// The host's options dialog, which plug-ins add nodes and page holders to.
class IOptionsManager
{
public:
	/// The options manager's root object.
	virtual QObject *instance() = 0;
	/// Adds the node ANode to the dialog's tree, or replaces the one with its
	/// id.
	virtual void insertOptionsDialogNode(const IOptionsDialogNode &ANode) = 0;
	/// Adds AHolder, whose optionsWidgets() the dialog asks for the pages of
	/// every node it shows.
	virtual void insertOptionsHolder(IOptionsHolder *AHolder) = 0;
};

Q_DECLARE_INTERFACE(IOptionsWidget, "Seltra.Plugin.IOptionsWidget/1.0")
Q_DECLARE_INTERFACE(IOptionsHolder, "Seltra.Plugin.IOptionsHolder/1.0")
Q_DECLARE_INTERFACE(IOptionsManager, "Seltra.Plugin.IOptionsManager/1.0")

#endif // IOPTIONSMANAGER_H
