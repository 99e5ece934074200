// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDomDocument>
#include <QTest>
#include <geolocelement.h>

class tst_GeolocElement : public QObject
{
	Q_OBJECT
private slots:
	void blankFromEmptyElement();
	void settersMarkTheirProperty_data();
	void settersMarkTheirProperty();
	void readFromElement();
	void coordinateThatIsNoNumberStaysUnset_data();
	void coordinateThatIsNoNumberStaysUnset();
	void copiesAreIndependent();
};

// A null QDomElement yields an element with no properties, whose string getters return null
// strings, not merely empty ones.
void tst_GeolocElement::blankFromEmptyElement()
{
	const GeolocElement poi{ QDomElement() };
	QVERIFY(poi.properties().isEmpty());
	// Codes of the element's properties, each expected to be unset.
	for (int code : { 5, 6, 13, 16, 19, 1, 2, 3, 7, 10, 11, 14 })
		QVERIFY2(!poi.hasProperty(code), qPrintable(QString::number(code)));
	QVERIFY(poi.text().isNull());
	QVERIFY(poi.street().isNull());
}

void tst_GeolocElement::settersMarkTheirProperty_data()
{
	QTest::addColumn<int>("code");
	QTest::addColumn<QString>("field");
	// The codes the search providers test, with the numbers they rely on.
	QTest::newRow("building is 5") << 5 << "building";
	QTest::newRow("country is 6") << 6 << "country";
	QTest::newRow("locality is 13") << 13 << "locality";
	QTest::newRow("region is 16") << 16 << "region";
	QTest::newRow("street is 19") << 19 << "street";
}

// Each setter must set its own code and no other, under the name propertyName() gives that code,
// and the value must read back both by code and through its getter.
void tst_GeolocElement::settersMarkTheirProperty()
{
	QFETCH(int, code);
	QFETCH(QString, field);
	GeolocElement poi{ QDomElement() };
	const QString value = QStringLiteral("value of ") + field;
	if (field == QLatin1String("building"))
		poi.setBuilding(value);
	else if (field == QLatin1String("country"))
		poi.setCountry(value);
	else if (field == QLatin1String("locality"))
		poi.setLocality(value);
	else if (field == QLatin1String("region"))
		poi.setRegion(value);
	else
		poi.setStreet(value);
	QVERIFY(poi.hasProperty(code));
	// keys() holding only this code shows that the setter touched no other property.
	QCOMPARE(poi.properties().keys(), QList<int>({ code }));
	QCOMPARE(poi.property(code).toString(), value);
	QCOMPARE(GeolocElement::propertyName(code), field);
	const QString byGetter = field == QLatin1String("building") ? poi.building()
		: field == QLatin1String("country") ? poi.country()
		: field == QLatin1String("locality") ? poi.locality()
		: field == QLatin1String("region") ? poi.region() : poi.street();
	QCOMPARE(byGetter, value);
}

void tst_GeolocElement::readFromElement()
{
	QDomDocument doc;
	QVERIFY(doc.setContent(QByteArrayLiteral(
		"<geoloc><text>Alexanderplatz</text><lat>52.5219</lat><lon> 13.4132 </lon>"
		"<street></street><countrycode>DE</countrycode><unknown>x</unknown></geoloc>")));
	// The blanks around the lon value do not stop it from being read as 13.4132.
	const GeolocElement poi(doc.documentElement());
	QCOMPARE(poi.text(), QStringLiteral("Alexanderplatz"));
	QCOMPARE(poi.lat(), 52.5219);
	QCOMPARE(poi.lon(), 13.4132);
	QCOMPARE(poi.countryCode(), QStringLiteral("DE"));
	// Present but empty is set; absent is not.
	QVERIFY(poi.hasProperty(GeolocElement::Street));
	QVERIFY(!poi.hasProperty(GeolocElement::Building));
	// text, lat, lon, the empty street and countrycode make five; the <unknown> element adds no
	// property.
	QCOMPARE(poi.properties().size(), 5);
}

void tst_GeolocElement::coordinateThatIsNoNumberStaysUnset_data()
{
	QTest::addColumn<QString>("lat");
	QTest::newRow("words") << "north";
	QTest::newRow("empty") << "";
	QTest::newRow("not finite") << "inf";
	QTest::newRow("comma decimal") << "52,5";
}

// Each row is lat text that is not a finite number written with a decimal point; the element must
// leave Lat unset rather than store a value.
void tst_GeolocElement::coordinateThatIsNoNumberStaysUnset()
{
	QFETCH(QString, lat);
	QDomDocument doc;
	QDomElement root = doc.createElement(QStringLiteral("geoloc"));
	QDomElement child = doc.createElement(QStringLiteral("lat"));
	child.appendChild(doc.createTextNode(lat));
	root.appendChild(child);
	const GeolocElement poi(root);
	QVERIFY(!poi.hasProperty(GeolocElement::Lat));
}

void tst_GeolocElement::copiesAreIndependent()
{
	GeolocElement poi{ QDomElement() };
	poi.setText(QStringLiteral("a"));
	// The copy gets a new text and a latitude; the original must keep "a" and stay without Lat,
	// and the copy's latitude must survive a round trip through QVariant.
	GeolocElement copy = poi;
	copy.setText(QStringLiteral("b"));
	copy.setLat(1.5);
	QCOMPARE(poi.text(), QStringLiteral("a"));
	QVERIFY(!poi.hasProperty(GeolocElement::Lat));
	const QVariant asVariant = QVariant::fromValue(copy);
	QCOMPARE(asVariant.value<GeolocElement>().lat(), 1.5);
}

QTEST_GUILESS_MAIN(tst_GeolocElement)
#include "tst_geolocelement.moc"
