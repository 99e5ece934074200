// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef OPTIONSDIALOG_H
#define OPTIONSDIALOG_H

#include <QDialog>
#include <QMap>
#include <QPointer>

class Host;
class IOptionsWidget;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The host's options dialog: the tree of the options dialog nodes the
// plug-ins (and the host) registered, and for the chosen node the pages
// every options holder gives for it. A node's pages are made the first
// time it is shown and kept while the dialog is open; the dialog owns them.
// Apply and OK write every page made so far; Cancel writes nothing.
class OptionsDialog : public QDialog
{
	Q_OBJECT
public:
	enum ItemRole { NodeIdRole = Qt::UserRole, OrderRole, RegisteredRole };

	explicit OptionsDialog(Host &AHost, QWidget *AParent = nullptr);

	QTreeWidget *nodeTree() const { return FTree; }
	// The item of a node, a registered one or one of the host's plain
	// parents; null when the dialog has no such node.
	QTreeWidgetItem *nodeItem(const QString &ANodeId) const { return FItems.value(ANodeId); }
	QString currentNode() const;
	// Shows a node's pages, making them the first time; false when the
	// dialog has no such node.
	bool showNode(const QString &ANodeId);
	// The pages of a node in the order they are laid out; empty while the
	// node was never shown.
	QList<IOptionsWidget *> nodePages(const QString &ANodeId) const;
	QWidget *nodeContainer(const QString &ANodeId) const;
	QPushButton *applyButton() const;
	QLabel *messageLabel() const { return FMessage; }

	// Writes every page made so far; false, with nothing written, while
	// a page holds a value that cannot be stored.
	bool apply();
	// Reads the shown node's pages from the options again.
	void resetShownNode();
	void accept() override;
private:
	void onPageModified();
	void onPageChildApply(QWidget *APage);
	void onPageChildReset(QWidget *APage);
	struct Page
	{
		QPointer<QWidget> widget;
		IOptionsWidget *page;
	};

	void fillTree();
	QWidget *makePages(const QString &ANodeId);
	void watchPage(QWidget *APage);
	bool checkInput();

	Host &FHost;
	QTreeWidget *FTree;
	QStackedWidget *FStack;
	QLabel *FMessage;
	QDialogButtonBox *FButtons;
	QMap<QString, QTreeWidgetItem *> FItems;
	QMap<QString, QWidget *> FContainers;
	QMap<QString, QList<Page>> FPages;
};

#endif // OPTIONSDIALOG_H
