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
	void refusedReply_data();
	void refusedReply();
	void bounds_data();
	void bounds();
};

static const QByteArray CollectionOpen = "<ymaps><GeoObjectCollection>";
static const QByteArray CollectionClose = "</GeoObjectCollection></ymaps>";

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
	QTest::newRow("found without results is not read")
		<< readFixture(QStringLiteral("yandex-no-results-count.xml")) << false << 0 << false << 0 << 1;
	QTest::newRow("counts that are not numbers are 0")
		<< readFixture(QStringLiteral("yandex-malformed-counts.xml")) << true << 0 << true << 0 << 1;
	QTest::newRow("no collection: no figures, no records")
		<< readFixture(QStringLiteral("yandex-no-collection.xml")) << false << 0 << false << 0 << 0;
	QTest::newRow("results without found") << countsReply("<results>10</results>") << true << 10 << false << 0 << 0;
	QTest::newRow("counts beyond int are 0")
		<< countsReply("<found>99999999999</found><results>4294967306</results>") << true << 0 << true << 0 << 0;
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
	const YandexSearchReply::Page page = YandexSearchReply::parse(readFixture(QStringLiteral("yandex-geoobjects.xml")));
	QStringList texts;
	for (const GeolocElement &record : page.records)
		texts.append(record.text());
	QCOMPARE(texts, QStringList({ "Тверская улица, 7", "Дом", "Зеленоград", "Без метаданных", "Тверская улица" }));
}

void TestYandexSearchReply::refusedReply_data()
{
	QTest::addColumn<QByteArray>("body");
	QTest::newRow("null bytes") << QByteArray();
	QTest::newRow("empty bytes") << QByteArray("");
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
	const int objectDepth = 4;
	const int objectNodes = 4;
	QTest::newRow("nested as deep as the bound") << deeplyNested(open, close, PluginKit::MaxXmlDepth - objectDepth) << 1;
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
