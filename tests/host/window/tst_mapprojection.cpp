// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include <cmath>
#include <mapprojection.h>

// The map window's world units on the two Mercator grids: rows carried
// from one grid to the other, pixels and metres.
class TestMapProjection : public QObject
{
	Q_OBJECT
private slots:
	void gridRows_data();
	void gridRows();
	void metresPerPixel();
};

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
	const double spherical = MapProjection::toWorld({ lat, 10 }, MercatorCoordinates::Spherical).y();
	const double ellipsoidal = MapProjection::toWorld({ lat, 10 }, MercatorCoordinates::Ellipsoidal).y();
	QVERIFY(std::abs(MapProjection::yToGrid(spherical, MercatorCoordinates::Ellipsoidal) - ellipsoidal) < 1e-12);
	QVERIFY(std::abs(MapProjection::yFromGrid(ellipsoidal, MercatorCoordinates::Ellipsoidal) - spherical) < 1e-12);
	QCOMPARE(MapProjection::yToGrid(spherical, MercatorCoordinates::Spherical), spherical);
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
