// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include <QLocale>
#include <imapsearchprovider.h>
#include <ipluginmanager.h>
#include "../searchharness.h"
#include "testlib.h"

// Tests the Yandex map search plug-in as a whole, through its plug-in and search-provider
// interfaces. The plug-in is loaded once, and its HTTP requester is swapped for the one a
// SearchHarness owns. Each harness search feeds the provider fixed reply bytes and returns a
// SearchRun holding whether the search started, the request URL, the records and the finished
// values. initTestCase must run first, and init sets ru_RU as the default locale before each test.
// The same provider object serves every test, so the paging offset it keeps carries over from one
// search to the next, and the paging tests depend on that order of searches.
class TestMapSearchProviderYandex : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void init();
	void cleanupTestCase();
	void identity();
	void requestUrl_data();
	void requestUrl();
	void typedTextReachesTheService();
	void pagingAcrossThreeReplies();
	void offsetKeptWhenNothingCounts_data();
	void offsetKeptWhenNothingCounts();
	void geoObjects_data();
	void geoObjects();
	void kindTable_data();
	void kindTable();
	void badReply_data();
	void badReply();
private:
	// Runs a search with the reply and returns the skip the next page sends.
	QString nextSkip();
	QObject *FRoot = nullptr;
	// Shared by every test. The paging offset inside it therefore survives between test functions.
	IMapSearchProvider *FProvider = nullptr;
	SearchHarness *FHarness = nullptr;
};

// Stands for a request URL that carries no skip item, so that the presence of the item and its
// value can be checked with one comparison.
static const QString NoSkip = QStringLiteral("(none)");

void TestMapSearchProviderYandex::initTestCase()
{
	FRoot = TestLib::loadPlugin(QStringLiteral("map-search-yandex"));
	QVERIFY(FRoot);
	FProvider = qobject_cast<IMapSearchProvider *>(FRoot);
	QVERIFY(FProvider);
	FHarness = new SearchHarness;
	// Every request the provider makes from here on goes to the harness, so no test reaches the
	// real service.
	FProvider->setHttpRequester(FHarness->requester());
}

void TestMapSearchProviderYandex::init()
{
	// requestUrl changes the default locale for each of its rows. Resetting it here keeps the lang
	// parameter of the other tests fixed at ru-RU.
	QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
}

void TestMapSearchProviderYandex::cleanupTestCase()
{
	delete FHarness;
}

void TestMapSearchProviderYandex::identity()
{
	IPlugin *plugin = qobject_cast<IPlugin *>(FRoot);
	QVERIFY(plugin);
	QCOMPARE(plugin->pluginUuid(), QUuid(QStringLiteral("{d6bc503d-27b4-dc31-9b3c-d4a81062b714}")));
	int order = 100;
	// The plug-in must move the order value from 100 to 200.
	QVERIFY(plugin->initConnections(nullptr, order));
	QCOMPARE(order, 200);
	QCOMPARE(FProvider->sourceName(), QStringLiteral("Yandex"));
	QCOMPARE(FProvider->sourceIcon().name(), QStringLiteral("yandex"));
	QCOMPARE(FProvider->features(), 13);
	int min = -1, max = -1, def = -1;
	FProvider->getPageValues(&min, &max, &def);
	// The page size may range from 1 to 9999 and defaults to 10.
	QCOMPARE(QList<int>({ min, max, def }), QList<int>({ 1, 9999, 10 }));
	const QMetaObject *meta = FRoot->metaObject();
	// Pins the plug-in's third own meta-method to the onResultReceived(QByteArray,QString)
	// signature, so a renamed or reordered slot is caught here.
	QCOMPARE(meta->method(meta->methodOffset() + 2).methodSignature(), QByteArray("onResultReceived(QByteArray,QString)"));
}

void TestMapSearchProviderYandex::requestUrl_data()
{
	QTest::addColumn<QString>("locale");
	QTest::addColumn<double>("south");
	QTest::addColumn<double>("west");
	QTest::addColumn<double>("north");
	QTest::addColumn<double>("east");
	QTest::addColumn<bool>("bounded");
	QTest::addColumn<int>("limit");
	QTest::addColumn<QString>("url");
	// Worked values for the first row: ll is the centre of the box, ((37+39)/2, (55+57)/2) =
	// 38,56, and spn is the half span, ((39-37)/2, (57-55)/2) = 1,1. An unbounded search sends
	// rspn=0, and a limit of -1 sends no results item.
	const QString base = QStringLiteral("http://geocode-maps.yandex.ru/1.x/?geocode=Moscow");
	QTest::newRow("centre 38,56 and half span 1,1")
		<< "ru_RU" << 55.0 << 37.0 << 57.0 << 39.0 << false << -1
		<< base + "&ll=38,56&spn=1,1&format=xml&lang=ru-RU&rspn=0";
	// The centre longitude (37.1234567+38)/2 = 37.56172835 is written as 37.5617 and the half span
	// 0.43827165 as 0.438272, both with six significant digits. The lat values give 55.75 and
	// 0.25. Setting bounded adds rspn=1, and the limit 10 adds results=10.
	QTest::newRow("bounded, results, six digits")
		<< "en_US" << 55.5 << 37.1234567 << 56.0 << 38.0 << true << 10
		<< base + "&ll=37.5617,55.75&spn=0.438272,0.25&format=xml&lang=en-US&rspn=1&results=10";
	// The lang value is built from the default locale's name. For the name C the expected value is
	// "C -", which is sent percent-encoded as C%20-.
	QTest::newRow("a short locale name is padded")
		<< "C" << 55.0 << 37.0 << 57.0 << 39.0 << false << -1
		<< base + "&ll=38,56&spn=1,1&format=xml&lang=C%20-&rspn=0";
}

void TestMapSearchProviderYandex::requestUrl()
{
	QFETCH(QString, locale);
	QFETCH(double, south);
	QFETCH(double, west);
	QFETCH(double, north);
	QFETCH(double, east);
	QFETCH(bool, bounded);
	QFETCH(int, limit);
	QFETCH(QString, url);
	QLocale::setDefault(QLocale(locale));
	// The reply content does not matter here, only the URL that was sent.
	const SearchRun run = FHarness->search(FProvider, readFixture(QStringLiteral("yandex-no-collection.xml")),
	                                       QStringLiteral("Moscow"), { south, west, north, east }, bounded, limit, false);
	QVERIFY(run.started);
	QCOMPARE(QString::fromLatin1(run.url.toEncoded()), url);
}

void TestMapSearchProviderYandex::typedTextReachesTheService()
{
	// Holds &, #, % and Cyrillic letters. Reading geocode back decoded and getting this exact text
	// shows the provider percent-encodes the text rather than splitting the query on it.
	const QString text = QStringLiteral("Smith & Sons #5 50% Тверская %2");
	const SearchRun run = FHarness->search(FProvider, readFixture(QStringLiteral("yandex-no-collection.xml")), text,
	                                       { 55, 37, 57, 39 }, false, 10, false);
	QCOMPARE(queryValue(run.url, QStringLiteral("geocode")), text);
	QCOMPARE(queryValue(run.url, QStringLiteral("ll")), QStringLiteral("38,56"));
	QCOMPARE(queryValue(run.url, QStringLiteral("results")), QStringLiteral("10"));
	// geocode, ll, spn, format, lang, rspn and results. A first page sends no skip.
	QCOMPARE(QUrlQuery(run.url).queryItems().size(), 7);
}

void TestMapSearchProviderYandex::pagingAcrossThreeReplies()
{
	// nextPage asks for the page after the previous search. skip is the offset expected in the
	// URL, pois is the number of records, and more is the single finished value expected.
	struct Step { bool nextPage; const char *reply; QString skip; int pois; bool more; };
	// The page fixtures report 10 results a page and 25 found. The expected offsets 10 and 20
	// follow from that, and after the third page no further page is announced.
	const Step steps[] = {
		{ false, "yandex-page-1-of-3.xml", NoSkip, 2, true },
		{ true, "yandex-page-2-of-3.xml", QStringLiteral("10"), 1, true },
		{ true, "yandex-page-3-of-3.xml", QStringLiteral("20"), 1, false },
		// A new search starts counting from 0 again.
		{ false, "yandex-page-1-of-3.xml", NoSkip, 2, true },
		{ true, "yandex-page-2-of-3.xml", QStringLiteral("10"), 1, true },
	};
	int index = 0;
	for (const Step &step : steps)
	{
		const SearchRun run = FHarness->search(FProvider, readFixture(QLatin1String(step.reply)), QStringLiteral("Тверская"),
		                                       { 55, 37, 57, 39 }, false, 10, step.nextPage);
		const QString where = QStringLiteral("step %1").arg(index++);
		QUrlQuery query(run.url);
		// A missing skip item reads as NoSkip, so first pages are checked with the same comparison
		// as later ones.
		QVERIFY2((query.hasQueryItem(QStringLiteral("skip")) ? query.queryItemValue(QStringLiteral("skip")) : NoSkip) == step.skip,
		         qPrintable(where + QLatin1Char(' ') + run.url.toString()));
		QCOMPARE(query.queryItemValue(QStringLiteral("results")), QStringLiteral("10"));
		QVERIFY2(run.pois.size() == step.pois, qPrintable(where));
		// Each search must emit finished exactly once.
		QVERIFY2(run.finished == QList<bool>({ step.more }), qPrintable(where));
	}
}

QString TestMapSearchProviderYandex::nextSkip()
{
	// The no-collection reply gives no counts, so it leaves the stored offset as it was. The URL
	// of this next-page request therefore shows the offset left by the previous search.
	const SearchRun run = FHarness->search(FProvider, readFixture(QStringLiteral("yandex-no-collection.xml")),
	                                       QStringLiteral("x"), { 55, 37, 57, 39 }, false, -1, true);
	return QUrlQuery(run.url).queryItemValue(QStringLiteral("skip"));
}

void TestMapSearchProviderYandex::offsetKeptWhenNothingCounts_data()
{
	QTest::addColumn<QByteArray>("reply");
	QTest::addColumn<bool>("more");
	QTest::addColumn<QString>("skip");
	// When a reply gives no usable count, the offset of 10 sent for the second page must stay at
	// 10 instead of advancing to 20.
	QTest::newRow("no results count: offset kept, no more whatever found says")
		<< readFixture(QStringLiteral("yandex-no-results-count.xml")) << false << "10";
	// Counts that are not numbers are read as 0, so 10 + 0 leaves the offset at 10.
	QTest::newRow("malformed counts are 0") << readFixture(QStringLiteral("yandex-malformed-counts.xml")) << false << "10";
	// A null reply stands for a failed request, and for it the provider emits no finished value.
	QTest::newRow("failed request: offset kept") << QByteArray() << false << "10";
	QTest::newRow("no collection: offset kept") << readFixture(QStringLiteral("yandex-no-collection.xml")) << false << "10";
}

void TestMapSearchProviderYandex::offsetKeptWhenNothingCounts()
{
	QFETCH(QByteArray, reply);
	QFETCH(bool, more);
	QFETCH(QString, skip);
	// Page 1 sets the offset to 10, so the next-page search below sends skip=10.
	const SearchRun first = FHarness->search(FProvider, readFixture(QStringLiteral("yandex-page-1-of-3.xml")));
	QCOMPARE(first.finished, QList<bool>({ true }));
	const SearchRun run = FHarness->search(FProvider, reply, QStringLiteral("x"), { 55, 37, 57, 39 }, false, -1, true);
	// A null reply emits no finished value at all, while every other reply emits exactly one.
	if (!reply.isNull())
		QCOMPARE(run.finished, QList<bool>({ more }));
	else
		QCOMPARE(run.finished.size(), 0);
	QCOMPARE(nextSkip(), skip);
}

void TestMapSearchProviderYandex::geoObjects_data()
{
	QTest::addColumn<int>("index");
	QTest::addColumn<QString>("record");
	// A house kind whose address holds a premise number is typed misc:housenumber, and the
	// metadata text takes the place of the description.
	QTest::newRow("house with a premise number: metadata text replaces the description")
		<< 0 << "text=Тверская улица, 7|type=misc:housenumber|description=Россия, Москва, Тверская улица, 7"
		        "|lat=55.757567|lon=37.612845|country=Россия|countrycode=RU|region=Москва|locality=Москва"
		        "|street=Тверская улица|building=7";
	// A pos value with two blanks gives neither lat nor lon.
	QTest::newRow("house without number; thoroughfare without name; two blanks in pos")
		<< 1 << "text=Дом|type=place:house|description=Россия, Москва, Тверская улица|country=Россия|region=Москва|locality=Москва";
	QTest::newRow("locality straight under the area is not read")
		<< 2 << "text=Зеленоград|type=place:locality|description=Москва, Россия|lat=55.98|lon=37.19|countrycode=RU"
		        "|region=Московская область";
	// The fixture has one member without a GeoObject. It is dropped, which is why five records
	// come back.
	QTest::newRow("no metadata; a member without GeoObject is skipped")
		<< 3 << "text=Без метаданных|description=Где-то";
	QTest::newRow("three parts in pos: no coordinates")
		<< 4 << "text=Тверская улица|type=highway|description=Россия, Москва, Тверская улица|country=Россия|street=Тверская улица";
}

void TestMapSearchProviderYandex::geoObjects()
{
	QFETCH(int, index);
	QFETCH(QString, record);
	const SearchRun run = FHarness->search(FProvider, readFixture(QStringLiteral("yandex-geoobjects.xml")));
	QCOMPARE(run.pois.size(), 5);
	// This fixture announces no next page.
	QCOMPARE(run.finished, QList<bool>({ false }));
	QCOMPARE(describe(run.pois.at(index)), record);
}

void TestMapSearchProviderYandex::kindTable_data()
{
	QTest::addColumn<QString>("kind");
	QTest::addColumn<QString>("type");
	QTest::newRow("province") << "province" << "place:administrative";
	QTest::newRow("locality") << "locality" << "place:locality";
	QTest::newRow("hydro") << "hydro" << "waterway";
	QTest::newRow("street") << "street" << "highway";
	QTest::newRow("railway") << "railway" << "railway";
	QTest::newRow("metro") << "metro" << "railway:subway";
	QTest::newRow("airport") << "airport" << "airway:airport";
	QTest::newRow("house without address") << "house" << "place:house";
	QTest::newRow("other kind: no type") << "district" << QString();
	QTest::newRow("case matters: no type") << "Metro" << QString();
	QTest::newRow("empty kind: no type") << "" << QString();
}

void TestMapSearchProviderYandex::kindTable()
{
	QFETCH(QString, kind);
	QFETCH(QString, type);
	// The smallest reply that yields one record, with only the kind varied between rows.
	const QByteArray body = QStringLiteral(
		"<ymaps xmlns=\"http://maps.yandex.ru/ymaps/1.x\"><GeoObjectCollection><featureMember><GeoObject>"
		"<metaDataProperty><GeocoderMetaData><kind>%1</kind></GeocoderMetaData></metaDataProperty>"
		"<name>x</name></GeoObject></featureMember></GeoObjectCollection></ymaps>").arg(kind).toUtf8();
	const SearchRun run = FHarness->search(FProvider, body);
	QCOMPARE(run.pois.size(), 1);
	// Kinds outside the table must leave the Type property unset, not set to an empty string.
	QCOMPARE(run.pois.first().hasProperty(GeolocElement::Type), !type.isNull());
	QCOMPARE(run.pois.first().type(), type.isNull() ? QString() : type);
}

void TestMapSearchProviderYandex::badReply_data()
{
	QTest::addColumn<QByteArray>("body");
	const QByteArray root = "<ymaps><GeoObjectCollection>";
	const QByteArray rootEnd = "</GeoObjectCollection></ymaps>";
	QTest::newRow("no collection") << readFixture(QStringLiteral("yandex-no-collection.xml"));
	// QByteArray("") is non-null, so unlike the null reply of a failed request it still emits one
	// finished value.
	QTest::newRow("empty body") << QByteArray("");
	QTest::newRow("HTML instead of XML") << readFixture(QStringLiteral("html-instead-of-xml.html"));
	QTest::newRow("truncated after a whole member") << readFixture(QStringLiteral("yandex-truncated.xml"));
	QTest::newRow("entity expansion bomb") << readFixture(QStringLiteral("yandex-entity-bomb.xml"));
	// Nesting and member counts far beyond the parser's bounds must give no records rather than a
	// partial result.
	QTest::newRow("nested 100000 deep") << deeplyNested(root, rootEnd, 100000);
	QTest::newRow("300000 empty members") << manyElements(root, "<featureMember><GeoObject/></featureMember>", rootEnd, 300000);
	QTest::newRow("16 MiB of nonsense") << hugeNonsense();
}

void TestMapSearchProviderYandex::badReply()
{
	QFETCH(QByteArray, body);
	// Each of these replies must still emit exactly one finished value saying no more pages, with
	// no records.
	const SearchRun run = FHarness->search(FProvider, body);
	QVERIFY(run.started);
	QCOMPARE(run.pois.size(), 0);
	QCOMPARE(run.finished, QList<bool>({ false }));
}

QTEST_MAIN(TestMapSearchProviderYandex)
#include "tst_mapsearchprovideryandex.moc"
