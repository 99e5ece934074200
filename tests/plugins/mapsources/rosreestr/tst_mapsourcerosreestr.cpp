// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include "../mapsourcetest.h"

using MapSourceTest::tile;

// Checks the Rosreestr source, a single mode whose JPEG tiles are addressed by zoom, row and
// column.
class TestMapSourceRosreestr : public QObject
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

void TestMapSourceRosreestr::init()
{
	FSource = MapSourceTest::load("map-source-rosreestr", FRoot);
	QVERIFY(FSource);
}

void TestMapSourceRosreestr::cleanup()
{
	delete FRoot;
	FRoot = nullptr;
}

void TestMapSourceRosreestr::tileUrl_data()
{
	QTest::addColumn<int>("mode");
	QTest::addColumn<int>("zoom");
	QTest::addColumn<int>("x");
	QTest::addColumn<int>("y");
	QTest::addColumn<QString>("url");
	// The row comes before the column, so x 17, y 9 gives .../5/9/17.jpg.
	QTest::newRow("zoom, row, column") << 0 << 5 << 17 << 9 << "http://maps.rosreestr.ru/ArcGIS/rest/services/BaseMaps/BaseMap/MapServer/tile/5/9/17.jpg";
	// Zoom 0 is accepted, and its single tile is 0/0/0.
	QTest::newRow("zoom 0") << 0 << 0 << 0 << 0 << "http://maps.rosreestr.ru/ArcGIS/rest/services/BaseMaps/BaseMap/MapServer/tile/0/0/0.jpg";
	// Any mode other than 0 gives null.
	QTest::newRow("mode 1") << 1 << 5 << 17 << 9 << QString();
	QTest::newRow("mode -1") << -1 << 5 << 17 << 9 << QString();
}

void TestMapSourceRosreestr::tileUrl()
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

QTEST_MAIN(TestMapSourceRosreestr)
#include "tst_mapsourcerosreestr.moc"
