// SPDX-License-Identifier: GPL-3.0-or-later
// Options pages, driven as a user drives the options dialog: open a node,
// edit its editors, click its buttons, apply or reset.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QWidget>
#include <ioptionsmanager.h>
#include "features.h"
#include "host.h"
#include "optionsmanager.h"
#include "services/optionspagehandle.h"

namespace {

// Turns a page's signals into events, in the order the page emits them.
void relayPage(Host &AHost, QWidget *APage)
{
	OptionsPageHandle *handle = new OptionsPageHandle(APage);
	Host *host = &AHost;
	// handle is the context object, so these connections end when it is destroyed. The lambdas
	// capture only a pointer to the host, which must outlive the handle.
	QObject::connect(handle, &OptionsPageHandle::modified, handle, [host]() {
		host->event(JsonLine().add(QStringLiteral("event"), QStringLiteral("modified")));
	});
	QObject::connect(handle, &OptionsPageHandle::childApply, handle, [host]() {
		host->event(JsonLine().add(QStringLiteral("event"), QStringLiteral("childApply")));
	});
	QObject::connect(handle, &OptionsPageHandle::childReset, handle, [host]() {
		host->event(JsonLine().add(QStringLiteral("event"), QStringLiteral("childReset")));
	});
}

// A click that opens a modal dialog (a file browser) would wait for a user
// who never comes. While a click runs, the watcher reports every modal
// dialog that opens, with its caption and, for a file dialog, its file-type
// filters, and closes it as a user who cancels would.
class DialogWatcher : public QObject
{
	Q_OBJECT
public:
	// Polling runs every 20 ms from construction until the watcher is destroyed with its member
	// timer. Built on the stack around a synchronous click, it only fires while that click runs a
	// nested event loop, such as a modal dialog's exec.
	explicit DialogWatcher(Host &AHost) : FHost(AHost)
	{
		connect(&FTimer, &QTimer::timeout, this, &DialogWatcher::onCheck);
		FTimer.start(20);
	}
private slots:
	// With no active modal widget this does nothing. A QDialog is rejected, so its exec returns as
	// on cancel; any other modal widget is closed. A QFileDialog also reports its name filters.
	void onCheck()
	{
		QWidget *modal = QApplication::activeModalWidget();
		if (!modal)
			return;
		JsonLine dialog;
		dialog.add(QStringLiteral("event"), QStringLiteral("dialog"))
		      .add(QStringLiteral("class"), QLatin1String(modal->metaObject()->className()))
		      .add(QStringLiteral("title"), modal->windowTitle());
		if (auto *files = qobject_cast<QFileDialog *>(modal))
			dialog.add(QStringLiteral("filters"), QJsonArray::fromStringList(files->nameFilters()));
		FHost.event(dialog);
		if (auto *box = qobject_cast<QDialog *>(modal))
			box->reject();
		else
			modal->close();
	}
private:
	Host &FHost;
	QTimer FTimer;
};

// order is the options manager's key for the page, and page is the interface apply and reset go
// through. The QPointer turns null if the widget is deleted elsewhere, and every loop over the
// pages skips such entries.
struct OpenPage
{
	int order;
	IOptionsWidget *page;
	QPointer<QWidget> widget;
};

// page-open, page-show, page-texts, page-edit, page-click, page-apply, page-reset and page-close
// all share this one state through a captured pointer. Its parent is the host's features object,
// which owns it.
class PageState : public QObject
{
public:
	explicit PageState(QObject *AParent) : QObject(AParent) {}
	QString node;
	QList<OpenPage> pages;
};

// The editors of a page: named widgets that hold a value a user sets.
// Widgets of Qt's own making (the line edit inside a spin box) have names
// starting with "qt_" and are left out.
bool isEditor(QWidget *AWidget)
{
	const QString name = AWidget->objectName();
	if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
		return false;
	// Only checkable buttons count: check boxes, radio buttons and checkable push buttons. A plain
	// push button is left for page-click.
	if (qobject_cast<QAbstractButton *>(AWidget))
		return qobject_cast<QAbstractButton *>(AWidget)->isCheckable();
	return qobject_cast<QAbstractSpinBox *>(AWidget) || qobject_cast<QLineEdit *>(AWidget)
		|| qobject_cast<QComboBox *>(AWidget);
}

// A combo box reports its current index rather than its text, -1 when nothing is selected. A
// QAbstractSpinBox other than QSpinBox or QDoubleSpinBox, such as a date edit, passes isEditor but
// reports null here.
QJsonValue editorValue(QWidget *AWidget)
{
	if (auto *spin = qobject_cast<QSpinBox *>(AWidget))
		return spin->value();
	if (auto *spin = qobject_cast<QDoubleSpinBox *>(AWidget))
		return spin->value();
	if (auto *edit = qobject_cast<QLineEdit *>(AWidget))
		return edit->text();
	if (auto *combo = qobject_cast<QComboBox *>(AWidget))
		return combo->currentIndex();
	if (auto *button = qobject_cast<QAbstractButton *>(AWidget))
		return button->isChecked();
	return QJsonValue(QJsonValue::Null);
}

// Each live page gives one event, in the order page-open appended it. "widgets" and "enabled" use
// the same names, taken from descendants at any depth, not only direct children.
void showPages(Host &AHost, const PageState &APages)
{
	for (const OpenPage &open : APages.pages)
	{
		if (!open.widget)
			continue;
		JsonLine widgets;
		JsonLine enabled;
		const QList<QWidget *> children = open.widget->findChildren<QWidget *>();
		for (QWidget *child : children)
		{
			if (isEditor(child))
			{
				widgets.add(child->objectName(), editorValue(child));
				enabled.add(child->objectName(), child->isEnabled());
			}
		}
		AHost.event(JsonLine().add(QStringLiteral("event"), QStringLiteral("page"))
		                      .add(QStringLiteral("node"), APages.node)
		                      .add(QStringLiteral("order"), open.order)
		                      .add(QStringLiteral("class"), QLatin1String(open.widget->metaObject()->className()))
		                      .add(QStringLiteral("widgets"), widgets)
		                      .add(QStringLiteral("enabled"), enabled));
	}
}

// What a user reads on the open pages: the window title, and the texts of
// the labels, buttons and group boxes and the items of the combo boxes, by
// object name.
void showTexts(Host &AHost, const PageState &APages)
{
	// Unlike showPages, any named widget of these four kinds is included, editors or not. The
	// casts are tried in order, and a widget of another class is skipped.
	for (const OpenPage &open : APages.pages)
	{
		if (!open.widget)
			continue;
		JsonLine texts;
		const QList<QWidget *> children = open.widget->findChildren<QWidget *>();
		for (QWidget *child : children)
		{
			const QString name = child->objectName();
			if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
				continue;
			if (auto *label = qobject_cast<QLabel *>(child))
				texts.add(name, label->text());
			else if (auto *button = qobject_cast<QAbstractButton *>(child))
				texts.add(name, button->text());
			else if (auto *group = qobject_cast<QGroupBox *>(child))
				texts.add(name, group->title());
			else if (auto *combo = qobject_cast<QComboBox *>(child))
			{
				QJsonArray items;
				for (int i = 0; i < combo->count(); ++i)
					items.append(combo->itemText(i));
				texts.add(name, items);
			}
		}
		AHost.event(JsonLine().add(QStringLiteral("event"), QStringLiteral("page-texts"))
		                      .add(QStringLiteral("class"), QLatin1String(open.widget->metaObject()->className()))
		                      .add(QStringLiteral("title"), open.widget->windowTitle())
		                      .add(QStringLiteral("texts"), texts));
	}
}

// Live pages are searched in their order, and each search reaches descendants at any depth. When
// two pages hold the same name, the earlier page's widget wins.
QWidget *findWidget(Host &AHost, const PageState &APages, const QJsonObject &ACommand)
{
	QString name;
	if (!commandString(AHost, ACommand, QStringLiteral("widget"), name))
		return nullptr;
	for (const OpenPage &open : APages.pages)
	{
		if (!open.widget)
			continue;
		if (QWidget *widget = open.widget->findChild<QWidget *>(name))
			return widget;
	}
	// "no page is open" appears only for an empty list. Pages whose widgets were all deleted give
	// the no-widget message instead.
	AHost.error(APages.pages.isEmpty() ? QStringLiteral("no page is open")
	                                    : QStringLiteral("no widget \"%1\" on the open page").arg(name));
	return nullptr;
}

// Only the list is checked, not whether its widgets still live. The commands that follow skip dead
// widgets themselves.
bool requirePage(Host &AHost, const PageState &APages)
{
	if (!APages.pages.isEmpty())
		return true;
	AHost.error(QStringLiteral("no page is open"));
	return false;
}

// page-open calls this before building a new parent, and again when nothing was found. As a
// result, at most one node's pages are in the state at a time.
void closePages(Host &AHost, PageState &APages)
{
	APages.pages.clear();
	APages.node.clear();
	AHost.setPageParent(nullptr);
}

// Sets an editor the way typing or clicking would: a line edit gets its text
// replaced through the same path as keyboard input (so its length limit and
// validator apply), a check box or radio button is clicked when its state
// has to change.
void editWidget(Host &AHost, QWidget *AWidget, const QJsonValue &AValue)
{
	if (auto *spin = qobject_cast<QSpinBox *>(AWidget))
	{
		if (!AValue.isDouble())
			return AHost.error(QStringLiteral("\"value\" must be a number"));
		// The number is clamped to int before the cast, and any fraction is dropped. For example,
		// 1e12 becomes 2147483647 and 2.7 becomes 2. setValue then clamps to the spin box's own
		// minimum and maximum.
		spin->setValue(int(qBound(-2147483648.0, AValue.toDouble(), 2147483647.0)));
	}
	else if (auto *edit = qobject_cast<QLineEdit *>(AWidget))
	{
		if (!AValue.isString())
			return AHost.error(QStringLiteral("\"value\" must be a string"));
		// Selecting all first makes the insert replace the whole text instead of going in at the
		// cursor.
		edit->selectAll();
		edit->insert(AValue.toString());
	}
	else if (auto *combo = qobject_cast<QComboBox *>(AWidget))
	{
		int index = -1;
		// A number is taken as an index, a string as an item's text. toInt returns -1 for a number
		// that is not whole. The range check then refuses that, as it does a text that is not
		// found.
		if (AValue.isDouble())
			index = AValue.toInt(-1);
		else if (AValue.isString())
			index = combo->findText(AValue.toString());
		if (index < 0 || index >= combo->count())
			return AHost.error(QStringLiteral("no such item in \"%1\"").arg(AWidget->objectName()));
		combo->setCurrentIndex(index);
	}
	else if (auto *button = qobject_cast<QAbstractButton *>(AWidget))
	{
		if (!AValue.isBool())
			return AHost.error(QStringLiteral("\"value\" must be true or false"));
		// The button is clicked only when its state must change, so a radio button that is already
		// on is not clicked again.
		if (button->isChecked() != AValue.toBool())
			button->click();
	}
	else
	{
		AHost.error(QStringLiteral("\"%1\" is not an editor").arg(AWidget->objectName()));
	}
}

}

void registerPagesFeature(Host &AHost, CommandRegistry &ARegistry)
{
	// All page commands below share this state, and page-open replaces whatever was open before.
	PageState *state = new PageState(AHost.features());
	ARegistry.addScript(QStringLiteral("page-open"), CommandHelp{ QStringLiteral(R"({"cmd":"page-open","node","class"?})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Opens the options page of the node (of the class given, when several); answers "
			"{\"event\":\"page\",\"node\",\"order\",\"class\",\"widgets\":{name: "
			"value},\"enabled\":{name: bool}}.") }, [state](Host &AHost, const QJsonObject &ACommand) {
		QString node;
		if (!commandString(AHost, ACommand, QStringLiteral("node"), node))
			return;
		// "class" is optional. A missing or non-string value gives an empty name, which keeps
		// every page of the node.
		const QString className = ACommand.value(QLatin1String("class")).toString();
		closePages(AHost, *state);
		QWidget *parent = new QWidget;
		AHost.setPageParent(parent);
		state->node = node;
		// A QMultiMap iterates in ascending key order, so pages are appended by their order key.
		// Several pages may share one key.
		const QMultiMap<int, IOptionsWidget *> pages = AHost.optionsManager()->optionsWidgets(node, parent);
		for (auto it = pages.constBegin(); it != pages.constEnd(); ++it)
		{
			QWidget *widget = it.value()->instance();
			// A page of another class is deleted at once and never relayed, so none of its signals
			// become events.
			if (!className.isEmpty() && QLatin1String(widget->metaObject()->className()) != className)
			{
				delete widget;
				continue;
			}
			relayPage(AHost, widget);
			state->pages.append(OpenPage{ it.key(), it.value(), widget });
		}
		// When no page is left, closePages clears the node and parent again. page-show then
		// reports that no page is open.
		if (state->pages.isEmpty())
		{
			AHost.error(className.isEmpty() ? QStringLiteral("no page for node \"%1\"").arg(node)
			                                : QStringLiteral("no page %1 for node \"%2\"").arg(className, node));
			closePages(AHost, *state);
			return;
		}
		showPages(AHost, *state);
	});
	ARegistry.addScript(QStringLiteral("page-show"), CommandHelp{ QStringLiteral(R"({"cmd":"page-show"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Answers {\"event\":\"page\",...} for the open page, as page-open does.") }, [state](Host &AHost, const QJsonObject &) {
		if (requirePage(AHost, *state))
			showPages(AHost, *state);
	});
	ARegistry.addScript(QStringLiteral("page-texts"), CommandHelp{ QStringLiteral(R"({"cmd":"page-texts"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Answers {\"event\":\"page-texts\",...,\"texts\"}: the title, labels, buttons and list items the open page shows, in the language in use.") }, [state](Host &AHost, const QJsonObject &) {
		if (requirePage(AHost, *state))
			showTexts(AHost, *state);
	});
	ARegistry.addScript(QStringLiteral("page-edit"), CommandHelp{ QStringLiteral(R"({"cmd":"page-edit","widget","value"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Edits the widget as a user would; answers with the page's signals: "
			"{\"event\":\"modified\"}, {\"event\":\"childApply\"}, {\"event\":\"childReset\"}.") }, [state](Host &AHost, const QJsonObject &ACommand) {
		// "value" is required before any lookup, so a missing value is reported even when no page
		// is open.
		if (!ACommand.contains(QLatin1String("value")))
			return AHost.error(QStringLiteral("\"value\" is missing"));
		if (QWidget *widget = findWidget(AHost, *state, ACommand))
			editWidget(AHost, widget, ACommand.value(QLatin1String("value")));
	});
	ARegistry.addScript(QStringLiteral("page-click"), CommandHelp{ QStringLiteral(R"({"cmd":"page-click","widget"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Clicks the widget; answers with the page's signals: {\"event\":\"modified\"}, "
			"{\"event\":\"childApply\"}, {\"event\":\"childReset\"}.") }, [state](Host &AHost, const QJsonObject &ACommand) {
		QWidget *widget = findWidget(AHost, *state, ACommand);
		if (!widget)
			return;
		if (auto *button = qobject_cast<QAbstractButton *>(widget))
		{
			// The watcher lives only for the duration of the click. It catches a modal dialog the
			// click opens, because that dialog's own event loop lets the watcher's timer fire.
			DialogWatcher watcher(AHost);
			button->click();
		}
		else
		{
			AHost.error(QStringLiteral("\"%1\" is not a button").arg(widget->objectName()));
		}
	});
	ARegistry.addScript(QStringLiteral("page-apply"), CommandHelp{ QStringLiteral(R"({"cmd":"page-apply"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Applies the open page; answers with the page's signals: {\"event\":\"modified\"}, "
			"{\"event\":\"childApply\"}, {\"event\":\"childReset\"}.") }, [state](Host &AHost, const QJsonObject &) {
		// apply goes to every live page of the node in order. Their signals come back as events
		// through the connections relayPage made.
		if (requirePage(AHost, *state))
			for (const OpenPage &open : state->pages)
				if (open.widget)
					open.page->apply();
	});
	ARegistry.addScript(QStringLiteral("page-reset"), CommandHelp{ QStringLiteral(R"({"cmd":"page-reset"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Resets the open page; answers with the page's signals: {\"event\":\"modified\"}, "
			"{\"event\":\"childApply\"}, {\"event\":\"childReset\"}.") }, [state](Host &AHost, const QJsonObject &) {
		if (requirePage(AHost, *state))
			for (const OpenPage &open : state->pages)
				if (open.widget)
					open.page->reset();
	});
	ARegistry.addScript(QStringLiteral("page-close"), CommandHelp{ QStringLiteral(R"({"cmd":"page-close"})"),
		QT_TRANSLATE_NOOP("seltra-host", "Closes the open page; answers nothing.") }, [state](Host &AHost, const QJsonObject &) {
		if (requirePage(AHost, *state))
			closePages(AHost, *state);
	});
}

#include "pagesfeature.moc"
