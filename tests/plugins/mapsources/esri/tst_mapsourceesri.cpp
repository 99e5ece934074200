// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include "../mapsourcetest.h"

using MapSourceTest::tile;

class TestMapSourceEsri : public QObject
{
	Q_OBJECT
private slots:
	void init();
	void cleanup();
	void tileUrl_data();
	void tileUrl();
private:
	QObject *FRoot = nullptr;
	IMapSource *FSource = nullptr;
};

void TestMapSourceEsri::init()
{
	FSource = MapSourceTest::load("map-source-esri", FRoot);
	QVERIFY(FSource);
}

void TestMapSourceEsri::cleanup()
{
	delete FRoot;
	FRoot = nullptr;
}

void TestMapSourceEsri::tileUrl_data()
{
	QTest::addColumn<int>("mode");
	QTest::addColumn<int>("zoom");
	QTest::addColumn<int>("x");
	QTest::addColumn<int>("y");
	QTest::addColumn<QString>("url");
	// The path takes the zoom, then y, then x: tile(5, 17, 9) gives ".../tile/5/9/17".
	QTest::newRow("topo reads zoom, row, column") << 0 << 5 << 17 << 9 << "http://server.arcgisonline.com/ArcGIS/rest/services/World_Topo_Map/MapServer/tile/5/9/17";
	// The hybrid service name has two segments, "Reference/World_Boundaries_and_Places", and the
	// tile part is the same as in the topo row.
	QTest::newRow("hybrid has a two-segment service name") << 1 << 5 << 17 << 9 << "http://server.arcgisonline.com/ArcGIS/rest/services/Reference/World_Boundaries_and_Places/MapServer/tile/5/9/17";
	QTest::newRow("imagery") << 2 << 0 << 0 << 0 << "http://server.arcgisonline.com/ArcGIS/rest/services/World_Imagery/MapServer/tile/0/0/0";
	// 524287 is 2^19 - 1, the last tile on each axis at zoom 19, and it shows in full with no
	// shortening.
	QTest::newRow("streets") << 3 << 19 << 524287 << 524287 << "http://server.arcgisonline.com/ArcGIS/rest/services/World_Street_Map/MapServer/tile/19/524287/524287";
	// A mode past the last one gives a null string, not an empty one.
	QTest::newRow("mode 4") << 4 << 5 << 17 << 9 << QString();
	QTest::newRow("mode -1") << -1 << 5 << 17 << 9 << QString();
}

void TestMapSourceEsri::tileUrl()
{
	QFETCH(int, mode);
	QFETCH(int, zoom);
	QFETCH(int, x);
	QFETCH(int, y);
	QFETCH(QString, url);
	// getQuery takes the mode as a signed char, so the int is narrowed; -1 stays -1.
	const QString result = FSource->getQuery(tile(zoom, x, y), static_cast<signed char>(mode));
	QCOMPARE(result, url);
	// QCOMPARE counts a null QString and an empty one as equal, so this line separately checks
	// that the rows expecting a null URL really get null.
	QCOMPARE(result.isNull(), url.isNull());
}

QTEST_MAIN(TestMapSourceEsri)
#include "tst_mapsourceesri.moc"
