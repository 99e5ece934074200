// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include <readerlimits.h>
#include "../searchharness.h"
#include "osmsearchreply.h"

// The Nominatim reply parser called on bytes, without the plug-in, the
// requester or the host's POI service.
class TestOsmSearchReply : public QObject
{
	Q_OBJECT
private slots:
	void recordsInDocumentOrder();
	void translation_data();
	void translation();
	void placeReading_data();
	void placeReading();
	void refusedReply_data();
	void refusedReply();
	void bounds_data();
	void bounds();
};

// Keeps each record's text in list order, so one comparison checks which places were read, how
// many, and in what order.
static QStringList textsOf(const QList<GeolocElement> &ARecords)
{
	QStringList texts;
	for (const GeolocElement &record : ARecords)
		texts.append(record.text());
	return texts;
}

// Without a translator every place is read and none is typed.
void TestOsmSearchReply::recordsInDocumentOrder()
{
	// A default-constructed TypeTranslator stands for having no translator; the slot expects every
	// place still read but none given a Type.
	const QList<GeolocElement> records = OsmSearchReply::parse(readFixture(QStringLiteral("nominatim-name-rules.xml")),
	                                                           OsmSearchReply::TypeTranslator());
	QCOMPARE(textsOf(records), QStringList({ "Café Pushkin", "Tverskaya Street, 7", "7", "Zelenograd",
		"Somewhere without an address", "Bolshaya Nikitskaya Street", "Tverskaya", "Odd thing", "Nowhere, Atlantis",
		"Far Field" }));
	for (const GeolocElement &record : records)
		QVERIFY2(!record.hasProperty(GeolocElement::Type), qPrintable(describe(record)));
}

void TestOsmSearchReply::translation_data()
{
	// Each row splices attributes into a single place element; asked lists the type|class pairs
	// the translator must receive, in order, and typed says whether the record must end with a
	// Type.
	QTest::addColumn<QByteArray>("attributes");
	QTest::addColumn<QString>("answer");
	QTest::addColumn<QStringList>("asked");
	QTest::addColumn<bool>("typed");
	// The railway types tram_stop and subway_entrance reach the translator renamed to tram and
	// subway, while the next row shows a differently cased Tram_Stop of another class passing
	// through unchanged.
	QTest::newRow("tram_stop asked as tram") << QByteArray("type=\"tram_stop\" class=\"railway\"")
		<< "railway:tram" << QStringList{ "tram|railway" } << true;
	QTest::newRow("subway_entrance asked as subway") << QByteArray("type=\"subway_entrance\" class=\"railway\"")
		<< "railway:subway" << QStringList{ "subway|railway" } << true;
	QTest::newRow("other types asked as they are") << QByteArray("type=\"Tram_Stop\" class=\"amenity\"")
		<< "x" << QStringList{ "Tram_Stop|amenity" } << true;
	QTest::newRow("no class: asked with an empty class") << QByteArray("type=\"city\"")
		<< "place:city" << QStringList{ "city|" } << true;
	// A null answer leaves Type unset while the empty but non-null answer of the next row sets it,
	// so the parser must tell the two apart.
	QTest::newRow("null answer: no type") << QByteArray("type=\"cafe\" class=\"amenity\"")
		<< QString() << QStringList{ "cafe|amenity" } << false;
	QTest::newRow("empty answer: an empty type") << QByteArray("type=\"cafe\" class=\"amenity\"")
		<< QString("") << QStringList{ "cafe|amenity" } << true;
	QTest::newRow("no type attribute: not asked") << QByteArray("class=\"amenity\"")
		<< "amenity:cafe" << QStringList() << false;
}

void TestOsmSearchReply::translation()
{
	QFETCH(QByteArray, attributes);
	QFETCH(QString, answer);
	QFETCH(QStringList, asked);
	QFETCH(bool, typed);
	QStringList questions;
	// Records each question as type|class and returns the row's answer, so a row checks both what
	// was asked and what came of it; comparing the whole list also catches a place asked about
	// twice.
	const OsmSearchReply::TypeTranslator translate = [&](const QString &AType, const QString &AClass) {
		questions.append(AType + QLatin1Char('|') + AClass);
		return answer;
	};
	const QList<GeolocElement> records = OsmSearchReply::parse(
		"<searchresults><place " + attributes + " lat=\"1\" lon=\"2\" display_name=\"D\"/></searchresults>", translate);
	QCOMPARE(records.size(), 1);
	QCOMPARE(questions, asked);
	QCOMPARE(records.first().hasProperty(GeolocElement::Type), typed);
	// type() is compared only when the property is set, since an unset Type has nothing to
	// compare.
	if (typed)
		QCOMPARE(records.first().type(), answer);
}

// How a place's elements are read: the first of a name, wherever it stands
// among the place's children, and the text of all it holds.
void TestOsmSearchReply::placeReading_data()
{
	QTest::addColumn<QByteArray>("children");
	QTest::addColumn<QString>("record");
	// Every place here has display_name D, lat 1 and lon 2, so each expected string shares this
	// middle; address fields follow in describe()'s fixed order, for example locality before
	// street.
	const QString rest = QStringLiteral("|description=D|lat=1|lon=2");
	QTest::newRow("the first of a repeated part counts")
		<< QByteArray("<road>R1</road><road>R2</road><city>C1</city><city>C2</city>")
		<< "text=R1" + rest + "|locality=C1|street=R1";
	QTest::newRow("the name element after the address")
		<< QByteArray("<house_number>7</house_number><cafe>Pushkin</cafe>") << "text=Pushkin" + rest + "|building=7";
	QTest::newRow("nested elements give their text")
		<< QByteArray("<road>Tver<b>skaya</b> Street</road>") << "text=Tverskaya Street" + rest + "|street=Tverskaya Street";
	QTest::newRow("CDATA and references")
		<< QByteArray("<road><![CDATA[A&B]]> &amp; &#x41;</road>") << "text=A&B & A" + rest + "|street=A&B & A";
	// The blank-only runs between the b elements are dropped, while "Old", "Arbat" and " street "
	// are joined as they stand, giving "OldArbat street " with its trailing blank.
	QTest::newRow("blanks between markup are left out, blanks in text kept")
		<< QByteArray("<road>\n <b>Old</b> \n <b>Arbat</b> street </road>")
		<< "text=OldArbat street " + rest + "|street=OldArbat street ";
	// Only direct children of the place count: the road inside x is ignored, so the state gives
	// both the text and the region.
	QTest::newRow("a part in another element is not read")
		<< QByteArray("<x><road>R</road></x><state>S</state>") << "text=S" + rest + "|region=S";
	QTest::newRow("a prefixed part is another name")
		<< QByteArray("<a:road xmlns:a=\"urn:a\">P</a:road><town>T</town>") << "text=T" + rest + "|locality=T";
	// The empty name still yields the joined form ", 7", an empty part before the comma.
	QTest::newRow("an empty name element: the house number follows a comma")
		<< QByteArray("<cafe/><house_number>7</house_number>") << "text=, 7" + rest + "|building=7";
	// The empty road is kept as a set but empty street, shown as "street="; describe() would show
	// a null one as "(null)".
	QTest::newRow("an empty road: the house number follows a comma")
		<< QByteArray("<road/><house_number>7</house_number>") << "text=, 7" + rest + "|street=|building=7";
}

void TestOsmSearchReply::placeReading()
{
	QFETCH(QByteArray, children);
	QFETCH(QString, record);
	// The trailing other element holds a second place one level down; expecting one record checks
	// that only places directly under the root are read.
	const QList<GeolocElement> records = OsmSearchReply::parse(
		"<searchresults><place type=\"cafe\" lat=\"1\" lon=\"2\" display_name=\"D\">" + children
		+ "</place><other><place type=\"city\" display_name=\"nested\"/></other></searchresults>",
		OsmSearchReply::TypeTranslator());
	QCOMPARE(records.size(), 1);
	QCOMPARE(describe(records.first()), record);
}

// A reply is read whole or not at all: the translator is never asked about
// the places before the point where a reply goes wrong.
void TestOsmSearchReply::refusedReply_data()
{
	QTest::addColumn<QByteArray>("body");
	QTest::newRow("null bytes") << QByteArray();
	QTest::newRow("empty bytes") << QByteArray("");
	QTest::newRow("no place") << readFixture(QStringLiteral("nominatim-no-place.xml"));
	QTest::newRow("wrong root") << readFixture(QStringLiteral("nominatim-wrong-root.xml"));
	// Two whole places precede the break, so this row shows that no record is handed out early.
	QTest::newRow("truncated after two whole places") << readFixture(QStringLiteral("nominatim-truncated.xml"));
	QTest::newRow("HTML instead of XML") << readFixture(QStringLiteral("html-instead-of-xml.html"));
	QTest::newRow("entity expansion bomb") << readFixture(QStringLiteral("nominatim-entity-bomb.xml"));
	QTest::newRow("one entity repeated thousands of times") << readFixture(QStringLiteral("nominatim-entity-quadratic.xml"));
}

void TestOsmSearchReply::refusedReply()
{
	QFETCH(QByteArray, body);
	int asked = 0;
	// Counts every call and answers with a real type, so any call at all would show in asked.
	const OsmSearchReply::TypeTranslator translate = [&](const QString &, const QString &) {
		++asked;
		return QStringLiteral("place:city");
	};
	QCOMPARE(OsmSearchReply::parse(body, translate).size(), 0);
	QCOMPARE(asked, 0);
}

// The reply bounds at their edges: the root and one typed place, then
// elements nested in the place or set beside it.
void TestOsmSearchReply::bounds_data()
{
	QTest::addColumn<QByteArray>("body");
	QTest::addColumn<int>("records");
	const QByteArray open = "<searchresults><place type=\"city\">";
	const QByteArray close = "</place></searchresults>";
	// searchresults and place take two levels, so MaxXmlDepth - 2 nested a elements put the
	// deepest one exactly at the bound, and one more passes it.
	const int placeDepth = 2;
	// Nodes the body holds besides the a elements, as the limit counts them, so MaxReplyNodes - 3
	// a elements fill the bound exactly.
	const int placeNodes = 3;
	QTest::newRow("nested as deep as the bound") << deeplyNested(open, close, PluginKit::MaxXmlDepth - placeDepth) << 1;
	QTest::newRow("nested one level deeper") << deeplyNested(open, close, PluginKit::MaxXmlDepth - placeDepth + 1) << 0;
	QTest::newRow("as many nodes as the bound")
		<< manyElements(open, "<a/>", close, PluginKit::MaxReplyNodes - placeNodes) << 1;
	QTest::newRow("one node more") << manyElements(open, "<a/>", close, PluginKit::MaxReplyNodes - placeNodes + 1) << 0;
}

void TestOsmSearchReply::bounds()
{
	QFETCH(QByteArray, body);
	QFETCH(int, records);
	// A body over either bound yields no record at all, not even the one place it does hold.
	QCOMPARE(OsmSearchReply::parse(body, OsmSearchReply::TypeTranslator()).size(), records);
}

// QTEST_MAIN supplies main(), which runs the private slots in the order declared; the .moc include
// after it is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestOsmSearchReply)
#include "tst_osmsearchreply.moc"
