// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include "../mapsourcetest.h"

using MapSourceTest::tile;

// Data-driven checks of the tile address from the "map-source-vitel" plugin; every test function
// gets a freshly loaded source from init(), which cleanup() destroys.
class TestMapSourceViTel : public QObject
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

void TestMapSourceViTel::init()
{
	// cleanup() deletes FRoot, so load() must leave the loaded root object in it as well as
	// returning the source interface.
	FSource = MapSourceTest::load("map-source-vitel", FRoot);
	QVERIFY(FSource);
}

void TestMapSourceViTel::cleanup()
{
	delete FRoot;
	FRoot = nullptr;
}

void TestMapSourceViTel::tileUrl_data()
{
	QTest::addColumn<int>("mode");
	QTest::addColumn<int>("zoom");
	QTest::addColumn<int>("x");
	QTest::addColumn<int>("y");
	QTest::addColumn<QString>("url");
	// The expected level is 17 minus the zoom. For zoom 10 that is 7, in both the path and the "z"
	// part, while x and y pass through unchanged.
	QTest::newRow("zoom 10") << 0 << 10 << 600 << 300 << "http://gps.vi-tel.ru/gmap/7/x600y300z7.png";
	QTest::newRow("zoom 0 is level 17") << 0 << 0 << 0 << 0 << "http://gps.vi-tel.ru/gmap/17/x0y0z17.png";
	QTest::newRow("zoom 17 is level 0") << 0 << 17 << 131071 << 5 << "http://gps.vi-tel.ru/gmap/0/x131071y5z0.png";
	// Any mode other than 0 must give a null QString. tileUrl() compares isNull() as well, because
	// QCOMPARE treats a null and an empty QString as equal.
	QTest::newRow("mode 1") << 1 << 10 << 600 << 300 << QString();
	QTest::newRow("mode -1") << -1 << 10 << 600 << 300 << QString();
}

void TestMapSourceViTel::tileUrl()
{
	QFETCH(int, mode);
	QFETCH(int, zoom);
	QFETCH(int, x);
	QFETCH(int, y);
	QFETCH(QString, url);
	// The data column is int; the cast narrows it to the signed char mode type used in the
	// getQuery call.
	const QString result = FSource->getQuery(tile(zoom, x, y), static_cast<signed char>(mode));
	QCOMPARE(result, url);
	QCOMPARE(result.isNull(), url.isNull());
}

QTEST_MAIN(TestMapSourceViTel)
#include "tst_mapsourcevitel.moc"
