// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include "../mapsourcetest.h"

using MapSourceTest::tile;

// Checks the Navitel tile source, which sends the column, the flipped row and the zoom in one t
// parameter.
class TestMapSourceNavitel : public QObject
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

void TestMapSourceNavitel::init()
{
	FSource = MapSourceTest::load("map-source-navitel", FRoot);
	QVERIFY(FSource);
}

void TestMapSourceNavitel::cleanup()
{
	delete FRoot;
	FRoot = nullptr;
}

void TestMapSourceNavitel::tileUrl_data()
{
	QTest::addColumn<int>("mode");
	QTest::addColumn<int>("zoom");
	QTest::addColumn<int>("x");
	QTest::addColumn<int>("y");
	QTest::addColumn<QString>("url");
	// Row 300 at zoom 10 becomes 2^10 - 1 - 300 = 723. The column and row are padded to eight
	// digits and the zoom to two.
	QTest::newRow("zoom 10") << 0 << 10 << 600 << 300 << "http://maps.navitel.su/navitms.fcgi?t=00000600,00000723,10";
	QTest::newRow("zoom 3, north-west corner") << 0 << 3 << 0 << 0 << "http://maps.navitel.su/navitms.fcgi?t=00000000,00000007,03";
	// At zoom 17 the bottom row, 131071, flips to 0.
	QTest::newRow("zoom 17, south-east corner") << 0 << 17 << 131071 << 131071 << "http://maps.navitel.su/navitms.fcgi?t=00131071,00000000,17";
	// Column -1 prints as 4294967295, which has ten digits and so runs past the eight-digit
	// padding.
	QTest::newRow("negative column written unsigned") << 0 << 3 << -1 << 0 << "http://maps.navitel.su/navitms.fcgi?t=4294967295,00000007,03";
	// Only mode 0 makes URLs; other modes give null.
	QTest::newRow("mode 1") << 1 << 10 << 600 << 300 << QString();
	QTest::newRow("mode -1") << -1 << 10 << 600 << 300 << QString();
}

void TestMapSourceNavitel::tileUrl()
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

QTEST_MAIN(TestMapSourceNavitel)
#include "tst_mapsourcenavitel.moc"
