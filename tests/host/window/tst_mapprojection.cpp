// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include <cmath>
#include <mapprojection.h>

using MapProjection::LatLon;

// The two Mercator grids of the map window.
class TestMapProjection : public QObject
{
	Q_OBJECT
private slots:
	void toWorld_data();
	void toWorld();
	void roundTrip_data();
	void roundTrip();
	void gridRows_data();
	void gridRows();
	void metresPerPixel();
};

void TestMapProjection::toWorld_data()
{
	QTest::addColumn<double>("lat");
	QTest::addColumn<double>("lon");
	QTest::addColumn<int>("type");
	QTest::addColumn<double>("x");
	QTest::addColumn<double>("y");
	for (int type : { 0, 1 })
	{
		const QByteArray grid = type == 0 ? "spherical: " : "ellipsoidal: ";
		QTest::newRow(grid + "null island is the centre") << 0.0 << 0.0 << type << 0.5 << 0.5;
		QTest::newRow(grid + "top edge") << MapProjection::maxLatitude(type) << -180.0 << type << 0.0 << 0.0;
		QTest::newRow(grid + "bottom edge") << -MapProjection::maxLatitude(type) << 180.0 << type << 1.0 << 1.0;
		QTest::newRow(grid + "pole held at the edge") << 90.0 << 0.0 << type << 0.5 << 0.0;
		QTest::newRow(grid + "longitude past 180 held") << 0.0 << 400.0 << type << 1.0 << 0.5;
		QTest::newRow(grid + "NaN counts as 0") << qQNaN() << qQNaN() << type << 0.5 << 0.5;
	}
	// Moscow at zoom 10: row 320 of the spherical grid, row 321 of the
	// ellipsoidal one, as the services number them.
	QTest::newRow("spherical: Moscow, zoom 10") << 55.75 << 37.62 << 0 << (37.62 + 180) / 360 << 320.134347140517 / 1024;
	QTest::newRow("ellipsoidal: Moscow, zoom 10") << 55.75 << 37.62 << 1 << (37.62 + 180) / 360 << 321.0375471332056 / 1024;
}

void TestMapProjection::toWorld()
{
	QFETCH(double, lat);
	QFETCH(double, lon);
	QFETCH(int, type);
	QFETCH(double, x);
	QFETCH(double, y);
	const QPointF world = MapProjection::toWorld({ lat, lon }, type);
	QVERIFY2(std::abs(world.x() - x) < 1e-12, qPrintable(QString::number(world.x(), 'g', 17)));
	QVERIFY2(std::abs(world.y() - y) < 1e-12, qPrintable(QString::number(world.y(), 'g', 17)));
}

void TestMapProjection::roundTrip_data()
{
	QTest::addColumn<int>("type");
	QTest::newRow("spherical") << 0;
	QTest::newRow("ellipsoidal") << 1;
}

// Latitude and longitude come back to within a millionth of a second of arc.
void TestMapProjection::roundTrip()
{
	QFETCH(int, type);
	for (double lat = -85; lat <= 85; lat += 0.37)
	{
		const double lon = lat * 2.1;
		const LatLon back = MapProjection::fromWorld(MapProjection::toWorld({ lat, lon }, type), type);
		QVERIFY2(std::abs(back.lat - lat) < 1e-10, qPrintable(QStringLiteral("%1 -> %2").arg(lat).arg(back.lat, 0, 'g', 17)));
		QVERIFY2(std::abs(back.lon - lon) < 1e-10, qPrintable(QStringLiteral("%1 -> %2").arg(lon).arg(back.lon, 0, 'g', 17)));
	}
}

void TestMapProjection::gridRows_data()
{
	QTest::addColumn<double>("lat");
	QTest::newRow("equator") << 0.0;
	QTest::newRow("Moscow") << 55.75;
	QTest::newRow("Cape Town") << -33.92;
	QTest::newRow("far north") << 84.9;
}

// A row position moves from one grid to the other by its latitude, and back.
void TestMapProjection::gridRows()
{
	QFETCH(double, lat);
	const double spherical = MapProjection::toWorld({ lat, 10 }, 0).y();
	const double ellipsoidal = MapProjection::toWorld({ lat, 10 }, 1).y();
	QVERIFY(std::abs(MapProjection::yToGrid(spherical, 1) - ellipsoidal) < 1e-12);
	QVERIFY(std::abs(MapProjection::yFromGrid(ellipsoidal, 1) - spherical) < 1e-12);
	QCOMPARE(MapProjection::yToGrid(spherical, 0), spherical);
	if (lat > 0)
		QVERIFY(ellipsoidal > spherical);
	else if (lat < 0)
		QVERIFY(ellipsoidal < spherical);
}

void TestMapProjection::metresPerPixel()
{
	QVERIFY(std::abs(MapProjection::metresPerPixel(0, 0) - 156543.03392804097) < 1e-6);
	QVERIFY(std::abs(MapProjection::metresPerPixel(60, 1) - 156543.03392804097 / 4) < 1e-6);
	QCOMPARE(MapProjection::worldPixels(3), 2048.0);
}

QTEST_MAIN(TestMapProjection)
#include "tst_mapprojection.moc"
