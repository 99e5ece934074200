// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include <QLocale>
#include <imapsearchprovider.h>
#include <ipluginmanager.h>
#include "../searchharness.h"
#include "testlib.h"

class TestMapSearchProviderGoogle : public QObject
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
	void results_data();
	void results();
	void componentTable_data();
	void componentTable();
	void resultTypeTable_data();
	void resultTypeTable();
	void badReply_data();
	void badReply();
	void failedRequestSignalsNothing();
private:
	// The loaded plug-in object. FProvider is the same object viewed through its provider
	// interface.
	QObject *FRoot = nullptr;
	IMapSearchProvider *FProvider = nullptr;
	// Supplies the HTTP requester, so searches are answered with given bytes instead of the
	// network.
	SearchHarness *FHarness = nullptr;
};

void TestMapSearchProviderGoogle::initTestCase()
{
	FRoot = TestLib::loadPlugin(QStringLiteral("map-search-google"));
	QVERIFY(FRoot);
	FProvider = qobject_cast<IMapSearchProvider *>(FRoot);
	QVERIFY(FProvider);
	FHarness = new SearchHarness;
	// The requester must be set before any search, otherwise the provider has nothing to send its
	// request through.
	FProvider->setHttpRequester(FHarness->requester());
}

void TestMapSearchProviderGoogle::init()
{
	// Restores the default locale before each test, because requestUrl changes it and the language
	// parameter follows it.
	QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
}

void TestMapSearchProviderGoogle::cleanupTestCase()
{
	delete FHarness;
}

void TestMapSearchProviderGoogle::identity()
{
	IPlugin *plugin = qobject_cast<IPlugin *>(FRoot);
	QVERIFY(plugin);
	QCOMPARE(plugin->pluginUuid(), QUuid(QStringLiteral("{8c42dfa0-ba37-218c-b6d0-824fcbaf22fe}")));
	int order = 100;
	// A null plug-in manager is accepted. The call succeeds and moves the order from 100 to 200.
	QVERIFY(plugin->initConnections(nullptr, order));
	QCOMPARE(order, 200);
	QCOMPARE(FProvider->sourceName(), QStringLiteral("Google"));
	QCOMPARE(FProvider->sourceIcon().name(), QStringLiteral("google"));
	// No optional features and page values of 0, 0 and 0: this service offers no paging.
	QCOMPARE(FProvider->features(), 0);
	int min = -1, max = -1, def = -1;
	FProvider->getPageValues(&min, &max, &def);
	QCOMPARE(QList<int>({ min, max, def }), QList<int>({ 0, 0, 0 }));
}

void TestMapSearchProviderGoogle::requestUrl_data()
{
	QTest::addColumn<QString>("locale");
	QTest::addColumn<double>("south");
	QTest::addColumn<double>("west");
	QTest::addColumn<double>("north");
	QTest::addColumn<double>("east");
	QTest::addColumn<QString>("url");
	const QString base = QStringLiteral("http://maps.googleapis.com/maps/api/geocode/xml?sensor=false&address=Moscow");
	// Bounds are south,west then north,east, with the pipe sent encoded as %7C. The language is
	// only the two-letter part of the locale, so de_DE gives "de".
	QTest::newRow("language de, bounds south-west then north-east")
		<< "de_DE" << 55.0 << 37.0 << 56.0 << 38.0 << base + "&language=de&bounds=55,37%7C56,38";
	// Coordinates keep six significant digits, so 55.123456789 gives 55.1235 and -37.617289 gives
	// -37.6173. Whole numbers such as 180 carry no decimals, and the ru_RU comma locale still gets
	// a decimal point.
	QTest::newRow("six significant digits")
		<< "ru_RU" << 55.123456789 << -37.617289 << 56.0 << 180.0 << base + "&language=ru&bounds=55.1235,-37.6173%7C56,180";
}

void TestMapSearchProviderGoogle::requestUrl()
{
	QFETCH(QString, locale);
	QFETCH(double, south);
	QFETCH(double, west);
	QFETCH(double, north);
	QFETCH(double, east);
	QFETCH(QString, url);
	QLocale::setDefault(QLocale(locale));
	// Bounded, limit and next page are not the Google service's business.
	const SearchRun run = FHarness->search(FProvider, readFixture(QStringLiteral("google-zero-results.xml")),
	                                       QStringLiteral("Moscow"), { south, west, north, east }, true, 20, true);
	QVERIFY(run.started);
	QCOMPARE(QString::fromLatin1(run.url.toEncoded()), url);
	// Exactly one pipe in the decoded bounds, so the south-west and north-east corners are not
	// split further.
	QCOMPARE(queryValue(run.url, QStringLiteral("bounds")).count(QLatin1Char('|')), 1);
}

void TestMapSearchProviderGoogle::typedTextReachesTheService()
{
	// Characters that have meaning in a query (&, #, %, |) must reach the address parameter
	// unchanged after decoding.
	const QString text = QStringLiteral("Smith & Sons #5 50% Straße|a");
	const SearchRun run = FHarness->search(FProvider, readFixture(QStringLiteral("google-zero-results.xml")), text);
	QCOMPARE(queryValue(run.url, QStringLiteral("address")), text);
	// The harness's default bounds stay intact, and there are four query items (sensor, address,
	// language, bounds), so nothing in the text split off a parameter of its own.
	QCOMPARE(queryValue(run.url, QStringLiteral("bounds")), QStringLiteral("55,37|56,38"));
	QCOMPARE(QUrlQuery(run.url).queryItems().size(), 4);
}

void TestMapSearchProviderGoogle::results_data()
{
	QTest::addColumn<int>("index");
	QTest::addColumn<QString>("record");
	// Rows index the six results of google-results.xml in document order, and each record is
	// compared as a whole.
	QTest::newRow("street address with a number; first component type decides")
		<< 0 << "text=Tverskaya Street, 7|type=misc:housenumber|description=Tverskaya St, 7, Moskva, Russia, 125009"
		        "|lat=55.7576003|lon=37.6133283|country=Russia|countrycode=RU|region=Moscow|locality=Moskva"
		        "|street=Tverskaya Street|building=7|postalcode=125009";
	// A street_address without a street_number component maps to highway:secondary instead of
	// misc:housenumber. A country without short_name gets no countrycode, and a location with lat
	// alone gives no lon.
	QTest::newRow("street address without number; country without short name; lat only")
		<< 1 << "text=Tverskaya Street|type=highway:secondary|description=Tverskaya St, Moskva, Russia|lat=55.76"
		        "|country=Russia|street=Tverskaya Street";
	QTest::newRow("building alone; no geometry")
		<< 2 << "text=7|type=place:house|description=7, Russia|building=7";
	QTest::newRow("only a region; colloquial area gets no type")
		<< 3 << "text=Moscow Oblast|description=Central Russia|lat=55.5|lon=38|region=Moscow Oblast";
	// The record's text is Russia because the country is its only component. The result types
	// political then locality give place:city.
	QTest::newRow("political then locality is a city; only a country")
		<< 4 << "text=Russia|type=place:city|description=Moscow, Russia|lat=55.755826|lon=37.6173|country=Russia|countrycode=RU";
	QTest::newRow("no components: null text")
		<< 5 << "text=(null)|description=Nowhere";
}

void TestMapSearchProviderGoogle::results()
{
	QFETCH(int, index);
	QFETCH(QString, record);
	const SearchRun run = FHarness->search(FProvider, readFixture(QStringLiteral("google-results.xml")));
	// Each run must deliver all six records and then exactly one searchFinished signal, carrying
	// false.
	QCOMPARE(run.pois.size(), 6);
	QCOMPARE(run.finished, QList<bool>({ false }));
	QCOMPARE(describe(run.pois.at(index)), record);
}

// A reply of one result with one address component of the given types.
static QByteArray componentReply(const QStringList &ATypes, bool AShortName)
{
	QString types;
	for (const QString &type : ATypes)
		types += QStringLiteral("<type>%1</type>").arg(type);
	// The short_name, when present, comes after long_name and before the types, so it is read
	// before the component's types are known.
	return QStringLiteral("<GeocodeResponse><status>OK</status><result><address_component><long_name>Value</long_name>%1%2"
	                      "</address_component></result></GeocodeResponse>")
		.arg(AShortName ? QStringLiteral("<short_name>VL</short_name>") : QString(), types).toUtf8();
}

void TestMapSearchProviderGoogle::componentTable_data()
{
	QTest::addColumn<QStringList>("types");
	QTest::addColumn<bool>("shortName");
	QTest::addColumn<QString>("record");
	QTest::newRow("street_number") << QStringList{ "street_number" } << true << "text=Value|building=Value";
	QTest::newRow("route") << QStringList{ "route" } << true << "text=Value|street=Value";
	QTest::newRow("locality, political") << QStringList{ "locality", "political" } << true << "text=Value|locality=Value";
	QTest::newRow("political, locality") << QStringList{ "political", "locality" } << true << "text=Value|locality=Value";
	// When administrative_area_level_2 comes first, the later locality type is not used, so the
	// component sets nothing and the text stays null.
	QTest::newRow("level 2 first ends it") << QStringList{ "administrative_area_level_2", "locality" } << true << "text=(null)";
	QTest::newRow("level 1") << QStringList{ "administrative_area_level_1" } << true << "text=Value|region=Value";
	QTest::newRow("country with short name") << QStringList{ "country", "political" } << true
		<< "text=Value|country=Value|countrycode=VL";
	QTest::newRow("country without short name") << QStringList{ "country" } << false << "text=Value|country=Value";
	// A postal code fills postalcode but never the record's text.
	QTest::newRow("postal_code") << QStringList{ "postal_code" } << true << "text=(null)|postalcode=Value";
	// Types with no mapping leave the record with only its null text.
	QTest::newRow("no known type") << QStringList{ "political", "sublocality" } << true << "text=(null)";
}

void TestMapSearchProviderGoogle::componentTable()
{
	QFETCH(QStringList, types);
	QFETCH(bool, shortName);
	QFETCH(QString, record);
	const SearchRun run = FHarness->search(FProvider, componentReply(types, shortName));
	QCOMPARE(run.pois.size(), 1);
	QCOMPARE(describe(run.pois.first()), record);
}

void TestMapSearchProviderGoogle::resultTypeTable_data()
{
	QTest::addColumn<QStringList>("types");
	QTest::addColumn<QString>("type");
	QTest::newRow("route") << QStringList{ "route" } << "highway:primary";
	QTest::newRow("intersection") << QStringList{ "intersection" } << "highway:secondary";
	QTest::newRow("level 1") << QStringList{ "administrative_area_level_1", "political" } << "place:county";
	// Unlike in a component, administrative_area_level_2 and _3 are passed over here, and the
	// later locality decides the type.
	QTest::newRow("levels 2 and 3 pass over to locality")
		<< QStringList{ "administrative_area_level_2", "administrative_area_level_3", "locality" } << "place:city";
	QTest::newRow("sublocality") << QStringList{ "sublocality" } << "place:district";
	QTest::newRow("neighborhood") << QStringList{ "neighborhood" } << "place:suburbs";
	QTest::newRow("premise") << QStringList{ "premise" } << "geographic:building";
	QTest::newRow("postal_code") << QStringList{ "postal_code" } << "place:building";
	QTest::newRow("natural_feature") << QStringList{ "natural_feature" } << "nature";
	QTest::newRow("airport") << QStringList{ "airport" } << "aeroway";
	QTest::newRow("park") << QStringList{ "park" } << "leisure:park";
	QTest::newRow("point_of_interest") << QStringList{ "point_of_interest" } << "sightseeing";
	// Unknown types are skipped, and the first type with a mapping wins, so the later route in the
	// next row is ignored.
	QTest::newRow("unknown then park") << QStringList{ "establishment", "park" } << "leisure:park";
	QTest::newRow("first deciding type wins") << QStringList{ "park", "route" } << "leisure:park";
	QTest::newRow("political only: no type") << QStringList{ "political" } << QString();
	QTest::newRow("no type element: no type") << QStringList() << QString();
}

void TestMapSearchProviderGoogle::resultTypeTable()
{
	QFETCH(QStringList, types);
	QFETCH(QString, type);
	QString typeElements;
	for (const QString &name : types)
		typeElements += QStringLiteral("<type>%1</type>").arg(name);
	const QByteArray body = QStringLiteral("<GeocodeResponse><status>OK</status><result>%1</result></GeocodeResponse>")
		.arg(typeElements).toUtf8();
	const SearchRun run = FHarness->search(FProvider, body);
	QCOMPARE(run.pois.size(), 1);
	// Checking hasProperty separates an absent type from an empty one. Rows with a null expected
	// type must have no Type property at all.
	QCOMPARE(run.pois.first().hasProperty(GeolocElement::Type), !type.isNull());
	QCOMPARE(run.pois.first().type(), type.isNull() ? QString() : type);
}

void TestMapSearchProviderGoogle::badReply_data()
{
	QTest::addColumn<QByteArray>("body");
	const QByteArray root = "<GeocodeResponse><status>OK</status>";
	const QByteArray rootEnd = "</GeocodeResponse>";
	QTest::newRow("zero results") << readFixture(QStringLiteral("google-zero-results.xml"));
	QTest::newRow("request denied, with a result") << readFixture(QStringLiteral("google-request-denied.xml"));
	QTest::newRow("no status") << readFixture(QStringLiteral("google-no-status.xml"));
	// Only the status case differs from a valid reply with an empty result.
	QTest::newRow("status in lower case") << QByteArray(root).replace("OK", "ok") + "<result/>" + rootEnd;
	QTest::newRow("empty body") << QByteArray("");
	QTest::newRow("HTML instead of XML") << readFixture(QStringLiteral("html-instead-of-xml.html"));
	QTest::newRow("truncated after a whole result") << readFixture(QStringLiteral("google-truncated.xml"));
	QTest::newRow("entity expansion bomb") << readFixture(QStringLiteral("google-entity-bomb.xml"));
	// The nesting and the million results far exceed the reader's depth and node bounds.
	QTest::newRow("nested 100000 deep") << deeplyNested(root, rootEnd, 100000);
	QTest::newRow("a million empty results") << manyElements(root, "<result/>", rootEnd, 1000000);
	QTest::newRow("16 MiB of nonsense") << hugeNonsense();
}

void TestMapSearchProviderGoogle::badReply()
{
	QFETCH(QByteArray, body);
	const SearchRun run = FHarness->search(FProvider, body);
	// Every bad reply still counts as a started search that ends with one searchFinished(false)
	// and no records.
	QVERIFY(run.started);
	QCOMPARE(run.pois.size(), 0);
	QCOMPARE(run.finished, QList<bool>({ false }));
}

void TestMapSearchProviderGoogle::failedRequestSignalsNothing()
{
	// A null body makes the harness fail the request. Unlike the empty body in badReply, this must
	// produce no searchFinished at all.
	const SearchRun run = FHarness->search(FProvider, QByteArray());
	QVERIFY(run.started);
	QCOMPARE(run.pois.size(), 0);
	QCOMPARE(run.finished.size(), 0);
}

QTEST_MAIN(TestMapSearchProviderGoogle)
#include "tst_mapsearchprovidergoogle.moc"
