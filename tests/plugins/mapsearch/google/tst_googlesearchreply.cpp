// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include <readerlimits.h>
#include "../searchharness.h"
#include "googlesearchreply.h"

// The geocoding reply parser called on bytes, without the plug-in or the
// requester.
class TestGoogleSearchReply : public QObject
{
	Q_OBJECT
private slots:
	// Each reply body is parsed directly by the static parse, and the result is compared by record
	// texts in document order.
	void status_data();
	void status();
	void resultReading_data();
	void resultReading();
	void bounds_data();
	void bounds();
};

// Reduces the parsed records to their texts, so a row states only which records came out and in
// what order. A record with a null text yields a null string here, and QStringList comparison
// treats that as equal to "".
static QStringList textsOf(const QList<GeolocElement> &ARecords)
{
	QStringList texts;
	for (const GeolocElement &record : ARecords)
		texts.append(record.text());
	return texts;
}

// The records come in document order, and only from a reply whose status
// is exactly "OK".
void TestGoogleSearchReply::status_data()
{
	QTest::addColumn<QByteArray>("body");
	QTest::addColumn<QStringList>("texts");
	// A minimal result whose single locality component names it, so any record it yields has the
	// text "Moscow".
	const QByteArray result = "<result><address_component><long_name>Moscow</long_name><type>locality</type>"
	                          "</address_component></result>";
	// The sixth fixture result has no address components, so its text is null, which matches the
	// empty string given here.
	QTest::newRow("OK, six results") << readFixture(QStringLiteral("google-results.xml"))
		<< QStringList({ "Tverskaya Street, 7", "Tverskaya Street", "7", "Moscow Oblast", "Russia", "" });
	// The status may follow the results it governs: the whole reply is read before the records are
	// kept or dropped.
	QTest::newRow("status after the results")
		<< "<GeocodeResponse>" + result + "<status>OK</status></GeocodeResponse>" << QStringList{ "Moscow" };
	QTest::newRow("zero results") << readFixture(QStringLiteral("google-zero-results.xml")) << QStringList();
	QTest::newRow("request denied: its result is not read")
		<< readFixture(QStringLiteral("google-request-denied.xml")) << QStringList();
	QTest::newRow("no status") << readFixture(QStringLiteral("google-no-status.xml")) << QStringList();
	// The status must match "OK" exactly. A lower-case value is rejected, and so are surrounding
	// blanks in the next row.
	QTest::newRow("status in lower case")
		<< "<GeocodeResponse><status>ok</status>" + result + "</GeocodeResponse>" << QStringList();
	QTest::newRow("status with blanks around it")
		<< "<GeocodeResponse><status> OK </status>" + result + "</GeocodeResponse>" << QStringList();
	// A reply that breaks off after a complete result still yields nothing, so a read error
	// discards the records already built.
	QTest::newRow("truncated after a whole result") << readFixture(QStringLiteral("google-truncated.xml")) << QStringList();
	QTest::newRow("entity expansion bomb") << readFixture(QStringLiteral("google-entity-bomb.xml")) << QStringList();
	QTest::newRow("HTML instead of XML") << readFixture(QStringLiteral("html-instead-of-xml.html")) << QStringList();
	// A null byte array parses to no records, just like an empty document.
	QTest::newRow("null bytes") << QByteArray() << QStringList();
}

void TestGoogleSearchReply::status()
{
	QFETCH(QByteArray, body);
	QFETCH(QStringList, texts);
	QCOMPARE(textsOf(GoogleSearchReply::parse(body)), texts);
}

// How a result's elements are read, whatever their order: its own and its
// components' types, the first of any other name, the text of all an
// element holds.
void TestGoogleSearchReply::resultReading_data()
{
	// Only the inner XML of the result is given, and the test wraps it in a full reply.
	QTest::addColumn<QByteArray>("result");
	QTest::addColumn<QString>("record");
	// The result's own street_address type is mapped only after its components are read. Here a
	// street_number component turns it into misc:housenumber, even though the type element comes
	// first.
	QTest::newRow("result types before the components")
		<< QByteArray("<type>street_address</type><address_component><long_name>7</long_name><type>street_number</type>"
		              "</address_component>")
		<< "text=7|type=misc:housenumber|building=7";
	// The component's types are applied to long_name and short_name whichever order they arrive
	// in, so countrycode still comes from the short_name.
	QTest::newRow("a component's types before its names")
		<< QByteArray("<address_component><type>country</type><short_name>RU</short_name><long_name>Russia</long_name>"
		              "</address_component>")
		<< "text=Russia|country=Russia|countrycode=RU";
	// The second geometry's lat of 9 is ignored, and lat=4 and lon=3 come from the first geometry
	// even though lng precedes lat there. Likewise F2 and R2 are dropped.
	QTest::newRow("the first long_name, formatted_address and geometry count")
		<< QByteArray("<geometry><location><lng>3</lng><lat>4</lat></location></geometry><geometry><location>"
		              "<lat>9</lat></location></geometry><formatted_address>F1</formatted_address>"
		              "<formatted_address>F2</formatted_address><address_component><long_name>R1</long_name>"
		              "<long_name>R2</long_name><type>route</type></address_component>")
		<< "text=R1|description=F1|lat=4|lon=3|street=R1";
	QTest::newRow("a component without long_name: a null value")
		<< QByteArray("<address_component><type>locality</type></address_component>") << "text=(null)|locality=(null)";
	// A value collects all the text under its element: the CDATA "A&B", the reference "&amp;"
	// decoded to "&", and the text of the nested <b>, giving "A&B & C".
	QTest::newRow("CDATA, references and nested elements in a value")
		<< QByteArray("<address_component><long_name><![CDATA[A&B]]> &amp; <b>C</b></long_name><type>route</type>"
		              "</address_component>")
		<< "text=A&B & C|street=A&B & C";
	// Only the unprefixed type element counts, so park gives leisure:park. With no components, the
	// text stays null.
	QTest::newRow("prefixed types are other elements")
		<< QByteArray("<g:type xmlns:g=\"urn:g\">route</g:type><type>park</type>") << "text=(null)|type=leisure:park";
}

void TestGoogleSearchReply::resultReading()
{
	QFETCH(QByteArray, result);
	QFETCH(QString, record);
	// The nested <x><result> is not taken as a second result, so only direct children of the root
	// are read. The reply still yields one record, so the later ZERO_RESULTS status does not
	// override the first OK.
	const QList<GeolocElement> records = GoogleSearchReply::parse(
		"<GeocodeResponse><result>" + result + "</result><x><result><type>route</type></result></x>"
		"<status>OK</status><status>ZERO_RESULTS</status></GeocodeResponse>");
	QCOMPARE(records.size(), 1);
	QCOMPARE(describe(records.first()), record);
}

// The reply bounds at their edges: the root, its status and one result,
// then elements nested in the result or set beside it.
void TestGoogleSearchReply::bounds_data()
{
	QTest::addColumn<QByteArray>("body");
	QTest::addColumn<int>("records");
	const QByteArray open = "<GeocodeResponse><status>OK</status><result>";
	const QByteArray close = "</result></GeocodeResponse>";
	// The root and the result already take two levels, so nesting MaxXmlDepth - 2 elements inside
	// the result reaches the depth bound exactly.
	const int resultDepth = 2;
	// The opening fragment already holds four nodes as the reader counts them, so MaxReplyNodes -
	// 4 extra elements meet the node bound exactly.
	const int resultNodes = 4;
	QTest::newRow("nested as deep as the bound") << deeplyNested(open, close, PluginKit::MaxXmlDepth - resultDepth) << 1;
	// One level past the bound drops the whole reply rather than cutting it at the bound, so the
	// count goes from 1 to 0.
	QTest::newRow("nested one level deeper") << deeplyNested(open, close, PluginKit::MaxXmlDepth - resultDepth + 1) << 0;
	QTest::newRow("as many nodes as the bound")
		<< manyElements(open, "<a/>", close, PluginKit::MaxReplyNodes - resultNodes) << 1;
	QTest::newRow("one node more") << manyElements(open, "<a/>", close, PluginKit::MaxReplyNodes - resultNodes + 1) << 0;
}

void TestGoogleSearchReply::bounds()
{
	QFETCH(QByteArray, body);
	QFETCH(int, records);
	QCOMPARE(GoogleSearchReply::parse(body).size(), records);
}

QTEST_MAIN(TestGoogleSearchReply)
#include "tst_googlesearchreply.moc"
