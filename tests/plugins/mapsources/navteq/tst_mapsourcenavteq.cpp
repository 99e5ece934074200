// SPDX-License-Identifier: GPL-3.0-or-later
#include <QRegularExpression>
#include <QtTest>
#include "../mapsourcetest.h"

using MapSourceTest::tile;

// Checks the Navteq source's four modes. Three of them build a quadkey, and one builds a zoom,
// column, row path on the mapquest host.
class TestMapSourceNavteq : public QObject
{
	Q_OBJECT
private slots:
	void init();
	void cleanup();
	void tileUrl_data();
	void tileUrl();
	void credentials_data();
	void credentials();
	void zoomRange_data();
	void zoomRange();
	void modeLists();
private:
	QObject *FRoot = nullptr;
	IMapSource *FSource = nullptr;
};

void TestMapSourceNavteq::init()
{
	FSource = MapSourceTest::load("map-source-navteq", FRoot);
	QVERIFY(FSource);
}

void TestMapSourceNavteq::cleanup()
{
	delete FRoot;
	FRoot = nullptr;
}

void TestMapSourceNavteq::tileUrl_data()
{
	QTest::addColumn<int>("mode");
	QTest::addColumn<int>("zoom");
	QTest::addColumn<int>("x");
	QTest::addColumn<int>("y");
	QTest::addColumn<QString>("pattern");
	// Each quadkey digit takes one bit of the column and one of the row per level, starting from
	// the top: the column bit plus twice the row bit. Here x 3 = 011 and y 5 = 101 give 2, 1, 3,
	// so the quadkey is 213.
	QTest::newRow("map by quadkey") << 0 << 3 << 3 << 5
		<< "^http://maps\\.navteq\\.com/mgi/6\\.0/quadkey\\?token=[0-9a-f]{48}&quadkey=213$";
	QTest::newRow("developers' by quadkey") << 1 << 3 << 3 << 5
		<< "^http://webservices\\.map24\\.com/map24/webservices1\\.5\\?cgi=Map24MGI&appkey=\\w{35}&quadkey=213$";
	QTest::newRow("mapquest by zoom, column, row") << 2 << 5 << 17 << 9
		<< "^http://otile1\\.mqcdn\\.com/tiles/1\\.0\\.0/vy/map/5/17/9\\.png$";
	QTest::newRow("satellite on port 8080") << 3 << 3 << 3 << 5
		<< "^http://mapimages\\.map24\\.com:8080/lbsp/images\\?appkey=\\w{35}&quadkey=213$";
	// Zoom 0 has no levels, so the quadkey is empty. This pattern and the next anchor only the end
	// of the URL.
	QTest::newRow("zoom 0 sends an empty quadkey") << 0 << 0 << 0 << 0 << "&quadkey=$";
	// At zoom 4, 15 = 1111 for both column and row, which gives 3 at every level.
	QTest::newRow("last tile of zoom 4") << 3 << 4 << 15 << 15 << "&quadkey=3333$";
}

void TestMapSourceNavteq::tileUrl()
{
	QFETCH(int, mode);
	QFETCH(int, zoom);
	QFETCH(int, x);
	QFETCH(int, y);
	QFETCH(QString, pattern);
	const QString url = FSource->getQuery(tile(zoom, x, y), static_cast<signed char>(mode));
	// The URL is matched against the row's pattern, so the credentials are checked only by their
	// form.
	QVERIFY2(QRegularExpression(pattern).match(url).hasMatch(), qPrintable(url));
	// No state: the same tile gives the same URL.
	QCOMPARE(FSource->getQuery(tile(zoom, x, y), static_cast<signed char>(mode)), url);
}

void TestMapSourceNavteq::credentials_data()
{
	QTest::addColumn<int>("mode");
	QTest::addColumn<QString>("key");
	QTest::addColumn<QString>("form");
	// Only modes 0, 1 and 3 carry credentials: the token is read under token and the map24 keys
	// under appkey.
	QTest::newRow("access token") << 0 << "token" << "^[0-9a-f]{48}$";
	QTest::newRow("web services key") << 1 << "appkey" << "^[A-Z]{3}[0-9a-f]{29}[A-Z][0-9]{2}$";
	QTest::newRow("images key") << 3 << "appkey" << "^[A-Z]{3}[0-9a-f]{29}[A-Z][0-9]{2}$";
}

void TestMapSourceNavteq::credentials()
{
	QFETCH(int, mode);
	QFETCH(QString, key);
	QFETCH(QString, form);
	// QUrlQuery pulls the named value out of the URL for a fixed tile.
	const QUrlQuery query(QUrl(FSource->getQuery(tile(3, 3, 5), static_cast<signed char>(mode))));
	QVERIFY2(QRegularExpression(form).match(query.queryItemValue(key)).hasMatch(), qPrintable(query.queryItemValue(key)));
	// The two map24 keys differ.
	QVERIFY(QUrlQuery(QUrl(FSource->getQuery(tile(3, 3, 5), 1))).queryItemValue(QStringLiteral("appkey"))
	        != QUrlQuery(QUrl(FSource->getQuery(tile(3, 3, 5), 3))).queryItemValue(QStringLiteral("appkey")));
}

void TestMapSourceNavteq::zoomRange_data()
{
	QTest::addColumn<int>("mode");
	QTest::addColumn<int>("zoomMin");
	QTest::addColumn<int>("zoomMax");
	// Each valid mode has its own zoom range.
	QTest::newRow("map") << 0 << 0 << 22;
	QTest::newRow("developers'") << 1 << 1 << 22;
	QTest::newRow("mapquest") << 2 << 0 << 18;
	QTest::newRow("satellite") << 3 << 1 << 19;
	// Modes 7 and -1, outside the list, get zoom 1 to 22.
	QTest::newRow("mode 7") << 7 << 1 << 22;
	QTest::newRow("mode -1") << -1 << 1 << 22;
}

void TestMapSourceNavteq::zoomRange()
{
	QFETCH(int, mode);
	QFETCH(int, zoomMin);
	QFETCH(int, zoomMax);
	QCOMPARE(FSource->getZoomMin(mode), zoomMin);
	QCOMPARE(FSource->getZoomMax(mode), zoomMax);
	// Mercator type 0 is expected for every mode, valid or not.
	QCOMPARE(FSource->getMercatorType(mode), 0);
}

void TestMapSourceNavteq::modeLists()
{
	QCOMPARE(FSource->getModeNames(), (QList<QString>{ "Map", "Developers'", "Mapquest", "Satellite" }));
	// Developers' and Mapquest both report the Map type; only mode 3 is Satellite.
	QCOMPARE(FSource->getModeTypes(), (QList<int>{ Map, Map, Map, Satellite }));
	QCOMPARE(FSource->getModeIcons(), (QList<int>{ 3, 4, 5, 0 }));
}

QTEST_MAIN(TestMapSourceNavteq)
#include "tst_mapsourcenavteq.moc"
