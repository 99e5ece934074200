// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include "../mapsourcetest.h"

using MapSourceTest::tile;

// Checks the Megafon tile source, whose single mode turns a tile into a coded path. The expected
// strings are matched whole.
class TestMapSourceMegafon : public QObject
{
	Q_OBJECT
private slots:
	void init();
	void cleanup();
	void tileUrl_data();
	void tileUrl();
	void ranges();
private:
	QObject *FRoot = nullptr;
	IMapSource *FSource = nullptr;
};

void TestMapSourceMegafon::init()
{
	FSource = MapSourceTest::load("map-source-megafon", FRoot);
	QVERIFY(FSource);
}

void TestMapSourceMegafon::cleanup()
{
	delete FRoot;
	FRoot = nullptr;
}

void TestMapSourceMegafon::tileUrl_data()
{
	QTest::addColumn<int>("mode");
	QTest::addColumn<int>("zoom");
	QTest::addColumn<int>("x");
	QTest::addColumn<int>("y");
	QTest::addColumn<QString>("url");
	// The first path segment is Z followed by 18 minus the zoom: Z8 at zoom 10, Z1 at zoom 17 and
	// Z15 at zoom 3.
	QTest::newRow("zoom 10, divisor 16") << 0 << 10 << 600 << 300 << "http://85.26.154.92/Z8/D/L10Z0/L25ZD/2IZ62.png";
	QTest::newRow("zoom 17, base 35 up to Y") << 0 << 17 << 70000 << 30000 << "http://85.26.154.92/Z1/D/L1HZ3X/L27YZ1SG/3MJZT0B.png";
	QTest::newRow("zoom 3, divisor 15, south-east") << 0 << 3 << 4 << 4 << "http://85.26.154.92/Z15/A/L10Z0/L20Z0/0Z0.png";
	// The letter after it names the quarter around the centre: A is south-east, B south-west, C
	// north-west and D north-east. At zoom 3 the centre is 4, so tile 3, 3 falls in C and tile 4,
	// 4 in A.
	QTest::newRow("zoom 3, north-west") << 0 << 3 << 3 << 3 << "http://85.26.154.92/Z15/C/L10Z0/L20Z0/1Z1.png";
	QTest::newRow("zoom 4 still divides by 15") << 0 << 4 << 0 << 15 << "http://85.26.154.92/Z14/B/L10Z0/L20Z0/8Z7.png";
	QTest::newRow("zoom 5 divides by 16") << 0 << 5 << 0 << 31 << "http://85.26.154.92/Z13/B/L10Z0/L21Z0/GZF.png";
	// A tile on the centre lines counts as east and south, so 512, 512 is A while 511, 512 is B.
	QTest::newRow("centre lines count east and south") << 0 << 10 << 512 << 512 << "http://85.26.154.92/Z8/A/L10Z0/L20Z0/0Z0.png";
	QTest::newRow("west of centre, on the row line") << 0 << 10 << 511 << 512 << "http://85.26.154.92/Z8/B/L10Z0/L20Z0/1Z0.png";
	QTest::newRow("north-east corner of the world") << 0 << 17 << 131071 << 0 << "http://85.26.154.92/Z1/D/L17AZ7B/L23C0Z3C1/1IHFZ1IHG.png";
	QTest::newRow("base 35 digit Y, not Z") << 0 << 17 << 65570 << 65536 << "http://85.26.154.92/Z1/A/L10Z0/L22Z0/YZ0.png";
	QTest::newRow("zoom 2 keeps the quotients 0") << 0 << 2 << 40 << 0 << "http://85.26.154.92/Z16/D/L10Z0/L20Z0/13Z2.png";
	// The column is the most negative int, and the expected path is the one the 32-bit wrap
	// produces.
	QTest::newRow("column far west wraps in 32 bits") << 0 << 10 << int(0x80000000u) << 300 << "http://85.26.154.92/Z8/D/L15KMTGZ0/L22JFFGBZD/15V22G1Z62.png";
	// Only mode 0 exists, so modes 1 and -1 give null.
	QTest::newRow("mode 1") << 1 << 10 << 600 << 300 << QString();
	QTest::newRow("mode -1") << -1 << 10 << 600 << 300 << QString();
}

void TestMapSourceMegafon::tileUrl()
{
	QFETCH(int, mode);
	QFETCH(int, zoom);
	QFETCH(int, x);
	QFETCH(int, y);
	QFETCH(QString, url);
	const QString result = FSource->getQuery(tile(zoom, x, y), static_cast<signed char>(mode));
	QCOMPARE(result, url);
	// Separates a null result from an empty one, which QCOMPARE treats as equal.
	QCOMPARE(result.isNull(), url.isNull());
}

void TestMapSourceMegafon::ranges()
{
	QCOMPARE(FSource->getModeNames(), (QList<QString>{ "Map" }));
	// Zoom 3 to 17 and Mercator type 1 apply to every mode tested, even those for which no URL is
	// made.
	for (int mode : { -1, 0, 1 })
	{
		QCOMPARE(FSource->getZoomMin(mode), 3);
		QCOMPARE(FSource->getZoomMax(mode), 17);
		QCOMPARE(FSource->getMercatorType(mode), 1);
	}
}

QTEST_MAIN(TestMapSourceMegafon)
#include "tst_mapsourcemegafon.moc"
