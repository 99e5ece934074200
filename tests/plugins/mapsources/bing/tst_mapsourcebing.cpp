// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLocale>
#include <QRegularExpression>
#include <QtTest>
#include <quadkey.h>
#include "../mapsourcetest.h"

using MapSourceTest::tile;

// Tests the Bing tile source, including quadkey building through PluginKit::calcTileName. ru_RU is
// set once as the default locale, and the source is reloaded before every test, so its server
// counter starts afresh.
class TestMapSourceBing : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void init();
	void cleanup();
	void calcTileName_data();
	void calcTileName();
	void quadkeyOfEveryTileAtLowZoom();
	void quadkeyFromProjectionUnits_data();
	void quadkeyFromProjectionUnits();
	void tileUrl_data();
	void tileUrl();
	void serverRotation_data();
	void serverRotation();
	void shortLocaleNameGoesUnchanged();
	void marketFollowsTheDefaultLocale();
	void modeLists();
private:
	QObject *FRoot = nullptr;
	IMapSource *FSource = nullptr;
};

void TestMapSourceBing::initTestCase()
{
	QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
}

void TestMapSourceBing::init()
{
	FSource = MapSourceTest::load("map-source-bing", FRoot);
	QVERIFY(FSource);
}

void TestMapSourceBing::cleanup()
{
	delete FRoot;
	FRoot = nullptr;
}

// In these rows 2*BM1 is the width of the world in projection units, and BM1 is half of it.
static const qint64 BM1 = MercatorCoordinates::BM1;

void TestMapSourceBing::calcTileName_data()
{
	QTest::addColumn<qint64>("x");
	QTest::addColumn<qint64>("y");
	QTest::addColumn<int>("zoom");
	QTest::addColumn<QString>("name");
	// At zoom 3 a tile is 2*BM1/8 = BM1/4 wide, which gives column 3 (binary 011) and row 5
	// (binary 101). Each digit is the x bit plus twice the y bit, from the highest level down:
	// 0+2=2, 1+0=1, 1+2=3, giving "213".
	QTest::newRow("column 3, row 5, zoom 3") << 3 * BM1 / 4 << 5 * BM1 / 4 << 3 << "213";
	QTest::newRow("east half, zoom 1") << BM1 << qint64(0) << 1 << "1";
	QTest::newRow("south half, zoom 1") << qint64(0) << BM1 << 1 << "2";
	QTest::newRow("zoom 0") << BM1 << BM1 << 0 << "";
	QTest::newRow("negative zoom") << BM1 << BM1 << -3 << "";
	QTest::newRow("origin, zoom 4") << qint64(0) << qint64(0) << 4 << "0000";
	QTest::newRow("last tile, zoom 1") << BM1 << BM1 << 1 << "3";
	QTest::newRow("last tile, zoom 5") << 2 * BM1 - 2 * BM1 / 32 << 2 * BM1 - 2 * BM1 / 32 << 5 << "33333";
	QTest::newRow("last tile, zoom 21") << 2 * BM1 - 2 * BM1 / (1 << 21) << 2 * BM1 - 2 * BM1 / (1 << 21) << 21 << QString(21, QLatin1Char('3'));
	// One unit short of BM1 still lies in column 1 of 4, so the result is "01".
	QTest::newRow("a unit short of the east half") << BM1 - 1 << qint64(0) << 2 << "01";
	// Positions outside the world fall into the nearest edge column: -1 gives column 0 and 4*BM1
	// gives column 3.
	QTest::newRow("west of the world") << qint64(-1) << qint64(0) << 2 << "00";
	QTest::newRow("east of the world") << 4 * BM1 << qint64(0) << 2 << "11";
}

void TestMapSourceBing::calcTileName()
{
	QFETCH(qint64, x);
	QFETCH(qint64, y);
	QFETCH(int, zoom);
	QFETCH(QString, name);
	const QString result = PluginKit::calcTileName(x, y, zoom, MercatorCoordinates::BM1);
	QCOMPARE(result, name);
	// Only zoom 0 or below may give a null result.
	QVERIFY(!result.isNull() || zoom <= 0);
}

// Every tile of zoom 6 gets the usual quadkey of its column and row, and the
// source sends it.
void TestMapSourceBing::quadkeyOfEveryTileAtLowZoom()
{
	const int zoom = 6;
	for (int y = 0; y < (1 << zoom); ++y)
	{
		for (int x = 0; x < (1 << zoom); ++x)
		{
			QString expected;
			for (int level = zoom - 1; level >= 0; --level)
				expected += QLatin1Char(char('0' + ((x >> level) & 1) + 2 * ((y >> level) & 1)));
			const QString url = FSource->getQuery(tile(zoom, x, y), 0);
			QVERIFY2(url.contains(QStringLiteral("/comp/ch/") + expected + QLatin1Char('?')), qPrintable(url));
		}
	}
}

// The quadkey comes from the position in projection units alone, read as
// unsigned numbers; the column and row are not used.
void TestMapSourceBing::quadkeyFromProjectionUnits_data()
{
	QTest::addColumn<quint32>("mercatorX");
	QTest::addColumn<quint32>("mercatorY");
	QTest::addColumn<int>("zoom");
	QTest::addColumn<QString>("quadkey");
	QTest::newRow("column 3, row 5 given only in units") << quint32(3 * BM1 / 4) << quint32(5 * BM1 / 4) << 3 << "213";
	// Read as signed numbers, both units would be negative. The expected "33" shows they are read
	// as unsigned values.
	QTest::newRow("units beyond 2^31 stay positive") << quint32(0xFFFFFFFFu) << quint32(0x80000000u) << 2 << "33";
}

void TestMapSourceBing::quadkeyFromProjectionUnits()
{
	QFETCH(quint32, mercatorX);
	QFETCH(quint32, mercatorY);
	QFETCH(int, zoom);
	QFETCH(QString, quadkey);
	// Column and row are both 0 here, so only the projection units can produce the quadkey.
	const QString url = FSource->getQuery(MapCoordinates(0, 0, quint16(zoom), mercatorX, mercatorY), 0);
	QVERIFY2(url.contains(QStringLiteral("/comp/ch/") + quadkey + QLatin1Char('?')), qPrintable(url));
}

void TestMapSourceBing::tileUrl_data()
{
	QTest::addColumn<int>("mode");
	QTest::addColumn<int>("zoom");
	QTest::addColumn<int>("x");
	QTest::addColumn<int>("y");
	QTest::addColumn<QString>("url");
	// The mkt value is the ru_RU default locale with its underscore turned into a dash. it selects
	// the layers for each mode: G,L for roads, A,G,L for hybrid and A for aerial.
	QTest::newRow("roads") << 0 << 3 << 3 << 5 << "http://ecn.t1.tiles.virtualearth.net/comp/ch/213?mkt=ru-RU&it=G,L";
	QTest::newRow("hybrid") << 1 << 3 << 3 << 5 << "http://ecn.t1.tiles.virtualearth.net/comp/ch/213?mkt=ru-RU&it=A,G,L";
	QTest::newRow("aerial") << 2 << 1 << 1 << 0 << "http://ecn.t1.tiles.virtualearth.net/comp/ch/1?mkt=ru-RU&it=A";
	QTest::newRow("zoom 0 sends an empty quadkey") << 0 << 0 << 0 << 0 << "http://ecn.t1.tiles.virtualearth.net/comp/ch/?mkt=ru-RU&it=G,L";
	QTest::newRow("mode -1") << -1 << 3 << 3 << 5 << QString();
	QTest::newRow("mode 3") << 3 << 3 << 3 << 5 << QString();
}

void TestMapSourceBing::tileUrl()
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

void TestMapSourceBing::serverRotation_data()
{
	QTest::addColumn<QList<int>>("modes");
	QTest::addColumn<QString>("servers");
	QTest::newRow("four roads queries") << QList<int>{ 0, 0, 0, 0, 0 } << "1 2 3 0 1";
	// The invalid mode 5 returns null but still uses up server 2, so the next query gets server 3.
	QTest::newRow("an invalid mode still counts") << QList<int>{ 0, 5, 0 } << "1 null 3";
	QTest::newRow("every mode shares the digit") << QList<int>{ 2, 1, 0, -7, 2 } << "1 2 3 null 1";
}

void TestMapSourceBing::serverRotation()
{
	QFETCH(QList<int>, modes);
	QFETCH(QString, servers);
	const QRegularExpression host(QStringLiteral("^http://ecn\\.t(\\d)\\.tiles"));
	QStringList shown;
	for (int mode : modes)
	{
		const QString url = FSource->getQuery(tile(3, 3, 5), static_cast<signed char>(mode));
		shown.append(url.isNull() ? QStringLiteral("null") : host.match(url).captured(1));
	}
	QCOMPARE(shown.join(QLatin1Char(' ')), servers);
}

void TestMapSourceBing::shortLocaleNameGoesUnchanged()
{
	// The C locale name has no country part and is sent as it is.
	QLocale::setDefault(QLocale::c());
	const QString url = FSource->getQuery(tile(1, 0, 0), 0);
	// The locale is restored before the check, so a failing check cannot leave C as the default
	// locale for the later tests.
	QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
	QVERIFY2(url.endsWith(QLatin1String("?mkt=C&it=G,L")), qPrintable(url));
}

// The default locale changed between two queries, with no event: every
// query carries the market of the locale of its own time, in every mode.
void TestMapSourceBing::marketFollowsTheDefaultLocale()
{
	const QRegularExpression market(QStringLiteral("\\?mkt=([^&]*)&"));
	QStringList shown;
	// de_DE appears again after C to show that the market is read from the locale at each query,
	// not kept from an earlier one.
	for (const char *locale : { "de_DE", "de_DE", "en_GB", "C", "de_DE" })
	{
		QLocale::setDefault(QLocale(QLatin1String(locale)));
		for (int mode : { 0, 2 })
			shown.append(market.match(FSource->getQuery(tile(1, 0, 0), static_cast<signed char>(mode))).captured(1));
	}
	QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
	QCOMPARE(shown.join(QLatin1Char(' ')), QStringLiteral("de-DE de-DE de-DE de-DE en-GB en-GB C C de-DE de-DE"));
}

void TestMapSourceBing::modeLists()
{
	QCOMPARE(FSource->getModeNames(), (QList<QString>{ "Roads", "Hybrid", "Aerial" }));
	QCOMPARE(FSource->getModeTypes(), (QList<int>{ Map, Satellite, Satellite }));
	QCOMPARE(FSource->getModeIcons(), (QList<int>{ 3, 1, 0 }));
	// The zoom range of 1 to 21 and Mercator type 0 hold for every mode, including the invalid -1
	// and 9.
	for (int mode : { -1, 0, 2, 9 })
	{
		QCOMPARE(FSource->getZoomMin(mode), 1);
		QCOMPARE(FSource->getZoomMax(mode), 21);
		QCOMPARE(FSource->getMercatorType(mode), 0);
	}
}

QTEST_MAIN(TestMapSourceBing)
#include "tst_mapsourcebing.moc"
