// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include "../mapsourcetest.h"

using MapSourceTest::tile;

// Tests the 2GIS tile source. init loads a new source before every test, so its server counter
// starts afresh each time.
class TestMapSource2Gis : public QObject
{
	Q_OBJECT
private slots:
	void init();
	void cleanup();
	void tileUrl_data();
	void tileUrl();
	void serverRotation();
private:
	QObject *FRoot = nullptr;
	IMapSource *FSource = nullptr;
};

void TestMapSource2Gis::init()
{
	FSource = MapSourceTest::load("map-source-2gis", FRoot);
	QVERIFY(FSource);
}

void TestMapSource2Gis::cleanup()
{
	delete FRoot;
	FRoot = nullptr;
}

void TestMapSource2Gis::tileUrl_data()
{
	QTest::addColumn<int>("mode");
	QTest::addColumn<int>("zoom");
	QTest::addColumn<int>("x");
	QTest::addColumn<int>("y");
	QTest::addColumn<QString>("url");
	// Only mode 0 gives a URL. Any other mode gives a null string.
	QTest::newRow("fresh source names server 1") << 0 << 5 << 17 << 9 << "http://tile1.maps.2gis.com/tiles?x=17&y=9&z=5";
	QTest::newRow("mode 1") << 1 << 5 << 17 << 9 << QString();
	QTest::newRow("mode -1") << -1 << 5 << 17 << 9 << QString();
}

void TestMapSource2Gis::tileUrl()
{
	QFETCH(int, mode);
	QFETCH(int, zoom);
	QFETCH(int, x);
	QFETCH(int, y);
	QFETCH(QString, url);
	const QString result = FSource->getQuery(tile(zoom, x, y), static_cast<signed char>(mode));
	QCOMPARE(result, url);
	QCOMPARE(result.isNull(), url.isNull());
}

void TestMapSource2Gis::serverRotation()
{
	QStringList servers;
	for (int mode : { 0, 0, 0, 0, 1, 0, -1, 0 })
	{
		const QString url = FSource->getQuery(tile(5, 17, 9), static_cast<signed char>(mode));
		servers.append(url.isNull() ? QStringLiteral("null") : url.mid(11, 1));
	}
	// The four servers are used in turn as 1 2 3 0. Null queries still advance the counter: mode 1
	// uses up 1, the next 0 gets 2, -1 uses up 3, and the last 0 gets 0.
	QCOMPARE(servers.join(QLatin1Char(' ')), QStringLiteral("1 2 3 0 null 2 null 0"));
}

QTEST_MAIN(TestMapSource2Gis)
#include "tst_mapsource2gis.moc"
