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

QTEST_GUILESS_MAIN(tst_MercatorCoordinates)
#include "tst_mercatorcoordinates.moc"
