// SPDX-License-Identifier: GPL-3.0-or-later
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <imapsource.h>
#include <ioptionsmanager.h>
#include <ipluginmanager.h>
#include <options.h>
#include <testlib.h>

namespace {

// These are the version paths the page loads from and writes to.
const char *const KeySatellite = "map.source.google.version.satellite";
const char *const KeyMap = "map.source.google.version.map";
const char *const KeyTerrain = "map.source.google.version.terrain.t";
const char *const KeyRoads = "map.source.google.version.terrain.r";

// Marks every text with the context it was translated in.
class ContextTranslator : public QTranslator
{
public:
	bool isEmpty() const override { return false; }
	QString translate(const char *AContext, const char *ASource, const char *, int) const override
	{
		return QStringLiteral("%1|%2").arg(QLatin1String(AContext), QString::fromUtf8(ASource));
	}
};

}

// Drives the options page built for node "Map.Google": its form, how it loads, resets and applies
// the four versions, its signals, and its retranslation.
class TestSettingsGoogle : public QObject
{
	Q_OBJECT
public slots:
	// Logs childApply() in FLog, so the test can see where it falls among the option changes.
	void onChildApply() { FLog.append(QStringLiteral("childApply")); }
private slots:
	void initTestCase();
	void init();
	void cleanup();
	void form_data();
	void form();
	void spinBoxRange();
	void constructionLoadsOptions();
	void resetReloads();
	void applyWritesInOrder();
	void appliedVersionsReachTheNextTile();
	void editingEmitsModified_data();
	void editingEmitsModified();
	void defaultButton();
	void defaultButtonDropsUnappliedEdits();
	void languageChange();
private:
	QWidget *openPage();
	QSpinBox *spinBox(const char *AName) const;
	bool storesGoogleVersions() const;

	QTemporaryDir FDir;
	// The options tree's changes and the page's childApply(), in the order
	// they happen.
	QStringList FLog;
	QObject *FRoot = nullptr;
	QWidget *FParent = nullptr;
	QWidget *FPage = nullptr;
};

void TestSettingsGoogle::initTestCase()
{
	QStandardPaths::setTestModeEnabled(true);
	QVERIFY(FDir.isValid());
	QCOMPARE(Options::openFile(FDir.filePath(QStringLiteral("options.xml"))), Options::Missing);
	// Connected once for the whole run. Every change to the options tree is logged with its path.
	connect(Options::instance(), &Options::optionsChanged, this, [this](const OptionsNode &ANode) {
		FLog.append(QStringLiteral("changed ") + ANode.path());
	});
}

void TestSettingsGoogle::init()
{
	// Only initSettings() is called, for the default values; the page is requested straight from
	// the holder, with no plug-in manager.
	Options::node(QStringLiteral("map.source.google")).removeNode();
	FRoot = TestLib::loadPlugin(QStringLiteral("map-source-google"));
	QVERIFY(FRoot);
	QVERIFY(qobject_cast<IPlugin *>(FRoot)->initSettings());
	// Pages are created as children of this widget, so deleting it in cleanup() also removes the
	// page.
	FParent = new QWidget;
	// Cleared after setup, so changes made while loading do not count.
	FLog.clear();
}

void TestSettingsGoogle::cleanup()
{
	delete FParent;
	delete FRoot;
	FParent = FPage = nullptr;
	FRoot = nullptr;
}

QWidget *TestSettingsGoogle::openPage()
{
	const QMultiMap<int, IOptionsWidget *> pages =
		qobject_cast<IOptionsHolder *>(FRoot)->optionsWidgets(QStringLiteral("Map.Google"), FParent);
	// Null when the holder returns no page; callers check it with QVERIFY.
	FPage = pages.isEmpty() ? nullptr : pages.first()->instance();
	return FPage;
}

QSpinBox *TestSettingsGoogle::spinBox(const char *AName) const
{
	// Needs openPage() first, because FPage is null until then.
	return FPage->findChild<QSpinBox *>(QLatin1String(AName));
}

// Looks only at stored values, so the defaults from initSettings() never count.
bool TestSettingsGoogle::storesGoogleVersions() const
{
	for (const QString &key : Options::storedValues().keys())
		if (key.startsWith(QLatin1String("map.source.google.version")))
			return true;
	return false;
}

void TestSettingsGoogle::form_data()
{
	QTest::addColumn<QString>("name");
	QTest::addColumn<QString>("className");
	QTest::addColumn<QString>("text");
	QTest::newRow("satellite label") << "lblSatelliteVersion" << "QLabel" << "Satellite photo version";
	QTest::newRow("satellite spin box") << "spbSatelliteVersion" << "QSpinBox" << QString();
	QTest::newRow("map label") << "lblMapVersion" << "QLabel" << "Map version";
	QTest::newRow("map spin box") << "spbMapVersion" << "QSpinBox" << QString();
	QTest::newRow("terrain heading") << "lblTerrainVersion" << "QLabel" << "Terrain version";
	QTest::newRow("terrain label") << "lblTerrainVersionTerrain" << "QLabel" << "Terrain";
	QTest::newRow("terrain spin box") << "spbTerrainVersionTerrain" << "QSpinBox" << QString();
	QTest::newRow("roads label") << "lblTerrainVersionRoads" << "QLabel" << "Roads";
	QTest::newRow("roads spin box") << "spbTerrainVersionRoads" << "QSpinBox" << QString();
	QTest::newRow("default button") << "pbDefault" << "QPushButton" << "Default";
}

void TestSettingsGoogle::form()
{
	QFETCH(QString, name);
	QFETCH(QString, className);
	QFETCH(QString, text);
	QVERIFY(openPage());
	QCOMPARE(FPage->windowTitle(), QStringLiteral("Google options"));
	QVERIFY(FPage->findChild<QGridLayout *>(QStringLiteral("gridLayout")));
	QWidget *widget = FPage->findChild<QWidget *>(name);
	QVERIFY(widget);
	// The class name must match exactly, so a subclass would fail here.
	QCOMPARE(QLatin1String(widget->metaObject()->className()), className);
	if (auto *label = qobject_cast<QLabel *>(widget))
		QCOMPARE(label->text(), text);
	if (auto *button = qobject_cast<QPushButton *>(widget))
		QCOMPARE(button->text(), text);
}

void TestSettingsGoogle::spinBoxRange()
{
	QVERIFY(openPage());
	for (const char *name : { "spbSatelliteVersion", "spbMapVersion", "spbTerrainVersionTerrain", "spbTerrainVersionRoads" })
	{
		QVERIFY2(spinBox(name), name);
		// Each version box accepts 0 to 999.
		QCOMPARE(spinBox(name)->minimum(), 0);
		QCOMPARE(spinBox(name)->maximum(), 999);
	}
}

void TestSettingsGoogle::constructionLoadsOptions()
{
	Options::node(QLatin1String(KeySatellite)).setValue(11);
	Options::node(QLatin1String(KeyMap)).setValue(22);
	Options::node(QLatin1String(KeyTerrain)).setValue(33);
	// Text that is not a number shows as 0 in the roads box.
	Options::node(QLatin1String(KeyRoads)).setValue(QStringLiteral("not a number"));
	QVERIFY(openPage());
	QCOMPARE(spinBox("spbSatelliteVersion")->value(), 11);
	QCOMPARE(spinBox("spbMapVersion")->value(), 22);
	QCOMPARE(spinBox("spbTerrainVersionTerrain")->value(), 33);
	QCOMPARE(spinBox("spbTerrainVersionRoads")->value(), 0);
}

void TestSettingsGoogle::resetReloads()
{
	QVERIFY(openPage());
	// With nothing stored, the roads box shows the default 206.
	QCOMPARE(spinBox("spbTerrainVersionRoads")->value(), 206);
	QSignalSpy modified(FPage, SIGNAL(modified()));
	QSignalSpy childReset(FPage, SIGNAL(childReset()));
	Options::node(QLatin1String(KeyRoads)).setValue(44);
	Options::node(QLatin1String(KeyTerrain)).setValue(55);
	// One edit gives one modified() signal.
	spinBox("spbMapVersion")->setValue(1);
	QCOMPARE(modified.count(), 1);

	// reset() reloads from the options tree. Map and satellite go back to their defaults, while
	// terrain and roads show the values written after the page was opened.
	qobject_cast<IOptionsWidget *>(FPage)->reset();
	QCOMPARE(spinBox("spbSatelliteVersion")->value(), 163);
	QCOMPARE(spinBox("spbMapVersion")->value(), 169);
	QCOMPARE(spinBox("spbTerrainVersionTerrain")->value(), 55);
	QCOMPARE(spinBox("spbTerrainVersionRoads")->value(), 44);
	QCOMPARE(childReset.count(), 1);
	// The three boxes that changed each report it.
	QCOMPARE(modified.count(), 4);
}

void TestSettingsGoogle::applyWritesInOrder()
{
	QVERIFY(openPage());
	connect(FPage, SIGNAL(childApply()), this, SLOT(onChildApply()));
	spinBox("spbSatelliteVersion")->setValue(1);
	spinBox("spbMapVersion")->setValue(2);
	spinBox("spbTerrainVersionTerrain")->setValue(3);
	spinBox("spbTerrainVersionRoads")->setValue(4);
	// Cleared so that only the writes made by apply() are logged.
	FLog.clear();
	qobject_cast<IOptionsWidget *>(FPage)->apply();

	// apply() writes satellite, map, roads, then terrain, and emits childApply() last.
	QCOMPARE(FLog, (QStringList{ QStringLiteral("changed ") + KeySatellite, QStringLiteral("changed ") + KeyMap,
	                             QStringLiteral("changed ") + KeyRoads, QStringLiteral("changed ") + KeyTerrain,
	                             QStringLiteral("childApply") }));
	const QMap<QString, QVariant> stored = Options::storedValues();
	QCOMPARE(stored.value(QLatin1String(KeySatellite)), QVariant(1));
	QCOMPARE(stored.value(QLatin1String(KeyMap)), QVariant(2));
	QCOMPARE(stored.value(QLatin1String(KeyTerrain)), QVariant(3));
	QCOMPARE(stored.value(QLatin1String(KeyRoads)), QVariant(4));
	// The value is stored as an int, not as text or as a double.
	QCOMPARE(stored.value(QLatin1String(KeyRoads)).userType(), int(QMetaType::Int));
}

void TestSettingsGoogle::appliedVersionsReachTheNextTile()
{
	IMapSource *source = qobject_cast<IMapSource *>(FRoot);
	QVERIFY(openPage());
	spinBox("spbMapVersion")->setValue(7);
	spinBox("spbTerrainVersionRoads")->setValue(8);
	const MapCoordinates tile(0, 0, 0);
	// Edits that have not been applied do not reach the URL.
	QVERIFY(source->getQuery(tile, 0).contains(QLatin1String("lyrs=m@169000000&")));
	qobject_cast<IOptionsWidget *>(FPage)->apply();
	// After apply(), map 7 becomes 700000000 and roads 8 becomes 800000000, while terrain stays at
	// its default 130.
	QVERIFY(source->getQuery(tile, 0).contains(QLatin1String("lyrs=m@700000000&")));
	QVERIFY(source->getQuery(tile, 3).contains(QLatin1String("lyrs=t@130,r@800000000&")));
}

void TestSettingsGoogle::editingEmitsModified_data()
{
	QTest::addColumn<QString>("name");
	QTest::newRow("satellite") << "spbSatelliteVersion";
	QTest::newRow("map") << "spbMapVersion";
	QTest::newRow("terrain") << "spbTerrainVersionTerrain";
	QTest::newRow("roads") << "spbTerrainVersionRoads";
}

void TestSettingsGoogle::editingEmitsModified()
{
	QFETCH(QString, name);
	QVERIFY(openPage());
	QSpinBox *box = spinBox(qPrintable(name));
	QVERIFY(box);
	QSignalSpy modified(FPage, SIGNAL(modified()));
	// Setting the value a box already has emits nothing.
	box->setValue(box->value());
	QCOMPARE(modified.count(), 0);
	box->stepUp();
	QCOMPARE(modified.count(), 1);
	box->setValue(5);
	QCOMPARE(modified.count(), 2);
	// Editing alone stores nothing.
	QVERIFY(!storesGoogleVersions());
}

void TestSettingsGoogle::defaultButton()
{
	Options::node(QLatin1String(KeySatellite)).setValue(1);
	Options::node(QLatin1String(KeyMap)).setValue(2);
	Options::node(QLatin1String(KeyTerrain)).setValue(3);
	Options::node(QLatin1String(KeyRoads)).setValue(4);
	// A sibling option outside the version paths must survive the default button.
	Options::node(QStringLiteral("map.source.google.other")).setValue(QStringLiteral("kept"));
	QVERIFY(openPage());
	QCOMPARE(spinBox("spbMapVersion")->value(), 2);
	QSignalSpy modified(FPage, SIGNAL(modified()));
	QSignalSpy childReset(FPage, SIGNAL(childReset()));
	QSignalSpy childApply(FPage, SIGNAL(childApply()));

	// The button restores the defaults in the options tree itself. It emits childReset() once and
	// emits neither modified() nor childApply().
	FPage->findChild<QPushButton *>(QStringLiteral("pbDefault"))->click();

	QCOMPARE(modified.count(), 0);
	QCOMPARE(childReset.count(), 1);
	QCOMPARE(childApply.count(), 0);
	QCOMPARE(Options::node(QLatin1String(KeySatellite)).value().toInt(), 163);
	QCOMPARE(Options::node(QLatin1String(KeyMap)).value().toInt(), 169);
	QCOMPARE(Options::node(QLatin1String(KeyTerrain)).value().toInt(), 130);
	QCOMPARE(Options::node(QLatin1String(KeyRoads)).value().toInt(), 206);
	// The versions are removed rather than stored as the default numbers.
	QVERIFY(!storesGoogleVersions());
	QCOMPARE(Options::node(QStringLiteral("map.source.google.other")).value().toString(), QStringLiteral("kept"));
	QCOMPARE(spinBox("spbSatelliteVersion")->value(), 163);
	QCOMPARE(spinBox("spbMapVersion")->value(), 169);
	QCOMPARE(spinBox("spbTerrainVersionTerrain")->value(), 130);
	QCOMPARE(spinBox("spbTerrainVersionRoads")->value(), 206);

	// The boxes speak again once the defaults are shown.
	for (const char *name : { "spbSatelliteVersion", "spbMapVersion", "spbTerrainVersionTerrain", "spbTerrainVersionRoads" })
		spinBox(name)->stepDown();
	// Each of the four boxes steps down once, giving four modified() signals.
	QCOMPARE(modified.count(), 4);
}

void TestSettingsGoogle::defaultButtonDropsUnappliedEdits()
{
	QVERIFY(openPage());
	// This edit is never applied, so the default button should simply drop it.
	spinBox("spbSatelliteVersion")->setValue(9);
	QSignalSpy modified(FPage, SIGNAL(modified()));
	FPage->findChild<QPushButton *>(QStringLiteral("pbDefault"))->click();
	QCOMPARE(spinBox("spbSatelliteVersion")->value(), 163);
	// The box going back to 163 emits no modified().
	QCOMPARE(modified.count(), 0);
	qobject_cast<IOptionsWidget *>(FPage)->apply();
	// Applying after the default button stores 163, not the dropped 9.
	QCOMPARE(Options::node(QLatin1String(KeySatellite)).value().toInt(), 163);
}

void TestSettingsGoogle::languageChange()
{
	QVERIFY(openPage());
	ContextTranslator translator;
	QCoreApplication::installTranslator(&translator);
	// Delivers the LanguageChange event at once, so the page's texts are read after it has
	// retranslated.
	QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
	const QString title = FPage->windowTitle();
	const QString button = FPage->findChild<QPushButton *>(QStringLiteral("pbDefault"))->text();
	const QString roads = FPage->findChild<QLabel *>(QStringLiteral("lblTerrainVersionRoads"))->text();
	const QString satellite = FPage->findChild<QLabel *>(QStringLiteral("lblSatelliteVersion"))->text();
	QCoreApplication::removeTranslator(&translator);
	// Removing the translator and delivering the event again brings the English texts back, which
	// the last two checks confirm.
	QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);

	QCOMPARE(title, QStringLiteral("SettingsGoogle|Google options"));
	QCOMPARE(button, QStringLiteral("SettingsGoogle|Default"));
	QCOMPARE(roads, QStringLiteral("SettingsGoogle|Roads"));
	QCOMPARE(satellite, QStringLiteral("SettingsGoogle|Satellite photo version"));
	QCOMPARE(FPage->windowTitle(), QStringLiteral("Google options"));
	QCOMPARE(FPage->findChild<QLabel *>(QStringLiteral("lblTerrainVersion"))->text(), QStringLiteral("Terrain version"));
}

QTEST_MAIN(TestSettingsGoogle)

#include "tst_settingsgoogle.moc"
