// SPDX-License-Identifier: GPL-3.0-or-later
#include "optionsdialog.h"

#include <functional>
#include <QAbstractSpinBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <iconstorage.h>
#include <ioptionsmanager.h>
#include "host.h"
#include "optionsmanager.h"
#include "services/optionspagehandle.h"

namespace {

// One node of the tree. registered is false for a parent the dialog made up because no one
// registered it.
struct NodeEntry
{
	int order;
	QString caption;
	QString iconKey;
	bool registered;
};

QString parentOf(const QString &ANodeId)
{
	const int dot = ANodeId.lastIndexOf(QLatin1Char('.'));
	// "Map.Tiles" gives "Map"; "Map" gives nothing, so it is a top node. So does ".x": a dot at
	// the start is not taken as a parent.
	return dot > 0 ? ANodeId.left(dot) : QString();
}

// The caption of a parent node that nobody registered: the host's names for
// its own groups, else the last part of the id.
QString hostCaption(const QString &ANodeId)
{
	if (ANodeId == QLatin1String("Map"))
		return OptionsDialog::tr("Map");
	if (ANodeId == QLatin1String("Pep"))
		return OptionsDialog::tr("Personal events");
	const QString last = ANodeId.mid(ANodeId.lastIndexOf(QLatin1Char('.')) + 1);
	// "Map.Tiles.Cache" gives "Cache". An id ending in a dot gives an empty last part, so the
	// whole id is shown instead.
	return last.isEmpty() ? ANodeId : last;
}

QIcon nodeIcon(const QString &AKey)
{
	IconStorage *storage = IconStorage::staticStorage(QStringLiteral("menuicons"));
	// The icon is used only when its key names a file in the storage.
	if (!AKey.isEmpty() && !storage->fileFullName(AKey).isEmpty())
		return storage->getIcon(AKey);
	// Blank, so that the captions stay in line.
	QPixmap blank(16, 16);
	blank.fill(Qt::transparent);
	return QIcon(blank);
}

// The pages inside APage that are not inside another of them: what its
// childApply() and childReset() are about.
QList<IOptionsWidget *> childPages(QObject *APage)
{
	QList<IOptionsWidget *> found;
	for (QObject *child : APage->children())
	{
		// Objects that are not widgets are skipped. The search stops at the first page on each
		// branch, so a page nested inside another page is left to that page.
		if (!child->isWidgetType())
			continue;
		if (IOptionsWidget *page = qobject_cast<IOptionsWidget *>(child))
			found.append(page);
		else
			found += childPages(child);
	}
	return found;
}

}

OptionsDialog::OptionsDialog(Host &AHost, QWidget *AParent) : QDialog(AParent), FHost(AHost)
{
	setObjectName(QStringLiteral("OptionsDialog"));
	setWindowTitle(tr("Options"));

	FTree = new QTreeWidget(this);
	FTree->setObjectName(QStringLiteral("trwNodes"));
	FTree->setHeaderHidden(true);
	FTree->setColumnCount(1);
	FTree->setRootIsDecorated(true);
	FTree->setMinimumWidth(200);
	FTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
	FStack = new QStackedWidget(this);
	FStack->setObjectName(QStringLiteral("stkPages"));
	FMessage = new QLabel(this);
	FMessage->setObjectName(QStringLiteral("lblMessage"));
	FMessage->setWordWrap(true);
	FMessage->setStyleSheet(QStringLiteral("color: #b00020;"));
	FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply
	                                | QDialogButtonBox::Reset, this);
	FButtons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("pbOk"));
	FButtons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("pbCancel"));
	FButtons->button(QDialogButtonBox::Apply)->setObjectName(QStringLiteral("pbApply"));
	FButtons->button(QDialogButtonBox::Reset)->setObjectName(QStringLiteral("pbReset"));
	FButtons->button(QDialogButtonBox::Reset)->setToolTip(tr("Read the shown pages from the options again"));
	// Apply stays off until a page reports an edit, and it is turned off again after each apply.
	applyButton()->setEnabled(false);

	QHBoxLayout *body = new QHBoxLayout;
	body->addWidget(FTree);
	body->addWidget(FStack, 1);
	QVBoxLayout *layout = new QVBoxLayout(this);
	layout->addLayout(body, 1);
	layout->addWidget(FMessage);
	layout->addWidget(FButtons);

	connect(FButtons, &QDialogButtonBox::accepted, this, &OptionsDialog::accept);
	connect(FButtons, &QDialogButtonBox::rejected, this, &OptionsDialog::reject);
	connect(applyButton(), &QPushButton::clicked, this, &OptionsDialog::apply);
	connect(FButtons->button(QDialogButtonBox::Reset), &QPushButton::clicked, this, &OptionsDialog::resetShownNode);
	connect(FTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *ACurrent) {
		// currentItemChanged can pass a null item, which shows nothing.
		if (ACurrent)
			showNode(ACurrent->data(0, NodeIdRole).toString());
	});

	fillTree();
	resize(760, 480);
	if (FTree->topLevelItemCount() > 0)
		FTree->setCurrentItem(FTree->topLevelItem(0));
}

void OptionsDialog::fillTree()
{
	QMap<QString, NodeEntry> nodes;
	for (const IOptionsDialogNode &node : FHost.optionsManager()->dialogNodes())
		if (!node.nodeId.isEmpty())
			nodes.insert(node.nodeId, NodeEntry{ node.order, node.caption, node.iconkey, true });
	// A dotted id whose parent nobody registered gets a plain parent of the
	// host's, placed where its first child is.
	const QStringList registered = nodes.keys();
	// The keys are taken before parents are added, so only registered ids are walked. Each id
	// walks its whole chain of parents.
	for (const QString &id : registered)
	{
		const int order = nodes.value(id).order;
		for (QString parent = parentOf(id); !parent.isEmpty(); parent = parentOf(parent))
		{
			auto it = nodes.find(parent);
			if (it == nodes.end())
				nodes.insert(parent, NodeEntry{ order, hostCaption(parent), QString(), false });
			else if (!it->registered && order < it->order)
				it->order = order;
		}
	}

	QMap<QString, QStringList> children;
	for (auto it = nodes.constBegin(); it != nodes.constEnd(); ++it)
		children[parentOf(it.key())].append(it.key());
	for (QStringList &ids : children)
	{
		// Siblings sort by order, then by caption in the locale's order.
		std::stable_sort(ids.begin(), ids.end(), [&nodes](const QString &A, const QString &B) {
			const NodeEntry &a = nodes[A];
			const NodeEntry &b = nodes[B];
			if (a.order != b.order)
				return a.order < b.order;
			return a.caption.localeAwareCompare(b.caption) < 0;
		});
	}

	// Held as std::function so that the lambda can call itself for each level.
	std::function<void(const QString &, QTreeWidgetItem *)> addChildren = [&](const QString &AParent, QTreeWidgetItem *AItem) {
		for (const QString &id : children.value(AParent))
		{
			const NodeEntry &entry = nodes[id];
			// A null parent item makes a top-level item of the tree.
			QTreeWidgetItem *item = AItem ? new QTreeWidgetItem(AItem) : new QTreeWidgetItem(FTree);
			item->setText(0, entry.caption);
			item->setIcon(0, nodeIcon(entry.iconKey));
			item->setData(0, NodeIdRole, id);
			item->setData(0, OrderRole, entry.order);
			item->setData(0, RegisteredRole, entry.registered);
			// FItems maps each id to its item, for showNode, makePages and checkInput.
			FItems.insert(id, item);
			addChildren(id, item);
		}
	};
	addChildren(QString(), nullptr);
	FTree->expandAll();
}

QString OptionsDialog::currentNode() const
{
	QTreeWidgetItem *item = FTree->currentItem();
	return item ? item->data(0, NodeIdRole).toString() : QString();
}

bool OptionsDialog::showNode(const QString &ANodeId)
{
	QTreeWidgetItem *item = FItems.value(ANodeId);
	if (!item)
		return false;
	QWidget *container = FContainers.value(ANodeId);
	// A node's pages are made the first time it is shown and then kept. Nodes never shown have no
	// pages, so apply and checkInput pass them by.
	if (!container)
		container = makePages(ANodeId);
	FStack->setCurrentWidget(container);
	// Setting the item emits currentItemChanged, which calls showNode again. That call finds the
	// item current and stops there.
	if (FTree->currentItem() != item)
		FTree->setCurrentItem(item);
	return true;
}

QWidget *OptionsDialog::makePages(const QString &ANodeId)
{
	QScrollArea *scroll = new QScrollArea(FStack);
	scroll->setObjectName(QStringLiteral("scaNode"));
	scroll->setWidgetResizable(true);
	scroll->setFrameShape(QFrame::NoFrame);
	QWidget *content = new QWidget;
	content->setObjectName(QStringLiteral("wdtNodePages"));
	QVBoxLayout *layout = new QVBoxLayout(content);
	QLabel *title = new QLabel(FItems.value(ANodeId)->text(0), content);
	title->setObjectName(QStringLiteral("lblNodeCaption"));
	QFont font = title->font();
	font.setBold(true);
	font.setPointSizeF(font.pointSizeF() * 1.2);
	title->setFont(font);
	layout->addWidget(title);

	// Creates the node's list of pages; made refers to it directly.
	QList<Page> &made = FPages[ANodeId];
	const QMultiMap<int, IOptionsWidget *> pages = FHost.optionsManager()->optionsWidgets(ANodeId, content);
	for (auto it = pages.constBegin(); it != pages.constEnd(); ++it)
	{
		QWidget *widget = it.value() ? it.value()->instance() : nullptr;
		// Holders without a widget are skipped.
		if (!widget)
			continue;
		// The dialog owns every page, whatever parent its holder gave it.
		if (widget->parentWidget() != content)
			widget->setParent(content);
		layout->addWidget(widget);
		watchPage(widget);
		made.append(Page{ widget, it.value() });
	}
	// A node without a page still gets a line saying why.
	if (made.isEmpty())
	{
		QLabel *empty = new QLabel(content);
		empty->setObjectName(QStringLiteral("lblNoPage"));
		empty->setWordWrap(true);
		empty->setText(FItems.value(ANodeId)->childCount() > 0 ? tr("The settings are on the pages below this one.")
		                                                       : tr("Nothing to set here."));
		layout->addWidget(empty);
	}
	layout->addStretch(1);
	scroll->setWidget(content);
	FStack->addWidget(scroll);
	// Kept, so the next showNode of this node reuses the same pages.
	FContainers.insert(ANodeId, scroll);
	return scroll;
}

// Follows a page and the pages inside it: an edit enables Apply, and each
// asks through childApply() and childReset() for its own inner pages.
void OptionsDialog::watchPage(QWidget *APage)
{
	OptionsPageHandle *handle = new OptionsPageHandle(APage);
	// Any edit on a watched page enables Apply.
	connect(handle, &OptionsPageHandle::modified, this, &OptionsDialog::onPageModified);
	connect(handle, &OptionsPageHandle::childApply, this, &OptionsDialog::onPageChildApply);
	connect(handle, &OptionsPageHandle::childReset, this, &OptionsDialog::onPageChildReset);
	// Inner pages are watched as well, down every level.
	for (IOptionsWidget *inner : childPages(APage))
		if (QWidget *widget = inner->instance())
			watchPage(widget);
}

QList<IOptionsWidget *> OptionsDialog::nodePages(const QString &ANodeId) const
{
	QList<IOptionsWidget *> pages;
	for (const Page &page : FPages.value(ANodeId))
		if (page.widget)
			pages.append(page.page);
	return pages;
}

QWidget *OptionsDialog::nodeContainer(const QString &ANodeId) const
{
	return FContainers.value(ANodeId);
}

QPushButton *OptionsDialog::applyButton() const
{
	return FButtons->button(QDialogButtonBox::Apply);
}

// A line edit whose validator does not accept its text holds a value its
// page cannot store: the dialog shows it instead of writing anything.
bool OptionsDialog::checkInput()
{
	// Only pages already made are checked, node by node.
	for (auto node = FPages.constBegin(); node != FPages.constEnd(); ++node)
	{
		for (const Page &page : node.value())
		{
			if (!page.widget)
				continue;
			for (QLineEdit *edit : page.widget->findChildren<QLineEdit *>())
			{
				// A spin box's own editor holds its text while it is typed.
				if (qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
					continue;
				// Disabled edits are passed over. The first bad edit brings its node forward and
				// takes the focus, and the message names the node's caption.
				if (edit->validator() && edit->isEnabled() && !edit->hasAcceptableInput())
				{
					showNode(node.key());
					edit->setFocus();
					FMessage->setText(tr("A value on the page \"%1\" cannot be stored; correct it or cancel.")
					                      .arg(FItems.value(node.key())->text(0)));
					return false;
				}
			}
		}
	}
	// Nothing is wrong, so any earlier message is removed.
	FMessage->clear();
	return true;
}

bool OptionsDialog::apply()
{
	if (!checkInput())
		return false;
	// Applies the pages of every node made so far, not just the one shown.
	for (const QList<Page> &pages : qAsConst(FPages))
		for (const Page &page : pages)
			if (page.widget)
				page.page->apply();
	applyButton()->setEnabled(false);
	return true;
}

void OptionsDialog::resetShownNode()
{
	// Reset reads back only the pages of the node in view.
	for (const Page &page : FPages.value(currentNode()))
		if (page.widget)
			page.page->reset();
}

void OptionsDialog::accept()
{
	// The dialog closes only when every value could be stored; otherwise it stays open with its
	// message.
	if (apply())
		QDialog::accept();
}

void OptionsDialog::onPageModified()
{
	applyButton()->setEnabled(true);
}

void OptionsDialog::onPageChildApply(QWidget *APage)
{
	// The inner pages are looked up again at each request, so pages added since are included.
	for (IOptionsWidget *inner : childPages(APage))
		inner->apply();
}

void OptionsDialog::onPageChildReset(QWidget *APage)
{
	for (IOptionsWidget *inner : childPages(APage))
		inner->reset();
}
