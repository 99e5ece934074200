// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLocale>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUrl>
#include <QtTest>
#include <imapsource.h>
#include <ioptionsmanager.h>
#include <ipluginmanager.h>
#include <options.h>
#include <testlib.h>

namespace {

// These are the option paths the plug-in reads its four version numbers from. The tests write them
// through Options::node() and expect the next URL to show them.
const char *const KeySatellite = "map.source.google.version.satellite";
const char *const KeyMap = "map.source.google.version.map";
const char *const KeyTerrain = "map.source.google.version.terrain.t";
const char *const KeyRoads = "map.source.google.version.terrain.r";

// A plug-in of the host that is not the options manager.
class OtherPlugin : public QObject, public IPlugin
{
	Q_OBJECT
	Q_INTERFACES(IPlugin)
public:
	// Every step reports success, so the plug-in under test can only reject this object because it
	// is not an IOptionsManager.
	QObject *instance() override { return this; }
	QUuid pluginUuid() const override { return QUuid(); }
	void pluginInfo(IPluginInfo *) override {}
	bool initConnections(IPluginManager *, int &) override { return true; }
	bool initObjects() override { return true; }
	bool initSettings() override { return true; }
	bool startPlugin() override { return true; }
};

// A plug-in whose instance is already gone.
class VanishedPlugin : public OtherPlugin
{
	Q_OBJECT
public:
	// A null instance stands for a plug-in that is listed but no longer exists. The initSettings()
	// rows expect no options page in that case.
	QObject *instance() override { return nullptr; }
};

// Records what the plug-in under test registers, in call order, so the test can inspect it without
// any dialog.
class FakeOptionsManager : public OtherPlugin, public IOptionsManager
{
	Q_OBJECT
	Q_INTERFACES(IOptionsManager)
public:
	QObject *instance() override { return this; }
	void insertOptionsDialogNode(const IOptionsDialogNode &ANode) override { nodes.append(ANode); }
	void insertOptionsHolder(IOptionsHolder *AHolder) override { holders.append(AHolder); }
	QList<IOptionsDialogNode> nodes;
	QList<IOptionsHolder *> holders;
};

class FakePluginManager : public QObject, public IPluginManager
{
	Q_OBJECT
	Q_INTERFACES(IPluginManager)
public:
	QObject *instance() override { return this; }
	// Answers from the listed map. An interface with no entry gets an empty list through value().
	QList<IPlugin *> pluginInterface(const QString &AInterface) const override
	{
		// asked is mutable because this method is const. It lets initSettings() check that exactly
		// one interface was queried.
		asked.append(AInterface);
		return listed.value(AInterface);
	}
	QMap<QString, QList<IPlugin *>> listed;
	mutable QStringList asked;
};

// Marks every text with the context it was translated in.
class ContextTranslator : public QTranslator
{
public:
	// Reports itself as non-empty even though no file is loaded, so it is treated as a translator
	// that holds texts.
	bool isEmpty() const override { return false; }
	QString translate(const char *AContext, const char *ASource, const char *, int) const override
	{
		// For example, context "MapSourceGoogle" with source "Map" gives "MapSourceGoogle|Map". A
		// text that shows without the prefix never went through translation.
		return QStringLiteral("%1|%2").arg(QLatin1String(AContext), QString::fromUtf8(ASource));
	}
};

// One query as the map would make it, split into what the service sees.
struct TileUrl
{
	QString scheme;
	QString host;
	// QUrl gives -1 when the URL names no port.
	int port;
	QString path;
	QString query;
};

TileUrl splitUrl(const QString &AUrl)
{
	// Strict mode does not repair malformed input, so a bad URL fails the comparisons instead of
	// being quietly fixed.
	const QUrl url(AUrl, QUrl::StrictMode);
	return TileUrl{ url.scheme(), url.host(), url.port(), url.path(), url.query() };
}

}

using StoredOptions = QList<QPair<QString, QVariant>>;
// Lets a QTest data column carry option path/value pairs, which the test writes before it queries.
Q_DECLARE_METATYPE(StoredOptions)

class TestMapSourceGoogle : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void init();
	void cleanup();
	void identity();
	void modeLists();
	void zoomRange_data();
	void zoomRange();
	void tileUrl_data();
	void tileUrl();
	void versionsAreReadOnEveryQuery();
	void changesShowInTheNextUrl_data();
	void changesShowInTheNextUrl();
	void serverRotation_data();
	void serverRotation();
	void initSettings_data();
	void initSettings();
	void optionsWidgets_data();
	void optionsWidgets();
	void textsAreTranslated();
private:
	// Holds the options.xml used by this run. It is removed when the test object is destroyed.
	QTemporaryDir FDir;
	QObject *FRoot = nullptr;
	IMapSource *FSource = nullptr;
	// Lists no plug-ins, so initConnections() in init() finds no options manager and registers no
	// page.
	FakePluginManager FManager;
};

void TestMapSourceGoogle::initTestCase()
{
	// Test mode moves standard paths away from the user's own folders.
	QStandardPaths::setTestModeEnabled(true);
	QVERIFY(FDir.isValid());
	// The temporary directory is new, so the file must be missing. The options tree then starts
	// empty and is saved there.
	QCOMPARE(Options::openFile(FDir.filePath(QStringLiteral("options.xml"))), Options::Missing);
}

// A fresh root object for every test, set up as the host does it, on an
// options tree without stored versions and an English locale.
void TestMapSourceGoogle::init()
{
	// Dropping the whole subtree removes versions a previous test stored, so each test starts from
	// the default values.
	Options::node(QStringLiteral("map.source.google")).removeNode();
	// English is the default locale unless a row sets another, so queries carry "hl=en".
	QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
	FRoot = TestLib::loadPlugin(QStringLiteral("map-source-google"));
	QVERIFY(FRoot);
	FSource = qobject_cast<IMapSource *>(FRoot);
	QVERIFY(FSource);
	// initConnections() takes the order by reference. initSettings() checks that it comes back
	// unchanged.
	int initOrder = 100;
	QVERIFY(qobject_cast<IPlugin *>(FRoot)->initConnections(&FManager, initOrder));
	QVERIFY(qobject_cast<IPlugin *>(FRoot)->initSettings());
}

void TestMapSourceGoogle::cleanup()
{
	// FSource points into the same object, so it is cleared along with FRoot.
	delete FRoot;
	FRoot = nullptr;
	FSource = nullptr;
}

void TestMapSourceGoogle::identity()
{
	QCOMPARE(FSource->getSourceName(), QStringLiteral("google"));
	QCOMPARE(FSource->getFriendlyName(), QStringLiteral("Google"));
	QCOMPARE(FSource->getIconId(), QStringLiteral("google"));
	QCOMPARE(FSource->getShiftX(), qint64(0));
	QCOMPARE(FSource->getShiftY(), qint64(0));
}

void TestMapSourceGoogle::modeLists()
{
	QCOMPARE(FSource->getModeNames(), (QList<QString>{ "Map", "Hybrid", "Satellite", "Landscape" }));
	// The type list follows the same order as the mode names above.
	QCOMPARE(FSource->getModeTypes(), (QList<int>{ Map, Hybrid, Satellite, Terrain }));
	QCOMPARE(FSource->getModeIcons(), (QList<int>{ 3, 1, 0, 6 }));
}

void TestMapSourceGoogle::zoomRange_data()
{
	QTest::addColumn<int>("mode");
	QTest::addColumn<int>("zoomMax");
	QTest::newRow("map") << 0 << 22;
	QTest::newRow("hybrid") << 1 << 22;
	QTest::newRow("satellite") << 2 << 22;
	// Only mode 3 stops at zoom 15. Every other index, including ones outside the mode list, gets
	// 22. The minimum zoom and the Mercator type are 0 for all modes.
	QTest::newRow("landscape") << 3 << 15;
	QTest::newRow("one past the last mode") << 4 << 22;
	QTest::newRow("negative") << -1 << 22;
	// getZoomMax() takes an int, so the extreme values reach it without being narrowed.
	QTest::newRow("largest int") << INT_MAX << 22;
	QTest::newRow("smallest int") << INT_MIN << 22;
}

void TestMapSourceGoogle::zoomRange()
{
	QFETCH(int, mode);
	QFETCH(int, zoomMax);
	QCOMPARE(FSource->getZoomMin(mode), 0);
	QCOMPARE(FSource->getZoomMax(mode), zoomMax);
	QCOMPARE(FSource->getMercatorType(mode), 0);
}

void TestMapSourceGoogle::tileUrl_data()
{
	QTest::addColumn<QString>("locale");
	QTest::addColumn<StoredOptions>("options");
	QTest::addColumn<int>("mode");
	QTest::addColumn<QString>("path");
	QTest::addColumn<QString>("query");
	const StoredOptions defaults;
	// The map version is padded on the right with zeros to nine characters: the default 169
	// becomes 169000000.
	QTest::newRow("map, English, defaults") << "en_US" << defaults << 0
		<< "/vt" << "lyrs=m@169000000&hl=en&x=4&y=2&z=3";
	QTest::newRow("hybrid, map version 5") << "en_US" << StoredOptions{ { KeyMap, 5 } } << 1
		<< "/vt" << "lyrs=h@500000000&hl=en&x=4&y=2&z=3";
	// A version that already has nine or more digits is left as it is.
	QTest::newRow("nine-digit map version gets no zeros") << "en_US" << StoredOptions{ { KeyMap, 123456789 } } << 0
		<< "/vt" << "lyrs=m@123456789&hl=en&x=4&y=2&z=3";
	QTest::newRow("ten-digit map version kept whole") << "en_US" << StoredOptions{ { KeyMap, 1234567890 } } << 1
		<< "/vt" << "lyrs=h@1234567890&hl=en&x=4&y=2&z=3";
	// The sign counts as one of the nine characters: -5 becomes "-50000000".
	QTest::newRow("negative map version keeps its sign") << "en_US" << StoredOptions{ { KeyMap, -5 } } << 0
		<< "/vt" << "lyrs=m@-50000000&hl=en&x=4&y=2&z=3";
	// Text that is not a number reads as 0, which pads out to nine zeros.
	QTest::newRow("map version text reads as 0") << "en_US" << StoredOptions{ { KeyMap, "v169" } } << 0
		<< "/vt" << "lyrs=m@000000000&hl=en&x=4&y=2&z=3";
	QTest::newRow("map version as digits text") << "en_US" << StoredOptions{ { KeyMap, "42" } } << 0
		<< "/vt" << "lyrs=m@420000000&hl=en&x=4&y=2&z=3";
	// Landscape takes the terrain version unpadded (t@130) and the roads version padded (206
	// becomes r@206000000).
	QTest::newRow("landscape, defaults") << "en_US" << defaults << 3
		<< "/vt" << "lyrs=t@130,r@206000000&hl=en&x=4&y=2&z=3";
	QTest::newRow("landscape, own versions") << "en_US" << StoredOptions{ { KeyTerrain, 7 }, { KeyRoads, 12 } } << 3
		<< "/vt" << "lyrs=t@7,r@120000000&hl=en&x=4&y=2&z=3";
	QTest::newRow("landscape ignores the map version") << "en_US" << StoredOptions{ { KeyMap, 5 } } << 3
		<< "/vt" << "lyrs=t@130,r@206000000&hl=en&x=4&y=2&z=3";
	// Satellite uses the path /kh with "v=" and sends no "hl", so the German locale leaves no
	// trace. Its version is never padded.
	QTest::newRow("satellite, defaults, no language") << "de_DE" << defaults << 2
		<< "/kh" << "v=163&x=4&y=2&z=3";
	QTest::newRow("satellite version 0") << "en_US" << StoredOptions{ { KeySatellite, 0 } } << 2
		<< "/kh" << "v=0&x=4&y=2&z=3";
	QTest::newRow("satellite version negative, no zeros") << "en_US" << StoredOptions{ { KeySatellite, -3 } } << 2
		<< "/kh" << "v=-3&x=4&y=2&z=3";
	QTest::newRow("satellite version text reads as 0") << "en_US" << StoredOptions{ { KeySatellite, "x12" } } << 2
		<< "/kh" << "v=0&x=4&y=2&z=3";
	QTest::newRow("German locale") << "de_DE" << defaults << 0 << "/vt" << "lyrs=m@169000000&hl=de&x=4&y=2&z=3";
	QTest::newRow("Chinese locale, hybrid") << "zh_CN" << defaults << 1 << "/vt" << "lyrs=h@169000000&hl=zh&x=4&y=2&z=3";
	QTest::newRow("Swiss German locale, landscape") << "de_CH" << defaults << 3
		<< "/vt" << "lyrs=t@130,r@206000000&hl=de&x=4&y=2&z=3";
	// The language is the part of the locale name before the underscore ("de_CH" gives "de"). The
	// C locale's name has no underscore, so "C" is sent as is.
	QTest::newRow("C locale: its one-letter name") << "C" << defaults << 0 << "/vt" << "lyrs=m@169000000&hl=C&x=4&y=2&z=3";
}

void TestMapSourceGoogle::tileUrl()
{
	QFETCH(QString, locale);
	QFETCH(StoredOptions, options);
	QFETCH(int, mode);
	QFETCH(QString, path);
	QFETCH(QString, query);
	// The locale is set right before the query, so the row only passes if the language is read
	// when the query is made.
	QLocale::setDefault(QLocale(locale));
	for (const auto &option : options)
		Options::node(option.first).setValue(option.second);

	// MapCoordinates(4, 2, 3) shows up as "x=4&y=2&z=3".
	const TileUrl url = splitUrl(FSource->getQuery(MapCoordinates(4, 2, 3), static_cast<signed char>(mode)));
	QCOMPARE(url.scheme, QStringLiteral("http"));
	QCOMPARE(url.port, -1);
	// Each object's first query goes to a server whose first host label ends in '1', as
	// serverRotation() shows.
	QVERIFY2(url.host.section(QLatin1Char('.'), 0, 0).endsWith(QLatin1Char('1')), qPrintable(url.host));
	QCOMPARE(url.path, path);
	QCOMPARE(url.query, query);
}

// A change in the options tree shows in the very next tile URL.
void TestMapSourceGoogle::versionsAreReadOnEveryQuery()
{
	const MapCoordinates tile(0, 0, 1);
	QVERIFY(FSource->getQuery(tile, 0).contains(QLatin1String("lyrs=m@169000000&")));
	Options::node(QLatin1String(KeyMap)).setValue(170);
	QVERIFY(FSource->getQuery(tile, 0).contains(QLatin1String("lyrs=m@170000000&")));
	Options::node(QLatin1String(KeySatellite)).setValue(900);
	QVERIFY(FSource->getQuery(tile, 2).contains(QLatin1String("v=900&")));
	// Removing the stored versions brings back the defaults that initSettings() registered: 169
	// for the map and 163 for satellite.
	Options::node(QStringLiteral("map.source.google")).removeNode(QStringLiteral("version"));
	QVERIFY(FSource->getQuery(tile, 0).contains(QLatin1String("lyrs=m@169000000&")));
	QVERIFY(FSource->getQuery(tile, 2).contains(QLatin1String("v=163&")));
}

// One object queried before and after a change of the language or of the
// options tree, as a long-running host queries it.
void TestMapSourceGoogle::changesShowInTheNextUrl_data()
{
	QTest::addColumn<QString>("change");
	QTest::addColumn<QString>("map");
	QTest::addColumn<QString>("satellite");
	QTest::newRow("default locale German") << "locale de_DE" << "lyrs=m@169000000&hl=de&x=4&y=2&z=3" << "v=163&x=4&y=2&z=3";
	QTest::newRow("default locale C") << "locale C" << "lyrs=m@169000000&hl=C&x=4&y=2&z=3" << "v=163&x=4&y=2&z=3";
	QTest::newRow("versions set") << "versions set" << "lyrs=m@170000000&hl=en&x=4&y=2&z=3" << "v=900&x=4&y=2&z=3";
	// Closing the file drops the stored versions, so the queries fall back to the defaults.
	QTest::newRow("options file closed: stored versions gone") << "file closed"
		<< "lyrs=m@169000000&hl=en&x=4&y=2&z=3" << "v=163&x=4&y=2&z=3";
	QTest::newRow("options file opened again: stored versions back") << "file opened"
		<< "lyrs=m@170000000&hl=en&x=4&y=2&z=3" << "v=900&x=4&y=2&z=3";
}

void TestMapSourceGoogle::changesShowInTheNextUrl()
{
	QFETCH(QString, change);
	QFETCH(QString, map);
	QFETCH(QString, satellite);
	// The file name is kept so that the file can be opened again after the "file closed" and "file
	// opened" rows.
	const QString fileName = Options::fileName();
	auto setVersions = []() {
		Options::node(QLatin1String(KeyMap)).setValue(170);
		Options::node(QLatin1String(KeySatellite)).setValue(900);
	};
	if (change == QLatin1String("file closed"))
		setVersions();
	// The versions are written first and the file is then closed, so the first query sees the
	// defaults. The versions are expected back only once the file is reopened.
	if (change == QLatin1String("file opened"))
	{
		setVersions();
		Options::closeFile();
	}
	// The object is queried once before the change, as a long-running host would. The check
	// confirms the language is still English, so any later difference comes from the change
	// itself.
	const QString before = splitUrl(FSource->getQuery(MapCoordinates(4, 2, 3), 1)).query;
	QVERIFY2(before.contains(QLatin1String("&hl=en&")), qPrintable(before));

	if (change.startsWith(QLatin1String("locale ")))
		QLocale::setDefault(QLocale(change.mid(7)));
	else if (change == QLatin1String("versions set"))
		setVersions();
	else if (change == QLatin1String("file closed"))
		Options::closeFile();
	else if (change == QLatin1String("file opened"))
		QCOMPARE(Options::openFile(fileName), Options::Loaded);
	const QString mapQuery = splitUrl(FSource->getQuery(MapCoordinates(4, 2, 3), 0)).query;
	const QString satelliteQuery = splitUrl(FSource->getQuery(MapCoordinates(4, 2, 3), 2)).query;
	// The file is reopened before the comparisons because a failing QCOMPARE returns at once. That
	// would leave later tests without an options file.
	if (!Options::isOpened())
		Options::openFile(fileName);
	QCOMPARE(mapQuery, map);
	QCOMPARE(satelliteQuery, satellite);
}

void TestMapSourceGoogle::serverRotation_data()
{
	QTest::addColumn<QList<int>>("modes");
	QTest::addColumn<QStringList>("servers");
	// The server digit runs 1, 2, 3, 0 and then wraps back to 1.
	QTest::newRow("mode 0 runs 1, 2, 3, 0") << QList<int>{ 0, 0, 0, 0, 0, 0 } << QStringList{ "1", "2", "3", "0", "1", "2" };
	// One counter is shared by all modes; a mode change does not restart it.
	QTest::newRow("modes mixed share the digit") << QList<int>{ 0, 2, 3, 1, 2 } << QStringList{ "1", "2", "3", "0", "1" };
	// An invalid mode returns a null URL but still advances the digit, so the third query lands on
	// 3, not 2.
	QTest::newRow("mode 4 moves the digit on") << QList<int>{ 2, 4, 2 } << QStringList{ "1", "null", "3" };
	// Three invalid queries use up 1, 2 and 3, so the first valid query gets 0.
	QTest::newRow("mode -1 moves the digit on") << QList<int>{ -1, -1, -1, 0 } << QStringList{ "null", "null", "null", "0" };
}

void TestMapSourceGoogle::serverRotation()
{
	QFETCH(QList<int>, modes);
	QFETCH(QStringList, servers);
	QStringList shown;
	for (int mode : modes)
	{
		const QString url = FSource->getQuery(MapCoordinates(1, 1, 1), static_cast<signed char>(mode));
		// Shows the last character of the first host label, or "null" when there is no URL.
		shown.append(url.isNull() ? QStringLiteral("null") : QUrl(url).host().section(QLatin1Char('.'), 0, 0).right(1));
	}
	QCOMPARE(shown, servers);
}

void TestMapSourceGoogle::initSettings_data()
{
	QTest::addColumn<QString>("listed");
	QTest::addColumn<bool>("pageRegistered");
	QTest::newRow("no options manager listed") << "" << false;
	// Only the first plug-in listed for the interface is looked at. The options manager in second
	// place gets no page.
	QTest::newRow("listed plug-in is not an options manager") << "other" << false;
	QTest::newRow("listed plug-in has no instance") << "vanished" << false;
	QTest::newRow("options manager") << "options" << true;
}

void TestMapSourceGoogle::initSettings()
{
	QFETCH(QString, listed);
	QFETCH(bool, pageRegistered);
	OtherPlugin other;
	VanishedPlugin vanished;
	FakeOptionsManager optionsManager;
	FakePluginManager manager;
	if (listed == QLatin1String("other"))
		manager.listed.insert(QStringLiteral("IOptionsManager"), { &other, &optionsManager });
	else if (listed == QLatin1String("vanished"))
		manager.listed.insert(QStringLiteral("IOptionsManager"), { &vanished });
	else if (listed == QLatin1String("options"))
		manager.listed.insert(QStringLiteral("IOptionsManager"), { &optionsManager });
	// The four defaults are blanked, so the checks below only pass if initSettings() sets them
	// again.
	for (const char *key : { KeySatellite, KeyMap, KeyTerrain, KeyRoads })
		Options::setDefaultValue(QLatin1String(key), QVariant());

	// This test needs its own plug-in manager, so the root from init() is replaced with a fresh
	// one that has not yet been connected.
	delete FRoot;
	FRoot = TestLib::loadPlugin(QStringLiteral("map-source-google"));
	IPlugin *plugin = qobject_cast<IPlugin *>(FRoot);
	FSource = qobject_cast<IMapSource *>(FRoot);
	QVERIFY(plugin);
	QVERIFY(FSource);
	int initOrder = 123;
	QVERIFY(plugin->initConnections(&manager, initOrder));
	QCOMPARE(initOrder, 123);
	// The plug-in asks for IOptionsManager and nothing else.
	QCOMPARE(manager.asked, QStringList{ "IOptionsManager" });
	// initConnections() registers nothing; the page only appears in initSettings().
	QVERIFY(optionsManager.nodes.isEmpty());
	QVERIFY(plugin->initSettings());

	QCOMPARE(Options::defaultValue(QLatin1String(KeySatellite)), QVariant(163));
	QCOMPARE(Options::defaultValue(QLatin1String(KeyMap)), QVariant(169));
	QCOMPARE(Options::defaultValue(QLatin1String(KeyTerrain)), QVariant(130));
	QCOMPARE(Options::defaultValue(QLatin1String(KeyRoads)), QVariant(206));
	// With nothing stored, the node reads the registered default.
	QCOMPARE(Options::node(QLatin1String(KeyRoads)).value().toInt(), 206);
	if (pageRegistered)
	{
		QCOMPARE(optionsManager.nodes.size(), 1);
		const IOptionsDialogNode node = optionsManager.nodes.first();
		// The page node and the plug-in root as options holder are each registered once.
		QCOMPARE(node.order, 951);
		QCOMPARE(node.nodeId, QStringLiteral("Map.Google"));
		QCOMPARE(node.caption, QStringLiteral("Google"));
		QCOMPARE(node.iconkey, QStringLiteral("google"));
		QCOMPARE(optionsManager.holders, QList<IOptionsHolder *>{ qobject_cast<IOptionsHolder *>(FRoot) });
	}
	else
	{
		QVERIFY(optionsManager.nodes.isEmpty());
		QVERIFY(optionsManager.holders.isEmpty());
	}
	// Queries go on working with the default map version whether or not a page was registered.
	QVERIFY(FSource->getQuery(MapCoordinates(0, 0, 0), 0).contains(QLatin1String("m@169000000")));
}

void TestMapSourceGoogle::optionsWidgets_data()
{
	QTest::addColumn<QString>("nodeId");
	QTest::addColumn<bool>("hasPage");
	QTest::newRow("own node") << "Map.Google" << true;
	QTest::newRow("Yandex node") << "Map.Yandex" << false;
	// The node id must match exactly: case, trailing blanks and child ids all give no page.
	QTest::newRow("own node in lower case") << "map.google" << false;
	QTest::newRow("own node with a trailing blank") << "Map.Google " << false;
	QTest::newRow("API key node below it") << "Map.Google.ApiKey" << false;
	QTest::newRow("empty node id") << "" << false;
}

void TestMapSourceGoogle::optionsWidgets()
{
	QFETCH(QString, nodeId);
	QFETCH(bool, hasPage);
	IOptionsHolder *holder = qobject_cast<IOptionsHolder *>(FRoot);
	QVERIFY(holder);
	QWidget parent;
	const QMultiMap<int, IOptionsWidget *> pages = holder->optionsWidgets(nodeId, &parent);
	if (!hasPage)
	{
		QVERIFY(pages.isEmpty());
		// The parent has no children, so no page widget was built and then thrown away.
		QVERIFY(parent.children().isEmpty());
		return;
	}
	QCOMPARE(pages.size(), 1);
	// The page sits under key 500 in the returned map.
	QCOMPARE(pages.firstKey(), 500);
	QWidget *page = pages.first()->instance();
	QVERIFY(page);
	QCOMPARE(page->parentWidget(), &parent);
	QCOMPARE(page->metaObject()->className(), "SettingsGoogle");
	// The returned widget and the map entry are the same object.
	QCOMPARE(qobject_cast<IOptionsWidget *>(page), pages.first());
	// Every call builds a page of its own; the host owns them all.
	const QMultiMap<int, IOptionsWidget *> again = holder->optionsWidgets(nodeId, &parent);
	QCOMPARE(again.size(), 1);
	QVERIFY(again.first() != pages.first());
}

// Texts shown to the user are translated in the context of the root class;
// keys, ids and URLs never are.
void TestMapSourceGoogle::textsAreTranslated()
{
	FakeOptionsManager optionsManager;
	FakePluginManager manager;
	// An options manager is listed so that initSettings() registers a node, and its caption can be
	// checked under the translator.
	manager.listed.insert(QStringLiteral("IOptionsManager"), { &optionsManager });
	ContextTranslator translator;
	QCoreApplication::installTranslator(&translator);
	IPlugin *plugin = qobject_cast<IPlugin *>(FRoot);
	int initOrder = 100;
	plugin->initConnections(&manager, initOrder);
	plugin->initSettings();
	IPluginInfo info;
	plugin->pluginInfo(&info);
	const QList<QString> names = FSource->getModeNames();
	const QString friendly = FSource->getFriendlyName();
	const QString url = FSource->getQuery(MapCoordinates(4, 2, 3), 0);
	// All texts are gathered while the translator is installed, and it is removed before any
	// comparison runs.
	QCoreApplication::removeTranslator(&translator);

	QCOMPARE(names, (QList<QString>{ "MapSourceGoogle|Map", "MapSourceGoogle|Hybrid", "MapSourceGoogle|Satellite",
	                                 "MapSourceGoogle|Landscape" }));
	QCOMPARE(friendly, QStringLiteral("MapSourceGoogle|Google"));
	QCOMPARE(info.name, QStringLiteral("MapSourceGoogle|Google map source"));
	QCOMPARE(info.description, QStringLiteral("MapSourceGoogle|Allows Map plugin to use Google as map source"));
	QCOMPARE(optionsManager.nodes.size(), 1);
	QCOMPARE(optionsManager.nodes.first().caption, QStringLiteral("MapSourceGoogle|Google"));
	QCOMPARE(optionsManager.nodes.first().nodeId, QStringLiteral("Map.Google"));
	// Node ids, icon keys, source names and URLs are compared untranslated.
	QCOMPARE(optionsManager.nodes.first().iconkey, QStringLiteral("google"));
	QCOMPARE(FSource->getSourceName(), QStringLiteral("google"));
	QCOMPARE(FSource->getIconId(), QStringLiteral("google"));
	// The query keeps "hl=en", so the translator does not affect the language sent in the URL.
	QCOMPARE(splitUrl(url).query, QStringLiteral("lyrs=m@169000000&hl=en&x=4&y=2&z=3"));
}

QTEST_MAIN(TestMapSourceGoogle)

#include "tst_mapsourcegoogle.moc"
