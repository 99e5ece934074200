// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include <readerlimits.h>
#include "../searchharness.h"
#include "yandexsearchreply.h"

// The geocoder reply parser called on bytes: its records and the paging
// figures that the plug-in turns into the next page's offset.
class TestYandexSearchReply : public QObject
{
	Q_OBJECT
private slots:
	void paging_data();
	void paging();
	void recordsInDocumentOrder();
	void objectReading_data();
	void objectReading();
	void collectionReading();
	void refusedReply_data();
	void refusedReply();
	void bounds_data();
	void bounds();
};

// Every hand-built reply below is wrapped in this root and collection, given without a namespace.
static const QByteArray CollectionOpen = "<ymaps><GeoObjectCollection>";
static const QByteArray CollectionClose = "</GeoObjectCollection></ymaps>";

// Builds a collection that holds only response metadata. It has no members, so rows built with it
// expect 0 records.
static QByteArray countsReply(const QByteArray &AResponse)
{
	return CollectionOpen + "<metaDataProperty><GeocoderResponseMetaData>" + AResponse
		+ "</GeocoderResponseMetaData></metaDataProperty>" + CollectionClose;
}

void TestYandexSearchReply::paging_data()
{
	QTest::addColumn<QByteArray>("body");
	QTest::addColumn<bool>("hasResults");
	QTest::addColumn<int>("results");
	QTest::addColumn<bool>("hasFound");
	QTest::addColumn<int>("found");
	QTest::addColumn<int>("records");
	QTest::newRow("first page: ten a page, 25 in all, two here")
		<< readFixture(QStringLiteral("yandex-page-1-of-3.xml")) << true << 10 << true << 25 << 2;
	QTest::newRow("last page") << readFixture(QStringLiteral("yandex-page-3-of-3.xml")) << true << 10 << true << 25 << 1;
	// found is taken only when results is present, while results is taken without found, as the
	// next rows show.
	QTest::newRow("found without results is not read")
		<< readFixture(QStringLiteral("yandex-no-results-count.xml")) << false << 0 << false << 0 << 1;
	QTest::newRow("counts that are not numbers are 0")
		<< readFixture(QStringLiteral("yandex-malformed-counts.xml")) << true << 0 << true << 0 << 1;
	QTest::newRow("no collection: no figures, no records")
		<< readFixture(QStringLiteral("yandex-no-collection.xml")) << false << 0 << false << 0 << 0;
	QTest::newRow("results without found") << countsReply("<results>10</results>") << true << 10 << false << 0 << 0;
	// 99999999999 exceeds the int maximum 2147483647, and 4294967306 is 2^32 + 10. Both expected
	// values are 0, not 10, so an overflowing count is refused rather than wrapped to 32 bits.
	QTest::newRow("counts beyond int are 0")
		<< countsReply("<found>99999999999</found><results>4294967306</results>") << true << 0 << true << 0 << 0;
	// Negative counts are passed on unchanged, and the has-flags are still set.
	QTest::newRow("negative counts as they are")
		<< countsReply("<found>-1</found><results>-10</results>") << true << -10 << true << -1 << 0;
}

void TestYandexSearchReply::paging()
{
	QFETCH(QByteArray, body);
	QFETCH(bool, hasResults);
	QFETCH(int, results);
	QFETCH(bool, hasFound);
	QFETCH(int, found);
	QFETCH(int, records);
	const YandexSearchReply::Page page = YandexSearchReply::parse(body);
	QCOMPARE(page.hasResults, hasResults);
	QCOMPARE(page.results, results);
	QCOMPARE(page.hasFound, hasFound);
	QCOMPARE(page.found, found);
	QCOMPARE(page.records.size(), records);
}

// A member without a GeoObject gives no record.
void TestYandexSearchReply::recordsInDocumentOrder()
{
	// The fixture has six members, one of them without a GeoObject, so five records come back.
	const YandexSearchReply::Page page = YandexSearchReply::parse(readFixture(QStringLiteral("yandex-geoobjects.xml")));
	QStringList texts;
	for (const GeolocElement &record : page.records)
		texts.append(record.text());
	QCOMPARE(texts, QStringList({ "Тверская улица, 7", "Дом", "Зеленоград", "Без метаданных", "Тверская улица" }));
}

// How a GeoObject's elements are read: the first of a name below the first
// of its parent's name, wherever it stands, and the text of all it holds.
void TestYandexSearchReply::objectReading_data()
{
	QTest::addColumn<QByteArray>("object");
	QTest::addColumn<QString>("record");
	const QByteArray metaOpen = "<metaDataProperty><GeocoderMetaData>";
	const QByteArray metaClose = "</GeocoderMetaData></metaDataProperty>";
	// The pos value "1 2" gives lat=2 and lon=1, because the longitude stands first.
	QTest::newRow("the first name and the first Point count")
		<< QByteArray("<name>A</name><name>B</name><Point><pos>1 2</pos></Point><Point><pos>3 4</pos></Point>")
		<< "text=A|lat=2|lon=1";
	QTest::newRow("metadata before the description still replaces it")
		<< metaOpen + "<text>T</text>" + metaClose + "<description>D</description>" << "description=T";
	// The first metaDataProperty is empty and is the only one read, so the kind street is lost and
	// the record is empty.
	QTest::newRow("a second metaDataProperty is not read")
		<< "<metaDataProperty/>" + metaOpen + "<kind>street</kind>" + metaClose << "";
	// Because the premise number is read before the kind, the order of these elements does not
	// change the misc:housenumber type.
	QTest::newRow("address details before the kind: a numbered house")
		<< metaOpen + "<AddressDetails><Country><AdministrativeArea><SubAdministrativeArea><Locality><Thoroughfare>"
		   "<Premise><PremiseNumber>5</PremiseNumber></Premise></Thoroughfare></Locality></SubAdministrativeArea>"
		   "</AdministrativeArea></Country></AddressDetails><kind>house</kind>" + metaClose
		<< "type=misc:housenumber|building=5";
	// The first, empty sub-area is the one read, so the locality L in the second one does not
	// appear.
	QTest::newRow("the first sub-area only")
		<< metaOpen + "<AddressDetails><Country><AdministrativeArea><SubAdministrativeArea/><SubAdministrativeArea>"
		   "<Locality><LocalityName>L</LocalityName></Locality></SubAdministrativeArea></AdministrativeArea>"
		   "</Country></AddressDetails>" + metaClose
		<< "";
	// The CDATA, the entity references and the nested i element all add to the text, giving "A&B
	// <C>".
	QTest::newRow("CDATA, references and nested elements in the name")
		<< QByteArray("<name><![CDATA[A&B]]> &lt;<i>C</i>&gt;</name>") << "text=A&B <C>";
	// gml:name lies in another namespace, so it is not taken as the name and the record has no
	// text.
	QTest::newRow("a prefixed name is another element")
		<< QByteArray("<gml:name xmlns:gml=\"urn:gml\">G</gml:name><description>D</description>") << "description=D";
}

void TestYandexSearchReply::objectReading()
{
	QFETCH(QByteArray, object);
	QFETCH(QString, record);
	const YandexSearchReply::Page page = YandexSearchReply::parse(
		CollectionOpen + "<featureMember><GeoObject>" + object + "</GeoObject></featureMember>" + CollectionClose);
	QCOMPARE(page.records.size(), 1);
	QCOMPARE(describe(page.records.first()), record);
}

// The paging figures after the members, the first collection and the first
// GeoObject of a member only.
void TestYandexSearchReply::collectionReading()
{
	// Only A is kept. B is a second GeoObject in the same member, C sits under x rather than
	// directly in the collection, and D is in a second collection. The counts come from the first
	// response metadata, 10 and 25, not the later 3.
	const YandexSearchReply::Page page = YandexSearchReply::parse(
		"<ymaps><GeoObjectCollection>"
		"<featureMember><GeoObject><name>A</name></GeoObject><GeoObject><name>B</name></GeoObject></featureMember>"
		"<metaDataProperty><GeocoderResponseMetaData><found>25</found><results>10</results></GeocoderResponseMetaData>"
		"</metaDataProperty><metaDataProperty><GeocoderResponseMetaData><results>3</results></GeocoderResponseMetaData>"
		"</metaDataProperty><x><featureMember><GeoObject><name>C</name></GeoObject></featureMember></x>"
		"</GeoObjectCollection><GeoObjectCollection><featureMember><GeoObject><name>D</name></GeoObject></featureMember>"
		"</GeoObjectCollection></ymaps>");
	QStringList texts;
	for (const GeolocElement &record : page.records)
		texts.append(record.text());
	QCOMPARE(texts, QStringList{ "A" });
	QCOMPARE(page.results, 10);
	QCOMPARE(page.found, 25);
}

void TestYandexSearchReply::refusedReply_data()
{
	QTest::addColumn<QByteArray>("body");
	// A null and an empty array are two different inputs, and both must be refused.
	QTest::newRow("null bytes") << QByteArray();
	QTest::newRow("empty bytes") << QByteArray("");
	// Even the whole member before the cut gives no record, because the reply as a whole is
	// refused.
	QTest::newRow("truncated after a whole member") << readFixture(QStringLiteral("yandex-truncated.xml"));
	QTest::newRow("HTML instead of XML") << readFixture(QStringLiteral("html-instead-of-xml.html"));
	QTest::newRow("entity expansion bomb") << readFixture(QStringLiteral("yandex-entity-bomb.xml"));
}

// Neither records nor figures: the plug-in keeps its offset.
void TestYandexSearchReply::refusedReply()
{
	QFETCH(QByteArray, body);
	const YandexSearchReply::Page page = YandexSearchReply::parse(body);
	QCOMPARE(page.records.size(), 0);
	QVERIFY(!page.hasResults);
	QVERIFY(!page.hasFound);
}

// The reply bounds at their edges: the root, the collection and one member
// holding a GeoObject, then elements nested in it or set beside it.
void TestYandexSearchReply::bounds_data()
{
	QTest::addColumn<QByteArray>("body");
	QTest::addColumn<int>("records");
	const QByteArray open = CollectionOpen + "<featureMember><GeoObject>";
	const QByteArray close = "</GeoObject></featureMember>" + CollectionClose;
	// ymaps, GeoObjectCollection, featureMember and GeoObject. Subtracting these four puts the
	// total nesting exactly at MaxXmlDepth.
	const int objectDepth = 4;
	// The same four wrapping elements count toward MaxReplyNodes, so the rows land exactly on the
	// node bound and one node over it.
	const int objectNodes = 4;
	QTest::newRow("nested as deep as the bound") << deeplyNested(open, close, PluginKit::MaxXmlDepth - objectDepth) << 1;
	// One level past the bound refuses the whole reply, not just the deepest part.
	QTest::newRow("nested one level deeper") << deeplyNested(open, close, PluginKit::MaxXmlDepth - objectDepth + 1) << 0;
	QTest::newRow("as many nodes as the bound")
		<< manyElements(open, "<a/>", close, PluginKit::MaxReplyNodes - objectNodes) << 1;
	QTest::newRow("one node more") << manyElements(open, "<a/>", close, PluginKit::MaxReplyNodes - objectNodes + 1) << 0;
}

void TestYandexSearchReply::bounds()
{
	QFETCH(QByteArray, body);
	QFETCH(int, records);
	QCOMPARE(YandexSearchReply::parse(body).records.size(), records);
}

QTEST_MAIN(TestYandexSearchReply)
#include "tst_yandexsearchreply.moc"
