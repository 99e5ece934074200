// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include "../mapsourcetest.h"

using MapSourceTest::tile;

// Checks the Mail.Ru tile source. Map tiles are addressed by zoom, row and column, satellite tiles
// are counted from the centre of the world, and servers t0maps to t9maps are taken in turn.
class TestMapSourceMailRu : public QObject
{
	Q_OBJECT
private slots:
	void init();
	void cleanup();
	void tileUrl_data();
	void tileUrl();
	void serverRotation();
	void mercatorByMode();
private:
	QObject *FRoot = nullptr;
	IMapSource *FSource = nullptr;
};

void TestMapSourceMailRu::init()
{
	FSource = MapSourceTest::load("map-source-mailru", FRoot);
	QVERIFY(FSource);
}

void TestMapSourceMailRu::cleanup()
{
	delete FRoot;
	FRoot = nullptr;
}

void TestMapSourceMailRu::tileUrl_data()
{
	QTest::addColumn<int>("mode");
	QTest::addColumn<int>("zoom");
	QTest::addColumn<int>("x");
	QTest::addColumn<int>("y");
	QTest::addColumn<QString>("url");
	// Map tiles put the row before the column in the path.
	QTest::newRow("map reads zoom, row, column") << 0 << 10 << 600 << 300 << "http://t2maps.mail.ru/tiles/scheme/10/300/600.png";
	// At zoom 10 the centre is 512, so x = 600 - 512 = 88 and y = 512 - 1 - 300 = 211; y grows
	// northward.
	QTest::newRow("satellite counts from the centre") << 1 << 10 << 600 << 300 << "http://t2maps.mail.ru/TileSender.aspx?ModeKey=tiles&t=Images&x=88&y=211&z=10";
	// 500 - 512 = -12 and 511 - 600 = -89.
	QTest::newRow("satellite south-west of the centre") << 1 << 10 << 500 << 600 << "http://t2maps.mail.ru/TileSender.aspx?ModeKey=tiles&t=Images&x=-12&y=-89&z=10";
	// The centre tile itself is x 0, y -1, since y counts rows north of the centre line starting
	// from 0.
	QTest::newRow("satellite at the centre") << 1 << 10 << 512 << 512 << "http://t2maps.mail.ru/TileSender.aspx?ModeKey=tiles&t=Images&x=0&y=-1&z=10";
	// At zoom 1 the centre is 1, so column 0 becomes -1 and row 0 becomes 1 - 1 - 0 = 0.
	QTest::newRow("satellite at zoom 1") << 1 << 1 << 0 << 0 << "http://t2maps.mail.ru/TileSender.aspx?ModeKey=tiles&t=Images&x=-1&y=0&z=1";
	QTest::newRow("mode 2") << 2 << 10 << 600 << 300 << QString();
	QTest::newRow("mode -1") << -1 << 10 << 600 << 300 << QString();
}

void TestMapSourceMailRu::tileUrl()
{
	QFETCH(int, mode);
	QFETCH(int, zoom);
	QFETCH(int, x);
	QFETCH(int, y);
	QFETCH(QString, url);
	const QString result = FSource->getQuery(tile(zoom, x, y), static_cast<signed char>(mode));
	QCOMPARE(result, url);
	// Separates a null result from an empty one, which the QCOMPARE above would treat as equal.
	QCOMPARE(result.isNull(), url.isNull());
}

void TestMapSourceMailRu::serverRotation()
{
	QStringList servers;
	// One counter serves both modes. The invalid mode 2 returns null but still uses up t4maps, and
	// t9maps is followed by t0maps.
	for (int mode : { 0, 1, 2, 0, 1, 0, 1, 0, 1, 0, 1, -3 })
	{
		const QString url = FSource->getQuery(tile(10, 600, 300), static_cast<signed char>(mode));
		servers.append(url.isNull() ? QStringLiteral("null") : QUrl(url).host().section(QLatin1Char('.'), 0, 0));
	}
	QCOMPARE(servers.join(QLatin1Char(' ')),
	         QStringLiteral("t2maps t3maps null t5maps t6maps t7maps t8maps t9maps t0maps t1maps t2maps null"));
}

void TestMapSourceMailRu::mercatorByMode()
{
	// Only the map mode uses Mercator type 0; satellite and the invalid modes 2 and -1 get type 1.
	QCOMPARE(FSource->getMercatorType(0), 0);
	for (int mode : { 1, 2, -1 })
		QCOMPARE(FSource->getMercatorType(mode), 1);
	QCOMPARE(FSource->getModeTypes(), (QList<int>{ Map, Satellite }));
	QCOMPARE(FSource->getModeIcons(), (QList<int>{ 3, 0 }));
}

QTEST_MAIN(TestMapSourceMailRu)
#include "tst_mapsourcemailru.moc"
