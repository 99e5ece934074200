// SPDX-License-Identifier: GPL-3.0-or-later
#include <QRegularExpression>
#include <QtTest>
#include <kosmosnimkiapikey.h>
#include "../mapsourcetest.h"

using MapSourceTest::tile;

// Checks the Kosmosnimki tile source against whole expected URLs. The API key from
// kosmosnimkiapikey.h is put in place of {key}.
class TestMapSourceKosmosnimki : public QObject
{
	Q_OBJECT
private slots:
	void init();
	void cleanup();
	void tileUrl_data();
	void tileUrl();
	void apiKeyForm();
	void ranges();
private:
	// Owns the plug-in root that cleanup() deletes; FSource is the same object viewed as a map
	// source.
	QObject *FRoot = nullptr;
	IMapSource *FSource = nullptr;
};

void TestMapSourceKosmosnimki::init()
{
	FSource = MapSourceTest::load("map-source-kosmosnimki", FRoot);
	QVERIFY(FSource);
}

void TestMapSourceKosmosnimki::cleanup()
{
	delete FRoot;
	FRoot = nullptr;
}

void TestMapSourceKosmosnimki::tileUrl_data()
{
	QTest::addColumn<int>("mode");
	QTest::addColumn<int>("zoom");
	QTest::addColumn<int>("x");
	QTest::addColumn<int>("y");
	QTest::addColumn<QString>("url");
	// Each mode has its own LayerName. The URL carries x, y and z in that order and asks for crs
	// epsg:3395.
	QTest::newRow("map") << 0 << 5 << 17 << 9 << "http://maps.kosmosnimki.ru/TileService.ashx?Request=gettile&LayerName=E50931C3B2DD4E0FA2C03366552EEAA1&x=17&y=9&z=5&apikey={key}&crs=epsg:3395";
	QTest::newRow("hybrid") << 1 << 5 << 17 << 9 << "http://maps.kosmosnimki.ru/TileService.ashx?Request=gettile&LayerName=FFE60CFA7DAF498381F811C08A5E8CF5&x=17&y=9&z=5&apikey={key}&crs=epsg:3395";
	QTest::newRow("satellite") << 2 << 5 << 17 << 9 << "http://maps.kosmosnimki.ru/TileService.ashx?Request=gettile&LayerName=C9458F2DCB754CEEACC54216C7D1EB0A&x=17&y=9&z=5&apikey={key}&crs=epsg:3395";
	// Landscape is tried at its top zoom of 13, where 8191 = 2^13 - 1 is the last column and row 0
	// is the first.
	QTest::newRow("landscape") << 3 << 13 << 8191 << 0 << "http://maps.kosmosnimki.ru/TileService.ashx?Request=gettile&LayerName=4F9F7CCCCBBC4BD08469F58C02F17AE4&x=8191&y=0&z=13&apikey={key}&crs=epsg:3395";
	// Modes outside 0 to 3 must give a null string.
	QTest::newRow("mode 4") << 4 << 5 << 17 << 9 << QString();
	QTest::newRow("mode -1") << -1 << 5 << 17 << 9 << QString();
}

void TestMapSourceKosmosnimki::tileUrl()
{
	QFETCH(int, mode);
	QFETCH(int, zoom);
	QFETCH(int, x);
	QFETCH(int, y);
	QFETCH(QString, url);
	// The key is filled in here so that the expected strings need not contain it.
	url.replace(QLatin1String("{key}"), QLatin1String(KosmosnimkiApiKey));
	const QString result = FSource->getQuery(tile(zoom, x, y), static_cast<signed char>(mode));
	QCOMPARE(result, url);
	// QCOMPARE treats a null QString and an empty one as equal. This line makes sure the invalid
	// modes give null and not an empty string.
	QCOMPARE(result.isNull(), url.isNull());
}

void TestMapSourceKosmosnimki::ranges()
{
	QCOMPARE(FSource->getModeNames(), (QList<QString>{ "Map", "Hybrid", "Satellite", "Landscape" }));
	QCOMPARE(FSource->getModeTypes(), (QList<int>{ Map, Hybrid, Satellite, Terrain }));
	QCOMPARE(FSource->getModeIcons(), (QList<int>{ 3, 1, 0, 6 }));
	// Only Landscape stops at zoom 13. Modes -1 and 7, outside the list, fall back to 17 like the
	// other modes.
	QCOMPARE(FSource->getZoomMax(3), 13);
	for (int mode : { -1, 0, 1, 2, 7 })
		QCOMPARE(FSource->getZoomMax(mode), 17);
	for (int mode : { -1, 0, 3, 7 })
	{
		// Zoom 1 is the lowest and Mercator type 1 applies to every mode tested, valid or not.
		QCOMPARE(FSource->getZoomMin(mode), 1);
		QCOMPARE(FSource->getMercatorType(mode), 1);
	}
}

void TestMapSourceKosmosnimki::apiKeyForm()
{
	// The key must be ten capital letters or digits.
	QVERIFY(QRegularExpression(QStringLiteral("^[A-Z0-9]{10}$")).match(QLatin1String(KosmosnimkiApiKey)).hasMatch());
}

QTEST_MAIN(TestMapSourceKosmosnimki)
#include "tst_mapsourcekosmosnimki.moc"
