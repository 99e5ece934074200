// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include "../mapsourcetest.h"

using MapSourceTest::tile;

// Checks the ProGorod source: a single mode, URLs built from the zoom, column and flipped row, and
// a fixed vertical shift.
class TestMapSourceProGorod : public QObject
{
	Q_OBJECT
private slots:
	void init();
	void cleanup();
	void tileUrl_data();
	void tileUrl();
	void shiftAndRanges();
private:
	QObject *FRoot = nullptr;
	IMapSource *FSource = nullptr;
};

void TestMapSourceProGorod::init()
{
	FSource = MapSourceTest::load("map-source-progorod", FRoot);
	QVERIFY(FSource);
}

void TestMapSourceProGorod::cleanup()
{
	delete FRoot;
	FRoot = nullptr;
}

void TestMapSourceProGorod::tileUrl_data()
{
	QTest::addColumn<int>("mode");
	QTest::addColumn<int>("zoom");
	QTest::addColumn<int>("x");
	QTest::addColumn<int>("y");
	QTest::addColumn<QString>("url");
	// The path is lv plus the two-digit zoom, then the column as 11 digits split 2/3/3/3, then the
	// row flipped as 2^zoom - 1 - y in 9 digits split 3/3/3. Here 1023 - 300 = 723.
	QTest::newRow("zoom 10") << 0 << 10 << 600 << 300 << "http://maps.progorod.ru/lv10/00/000/000/600/000/000/723.png";
	QTest::newRow("zoom 1, first tile") << 0 << 1 << 0 << 0 << "http://maps.progorod.ru/lv01/00/000/000/000/000/000/001.png";
	// 131071 - 40000 = 91071, written as 000/091/071.
	QTest::newRow("zoom 17") << 0 << 17 << 100000 << 40000 << "http://maps.progorod.ru/lv17/00/000/100/000/000/091/071.png";
	QTest::newRow("zoom 17, last tile") << 0 << 17 << 131071 << 131071 << "http://maps.progorod.ru/lv17/00/000/131/071/000/000/000.png";
	// 2147483647 fills all 11 column digits, and at zoom 5 row 0 flips to 31.
	QTest::newRow("largest column fills all eleven digits") << 0 << 5 << 2147483647 << 0 << "http://maps.progorod.ru/lv05/02/147/483/647/000/000/031.png";
	// Column -1 is written as 4294967295.
	QTest::newRow("negative column written unsigned") << 0 << 1 << -1 << 0 << "http://maps.progorod.ru/lv01/04/294/967/295/000/000/001.png";
	QTest::newRow("mode 1") << 1 << 10 << 600 << 300 << QString();
	QTest::newRow("mode -1") << -1 << 10 << 600 << 300 << QString();
}

void TestMapSourceProGorod::tileUrl()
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

void TestMapSourceProGorod::shiftAndRanges()
{
	QCOMPARE(FSource->getShiftX(), qint64(0));
	// Only the Y axis is shifted, by 5735680.
	QCOMPARE(FSource->getShiftY(), qint64(5735680));
	// Zoom 1 to 17 and Mercator type 1 apply to every mode tested, including -1 and 1, for which
	// getQuery gives null.
	for (int mode : { -1, 0, 1 })
	{
		QCOMPARE(FSource->getZoomMin(mode), 1);
		QCOMPARE(FSource->getZoomMax(mode), 17);
		QCOMPARE(FSource->getMercatorType(mode), 1);
	}
}

QTEST_MAIN(TestMapSourceProGorod)
#include "tst_mapsourceprogorod.moc"
