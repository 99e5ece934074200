// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>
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
};

void tst_MercatorCoordinates::bm1()
{
	QCOMPARE(MercatorCoordinates::BM1, qint32(1) << 30);
	// Twice BM1 fits in the unsigned coordinates, and the last position below it.
	QCOMPARE(quint32(2u * quint32(MercatorCoordinates::BM1) - 1u), quint32(0x7FFFFFFF));
}

void tst_MercatorCoordinates::fromLatLon_data()
{
	const quint32 bm1 = quint32(MercatorCoordinates::BM1);
	const quint32 last = 2 * bm1 - 1;
	QTest::addColumn<double>("lat");
	QTest::addColumn<double>("lon");
	QTest::addColumn<quint32>("x");
	QTest::addColumn<quint32>("y");
	QTest::newRow("null island is the centre") << 0.0 << 0.0 << bm1 << bm1;
	QTest::newRow("north-west corner") << 85.0511287798066 << -180.0 << 0u << 0u;
	QTest::newRow("south-east corner") << -85.0511287798066 << 180.0 << last << last;
	QTest::newRow("pole clamps to the edge") << 90.0 << 0.0 << bm1 << 0u;
	QTest::newRow("longitude past 180 clamps") << 0.0 << 540.0 << last << bm1;
	QTest::newRow("NaN counts as 0") << qQNaN() << qQNaN() << bm1 << bm1;
	QTest::newRow("infinity counts as 0") << qInf() << -qInf() << bm1 << bm1;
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
	QTest::newRow("near the date line") << 64.0 << 179.999;
}

void tst_MercatorCoordinates::latLonRoundTrip()
{
	QFETCH(double, lat);
	QFETCH(double, lon);
	const MercatorCoordinates position = MercatorCoordinates::fromLatLon(lat, lon);
	// One unit is about 2 cm at the equator.
	QVERIFY(qAbs(position.latitude() - lat) < 1e-6);
	QVERIFY(qAbs(position.longitude() - lon) < 1e-6);
}

void tst_MercatorCoordinates::valueSemantics()
{
	const MercatorCoordinates a(1, 2);
	MercatorCoordinates b = a;
	QCOMPARE(b, a);
	b = MercatorCoordinates(3, 4);
	QCOMPARE(a.x(), 1u);
	QVERIFY(a != b);
	QCOMPARE(MercatorCoordinates().x(), 0u);
	QCOMPARE(QVariant::fromValue(b).value<MercatorCoordinates>(), b);
}

void tst_MercatorCoordinates::tileCorner_data()
{
	const qint64 bm1 = MercatorCoordinates::BM1;
	QTest::addColumn<qint64>("tile");
	QTest::addColumn<int>("zoom");
	QTest::addColumn<quint32>("corner");
	QTest::newRow("zoom 0") << qint64(0) << 0 << 0u;
	QTest::newRow("east half, zoom 1") << qint64(1) << 1 << quint32(bm1);
	QTest::newRow("column 3, zoom 3") << qint64(3) << 3 << quint32(3 * bm1 / 4);
	QTest::newRow("last tile, zoom 31") << (qint64(1) << 31) - 1 << 31 << quint32(2 * bm1 - 1);
	QTest::newRow("one world east") << qint64(2) << 1 << quint32(2 * bm1);
	QTest::newRow("two worlds east wraps to 0") << qint64(4) << 1 << 0u;
	QTest::newRow("tile -1, zoom 3, two's complement") << qint64(-1) << 3 << quint32(-(2 * bm1 / 8));
	QTest::newRow("column beyond 32 bits is cut") << (qint64(1) << 32) + 1 << 1 << quint32(bm1);
	QTest::newRow("zoom 40 rounds toward zero") << qint64(-1) << 40 << 0u;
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
	const MercatorCoordinates both = MercatorCoordinates::fromTile(tile, tile, zoom);
	QCOMPARE(both.x(), corner);
	QCOMPARE(both.y(), corner);
}

QTEST_GUILESS_MAIN(tst_MercatorCoordinates)
#include "tst_mercatorcoordinates.moc"
