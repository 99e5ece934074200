// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include "../mapsourcetest.h"

using MapSourceTest::tile;

// Data-driven checks of the tile address from the "map-source-wikimapia" plugin, plus a check that
// the chosen server depends only on the tile. Each test loads a fresh source in init().
class TestMapSourceWiki : public QObject
{
	Q_OBJECT
private slots:
	void init();
	void cleanup();
	void tileUrl_data();
	void tileUrl();
	void sameTileSameServer();
private:
	QObject *FRoot = nullptr;
	IMapSource *FSource = nullptr;
};

void TestMapSourceWiki::init()
{
	FSource = MapSourceTest::load("map-source-wikimapia", FRoot);
	QVERIFY(FSource);
}

void TestMapSourceWiki::cleanup()
{
	delete FRoot;
	FRoot = nullptr;
}

void TestMapSourceWiki::tileUrl_data()
{
	QTest::addColumn<int>("mode");
	QTest::addColumn<int>("zoom");
	QTest::addColumn<int>("x");
	QTest::addColumn<int>("y");
	QTest::addColumn<QString>("url");
	// Every row fits server = x mod 4 + 4 × (y mod 4). Column 17, row 9 gives 1 + 4 × 1 = 5; 4, 4
	// gives 0; 3, 3 gives 3 + 12 = 15.
	QTest::newRow("column 17, row 9 to server 5") << 0 << 5 << 17 << 9 << "http://i5.wikimapia.org/?lng=1&x=17&y=9&zoom=5";
	QTest::newRow("column 4, row 4 to server 0") << 0 << 3 << 4 << 4 << "http://i0.wikimapia.org/?lng=1&x=4&y=4&zoom=3";
	QTest::newRow("column 3, row 3 to server 15") << 0 << 3 << 3 << 3 << "http://i15.wikimapia.org/?lng=1&x=3&y=3&zoom=3";
	// Column -1 is printed as its 32-bit unsigned value 4294967295. Its remainder by 4 is 3, and
	// row 0 adds nothing, so the server is i3.
	QTest::newRow("a column west of the world still gives 0 to 15") << 0 << 3 << -1 << 0 << "http://i3.wikimapia.org/?lng=1&x=4294967295&y=0&zoom=3";
	QTest::newRow("mode 1") << 1 << 5 << 17 << 9 << QString();
	QTest::newRow("mode -1") << -1 << 5 << 17 << 9 << QString();
}

void TestMapSourceWiki::tileUrl()
{
	QFETCH(int, mode);
	QFETCH(int, zoom);
	QFETCH(int, x);
	QFETCH(int, y);
	QFETCH(QString, url);
	const QString result = FSource->getQuery(tile(zoom, x, y), static_cast<signed char>(mode));
	QCOMPARE(result, url);
	// Without this check, a null result and an empty expected string, or the reverse, would pass
	// QCOMPARE.
	QCOMPARE(result.isNull(), url.isNull());
}

void TestMapSourceWiki::sameTileSameServer()
{
	// The server comes from the tile, not from a call counter: five repeats give the same URL.
	// Column 601 (601 mod 4 = 1) with row 300 (300 mod 4 = 0) gives server 1.
	const QString url = FSource->getQuery(tile(10, 600, 300), 0);
	for (int i = 0; i < 5; ++i)
		QCOMPARE(FSource->getQuery(tile(10, 600, 300), 0), url);
	QVERIFY(FSource->getQuery(tile(10, 601, 300), 0).startsWith(QLatin1String("http://i1.")));
}

QTEST_MAIN(TestMapSourceWiki)
#include "tst_mapsourcewiki.moc"
