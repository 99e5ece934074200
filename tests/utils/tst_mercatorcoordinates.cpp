// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>
#include <cmath>
#include <QtMath>
#include <mercatorcoordinates.h>

class tst_MercatorCoordinates : public QObject
{
	Q_OBJECT
private slots:
	void bm1();
	void fromLatLon_data();
	void fromLatLon();
	void latLonRoundTrip_data();
	void latLonRoundTrip();
	void valueSemantics();
	void tileCorner_data();
	void tileCorner();
	void worldOf_data();
	void worldOf();
	void worldRoundTrip_data();
	void worldRoundTrip();
	void worldOfIntegerPosition_data();
	void worldOfIntegerPosition();
};

void tst_MercatorCoordinates::bm1()
{
	// The world runs from 0 to 2*BM1-1, which is 2^31-1, so BM1 = 2^30 is the centre of either
	// axis.
	QCOMPARE(MercatorCoordinates::BM1, qint32(1) << 30);
	// Twice BM1 fits in the unsigned coordinates, and the last position below it.
	QCOMPARE(quint32(2u * quint32(MercatorCoordinates::BM1) - 1u), quint32(0x7FFFFFFF));
}

void tst_MercatorCoordinates::fromLatLon_data()
{
	// last is 2^31-1, the greatest coordinate; the north-west and south-east corners at ±180 and
	// ±85.0511287798066 map to 0 and to last.
	const quint32 bm1 = quint32(MercatorCoordinates::BM1);
	const quint32 last = 2 * bm1 - 1;
	QTest::addColumn<double>("lat");
	QTest::addColumn<double>("lon");
	QTest::addColumn<quint32>("x");
	QTest::addColumn<quint32>("y");
	QTest::newRow("null island is the centre") << 0.0 << 0.0 << bm1 << bm1;
	QTest::newRow("north-west corner") << 85.0511287798066 << -180.0 << 0u << 0u;
	// The east and south edges land on the last unit, not on 2*BM1, which would lie one past the
	// world.
	QTest::newRow("south-east corner") << -85.0511287798066 << 180.0 << last << last;
	// Latitude 90 has no finite Mercator y, so y is held at row 0 while x stays at the centre.
	QTest::newRow("pole clamps to the edge") << 90.0 << 0.0 << bm1 << 0u;
	// 540 is held at the east edge, not wrapped around the globe.
	QTest::newRow("longitude past 180 clamps") << 0.0 << 540.0 << last << bm1;
	QTest::newRow("NaN counts as 0") << qQNaN() << qQNaN() << bm1 << bm1;
	// Both +infinity and -infinity count as 0 on their axis, so the point lands at the centre.
	QTest::newRow("infinity counts as 0") << qInf() << -qInf() << bm1 << bm1;
	// Worked: 90 is a quarter of 360 east of the centre, so x = bm1 + 2*bm1/4 = 2^30 + 2^29.
	QTest::newRow("quarter east, equator") << 0.0 << 90.0 << bm1 + bm1 / 2 << bm1;
}

void tst_MercatorCoordinates::fromLatLon()
{
	QFETCH(double, lat);
	QFETCH(double, lon);
	QFETCH(quint32, x);
	QFETCH(quint32, y);
	const MercatorCoordinates position = MercatorCoordinates::fromLatLon(lat, lon);
	QCOMPARE(position.x(), x);
	QCOMPARE(position.y(), y);
}

void tst_MercatorCoordinates::latLonRoundTrip_data()
{
	QTest::addColumn<double>("lat");
	QTest::addColumn<double>("lon");
	QTest::newRow("Moscow") << 55.755826 << 37.6173;
	QTest::newRow("Rio de Janeiro") << -22.906847 << -43.172896;
	// 179.999 lies just west of the east edge, so the trip back must not wrap it to the west.
	QTest::newRow("near the date line") << 64.0 << 179.999;
}

void tst_MercatorCoordinates::latLonRoundTrip()
{
	QFETCH(double, lat);
	QFETCH(double, lon);
	// One unit is 360/2^31, about 1.7e-7 of a degree, so rounding to a unit stays well inside the
	// 1e-6 bound.
	const MercatorCoordinates position = MercatorCoordinates::fromLatLon(lat, lon);
	// One unit is about 2 cm at the equator.
	QVERIFY(qAbs(position.latitude() - lat) < 1e-6);
	QVERIFY(qAbs(position.longitude() - lon) < 1e-6);
}

void tst_MercatorCoordinates::valueSemantics()
{
	// The constructor takes x then y, as a.x() reading 1 shows.
	const MercatorCoordinates a(1, 2);
	MercatorCoordinates b = a;
	QCOMPARE(b, a);
	// Assigning to b leaves a unchanged, so the two hold separate values.
	b = MercatorCoordinates(3, 4);
	QCOMPARE(a.x(), 1u);
	QVERIFY(a != b);
	QCOMPARE(MercatorCoordinates().x(), 0u);
	// The round trip through QVariant needs the type registered with Qt's meta-type system.
	QCOMPARE(QVariant::fromValue(b).value<MercatorCoordinates>(), b);
}

void tst_MercatorCoordinates::tileCorner_data()
{
	// 64 bits, so products such as 2*bm1 do not overflow before they are cut to quint32.
	const qint64 bm1 = MercatorCoordinates::BM1;
	QTest::addColumn<qint64>("tile");
	QTest::addColumn<int>("zoom");
	QTest::addColumn<quint32>("corner");
	QTest::newRow("zoom 0") << qint64(0) << 0 << 0u;
	// Worked: 1 * 2^31 / 2^1 = 2^30 = bm1.
	QTest::newRow("east half, zoom 1") << qint64(1) << 1 << quint32(bm1);
	// Worked: 3 * 2^31 / 2^3 = 3 * 2^28 = 3*bm1/4.
	QTest::newRow("column 3, zoom 3") << qint64(3) << 3 << quint32(3 * bm1 / 4);
	// At zoom 31 a tile is one unit wide, so the last tile's corner is the last coordinate.
	QTest::newRow("last tile, zoom 31") << (qint64(1) << 31) - 1 << 31 << quint32(2 * bm1 - 1);
	// 2 * 2^31 / 2 = 2^31 still fits quint32, so one world east is just past the last coordinate
	// and not wrapped.
	QTest::newRow("one world east") << qint64(2) << 1 << quint32(2 * bm1);
	// 4 * 2^31 / 2 = 2^32, which wraps modulo 2^32 to 0.
	QTest::newRow("two worlds east wraps to 0") << qint64(4) << 1 << 0u;
	// -1 * 2^31 / 8 = -2^28, kept as its 32-bit two's complement.
	QTest::newRow("tile -1, zoom 3, two's complement") << qint64(-1) << 3 << quint32(-(2 * bm1 / 8));
	// (2^32 + 1) * 2^30 = 2^62 + 2^30, of which 32 bits keep only 2^30 = bm1.
	QTest::newRow("column beyond 32 bits is cut") << (qint64(1) << 32) + 1 << 1 << quint32(bm1);
	// 2^31 / 2^40 is less than one unit, and -1 times it rounds toward zero to 0.
	QTest::newRow("zoom 40 rounds toward zero") << qint64(-1) << 40 << 0u;
	// A negative zoom, and zoom 63, give 0 for column 5.
	QTest::newRow("negative zoom") << qint64(5) << -1 << 0u;
	QTest::newRow("zoom 63") << qint64(5) << 63 << 0u;
}

// Column times twice BM1 over 2^zoom, as the host places a tile; the map
// sources and their tests take the same corner.
void tst_MercatorCoordinates::tileCorner()
{
	QFETCH(qint64, tile);
	QFETCH(int, zoom);
	QFETCH(quint32, corner);
	QCOMPARE(MercatorCoordinates::tileCorner(tile, zoom), corner);
	// Passing the tile as both column and row checks that x and y take the same corner.
	const MercatorCoordinates both = MercatorCoordinates::fromTile(tile, tile, zoom);
	QCOMPARE(both.x(), corner);
	QCOMPARE(both.y(), corner);
}

void tst_MercatorCoordinates::worldOf_data()
{
	QTest::addColumn<double>("lat");
	QTest::addColumn<double>("lon");
	QTest::addColumn<int>("type");
	QTest::addColumn<double>("x");
	QTest::addColumn<double>("y");
	for (int type : { int(MercatorCoordinates::Spherical), int(MercatorCoordinates::Ellipsoidal) })
	{
		// The prefix keeps the row names of the two grid types apart in one data table.
		const QByteArray grid = type == MercatorCoordinates::Spherical ? "spherical: " : "ellipsoidal: ";
		QTest::newRow(grid + "null island is the centre") << 0.0 << 0.0 << type << 0.5 << 0.5;
		// maxLatitude(type) is the latitude the given grid type puts on the top edge, so the edge
		// rows hold for either type.
		QTest::newRow(grid + "top edge") << MercatorCoordinates::maxLatitude(type) << -180.0 << type << 0.0 << 0.0;
		QTest::newRow(grid + "bottom edge") << -MercatorCoordinates::maxLatitude(type) << 180.0 << type << 1.0 << 1.0;
		QTest::newRow(grid + "pole held at the edge") << 90.0 << 0.0 << type << 0.5 << 0.0;
		// 400 is held at world x 1.0 exactly, while the integer position at the east edge stops at
		// the last unit.
		QTest::newRow(grid + "longitude past 180 held") << 0.0 << 400.0 << type << 1.0 << 0.5;
		QTest::newRow(grid + "NaN counts as 0") << qQNaN() << qQNaN() << type << 0.5 << 0.5;
	}
	// Moscow at zoom 10: row 320 of the spherical grid, row 321 of the
	// ellipsoidal one, as the services number them.
	QTest::newRow("spherical: Moscow, zoom 10") << 55.75 << 37.62 << 0 << (37.62 + 180) / 360 << 320.134347140517 / 1024;
	// The expected x is the plain (lon + 180) / 360, and y is the fractional tile row at zoom 10
	// over its 1024 rows, so at one latitude the ellipsoidal grid places Moscow about 0.9 of a
	// tile further south.
	QTest::newRow("ellipsoidal: Moscow, zoom 10") << 55.75 << 37.62 << 1 << (37.62 + 180) / 360 << 321.0375471332056 / 1024;
}

void tst_MercatorCoordinates::worldOf()
{
	QFETCH(double, lat);
	QFETCH(double, lon);
	QFETCH(int, type);
	QFETCH(double, x);
	QFETCH(double, y);
	const QPointF world = MercatorCoordinates::worldOf(lat, lon, type);
	// 1e-12 is far below one integer unit of 1/2^31, about 4.7e-10, so these rows check the
	// floating formulas and not any rounding; on failure the value is printed to 17 digits.
	QVERIFY2(std::abs(world.x() - x) < 1e-12, qPrintable(QString::number(world.x(), 'g', 17)));
	QVERIFY2(std::abs(world.y() - y) < 1e-12, qPrintable(QString::number(world.y(), 'g', 17)));
}

void tst_MercatorCoordinates::worldRoundTrip_data()
{
	QTest::addColumn<int>("type");
	QTest::newRow("spherical") << int(MercatorCoordinates::Spherical);
	QTest::newRow("ellipsoidal") << int(MercatorCoordinates::Ellipsoidal);
}

// Latitude and longitude come back from world units to within a millionth
// of a second of arc.
void tst_MercatorCoordinates::worldRoundTrip()
{
	QFETCH(int, type);
	// Steps of 0.37 from -85 give about 460 samples, and lon = lat * 2.1 spans ±178.5, inside
	// ±180, so nothing is held at an edge.
	for (double lat = -85; lat <= 85; lat += 0.37)
	{
		const double lon = lat * 2.1;
		const QPointF world = MercatorCoordinates::worldOf(lat, lon, type);
		const double backLat = MercatorCoordinates::latitudeOf(world.y(), type);
		const double backLon = MercatorCoordinates::longitudeOf(world.x());
		QVERIFY2(std::abs(backLat - lat) < 1e-10, qPrintable(QStringLiteral("%1 -> %2").arg(lat).arg(backLat, 0, 'g', 17)));
		QVERIFY2(std::abs(backLon - lon) < 1e-10, qPrintable(QStringLiteral("%1 -> %2").arg(lon).arg(backLon, 0, 'g', 17)));
	}
}

void tst_MercatorCoordinates::worldOfIntegerPosition_data()
{
	const quint32 bm1 = quint32(MercatorCoordinates::BM1);
	QTest::addColumn<double>("worldX");
	QTest::addColumn<double>("worldY");
	QTest::addColumn<quint32>("x");
	QTest::addColumn<quint32>("y");
	QTest::addColumn<double>("lat");
	QTest::addColumn<double>("lon");
	QTest::newRow("centre") << 0.5 << 0.5 << bm1 << bm1 << 0.0 << 0.0;
	// Worked: (0.75 - 1e-12) * 2^31 is 1610612736 minus about 0.002, which truncates to bm1 +
	// bm1/2 - 1 rather than rounding up; 0.25 gives bm1/2 exactly.
	QTest::newRow("a hair short of a unit rounds down") << 0.75 - 1e-12 << 0.25 << bm1 + bm1 / 2 - 1 << bm1 / 2 << 66.51326044311186 << 90.0;
	// World 1.0 would be 2^31, one past the world, so it becomes the last unit; in degrees it is
	// the southern limit and 180.
	QTest::newRow("east and south edges are the last units") << 1.0 << 1.0 << 2 * bm1 - 1 << 2 * bm1 - 1 << -85.0511287798066 << 180.0;
	// -3 and 7 are held to 0 and the last unit, and their latitude and longitude are held to the
	// edges as well.
	QTest::newRow("beyond the world held") << -3.0 << 7.0 << 0u << 2 * bm1 - 1 << -85.0511287798066 << -180.0;
	// NaN gives the west and north edge as an integer position but the middle, 0 degrees, as
	// latitude and longitude.
	QTest::newRow("NaN is the west or north edge") << qQNaN() << qQNaN() << 0u << 0u << 0.0 << 0.0;
}

// World units to the integer position, and the latitude and longitude of
// world units held within the world: NaN as the middle.
void tst_MercatorCoordinates::worldOfIntegerPosition()
{
	QFETCH(double, worldX);
	QFETCH(double, worldY);
	QFETCH(quint32, x);
	QFETCH(quint32, y);
	QFETCH(double, lat);
	QFETCH(double, lon);
	const MercatorCoordinates position = MercatorCoordinates::fromWorld(QPointF(worldX, worldY));
	QCOMPARE(position.x(), x);
	QCOMPARE(position.y(), y);
	// world() divides each coordinate by 2*BM1 = 2^31, so the last unit gives (2^31 - 1) / 2^31,
	// just short of 1.0.
	QCOMPARE(position.world(), QPointF(x / (2.0 * MercatorCoordinates::BM1), y / (2.0 * MercatorCoordinates::BM1)));
	QVERIFY2(std::abs(MercatorCoordinates::latitudeOf(worldY) - lat) < 1e-9, qPrintable(QString::number(MercatorCoordinates::latitudeOf(worldY), 'g', 17)));
	QVERIFY2(std::abs(MercatorCoordinates::longitudeOf(worldX) - lon) < 1e-9, qPrintable(QString::number(MercatorCoordinates::longitudeOf(worldX), 'g', 17)));
}

QTEST_GUILESS_MAIN(tst_MercatorCoordinates)
#include "tst_mercatorcoordinates.moc"
