// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include <geoinput.h>
#include <windowkit.h>

// Places typed or pasted into the window's Go to: what is read, and what
// is refused.
class TestGeoInput : public QObject
{
	Q_OBJECT
private slots:
	void parse_data();
	void parse();
	void readsWhatTheWindowWrites_data();
	void readsWhatTheWindowWrites();
};

// Each row gives the text, whether parse accepts it, and the expected latitude, longitude and
// zoom. A zoom of -1 means none was read. Refused rows carry 0.0 for both coordinates, but parse()
// never compares those.
void TestGeoInput::parse_data()
{
	QTest::addColumn<QString>("text");
	QTest::addColumn<bool>("read");
	QTest::addColumn<double>("lat");
	QTest::addColumn<double>("lon");
	QTest::addColumn<int>("zoom");
	QTest::newRow("geo: URI") << "geo:55.7522,37.6156" << true << 55.7522 << 37.6156 << -1;
	QTest::newRow("geo: URI, capitals and blanks around") << "  GEO:55.7522,37.6156 " << true << 55.7522 << 37.6156 << -1;
	QTest::newRow("geo: URI with an altitude") << "geo:-33.86,151.21,50" << true << -33.86 << 151.21 << -1;
	QTest::newRow("geo: URI with its uncertainty and crs") << "geo:48.2,16.37;crs=wgs84;u=35" << true << 48.2 << 16.37 << -1;
	QTest::newRow("geo: URI with a zoom") << "geo:48.2,16.37?z=14" << true << 48.2 << 16.37 << 14;
	// A zoom outside the accepted range does not refuse the place: the point is still read and the
	// zoom stays -1.
	QTest::newRow("geo: URI with a zoom past any") << "geo:48.2,16.37?z=99" << true << 48.2 << 16.37 << -1;
	// Only the wgs84 crs is accepted; "local" refuses the whole URI.
	QTest::newRow("geo: URI of another crs") << "geo:48.2,16.37;crs=local" << false << 0.0 << 0.0 << -1;
	QTest::newRow("geo: URI with one number") << "geo:48.2" << false << 0.0 << 0.0 << -1;
	QTest::newRow("geo: URI with a word") << "geo:48.2,east" << false << 0.0 << 0.0 << -1;
	QTest::newRow("comma") << "55.7522, 37.6156" << true << 55.7522 << 37.6156 << -1;
	QTest::newRow("semicolon") << "55.7522;37.6156" << true << 55.7522 << 37.6156 << -1;
	QTest::newRow("blanks") << "-22.9   -43.2" << true << -22.9 << -43.2 << -1;
	QTest::newRow("plus signs") << "+1.5,+2.5" << true << 1.5 << 2.5 << -1;
	QTest::newRow("hemispheres") << "33.86°S 151.21°E" << true << -33.86 << 151.21 << -1;
	QTest::newRow("hemispheres, no degree signs, a comma") << "40.4 N, 3.7 W" << true << 40.4 << -3.7 << -1;
	QTest::newRow("hemispheres in small letters") << "40.4n 3.7w" << true << 40.4 << -3.7 << -1;
	// Longitude written before latitude is refused, not swapped into order.
	QTest::newRow("hemispheres swapped") << "3.7°W 40.4°N" << false << 0.0 << 0.0 << -1;
	QTest::newRow("latitude past the pole") << "90.5, 0" << false << 0.0 << 0.0 << -1;
	QTest::newRow("longitude past 180") << "0, 180.5" << false << 0.0 << 0.0 << -1;
	// Both limits are inclusive: -90 and 180 are read, while 90.5 and 180.5 in the rows above are
	// refused.
	QTest::newRow("the poles and the antimeridian") << "-90, 180" << true << -90.0 << 180.0 << -1;
	QTest::newRow("not a number") << "nan, inf" << false << 0.0 << 0.0 << -1;
	// 1e400 overflows a double, so the text is refused rather than read as infinity.
	QTest::newRow("huge") << "1e400, 0" << false << 0.0 << 0.0 << -1;
	QTest::newRow("one number") << "55.75" << false << 0.0 << 0.0 << -1;
	QTest::newRow("three numbers") << "1, 2, 3" << false << 0.0 << 0.0 << -1;
	QTest::newRow("a name") << "Moscow" << false << 0.0 << 0.0 << -1;
	QTest::newRow("empty") << "" << false << 0.0 << 0.0 << -1;
	// A comma inside a number is not taken as a decimal point, so this text is refused.
	QTest::newRow("a decimal comma") << "55,75 37,61" << false << 0.0 << 0.0 << -1;
	// The row is 10000 digits followed by ", 2", and it is refused.
	QTest::newRow("very long") << QString(10000, QLatin1Char('1')) + QStringLiteral(", 2") << false << 0.0 << 0.0 << -1;
}

void TestGeoInput::parse()
{
	QFETCH(QString, text);
	QFETCH(bool, read);
	QFETCH(double, lat);
	QFETCH(double, lon);
	QFETCH(int, zoom);
	GeoInput::Place place;
	// The point is preset to 1, 2, which no accepted row expects, so a refused parse can be seen
	// to leave it untouched.
	place.point = { 1.0, 2.0 };
	QString error;
	// The error text is filled only on refusal, as the two branches below check.
	QCOMPARE(GeoInput::parse(text, place, &error), read);
	if (read)
	{
		QVERIFY(error.isEmpty());
		// QCOMPARE compares doubles fuzzily, so the literals from the table match the parsed
		// values.
		QCOMPARE(place.point.lat, lat);
		QCOMPARE(place.point.lon, lon);
		QCOMPARE(place.zoom, zoom);
	}
	else
	{
		QVERIFY(!error.isEmpty());
		// A place not read is left as it was.
		QCOMPARE(place.point.lat, 1.0);
		QCOMPARE(place.point.lon, 2.0);
	}
}

void TestGeoInput::readsWhatTheWindowWrites_data()
{
	QTest::addColumn<double>("lat");
	QTest::addColumn<double>("lon");
	QTest::newRow("north-east") << 55.75222 << 37.61556;
	QTest::newRow("south-west") << -22.90685 << -43.17290;
	QTest::newRow("zero") << 0.0 << 0.0;
}

// What the window shows and copies goes back in as it came out.
void TestGeoInput::readsWhatTheWindowWrites()
{
	QFETCH(double, lat);
	QFETCH(double, lon);
	GeoInput::Place place;
	// The error argument is left out here, so it can be omitted. The text the window shows for a
	// point must parse back.
	QVERIFY(GeoInput::parse(WindowKit::pointText({ lat, lon }), place));
	// The text from pointText keeps enough digits for the round trip to stay within 1e-9 degrees.
	QVERIFY(qAbs(place.point.lat - lat) < 1e-9);
	QVERIFY(qAbs(place.point.lon - lon) < 1e-9);
}

QTEST_MAIN(TestGeoInput)
#include "tst_geoinput.moc"
