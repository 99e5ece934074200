// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>
#include <ioptionsmanager.h>
#include <ipluginmanager.h>
#include <options.h>
#include "../mapsourcetest.h"

using MapSourceTest::tile;

// Option paths that hold the two versions; the tests write them directly to change what the next
// URL carries.
static const char *const KeySatellite = "map.source.yandex.version.satellite";
static const char *const KeyScheme = "map.source.yandex.version.scheme";

// Checks the "map-source-yandex" plugin against a temporary options file. It covers addresses per
// mode, the language form, server rotation, the versions read from options at each call, zoom
// ranges, and which options node gets a page.
class TestMapSourceYandex : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void init();
	void cleanup();
	void tileUrl_data();
	void tileUrl();
	void shortLocaleName();
	void serverRotation();
	void versionsAreReadOnEveryCall();
	void changesShowInTheNextUrl_data();
	void changesShowInTheNextUrl();
	void versionHoldingPlaceholders_data();
	void versionHoldingPlaceholders();
	void zoomRanges_data();
	void zoomRanges();
	void optionsWidgetsOnlyForItsNode();
private:
	// The directory lives as long as the test object, so the options file stays valid for the
	// whole run.
	QTemporaryDir FDir;
	QObject *FRoot = nullptr;
	IMapSource *FSource = nullptr;
};

void TestMapSourceYandex::initTestCase()
{
	QStandardPaths::setTestModeEnabled(true);
	QVERIFY(FDir.isValid());
	// The temporary directory is new, so the file is expected to be Missing. The options tree
	// still works in memory and can later be closed and reopened under the same name.
	QCOMPARE(Options::openFile(FDir.filePath(QStringLiteral("options.xml"))), Options::Missing);
	// The expected URLs carry ru-RU or ru_RU. Tests that change the locale set ru_RU back before
	// comparing.
	QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
}

void TestMapSourceYandex::init()
{
	// Removing the plugin's subtree before each load means every test starts from the default
	// versions, 2.33.0 for the scheme and 3.203.0 for satellite, as the expected URLs show.
	Options::node(QStringLiteral("map.source.yandex")).removeNode();
	FSource = MapSourceTest::load("map-source-yandex", FRoot);
	QVERIFY(FSource);
	// initSettings() runs after loading and before any query, in every test.
	QVERIFY(qobject_cast<IPlugin *>(FRoot)->initSettings());
}

void TestMapSourceYandex::cleanup()
{
	delete FRoot;
	FRoot = nullptr;
}

void TestMapSourceYandex::tileUrl_data()
{
	QTest::addColumn<int>("mode");
	QTest::addColumn<QString>("url");
	// Every row runs on a freshly loaded source, so the first call always uses server 02. Map and
	// hybrid send the locale with a hyphen (ru-RU); the people's map and satellite keep the
	// underscore (ru_RU).
	QTest::newRow("map") << 0 << "http://vec02.maps.yandex.net/tiles?l=map&v=2.33.0&x=617&y=320&z=10&lang=ru-RU";
	QTest::newRow("people's map keeps the underscore") << 1 << "http://02.pvec.maps.yandex.net/?l=pmap&x=617&y=320&z=10&lang=ru_RU";
	QTest::newRow("hybrid") << 2 << "http://vec02.maps.yandex.net/tiles?l=skl&v=2.33.0&x=617&y=320&z=10&lang=ru-RU";
	QTest::newRow("satellite keeps the underscore") << 3 << "http://sat02.maps.yandex.net/tiles?l=sat&v=3.203.0&x=617&y=320&z=10&lang=ru_RU";
	QTest::newRow("mode 4") << 4 << QString();
	QTest::newRow("mode -1") << -1 << QString();
}

void TestMapSourceYandex::tileUrl()
{
	QFETCH(int, mode);
	QFETCH(QString, url);
	const QString result = FSource->getQuery(tile(10, 617, 320), static_cast<signed char>(mode));
	QCOMPARE(result, url);
	QCOMPARE(result.isNull(), url.isNull());
}

void TestMapSourceYandex::shortLocaleName()
{
	// With the C locale, map and hybrid end in "&lang=C -" and satellite ends in "&lang=C". The
	// locale is set back before the checks because a failing QVERIFY2 returns at once.
	QLocale::setDefault(QLocale::c());
	const QString map = FSource->getQuery(tile(1, 0, 0), 0);
	const QString hybrid = FSource->getQuery(tile(1, 0, 0), 2);
	const QString satellite = FSource->getQuery(tile(1, 0, 0), 3);
	QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
	QVERIFY2(map.endsWith(QLatin1String("&lang=C -")), qPrintable(map));
	QVERIFY2(hybrid.endsWith(QLatin1String("&lang=C -")), qPrintable(hybrid));
	QVERIFY2(satellite.endsWith(QLatin1String("&lang=C")), qPrintable(satellite));
}

void TestMapSourceYandex::serverRotation()
{
	QStringList servers;
	for (int mode : { 0, 1, 2, 3, 7, 0 })
	{
		const QString url = FSource->getQuery(tile(1, 0, 0), static_cast<signed char>(mode));
		// The server number is the last character of the host's first label: "vec02" and "02" both
		// give 2.
		servers.append(url.isNull() ? QStringLiteral("null") : QUrl(url).host().section(QLatin1Char('.'), 0, 0).right(1));
	}
	// Servers cycle 2, 3, 1 and every call advances the cycle. The null call for mode 7 uses up a
	// 3, so the last mode-0 call gets 1.
	QCOMPARE(servers.join(QLatin1Char(' ')), QStringLiteral("2 3 1 2 null 1"));
}

// The versions are read from the tree on each call. An empty satellite version is sent as "v="
// rather than replaced by the default. Removing the "version" child brings both defaults back.
void TestMapSourceYandex::versionsAreReadOnEveryCall()
{
	Options::node(QLatin1String(KeyScheme)).setValue(QStringLiteral("9.9.9"));
	Options::node(QLatin1String(KeySatellite)).setValue(QString());
	QVERIFY(FSource->getQuery(tile(1, 0, 0), 0).contains(QLatin1String("&v=9.9.9&")));
	QVERIFY(FSource->getQuery(tile(1, 0, 0), 3).contains(QLatin1String("l=sat&v=&x=")));
	Options::node(QStringLiteral("map.source.yandex")).removeNode(QStringLiteral("version"));
	QVERIFY(FSource->getQuery(tile(1, 0, 0), 0).contains(QLatin1String("&v=2.33.0&")));
	QVERIFY(FSource->getQuery(tile(1, 0, 0), 3).contains(QLatin1String("&v=3.203.0&")));
}

// One object queried before and after a change of the language or of the
// options tree, as a long-running host queries it.
void TestMapSourceYandex::changesShowInTheNextUrl_data()
{
	QTest::addColumn<QString>("change");
	QTest::addColumn<QString>("map");
	QTest::addColumn<QString>("satellite");
	QTest::newRow("default locale German") << "locale de_DE"
		<< "http://vec03.maps.yandex.net/tiles?l=map&v=2.33.0&x=617&y=320&z=10&lang=de-DE"
		<< "http://sat01.maps.yandex.net/tiles?l=sat&v=3.203.0&x=617&y=320&z=10&lang=de_DE";
	QTest::newRow("default locale C") << "locale C"
		<< "http://vec03.maps.yandex.net/tiles?l=map&v=2.33.0&x=617&y=320&z=10&lang=C -"
		<< "http://sat01.maps.yandex.net/tiles?l=sat&v=3.203.0&x=617&y=320&z=10&lang=C";
	QTest::newRow("versions set") << "versions set"
		<< "http://vec03.maps.yandex.net/tiles?l=map&v=9.9.9&x=617&y=320&z=10&lang=ru-RU"
		<< "http://sat01.maps.yandex.net/tiles?l=sat&v=&x=617&y=320&z=10&lang=ru_RU";
	// Versions are stored, then the file is closed between the two queries; the URLs after closing
	// carry the defaults again.
	QTest::newRow("options file closed: stored versions gone") << "file closed"
		<< "http://vec03.maps.yandex.net/tiles?l=map&v=2.33.0&x=617&y=320&z=10&lang=ru-RU"
		<< "http://sat01.maps.yandex.net/tiles?l=sat&v=3.203.0&x=617&y=320&z=10&lang=ru_RU";
	// Versions are stored and the file is closed before the first query; reopening it as the
	// change brings the stored versions back.
	QTest::newRow("options file opened again: stored versions back") << "file opened"
		<< "http://vec03.maps.yandex.net/tiles?l=map&v=9.9.9&x=617&y=320&z=10&lang=ru-RU"
		<< "http://sat01.maps.yandex.net/tiles?l=sat&v=&x=617&y=320&z=10&lang=ru_RU";
}

void TestMapSourceYandex::changesShowInTheNextUrl()
{
	QFETCH(QString, change);
	QFETCH(QString, map);
	QFETCH(QString, satellite);
	// The name is taken first so the file can be reopened after Options::closeFile().
	const QString fileName = Options::fileName();
	auto setVersions = []() {
		Options::node(QLatin1String(KeyScheme)).setValue(QStringLiteral("9.9.9"));
		Options::node(QLatin1String(KeySatellite)).setValue(QString());
	};
	if (change == QLatin1String("file closed"))
		setVersions();
	if (change == QLatin1String("file opened"))
	{
		setVersions();
		Options::closeFile();
	}
	// This first query uses mode 1 and server 02, so the map query after the change gets 03 and
	// satellite gets 01, as in every expected row. Its ru_RU ending shows the starting language.
	const QString before = FSource->getQuery(tile(10, 617, 320), 1);
	QVERIFY2(before.endsWith(QLatin1String("&lang=ru_RU")), qPrintable(before));

	if (change.startsWith(QLatin1String("locale ")))
		QLocale::setDefault(QLocale(change.mid(7)));
	else if (change == QLatin1String("versions set"))
		setVersions();
	else if (change == QLatin1String("file closed"))
		Options::closeFile();
	else if (change == QLatin1String("file opened"))
		QCOMPARE(Options::openFile(fileName), Options::Loaded);
	const QString mapUrl = FSource->getQuery(tile(10, 617, 320), 0);
	const QString satelliteUrl = FSource->getQuery(tile(10, 617, 320), 3);
	// The locale is restored and the file reopened before comparing, so a failure in one row
	// cannot leave the next row or test with a changed state.
	QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
	if (!Options::isOpened())
		Options::openFile(fileName);
	QCOMPARE(mapUrl, map);
	QCOMPARE(satelliteUrl, satellite);
}

// A version typed with "%" and digits is sent as typed: it never takes
// the place of another value.
void TestMapSourceYandex::versionHoldingPlaceholders_data()
{
	QTest::addColumn<QString>("version");
	QTest::addColumn<QString>("url");
	QTest::newRow("%3, the column's placeholder") << "%3"
		<< "http://vec02.maps.yandex.net/tiles?l=map&v=%3&x=617&y=320&z=10&lang=ru-RU";
	QTest::newRow("%0, below every placeholder") << "%0"
		<< "http://vec02.maps.yandex.net/tiles?l=map&v=%0&x=617&y=320&z=10&lang=ru-RU";
	QTest::newRow("%L4 and text") << "2.%L4-%"
		<< "http://vec02.maps.yandex.net/tiles?l=map&v=2.%L4-%&x=617&y=320&z=10&lang=ru-RU";
	QTest::newRow("%99 stays") << "%99"
		<< "http://vec02.maps.yandex.net/tiles?l=map&v=%99&x=617&y=320&z=10&lang=ru-RU";
}

void TestMapSourceYandex::versionHoldingPlaceholders()
{
	QFETCH(QString, version);
	QFETCH(QString, url);
	Options::node(QLatin1String(KeyScheme)).setValue(version);
	QCOMPARE(FSource->getQuery(tile(10, 617, 320), 0), url);
}

void TestMapSourceYandex::zoomRanges_data()
{
	QTest::addColumn<int>("mode");
	QTest::addColumn<int>("zoomMax");
	// The maximum zoom depends on the mode, and any other mode number falls back to 19. The
	// minimum of 0 and Mercator type 1 hold for every row.
	QTest::newRow("map") << 0 << 17;
	QTest::newRow("people's map") << 1 << 20;
	QTest::newRow("hybrid") << 2 << 19;
	QTest::newRow("satellite") << 3 << 19;
	QTest::newRow("mode 7") << 7 << 19;
	QTest::newRow("mode -1") << -1 << 19;
}

void TestMapSourceYandex::zoomRanges()
{
	QFETCH(int, mode);
	QFETCH(int, zoomMax);
	QCOMPARE(FSource->getZoomMax(mode), zoomMax);
	QCOMPARE(FSource->getZoomMin(mode), 0);
	QCOMPARE(FSource->getMercatorType(mode), 1);
}

void TestMapSourceYandex::optionsWidgetsOnlyForItsNode()
{
	IOptionsHolder *holder = qobject_cast<IOptionsHolder *>(FRoot);
	QVERIFY(holder);
	QWidget parent;
	// The node match is exact and case-sensitive. Another node, or "map.yandex" in lower case,
	// gives no page and creates no child under parent.
	QVERIFY(holder->optionsWidgets(QStringLiteral("Map.Google"), &parent).isEmpty());
	QVERIFY(holder->optionsWidgets(QStringLiteral("map.yandex"), &parent).isEmpty());
	QVERIFY(parent.children().isEmpty());
	// The exact id gives one page, at order 500, parented to the widget passed in.
	const QMultiMap<int, IOptionsWidget *> pages = holder->optionsWidgets(QStringLiteral("Map.Yandex"), &parent);
	QCOMPARE(pages.size(), 1);
	QCOMPARE(pages.firstKey(), 500);
	QCOMPARE(pages.first()->instance()->parentWidget(), &parent);
}

QTEST_MAIN(TestMapSourceYandex)
#include "tst_mapsourceyandex.moc"
