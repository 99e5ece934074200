// SPDX-License-Identifier: GPL-3.0-or-later
#include <QRegularExpression>
#include <QtTest>
#include "../mapsourcetest.h"

using MapSourceTest::tile;

// Checks the HERE tile source. init() and cleanup() give every test function a root object of its
// own, so the server counter starts over each time.
class TestMapSourceOvi : public QObject
{
	Q_OBJECT
private slots:
	void init();
	void cleanup();
	void tileUrl_data();
	void tileUrl();
	void serverRotation();
	void modeLists();
private:
	// Owns the loaded plug-in root, which cleanup() deletes.
	QObject *FRoot = nullptr;
	// The same root viewed as a map source, so it is never deleted separately.
	IMapSource *FSource = nullptr;
};

void TestMapSourceOvi::init()
{
	FSource = MapSourceTest::load("map-source-here", FRoot);
	QVERIFY(FSource);
}

void TestMapSourceOvi::cleanup()
{
	delete FRoot;
	FRoot = nullptr;
}

void TestMapSourceOvi::tileUrl_data()
{
	QTest::addColumn<int>("mode");
	QTest::addColumn<QString>("scheme");
	QTest::newRow("map") << 0 << "normal.day";
	QTest::newRow("hybrid") << 1 << "hybrid.day";
	QTest::newRow("terrain") << 2 << "terrain.day";
	QTest::newRow("satellite") << 3 << "satellite.day";
	// Modes 4 and -1 lie outside the four listed modes and must give a null string.
	QTest::newRow("mode 4") << 4 << QString();
	QTest::newRow("mode -1") << -1 << QString();
}

// A fresh object names server 2; the path carries zoom, column and row and
// the fixed tile format with the credentials.
void TestMapSourceOvi::tileUrl()
{
	QFETCH(int, mode);
	QFETCH(QString, scheme);
	const QString url = FSource->getQuery(tile(12, 2200, 1343), static_cast<signed char>(mode));
	if (scheme.isNull())
	{
		QVERIFY(url.isNull());
		return;
	}
	// The host must be server 2, the first one a fresh object names. The token must be 32 hex
	// digits and the appId nine letters, so the credentials are checked by form only.
	const QRegularExpression form(QStringLiteral("^http://2\\.base\\.maps\\.api\\.here\\.com/maptiler/v2/maptile/newest/")
		+ QRegularExpression::escape(scheme)
		+ QStringLiteral("/12/2200/1343/256/png8\\?lg=RUS&token=[0-9a-f]{32}&appId=[A-Za-z]{9}$"));
	QVERIFY2(form.match(url).hasMatch(), qPrintable(url));
}

void TestMapSourceOvi::serverRotation()
{
	QStringList servers;
	// Modes 0, 1, 2, 3, 0 give servers 2, 3, 4, 1, 2, so one counter runs through all modes and
	// wraps after 4. Mode 9 gives null but still uses up server 3, so the last call gets 4.
	for (int mode : { 0, 1, 2, 3, 0, 9, 0 })
	{
		const QString url = FSource->getQuery(tile(1, 0, 0), static_cast<signed char>(mode));
		servers.append(url.isNull() ? QStringLiteral("null") : QUrl(url).host().section(QLatin1Char('.'), 0, 0));
	}
	QCOMPARE(servers.join(QLatin1Char(' ')), QStringLiteral("2 3 4 1 2 null 4"));
}

void TestMapSourceOvi::modeLists()
{
	QCOMPARE(FSource->getModeNames(), (QList<QString>{ "Map", "Hybrid", "Terrain", "Satellite" }));
	// The Hybrid mode is expected to report the Satellite type.
	QCOMPARE(FSource->getModeTypes(), (QList<int>{ Map, Satellite, Terrain, Satellite }));
	QCOMPARE(FSource->getModeIcons(), (QList<int>{ 3, 1, 6, 0 }));
	// Zoom 0 to 20 and Mercator type 0 hold for every mode tried, including -1 and 4, which are
	// outside the list.
	for (int mode : { -1, 0, 3, 4 })
	{
		QCOMPARE(FSource->getZoomMin(mode), 0);
		QCOMPARE(FSource->getZoomMax(mode), 20);
		QCOMPARE(FSource->getMercatorType(mode), 0);
	}
}

QTEST_MAIN(TestMapSourceOvi)
#include "tst_mapsourceovi.moc"
