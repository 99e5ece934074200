// SPDX-License-Identifier: GPL-3.0-or-later
#include <QRegularExpression>
#include <QtTest>
#include <kosmosnimkiapikey.h>
#include "../mapsourcetest.h"

using MapSourceTest::tile;

// Checks the RuMap source's three modes. The satellite mode asks Kosmosnimki, using the key from
// the same header as the Kosmosnimki test.
class TestMapSourceRuMap : public QObject
{
	Q_OBJECT
private slots:
	void init();
	void cleanup();
	void tileUrl_data();
	void tileUrl();
	void apiKeyForm();
private:
	QObject *FRoot = nullptr;
	IMapSource *FSource = nullptr;
};

void TestMapSourceRuMap::init()
{
	FSource = MapSourceTest::load("map-source-rumap", FRoot);
	QVERIFY(FSource);
}

void TestMapSourceRuMap::cleanup()
{
	delete FRoot;
	FRoot = nullptr;
}

void TestMapSourceRuMap::tileUrl_data()
{
	QTest::addColumn<int>("mode");
	QTest::addColumn<int>("zoom");
	QTest::addColumn<int>("x");
	QTest::addColumn<int>("y");
	QTest::addColumn<QString>("url");
	// The path is zoom, row, column, with no file extension.
	QTest::newRow("map reads zoom, row, column") << 0 << 5 << 17 << 9 << "http://maps.rumap.ru/ArcGIS/rest/services/rumap0213/MapServer/tile/5/9/17";
	// The hybrid path has its own service name and lower-case arcgis, and the expected string pins
	// both.
	QTest::newRow("hybrid spelled in lower case") << 1 << 5 << 17 << 9 << "http://maps.rumap.ru/arcgis/rest/services/hybrid/MapServer/tile/5/9/17";
	// Unlike the Kosmosnimki source, the key comes before z, x and y here, and crs is epsg:3857.
	QTest::newRow("satellite from the Kosmosnimki service") << 2 << 5 << 17 << 9 << "http://maps.kosmosnimki.ru/TileService.ashx?Request=gettile&LayerName=04C9E7CE82C34172910ACDBF8F1DF49A&apikey={key}&crs=epsg:3857&z=5&x=17&y=9";
	// Modes above 2 or below 0 give null.
	QTest::newRow("mode 3") << 3 << 5 << 17 << 9 << QString();
	QTest::newRow("mode -1") << -1 << 5 << 17 << 9 << QString();
}

void TestMapSourceRuMap::tileUrl()
{
	QFETCH(int, mode);
	QFETCH(int, zoom);
	QFETCH(int, x);
	QFETCH(int, y);
	QFETCH(QString, url);
	// The key is filled in so the expected strings need not contain it.
	url.replace(QLatin1String("{key}"), QLatin1String(KosmosnimkiApiKey));
	const QString result = FSource->getQuery(tile(zoom, x, y), static_cast<signed char>(mode));
	QCOMPARE(result, url);
	// Separates a null result from an empty one, which QCOMPARE treats as equal.
	QCOMPARE(result.isNull(), url.isNull());
}

void TestMapSourceRuMap::apiKeyForm()
{
	// The key must be ten capital letters or digits.
	QVERIFY(QRegularExpression(QStringLiteral("^[A-Z0-9]{10}$")).match(QLatin1String(KosmosnimkiApiKey)).hasMatch());
}

QTEST_MAIN(TestMapSourceRuMap)
#include "tst_mapsourcerumap.moc"
