// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <iconstorage.h>
#include <ioptionsmanager.h>
#include "optionsaction.h"
#include "optionsdialog.h"
#include "optionsmanager.h"
#include "services/proxypassword.h"
#include "services/secretstore.h"
#include "windowoptionspage.h"
#include "windowtest.h"

namespace {

// A page that counts what the dialog asks of it, with a check box that
// reports an edit. As the plug-ins' pages do, apply() and reset() end by
// asking for the pages inside it.
class CountingPage : public QWidget, public IOptionsWidget
{
	Q_OBJECT
	Q_INTERFACES(IOptionsWidget)
public:
	explicit CountingPage(QWidget *AParent) : QWidget(AParent)
	{
		QCheckBox *edit = new QCheckBox(this);
		edit->setObjectName(QStringLiteral("chkEdit"));
		connect(edit, &QCheckBox::toggled, this, &CountingPage::modified);
	}
	QWidget *instance() override { return this; }
	int applied = 0;
	int resetCount = 0;
public slots:
	void apply() override
	{
		++applied;
		emit childApply();
	}
	void reset() override
	{
		++resetCount;
		emit childReset();
	}
signals:
	void modified() override;
	void childApply() override;
	void childReset() override;
};

// Gives "Test.Nested" one page that holds another page, a widget deep.
class NestedHolder : public QObject, public IOptionsHolder
{
	Q_OBJECT
	Q_INTERFACES(IOptionsHolder)
public:
	explicit NestedHolder(QObject *AParent) : QObject(AParent) {}
	QMultiMap<int, IOptionsWidget *> optionsWidgets(const QString &ANodeId, QWidget *AParent) override
	{
		QMultiMap<int, IOptionsWidget *> pages;
		if (ANodeId != QLatin1String("Test.Nested"))
			return pages;
		CountingPage *outer = new CountingPage(AParent);
		outer->setObjectName(QStringLiteral("outer"));
		QWidget *frame = new QWidget(outer);
		CountingPage *inner = new CountingPage(frame);
		inner->setObjectName(QStringLiteral("inner"));
		pages.insert(500, outer);
		return pages;
	}
};

QVariant editorValue(QWidget *AEditor)
{
	if (auto *spin = qobject_cast<QSpinBox *>(AEditor))
		return spin->value();
	if (auto *edit = qobject_cast<QLineEdit *>(AEditor))
		return edit->text();
	if (auto *combo = qobject_cast<QComboBox *>(AEditor))
		return combo->currentIndex();
	if (auto *button = qobject_cast<QAbstractButton *>(AEditor))
		return button->isChecked();
	return QVariant();
}

// Sets an editor as a user would: a line edit's text is replaced through
// the path of typing (its validator applies), a check box is clicked.
void setEditor(QWidget *AEditor, const QVariant &AValue)
{
	if (auto *spin = qobject_cast<QSpinBox *>(AEditor))
		spin->setValue(AValue.toInt());
	else if (auto *edit = qobject_cast<QLineEdit *>(AEditor))
	{
		edit->selectAll();
		edit->insert(AValue.toString());
	}
	else if (auto *combo = qobject_cast<QComboBox *>(AEditor))
		combo->setCurrentIndex(AValue.toInt());
	else if (auto *button = qobject_cast<QAbstractButton *>(AEditor))
	{
		if (button->isChecked() != AValue.toBool())
			button->click();
	}
}

// The stored options but the view the window keeps by itself as it moves.
QMap<QString, QVariant> storedSettings()
{
	QMap<QString, QVariant> stored = Options::storedValues();
	for (auto it = stored.begin(); it != stored.end();)
		it = it.key().startsWith(QLatin1String("window.map.")) ? stored.erase(it) : std::next(it);
	return stored;
}

QString parentId(const QString &ANodeId)
{
	const int dot = ANodeId.lastIndexOf(QLatin1Char('.'));
	return dot > 0 ? ANodeId.left(dot) : QString();
}

}

// The options dialog of the map window, over the pages of the real
// plug-ins, the window's own page and a few nodes and pages of the test's.
class TestOptionsDialog : public QObject, private WindowTest
{
	Q_OBJECT
private slots:
	void initTestCase();
	void init();
	void cleanup();
	void listsEveryRegisteredNode();
	void nodeHasItsCaptionOrderAndParent_data();
	void nodeHasItsCaptionOrderAndParent();
	void siblingsByOrderThenCaption_data();
	void siblingsByOrderThenCaption();
	void nodeIcon_data();
	void nodeIcon();
	void nodeShowsItsPagesInOrder_data();
	void nodeShowsItsPagesInOrder();
	void editEnablesApplyAndApplyWrites_data();
	void editEnablesApplyAndApplyWrites();
	void okWritesAndCloses_data();
	void okWritesAndCloses();
	void cancelWritesNothing_data();
	void cancelWritesNothing();
	void innerPagesFollowChildApplyAndReset();
	void proxyOnTheWindowPage_data();
	void proxyOnTheWindowPage();
	void storedCacheSizeIsShownWithinBounds_data();
	void storedCacheSizeIsShownWithinBounds();
	void hostUsesTheStoredProxy_data();
	void hostUsesTheStoredProxy();
	void proxyPasswordStaysOutOfTheFile_data();
	void proxyPasswordStaysOutOfTheFile();
	void storedProxyLogsIn_data();
	void storedProxyLogsIn();
private:
	OptionsDialog *openDialog();
	QWidget *editorOf(OptionsDialog *ADialog, const QString &ANode, const QString &AName);
	void editRows();
};

void TestOptionsDialog::initTestCase()
{
	WindowTest::initTestCase();
	IconStorage::setResourcesDirs({ TestLib::dataPath(QStringLiteral("utils/icons")) });
	// No secret service, as on a machine without a desktop: the user's
	// own store is never written, and the password goes to the file.
	qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

void TestOptionsDialog::init()
{
	QVERIFY(start());
	OptionsManager *manager = FHost->optionsManager();
	manager->insertOptionsDialogNode({ 10, QStringLiteral("Test.Beta"), QStringLiteral("Beta"), QStringLiteral("google") });
	manager->insertOptionsDialogNode({ 10, QStringLiteral("Test.Alpha"), QStringLiteral("Alpha"), QStringLiteral("no-such-icon") });
	manager->insertOptionsDialogNode({ 5, QStringLiteral("Test.Zulu"), QStringLiteral("Zulu"), QString() });
	manager->insertOptionsDialogNode({ 20, QStringLiteral("Test.Nested"), QStringLiteral("Nested"), QString() });
	manager->insertOptionsDialogNode({ 2000, QStringLiteral("Deep.Er.Node"), QStringLiteral("Deep node"), QString() });
	manager->insertOptionsHolder(new NestedHolder(FHost));
}

void TestOptionsDialog::cleanup()
{
	stop();
}

OptionsDialog *TestOptionsDialog::openDialog()
{
	OptionsAction *action = FWindow->findChild<OptionsAction *>();
	if (!action || !FWindow->toolsMenu()->actions().contains(action))
		return nullptr;
	action->trigger();
	OptionsDialog *dialog = action->dialog();
	if (dialog && !QTest::qWaitForWindowExposed(dialog))
		return nullptr;
	return dialog;
}

QWidget *TestOptionsDialog::editorOf(OptionsDialog *ADialog, const QString &ANode, const QString &AName)
{
	if (!ADialog->showNode(ANode))
		return nullptr;
	return ADialog->nodeContainer(ANode)->findChild<QWidget *>(AName);
}

void TestOptionsDialog::listsEveryRegisteredNode()
{
	OptionsDialog *dialog = openDialog();
	QVERIFY(dialog);
	const QList<IOptionsDialogNode> nodes = FHost->optionsManager()->dialogNodes();
	QVERIFY(!nodes.isEmpty());
	int registered = 0;
	for (QTreeWidgetItemIterator it(dialog->nodeTree()); *it; ++it)
		if ((*it)->data(0, OptionsDialog::RegisteredRole).toBool())
			++registered;
	QCOMPARE(registered, nodes.size());
	for (const IOptionsDialogNode &node : nodes)
	{
		QTreeWidgetItem *item = dialog->nodeItem(node.nodeId);
		QVERIFY2(item, qPrintable(node.nodeId));
		QCOMPARE(item->text(0), node.caption);
		QCOMPARE(item->data(0, OptionsDialog::OrderRole).toInt(), node.order);
		const QString parent = parentId(node.nodeId);
		QCOMPARE(item->parent() ? item->parent()->data(0, OptionsDialog::NodeIdRole).toString() : QString(), parent);
	}
}

void TestOptionsDialog::nodeHasItsCaptionOrderAndParent_data()
{
	QTest::addColumn<QString>("node");
	QTest::addColumn<QString>("caption");
	QTest::addColumn<int>("order");
	QTest::addColumn<QString>("parent");
	QTest::addColumn<bool>("registered");
	QTest::newRow("Google source's node under the host's Map") << "Map.Google" << "Google" << 951 << "Map" << true;
	QTest::newRow("Yandex source's node") << "Map.Yandex" << "Yandex" << 952 << "Map" << true;
	QTest::newRow("API key node under Google's node") << "Map.Google.ApiKey" << "Google API Key" << 953 << "Map.Google" << true;
	QTest::newRow("host's user tune node under Pep") << "Pep.UserTune" << "User Tune" << 400 << "Pep" << true;
	QTest::newRow("window's own node at the top") << "Window" << "Map window" << 100 << "" << true;
	QTest::newRow("plain Map node of the host, at its first child") << "Map" << "Map" << 951 << "" << false;
	QTest::newRow("plain Pep node of the host") << "Pep" << "Personal events" << 400 << "" << false;
	QTest::newRow("two missing levels: the lower one") << "Deep.Er" << "Er" << 2000 << "Deep" << false;
	QTest::newRow("two missing levels: the upper one") << "Deep" << "Deep" << 2000 << "" << false;
	QTest::newRow("test node under two levels") << "Deep.Er.Node" << "Deep node" << 2000 << "Deep.Er" << true;
}

void TestOptionsDialog::nodeHasItsCaptionOrderAndParent()
{
	QFETCH(QString, node);
	QFETCH(QString, caption);
	QFETCH(int, order);
	QFETCH(QString, parent);
	QFETCH(bool, registered);
	OptionsDialog *dialog = openDialog();
	QVERIFY(dialog);
	QTreeWidgetItem *item = dialog->nodeItem(node);
	QVERIFY(item);
	QCOMPARE(item->text(0), caption);
	QCOMPARE(item->data(0, OptionsDialog::OrderRole).toInt(), order);
	QCOMPARE(item->data(0, OptionsDialog::RegisteredRole).toBool(), registered);
	QCOMPARE(item->parent() ? item->parent()->data(0, OptionsDialog::NodeIdRole).toString() : QString(), parent);
}

void TestOptionsDialog::siblingsByOrderThenCaption_data()
{
	QTest::addColumn<QString>("parent");
	QTest::addColumn<QStringList>("children");
	QTest::newRow("top level") << "" << QStringList{ "Test", "Window", "Pep", "Map", "Deep" };
	QTest::newRow("under Map, by order") << "Map" << QStringList{ "Map.Google", "Map.Yandex" };
	QTest::newRow("same order, by caption") << "Test" << QStringList{ "Test.Zulu", "Test.Alpha", "Test.Beta", "Test.Nested" };
}

void TestOptionsDialog::siblingsByOrderThenCaption()
{
	QFETCH(QString, parent);
	QFETCH(QStringList, children);
	OptionsDialog *dialog = openDialog();
	QVERIFY(dialog);
	QStringList shown;
	if (parent.isEmpty())
	{
		for (int i = 0; i < dialog->nodeTree()->topLevelItemCount(); ++i)
			shown.append(dialog->nodeTree()->topLevelItem(i)->data(0, OptionsDialog::NodeIdRole).toString());
	}
	else
	{
		QTreeWidgetItem *item = dialog->nodeItem(parent);
		QVERIFY(item);
		for (int i = 0; i < item->childCount(); ++i)
			shown.append(item->child(i)->data(0, OptionsDialog::NodeIdRole).toString());
	}
	QCOMPARE(shown, children);
}

void TestOptionsDialog::nodeIcon_data()
{
	QTest::addColumn<QString>("node");
	QTest::addColumn<QString>("iconName");
	QTest::newRow("key with a file: the storage's icon") << "Test.Beta" << "google";
	QTest::newRow("key without a file: blank") << "Test.Alpha" << "";
	QTest::newRow("no key: blank") << "Test.Zulu" << "";
	QTest::newRow("host's plain node: blank") << "Test" << "";
}

void TestOptionsDialog::nodeIcon()
{
	QFETCH(QString, node);
	QFETCH(QString, iconName);
	OptionsDialog *dialog = openDialog();
	QVERIFY(dialog);
	const QIcon icon = dialog->nodeItem(node)->icon(0);
	QVERIFY(!icon.isNull());
	QCOMPARE(icon.name(), iconName);
	const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
	bool drawn = false;
	for (int y = 0; y < image.height(); ++y)
		for (int x = 0; x < image.width(); ++x)
			drawn = drawn || qAlpha(image.pixel(x, y)) > 0;
	QCOMPARE(drawn, !iconName.isEmpty());
}

void TestOptionsDialog::nodeShowsItsPagesInOrder_data()
{
	QTest::addColumn<QString>("node");
	QTest::addColumn<QStringList>("classes");
	QTest::addColumn<QString>("widget");
	QTest::newRow("Google source's page") << "Map.Google" << QStringList{ "SettingsGoogle" } << "spbMapVersion";
	QTest::newRow("API key page") << "Map.Google.ApiKey" << QStringList{ "SettingsGoogleProvider" } << "lineUserKey";
	QTest::newRow("user tune: file listener (550) before last.fm (560)") << "Pep.UserTune"
		<< QStringList{ "TuneListenerFileOptions", "TuneInfoRequesterLastFmOptions" } << "chkAutocorrect";
	QTest::newRow("window's own page") << "Window" << QStringList{ "WindowOptionsPage" } << "ledProxy";
	QTest::newRow("host's plain node: no page") << "Map" << QStringList() << "lblNoPage";
}

void TestOptionsDialog::nodeShowsItsPagesInOrder()
{
	QFETCH(QString, node);
	QFETCH(QStringList, classes);
	QFETCH(QString, widget);
	OptionsDialog *dialog = openDialog();
	QVERIFY(dialog);
	QVERIFY(dialog->nodePages(node).isEmpty());
	QVERIFY(dialog->showNode(node));
	QCOMPARE(dialog->currentNode(), node);
	const QList<IOptionsWidget *> pages = dialog->nodePages(node);
	QStringList shown;
	int lastIndex = -1;
	for (IOptionsWidget *page : pages)
	{
		QWidget *pageWidget = page->instance();
		shown.append(QLatin1String(pageWidget->metaObject()->className()));
		QVERIFY(dialog->isAncestorOf(pageWidget));
		QVERIFY(pageWidget->isVisible());
		const int index = pageWidget->parentWidget()->layout()->indexOf(pageWidget);
		QVERIFY(index > lastIndex);
		lastIndex = index;
	}
	QCOMPARE(shown, classes);
	QWidget *editor = editorOf(dialog, node, widget);
	QVERIFY(editor);
	QVERIFY(editor->isVisible());

	// Made once: another node and back shows the same pages.
	QWidget *container = dialog->nodeContainer(node);
	QVERIFY(dialog->showNode(node == QLatin1String("Window") ? QStringLiteral("Map.Yandex") : QStringLiteral("Window")));
	QVERIFY(!container->isVisible());
	QVERIFY(dialog->showNode(node));
	QCOMPARE(dialog->nodeContainer(node), container);
	QCOMPARE(dialog->nodePages(node), pages);
	QVERIFY(editor->isVisible());
}

void TestOptionsDialog::editRows()
{
	QTest::addColumn<QString>("node");
	QTest::addColumn<QString>("widget");
	QTest::addColumn<QVariant>("value");
	QTest::addColumn<QString>("key");
	QTest::newRow("Google map version, spin box") << "Map.Google" << "spbMapVersion" << QVariant(200) << "map.source.google.version.map";
	QTest::newRow("Yandex scheme version, line edit") << "Map.Yandex" << "ledSchemeVersion" << QVariant("2.40.1")
		<< "map.source.yandex.version.scheme";
	QTest::newRow("last.fm autocorrect, check box") << "Pep.UserTune" << "chkAutocorrect" << QVariant(false)
		<< "roster.tune.info_requester.last_fm.autocorrect";
	QTest::newRow("file listener format, combo box") << "Pep.UserTune" << "cmbFileFormat" << QVariant(1)
		<< "roster.tune.listener.file.format";
	QTest::newRow("network.cache.size") << "Window" << "spbCacheSize" << QVariant(250) << "network.cache.size";
	QTest::newRow("network.proxy") << "Window" << "ledProxy" << QVariant("127.0.0.1:3128") << "network.proxy";
}

void TestOptionsDialog::editEnablesApplyAndApplyWrites_data()
{
	editRows();
}

void TestOptionsDialog::editEnablesApplyAndApplyWrites()
{
	QFETCH(QString, node);
	QFETCH(QString, widget);
	QFETCH(QVariant, value);
	QFETCH(QString, key);
	OptionsDialog *dialog = openDialog();
	QVERIFY(dialog);
	QWidget *editor = editorOf(dialog, node, widget);
	QVERIFY(editor);
	QVERIFY(!dialog->applyButton()->isEnabled());
	QVERIFY(editorValue(editor) != value);
	const QMap<QString, QVariant> before = storedSettings();

	setEditor(editor, value);
	QCOMPARE(editorValue(editor), value);
	QVERIFY(dialog->applyButton()->isEnabled());
	QCOMPARE(storedSettings(), before);

	dialog->applyButton()->click();
	QCOMPARE(Options::node(key).value().toString(), value.toString());
	QVERIFY(!dialog->applyButton()->isEnabled());
	QVERIFY(dialog->isVisible());
}

void TestOptionsDialog::okWritesAndCloses_data()
{
	editRows();
}

void TestOptionsDialog::okWritesAndCloses()
{
	QFETCH(QString, node);
	QFETCH(QString, widget);
	QFETCH(QVariant, value);
	QFETCH(QString, key);
	QPointer<OptionsDialog> dialog = openDialog();
	QVERIFY(dialog);
	QWidget *editor = editorOf(dialog, node, widget);
	QVERIFY(editor);
	setEditor(editor, value);
	dialog->findChild<QPushButton *>(QStringLiteral("pbOk"))->click();
	QCOMPARE(Options::node(key).value().toString(), value.toString());
	QTRY_VERIFY(dialog.isNull());
}

void TestOptionsDialog::cancelWritesNothing_data()
{
	editRows();
}

void TestOptionsDialog::cancelWritesNothing()
{
	QFETCH(QString, node);
	QFETCH(QString, widget);
	QFETCH(QVariant, value);
	QPointer<OptionsDialog> dialog = openDialog();
	QVERIFY(dialog);
	QWidget *editor = editorOf(dialog, node, widget);
	QVERIFY(editor);
	const QVariant shown = editorValue(editor);
	const QMap<QString, QVariant> before = storedSettings();
	setEditor(editor, value);
	dialog->findChild<QPushButton *>(QStringLiteral("pbCancel"))->click();
	QTRY_VERIFY(dialog.isNull());
	QCOMPARE(storedSettings(), before);

	// The next opening makes the page anew from the options.
	dialog = openDialog();
	QVERIFY(dialog);
	editor = editorOf(dialog, node, widget);
	QVERIFY(editor);
	QCOMPARE(editorValue(editor), shown);
	QVERIFY(!dialog->applyButton()->isEnabled());
}

void TestOptionsDialog::innerPagesFollowChildApplyAndReset()
{
	OptionsDialog *dialog = openDialog();
	QVERIFY(dialog);
	QVERIFY(dialog->showNode(QStringLiteral("Test.Nested")));
	QCOMPARE(dialog->nodePages(QStringLiteral("Test.Nested")).size(), 1);
	QWidget *container = dialog->nodeContainer(QStringLiteral("Test.Nested"));
	CountingPage *outer = container->findChild<CountingPage *>(QStringLiteral("outer"));
	CountingPage *inner = container->findChild<CountingPage *>(QStringLiteral("inner"));
	QVERIFY(outer && inner);

	// An edit on the inner page counts as an edit.
	QVERIFY(!dialog->applyButton()->isEnabled());
	inner->findChild<QCheckBox *>(QStringLiteral("chkEdit"))->click();
	QVERIFY(dialog->applyButton()->isEnabled());

	dialog->applyButton()->click();
	QCOMPARE(outer->applied, 1);
	QCOMPARE(inner->applied, 1);

	dialog->findChild<QPushButton *>(QStringLiteral("pbReset"))->click();
	QCOMPARE(outer->resetCount, 1);
	QCOMPARE(inner->resetCount, 1);
	QCOMPARE(inner->applied, 1);
}

void TestOptionsDialog::proxyOnTheWindowPage_data()
{
	QTest::addColumn<QString>("text");
	QTest::addColumn<bool>("accepted");
	QTest::newRow("host and port") << "127.0.0.1:3128" << true;
	QTest::newRow("http URL") << "http://127.0.0.1:3128" << true;
	QTest::newRow("socks5 URL with user and password") << "socks5://user:secret@127.0.0.1:1080" << true;
	QTest::newRow("host name without port") << "proxy.localdomain" << true;
	QTest::newRow("blanks around") << "  127.0.0.1:3128  " << true;
	QTest::newRow("empty: the system's proxy") << "" << true;
	QTest::newRow("scheme without host") << "http://" << false;
	QTest::newRow("ftp scheme") << "ftp://127.0.0.1:21" << false;
	QTest::newRow("https scheme") << "https://127.0.0.1:3128" << false;
	QTest::newRow("blank in the host") << "proxy host:80" << false;
	QTest::newRow("port zero") << "127.0.0.1:0" << false;
	QTest::newRow("port past 65535") << "127.0.0.1:70000" << false;
	QTest::newRow("port not a number") << "127.0.0.1:abc" << false;
	QTest::newRow("with a path") << "http://127.0.0.1:3128/proxy" << false;
	QTest::newRow("with a query") << "127.0.0.1:3128?x=1" << false;
	QTest::newRow("pasted text of 2000 characters") << QString(2000, QLatin1Char('a')) + QStringLiteral(".org:80") << false;
}

void TestOptionsDialog::proxyOnTheWindowPage()
{
	QFETCH(QString, text);
	QFETCH(bool, accepted);
	const QString previous = QStringLiteral("127.0.0.1:8080");
	Options::node(QStringLiteral("network.proxy")).setValue(previous);
	QPointer<OptionsDialog> dialog = openDialog();
	QVERIFY(dialog);
	QVERIFY(dialog->showNode(QStringLiteral("Window")));
	QWidget *container = dialog->nodeContainer(QStringLiteral("Window"));
	WindowOptionsPage *page = container->findChild<WindowOptionsPage *>();
	QLineEdit *proxy = container->findChild<QLineEdit *>(QStringLiteral("ledProxy"));
	QLabel *message = container->findChild<QLabel *>(QStringLiteral("lblProxyMessage"));
	QVERIFY(page && proxy && message);
	QCOMPARE(proxy->text(), previous);
	QVERIFY(message->isHidden());

	setEditor(proxy, text);
	QCOMPARE(proxy->text(), text);
	QCOMPARE(page->isProxyAcceptable(), accepted);
	QCOMPARE(message->isHidden(), accepted);
	QCOMPARE(message->text().isEmpty(), accepted);

	dialog->applyButton()->click();
	// The password leaves the URL for its own store.
	const QString stored = text.trimmed().replace(QLatin1String(":secret@"), QLatin1String("@"));
	QCOMPARE(Options::node(QStringLiteral("network.proxy")).value().toString(), accepted ? stored : previous);
	QCOMPARE(dialog->messageLabel()->text().isEmpty(), accepted);
	QCOMPARE(dialog->applyButton()->isEnabled(), !accepted);
	if (!accepted)
	{
		// Nor does the page store it when asked directly.
		page->apply();
		QCOMPARE(Options::node(QStringLiteral("network.proxy")).value().toString(), previous);
		QVERIFY(!message->isHidden());
		// OK keeps the dialog open with the value to correct.
		dialog->findChild<QPushButton *>(QStringLiteral("pbOk"))->click();
		QVERIFY(dialog && dialog->isVisible());
		QCOMPARE(dialog->currentNode(), QStringLiteral("Window"));
		QCOMPARE(Options::node(QStringLiteral("network.proxy")).value().toString(), previous);
	}
}

void TestOptionsDialog::storedCacheSizeIsShownWithinBounds_data()
{
	QTest::addColumn<QVariant>("stored");
	QTest::addColumn<int>("shown");
	QTest::newRow("a size") << QVariant(250) << 250;
	QTest::newRow("size as text") << QVariant("300") << 300;
	QTest::newRow("not a number: the default") << QVariant("lots") << 100;
	QTest::newRow("empty: the default") << QVariant("") << 100;
	QTest::newRow("negative: the least") << QVariant(-5) << 1;
	QTest::newRow("zero: the least") << QVariant(0) << 1;
	QTest::newRow("past the bound: the most") << QVariant(999999999) << 100000;
}

void TestOptionsDialog::storedCacheSizeIsShownWithinBounds()
{
	QFETCH(QVariant, stored);
	QFETCH(int, shown);
	Options::node(QStringLiteral("network.cache.size")).setValue(stored);
	OptionsDialog *dialog = openDialog();
	QVERIFY(dialog);
	QSpinBox *size = qobject_cast<QSpinBox *>(editorOf(dialog, QStringLiteral("Window"), QStringLiteral("spbCacheSize")));
	QVERIFY(size);
	QCOMPARE(size->value(), shown);
	QVERIFY(!dialog->applyButton()->isEnabled());
}

void TestOptionsDialog::hostUsesTheStoredProxy_data()
{
	QTest::addColumn<QStringList>("arguments");
	QTest::addColumn<int>("exitCode");
	QTest::addColumn<QString>("complaint");
	QTest::addColumn<bool>("throughServer");
	QTest::newRow("stored proxy") << QStringList{ "--option", "network.proxy=127.0.0.1:PORT" } << 0 << "" << true;
	QTest::newRow("--proxy goes before the stored one")
		<< QStringList{ "--option", "network.proxy=127.0.0.1:1", "--proxy", "127.0.0.1:PORT" } << 0 << "" << true;
	QTest::newRow("stored value that is no proxy: reported, not used")
		<< QStringList{ "--option", "network.proxy=ftp://127.0.0.1:PORT" } << 0 << "the proxy of the options is not used" << false;
	QTest::newRow("bad --proxy: refused") << QStringList{ "--proxy", "http://" } << 2 << "--proxy" << false;
}

// The built host, started as a user starts it, sends a search: the proxy
// it chose decides whether the tile server sees the request.
void TestOptionsDialog::hostUsesTheStoredProxy()
{
	QFETCH(QStringList, arguments);
	QFETCH(int, exitCode);
	QFETCH(QString, complaint);
	QFETCH(bool, throughServer);
	arguments.replaceInStrings(QStringLiteral("PORT"), QString::number(FServer->port()));
	const QString options = FDir.filePath(QStringLiteral("host-options.xml"));
	const QByteArray script = "{\"cmd\":\"search\",\"provider\":\"osm\",\"text\":\"Arbat\",\"area\":[55.7,37.5,55.8,37.7]}\n";
	// The system's proxy, where the host falls back to, leads nowhere: no
	// request leaves the machine whatever the host chooses.
	const QByteArray savedProxy = qgetenv("http_proxy");
	const QByteArray savedNoProxy = qgetenv("no_proxy");
	qputenv("http_proxy", "http://127.0.0.1:1");
	qputenv("no_proxy", "");
	QString errors;
	int code = -1;
	TestLib::runHost(QStringList{ "--options", options } + arguments + QStringList{ "run" }, script, &code, &errors);
	qputenv("http_proxy", savedProxy);
	qputenv("no_proxy", savedNoProxy);
	QCOMPARE(code, exitCode);
	if (complaint.isEmpty())
		QVERIFY2(!errors.contains(QLatin1String("seltra-host:")), qPrintable(errors));
	else
		QVERIFY2(errors.contains(complaint), qPrintable(errors));
	bool seen = false;
	const QStringList asked = FServer->stats().value(QStringLiteral("tiles")).toObject().keys();
	for (const QString &url : asked)
		seen = seen || url.contains(QLatin1String("/search?q=Arbat"));
	QCOMPARE(seen, throughServer);
}

void TestOptionsDialog::proxyPasswordStaysOutOfTheFile_data()
{
	QTest::addColumn<QString>("url");
	QTest::addColumn<QString>("password");      // typed into the password field
	QTest::addColumn<QString>("storedUrl");
	QTest::addColumn<QString>("kept");
	QTest::newRow("password in its field") << "http://joe@127.0.0.1:3128" << QString::fromUtf8("p\u00e4ss:@w0rd")
		<< "http://joe@127.0.0.1:3128" << QString::fromUtf8("p\u00e4ss:@w0rd");
	QTest::newRow("password typed into the URL") << "http://joe:s3cret@127.0.0.1:3128" << ""
		<< "http://joe@127.0.0.1:3128" << "s3cret";
	QTest::newRow("in both: the URL's wins") << "joe:fromurl@127.0.0.1:3128" << "fromfield"
		<< "joe@127.0.0.1:3128" << "fromurl";
}

// What the page applies: the URL to the options, the password to the file
// only its owner reads, as the page tells; the options file's bytes never
// hold it.
void TestOptionsDialog::proxyPasswordStaysOutOfTheFile()
{
	QFETCH(QString, url);
	QFETCH(QString, password);
	QFETCH(QString, storedUrl);
	QFETCH(QString, kept);
	QPointer<OptionsDialog> dialog = openDialog();
	QVERIFY(dialog);
	QVERIFY(dialog->showNode(QStringLiteral("Window")));
	QWidget *container = dialog->nodeContainer(QStringLiteral("Window"));
	QLineEdit *proxy = container->findChild<QLineEdit *>(QStringLiteral("ledProxy"));
	QLineEdit *passwordField = container->findChild<QLineEdit *>(QStringLiteral("ledProxyPassword"));
	QLabel *place = container->findChild<QLabel *>(QStringLiteral("lblProxyPasswordPlace"));
	QVERIFY(proxy && passwordField && place);
	QCOMPARE(passwordField->echoMode(), QLineEdit::Password);
	setEditor(proxy, url);
	// Typed key by key; QTest::keyClicks takes ASCII only, so each key
	// carries its text.
	for (const QChar c : password)
		QTest::sendKeyEvent(QTest::Click, passwordField, Qt::Key_unknown, QString(c), Qt::NoModifier);
	QCOMPARE(passwordField->text(), password);
	dialog->applyButton()->click();

	ProxyPassword *proxyPassword = FHost->proxyPassword();
	QVERIFY(QTest::qWaitFor([proxyPassword]() { return !proxyPassword->isWriting(); }, 10000));
	QCOMPARE(Options::node(QStringLiteral("network.proxy")).value().toString(), storedUrl);
	QCOMPARE(proxyPassword->password(), kept);
	QFile options(Options::fileName());
	QVERIFY(options.open(QIODevice::ReadOnly));
	const QByteArray bytes = options.readAll();
	QVERIFY(bytes.contains(storedUrl.toUtf8()));
	QVERIFY2(!bytes.contains(kept.toUtf8()) && !bytes.contains(QUrl::toPercentEncoding(kept)), bytes.constData());

	QCOMPARE(proxyPassword->place(), ProxyPassword::OwnerFile);
	QVERIFY2(place->text().startsWith(QLatin1String("No secret store runs: the password is kept in ")), qPrintable(place->text()));
	const QString secretsFile = Options::fileName() + QStringLiteral(".secrets");
	QVERIFY(place->text().contains(QDir::toNativeSeparators(secretsFile)));
	QCOMPARE(QFile::permissions(secretsFile) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
	         QFile::Permissions());
	// A store of its own reads the file back as the next run would.
	FileSecretStore store(secretsFile);
	QSignalSpy read(&store, &SecretStore::readFinished);
	store.read(QStringLiteral("network.proxy"));
	QVERIFY(read.wait(5000));
	QCOMPARE(read.first().at(1).value<SecretStore::Result>(), SecretStore::Done);
	QCOMPARE(read.first().at(2).toString(), kept);
	QFile::remove(secretsFile);
}

void TestOptionsDialog::storedProxyLogsIn_data()
{
	QTest::addColumn<QByteArray>("stored");    // network.proxy of an earlier version's file
	QTest::addColumn<bool>("throughServer");
	QTest::newRow("password in the file's URL") << QByteArray("http://joe:s3cr%40t@127.0.0.1:PORT") << true;
	QTest::newRow("wrong password in the file's URL") << QByteArray("http://joe:wrong@127.0.0.1:PORT") << false;
	QTest::newRow("user without a password") << QByteArray("http://joe@127.0.0.1:PORT") << false;
}

// The built host, over an options file of an earlier version that held the
// password in the proxy's URL, logs in to a proxy that wants it: at once,
// as the password leaves the file, and at the next start, from where the
// password went.
void TestOptionsDialog::storedProxyLogsIn()
{
	QFETCH(QByteArray, stored);
	QFETCH(bool, throughServer);
	QVERIFY(FServer->requireLogin(QStringLiteral("joe"), QStringLiteral("s3cr@t")));
	stored.replace("PORT", QByteArray::number(FServer->port()));
	const QString options = FDir.filePath(QStringLiteral("host-options.xml"));
	QFile file(options);
	QVERIFY(file.open(QIODevice::WriteOnly));
	file.write(R"(<?xml version="1.0"?><options version="1"><option key="network.proxy" type="QString">)" + stored
	           + "</option></options>\n");
	file.close();
	const QByteArray script = "{\"cmd\":\"search\",\"provider\":\"osm\",\"text\":\"Arbat\",\"area\":[55.7,37.5,55.8,37.7]}\n";
	for (const char *start : { "first start", "next start" })
	{
		QVERIFY(FServer->reset() && FServer->requireLogin(QStringLiteral("joe"), QStringLiteral("s3cr@t")));
		QString errors;
		int code = -1;
		TestLib::runHost(QStringList{ "--options", options, "run" }, script, &code, &errors);
		QVERIFY2(!errors.contains(QLatin1String("s3cr")) && !errors.contains(QLatin1String("wrong")), qPrintable(errors));
		bool seen = false;
		const QJsonObject tiles = FServer->stats().value(QStringLiteral("tiles")).toObject();
		for (auto it = tiles.constBegin(); it != tiles.constEnd(); ++it)
			seen = seen || (it.key().contains(QLatin1String("/search?q=Arbat"))
			                && it.value().toObject().value(QStringLiteral("answered")).toInt() > 0);
		QVERIFY2(seen == throughServer, start);
		QVERIFY(file.open(QIODevice::ReadOnly));
		const QByteArray bytes = file.readAll();
		file.close();
		QVERIFY2(!bytes.contains("s3cr") && !bytes.contains("wrong"), bytes.constData());
	}
	QFile::remove(options + QStringLiteral(".secrets"));
	QFile::remove(options);
}

QTEST_MAIN(TestOptionsDialog)
#include "tst_optionsdialog.moc"
