// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include <QLocale>
#include <imapsearchprovider.h>
#include <ipluginmanager.h>
#include <ipoi.h>
#include <logger.h>
#include "../searchharness.h"
#include "testlib.h"

// The host's points-of-interest service as the provider sees it: knows a
// few types and remembers what it was asked.
class FakePoi : public QObject, public IPlugin, public IPoi
{
	Q_OBJECT
	Q_INTERFACES(IPlugin IPoi)
public:
	QObject *instance() override { return this; }
	QUuid pluginUuid() const override { return QUuid(); }
	void pluginInfo(IPluginInfo *) override {}
	bool initConnections(IPluginManager *, int &) override { return true; }
	bool initObjects() override { return true; }
	bool initSettings() override { return true; }
	bool startPlugin() override { return true; }
	// Records each class:type pair it is asked about, and returns the pair only for the five known
	// keys, a null string otherwise.
	QString translateOsmType(const QString &AType, const QString &AClass) const override
	{
		asked.append(AClass + QLatin1Char(':') + AType);
		static const QStringList Known = { "amenity:cafe", "railway:tram", "railway:subway", "place:city", "place:village" };
		const QString key = AClass + QLatin1Char(':') + AType;
		return Known.contains(key) ? key : QString();
	}
	// Mutable, because the translation method is const but still has to record its calls.
	mutable QStringList asked;
};

// A plug-in listed for "IPoi" that is not one.
class NotPoi : public QObject, public IPlugin
{
	Q_OBJECT
	Q_INTERFACES(IPlugin)
public:
	QObject *instance() override { return this; }
	QUuid pluginUuid() const override { return QUuid(); }
	void pluginInfo(IPluginInfo *) override {}
	bool initConnections(IPluginManager *, int &) override { return true; }
	bool initObjects() override { return true; }
	bool initSettings() override { return true; }
	bool startPlugin() override { return true; }
};

class FakePluginManager : public IPluginManager
{
public:
	QObject *instance() override { return nullptr; }
	// Answers only for "IPoi"; every other interface name gets an empty list.
	QList<IPlugin *> pluginInterface(const QString &AInterface) const override
	{
		return AInterface == QLatin1String("IPoi") ? poi : QList<IPlugin *>();
	}
	QList<IPlugin *> poi;
};

class TestMapSearchProviderOsm : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void init();
	void cleanupTestCase();
	void identity();
	void initConnections_data();
	void initConnections();
	void requestUrl_data();
	void requestUrl();
	void typedTextReachesTheService_data();
	void typedTextReachesTheService();
	void nameRules_data();
	void nameRules();
	void typeTranslation();
	void emptyTypeNamesNoElement();
	void placeWithoutTypeIsLogged();
	void withoutPoiServiceRecordsHaveNoType();
	void badReply_data();
	void badReply();
	void failedRequestSignalsNothing();
	void noRequesterNoSearch();
	void overlappingSearchesEachFinish();
private:
	QObject *FRoot = nullptr;
	IPlugin *FPlugin = nullptr;
	IMapSearchProvider *FProvider = nullptr;
	// These are members, so they outlive every search; the plug-in keeps using FPoi after
	// initConnections.
	FakePoi FPoi;
	FakePluginManager FManager;
	SearchHarness *FHarness = nullptr;
};

void TestMapSearchProviderOsm::initTestCase()
{
	QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
	FRoot = TestLib::loadPlugin(QStringLiteral("map-search-osm"));
	QVERIFY(FRoot);
	FPlugin = qobject_cast<IPlugin *>(FRoot);
	FProvider = qobject_cast<IMapSearchProvider *>(FRoot);
	QVERIFY(FPlugin && FProvider);
	// The POI service must be listed before initConnections, which is where the plug-in looks it
	// up.
	FManager.poi = { &FPoi };
	int order = 100;
	QVERIFY(FPlugin->initConnections(&FManager, order));
	FHarness = new SearchHarness;
	FProvider->setHttpRequester(FHarness->requester());
}

void TestMapSearchProviderOsm::init()
{
	// Clears the recorded type queries, so each test sees only the queries from its own searches.
	FPoi.asked.clear();
	QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
}

void TestMapSearchProviderOsm::cleanupTestCase()
{
	delete FHarness;
}

void TestMapSearchProviderOsm::identity()
{
	QCOMPARE(FPlugin->pluginUuid(), QUuid(QStringLiteral("{c6bd320c-24da-bf0a-5d8b-fca29730fc21}")));
	IPluginInfo info;
	// Prefilled with one dependence to show that pluginInfo appends to the list instead of
	// replacing it.
	info.dependences.append(QUuid(QStringLiteral("{00000000-0000-0000-0000-000000000001}")));
	FPlugin->pluginInfo(&info);
	QCOMPARE(info.name, QStringLiteral("Map Search Provider OSM"));
	QCOMPARE(info.dependences, QList<QUuid>({ QUuid(QStringLiteral("{00000000-0000-0000-0000-000000000001}")),
	                                          QUuid(QStringLiteral("{d2a856c7-8f74-4e95-9aba-b95f4fb42f00}")),
	                                          QUuid(QStringLiteral("{b9fc623b-92fa-bca1-6d5e-fac52301ba21}")) }));
	QCOMPARE(FProvider->sourceName(), QStringLiteral("OSM"));
	QCOMPARE(FProvider->sourceIcon().name(), QStringLiteral("osm"));
	// Features 5 together with page values 1, 9999 and 9999 mean this service pages, unlike
	// Google's zeros.
	QCOMPARE(FProvider->features(), 5);
	int min = -1, max = -1, def = -1;
	FProvider->getPageValues(&min, &max, &def);
	QCOMPARE(QList<int>({ min, max, def }), QList<int>({ 1, 9999, 9999 }));
	// Null pointers are accepted for the outputs the caller does not want.
	FProvider->getPageValues(nullptr, &max, nullptr);
	QCOMPARE(max, 9999);

	// The meta-object the host's requester and consumers rely on.
	const QMetaObject *meta = FRoot->metaObject();
	// The first three methods the class adds are its two signals and then the reply slot, with the
	// slot's parameter names fixed as well.
	const int first = meta->methodOffset();
	QCOMPARE(meta->method(first).methodSignature(), QByteArray("receivedPoi(GeolocElement)"));
	QCOMPARE(meta->method(first + 1).methodSignature(), QByteArray("searchFinished(bool)"));
	QCOMPARE(meta->method(first + 2).methodSignature(), QByteArray("onResultReceived(QByteArray,QString)"));
	QCOMPARE(meta->method(first + 2).parameterNames(), QList<QByteArray>({ "AResult", "AId" }));
}

void TestMapSearchProviderOsm::initConnections_data()
{
	QTest::addColumn<int>("listed");    // 0 none, 1 the POI service, 2 a plug-in that is not one
	QTest::addColumn<bool>("result");
	QTest::addColumn<int>("order");
	// Without any IPoi plug-in, initConnections fails and leaves the order untouched. A listed
	// plug-in that is not a POI service is still accepted.
	QTest::newRow("no IPoi plug-in: false, order kept") << 0 << false << 100;
	QTest::newRow("IPoi plug-in: true, order 200") << 1 << true << 200;
	QTest::newRow("listed but not IPoi: true, order 200") << 2 << true << 200;
}

void TestMapSearchProviderOsm::initConnections()
{
	QFETCH(int, listed);
	QFETCH(bool, result);
	QFETCH(int, order);
	QObject *fresh = TestLib::loadPlugin(QStringLiteral("map-search-osm"));
	QVERIFY(fresh);
	Q_UNUSED(fresh)
	NotPoi notPoi;
	FakePluginManager manager;
	if (listed == 1)
		manager.poi = { &FPoi };
	else if (listed == 2)
		manager.poi = { &notPoi };
	int initOrder = 100;
	// The same root as the test's: restore its connection afterwards.
	QCOMPARE(FPlugin->initConnections(&manager, initOrder), result);
	QCOMPARE(initOrder, order);
	int restore = 100;
	// Reconnects to FManager so later tests have FPoi again.
	FPlugin->initConnections(&FManager, restore);
}

void TestMapSearchProviderOsm::requestUrl_data()
{
	QTest::addColumn<QString>("locale");
	QTest::addColumn<double>("south");
	QTest::addColumn<double>("west");
	QTest::addColumn<double>("north");
	QTest::addColumn<double>("east");
	QTest::addColumn<bool>("bounded");
	QTest::addColumn<int>("limit");
	QTest::addColumn<QString>("url");
	// Every URL starts with q, format and addressdetails=1. The language is the full locale name,
	// e.g. en_GB, not just its language part.
	const QString base = QStringLiteral("http://nominatim.openstreetmap.org/search?q=Moscow&format=xml&addressdetails=1");
	// The viewbox order is west, north, east, south, so bounds 55,37,56,38 become 37,56,38,55.
	QTest::newRow("viewbox runs west, north, east, south")
		<< "en_GB" << 55.0 << 37.0 << 56.0 << 38.0 << false << -1
		<< base + "&accept-language=en_GB&viewbox=37,56,38,55&bounded=0";
	// Six significant digits: 55.7601234 gives 55.7601. A value as small as -0.000012345 is
	// written in exponent form, -1.2345e-05.
	QTest::newRow("six significant digits")
		<< "en_GB" << 55.7522 << 37.617289 << 55.7601234 << -0.000012345 << false << -1
		<< base + "&accept-language=en_GB&viewbox=37.6173,55.7601,-1.2345e-05,55.7522&bounded=0";
	QTest::newRow("a point also in a comma locale")
		<< "ru_RU" << 55.5 << 37.25 << 56.0 << 38.0 << true << -1
		<< base + "&accept-language=ru_RU&viewbox=37.25,56,38,55.5&bounded=1";
	// A limit of -1 adds no parameter, while 0 and 20 are sent, always after bounded.
	QTest::newRow("limit follows bounded")
		<< "de_DE" << 55.0 << 37.0 << 56.0 << 38.0 << true << 20
		<< base + "&accept-language=de_DE&viewbox=37,56,38,55&bounded=1&limit=20";
	QTest::newRow("limit 0 is sent")
		<< "en_GB" << 55.0 << 37.0 << 56.0 << 38.0 << false << 0
		<< base + "&accept-language=en_GB&viewbox=37,56,38,55&bounded=0&limit=0";
}

void TestMapSearchProviderOsm::requestUrl()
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
	const SearchRun run = FHarness->search(FProvider, readFixture(QStringLiteral("nominatim-no-place.xml")),
	                                       QStringLiteral("Moscow"), { south, west, north, east }, bounded, limit, true);
	QVERIFY(run.started);
	QCOMPARE(QString::fromLatin1(run.url.toEncoded()), url);
}

void TestMapSearchProviderOsm::typedTextReachesTheService_data()
{
	QTest::addColumn<QString>("text");
	QTest::addColumn<QString>("encoded");
	QTest::newRow("ampersand, hash, percent") << QStringLiteral("Smith & Sons #5 50%") << QStringLiteral("Smith%20%26%20Sons%20%235%2050%25");
	QTest::newRow("plus and equals") << QStringLiteral("a+b=c") << QStringLiteral("a%2Bb%3Dc");
	// Percent signs followed by digits are sent literally as %25, so the text is never taken as a
	// format placeholder.
	QTest::newRow("placeholder-like percent") << QStringLiteral("50%2 %3A %1") << QStringLiteral("50%252%20%253A%20%251");
	QTest::newRow("Cyrillic as UTF-8") << QStringLiteral("Москва") << QStringLiteral("%D0%9C%D0%BE%D1%81%D0%BA%D0%B2%D0%B0");
	QTest::newRow("accents as UTF-8") << QStringLiteral("Café Zürich") << QStringLiteral("Caf%C3%A9%20Z%C3%BCrich");
	// Empty text still sends q, with an empty value.
	QTest::newRow("empty text") << QString("") << QString("");
}

void TestMapSearchProviderOsm::typedTextReachesTheService()
{
	QFETCH(QString, text);
	QFETCH(QString, encoded);
	const SearchRun run = FHarness->search(FProvider, readFixture(QStringLiteral("nominatim-no-place.xml")), text);
	QVERIFY(run.started);
	const QString sent = QString::fromLatin1(run.url.toEncoded());
	// The text must be q's whole value, directly followed by format, with every special character
	// percent-encoded.
	QVERIFY2(sent.contains(QStringLiteral("?q=") + encoded + QStringLiteral("&format=xml&")), qPrintable(sent));
	QCOMPARE(queryValue(run.url, QStringLiteral("q")), text);
	// Nothing of the text leaked into the other parameters.
	QCOMPARE(queryValue(run.url, QStringLiteral("viewbox")), QStringLiteral("37,56,38,55"));
	// Six query items: q, format, addressdetails, accept-language, viewbox and bounded. No limit
	// is added for the harness's default.
	QCOMPARE(QUrlQuery(run.url).queryItems().size(), 6);
}

void TestMapSearchProviderOsm::nameRules_data()
{
	QTest::addColumn<int>("index");
	QTest::addColumn<QString>("record");
	// Rows index the ten places of nominatim-name-rules.xml. Index 6 is checked in
	// typeTranslation.
	QTest::newRow("named by the element of its type")
		<< 0 << "text=Café Pushkin|type=amenity:cafe|description=Café Pushkin, 26, Tverskoy Boulevard, Moscow, 125009, Russia"
		        "|lat=55.77|lon=37.595|country=Russia|countrycode=RU|region=Moscow|locality=Moscow|street=Tverskoy Boulevard"
		        "|building=26|postalcode=125009";
	// Without a type, the text comes from the address: road, then a comma, then the house number.
	QTest::newRow("no type: road, comma, house number")
		<< 1 << "text=Tverskaya Street, 7|description=7, Tverskaya Street, Moscow, Russia|lat=55.757|lon=37.613"
		        "|locality=Moscow|street=Tverskaya Street|building=7";
	QTest::newRow("no type, house number alone: no comma")
		<< 2 << "text=7|description=7, Moscow|lat=55.1|lon=37.1|locality=Moscow|building=7";
	QTest::newRow("town before village, named by the town")
		<< 3 << "text=Zelenograd|description=Zelenograd, Moscow, Russia|lat=55.9836|lon=37.1939|region=Moscow|locality=Zelenograd";
	QTest::newRow("no address at all: the display name")
		<< 4 << "text=Somewhere without an address|description=Somewhere without an address|lat=1|lon=2";
	QTest::newRow("type element missing: name from the address, type kept")
		<< 5 << "text=Bolshaya Nikitskaya Street|type=railway:tram|description=Tram stop, Bolshaya Nikitskaya Street, Moscow"
		        "|lat=55.76|lon=37.59|locality=Moscow|street=Bolshaya Nikitskaya Street";
	QTest::newRow("hamlet before locality, unknown type untyped")
		<< 7 << "text=Odd thing|description=Odd thing, Moscow|lat=55.7|lon=37.5|locality=Ivanovka";
	// An empty city still fills locality, with an empty value, so the text falls back to the
	// display name. Missing lat and lon become 0.
	QTest::newRow("an empty city is still the locality: display name; no lat or lon is 0")
		<< 8 << "text=Nowhere, Atlantis|type=place:city|description=Nowhere, Atlantis|lat=0|lon=0|region=Atlantis|locality=";
	// A lat that does not parse as a number becomes 0, while a valid lon is kept.
	QTest::newRow("locality last; malformed lat is 0")
		<< 9 << "text=Far Field|type=place:village|description=Village, Russia|lat=0|lon=37.5|country=Russia|locality=Far Field";
}

void TestMapSearchProviderOsm::nameRules()
{
	QFETCH(int, index);
	QFETCH(QString, record);
	const SearchRun run = FHarness->search(FProvider, readFixture(QStringLiteral("nominatim-name-rules.xml")));
	QCOMPARE(run.pois.size(), 10);
	QCOMPARE(run.finished, QList<bool>({ false }));
	QCOMPARE(describe(run.pois.at(index)), record);
}

void TestMapSearchProviderOsm::typeTranslation()
{
	const SearchRun run = FHarness->search(FProvider, readFixture(QStringLiteral("nominatim-name-rules.xml")));
	QCOMPARE(run.pois.size(), 10);
	// tram_stop and subway_entrance reach the service in the short form; a
	// place without class asks with an empty class.
	QCOMPARE(FPoi.asked, QStringList({ "amenity:cafe", "railway:tram", "railway:subway", "nosuchclass:nosuchtype",
	                                   "place:city", "place:village" }));
	QCOMPARE(run.pois.at(6).type(), QStringLiteral("railway:subway"));
	QCOMPARE(run.pois.at(6).text(), QStringLiteral("Tverskaya"));
	// nosuchclass:nosuchtype is unknown to the service, so place 7 gets no Type property at all.
	QVERIFY(!run.pois.at(7).hasProperty(GeolocElement::Type));
}

// No element is named by an empty type: the name comes from the address.
void TestMapSearchProviderOsm::emptyTypeNamesNoElement()
{
	const QByteArray body = "<searchresults><place type=\"\" class=\"amenity\" lat=\"1\" lon=\"2\" display_name=\"D\">"
	                        "<road>Tverskaya Street</road><house_number>7</house_number></place></searchresults>";
	const SearchRun run = FHarness->search(FProvider, body);
	QCOMPARE(run.pois.size(), 1);
	QCOMPARE(run.pois.first().text(), QStringLiteral("Tverskaya Street, 7"));
	// An empty type still triggers a translation query for "amenity:", but it names no address
	// element.
	QCOMPARE(FPoi.asked, QStringList({ "amenity:" }));
}

void TestMapSearchProviderOsm::placeWithoutTypeIsLogged()
{
	QSignalSpy lines(Logger::instance(), &Logger::lineWritten);
	const SearchRun run = FHarness->search(FProvider, readFixture(QStringLiteral("nominatim-name-rules.xml")));
	QCOMPARE(run.pois.size(), 10);
	// One log line for each untyped place. The first line carries the level number, the source
	// class name and the message.
	QCOMPARE(lines.size(), 4);    // places 2 to 5 have no type
	QCOMPARE(lines.first(), QList<QVariant>({ 4, QStringLiteral("MapSearchProviderOsm"), QStringLiteral("No \"Type\" attribute found!") }));
}

void TestMapSearchProviderOsm::withoutPoiServiceRecordsHaveNoType()
{
	NotPoi notPoi;
	FakePluginManager manager;
	manager.poi = { &notPoi };
	int order = 100;
	QVERIFY(FPlugin->initConnections(&manager, order));
	const SearchRun run = FHarness->search(FProvider, readFixture(QStringLiteral("nominatim-name-rules.xml")));
	// Restores the POI service before any assertion, because a failing check returns early and
	// would leave later tests without it.
	FPlugin->initConnections(&FManager, order);
	QCOMPARE(run.pois.size(), 10);
	for (const GeolocElement &poi : run.pois)
		QVERIFY2(!poi.hasProperty(GeolocElement::Type), qPrintable(describe(poi)));
	// The name still comes from the element of the place's type even when that type has no
	// translation.
	QCOMPARE(run.pois.at(0).text(), QStringLiteral("Café Pushkin"));
}

void TestMapSearchProviderOsm::badReply_data()
{
	QTest::addColumn<QByteArray>("body");
	const QByteArray root = "<searchresults>";
	const QByteArray rootEnd = "</searchresults>";
	QTest::newRow("no place") << readFixture(QStringLiteral("nominatim-no-place.xml"));
	QTest::newRow("empty body") << QByteArray("");
	QTest::newRow("HTML instead of XML") << readFixture(QStringLiteral("html-instead-of-xml.html"));
	// All these bodies must end the same way as an empty body: no records and one
	// searchFinished(false).
	QTest::newRow("wrong root") << readFixture(QStringLiteral("nominatim-wrong-root.xml"));
	QTest::newRow("truncated after a whole place") << readFixture(QStringLiteral("nominatim-truncated.xml"));
	QTest::newRow("entity expansion bomb") << readFixture(QStringLiteral("nominatim-entity-bomb.xml"));
	QTest::newRow("one entity repeated thousands of times") << readFixture(QStringLiteral("nominatim-entity-quadratic.xml"));
	QTest::newRow("nested 100000 deep") << deeplyNested(root, rootEnd, 100000);
	// The depth bound also drops a place already opened, so its record is never sent.
	QTest::newRow("nested inside a place")
		<< deeplyNested(root + "<place type=\"city\" lat=\"1\" lon=\"2\">", "</place>" + rootEnd, 200);
	QTest::newRow("a million empty places")
		<< manyElements(root, "<place/>", rootEnd, 1000000);
	QTest::newRow("16 MiB of nonsense") << hugeNonsense();
}

void TestMapSearchProviderOsm::badReply()
{
	QFETCH(QByteArray, body);
	const SearchRun run = FHarness->search(FProvider, body);
	QVERIFY(run.started);
	QCOMPARE(run.pois.size(), 0);
	QCOMPARE(run.finished, QList<bool>({ false }));
}

void TestMapSearchProviderOsm::failedRequestSignalsNothing()
{
	const SearchRun run = FHarness->search(FProvider, QByteArray());
	QVERIFY(run.started);
	// A valid URL shows that the request was built and sent, and only its failure keeps the finish
	// signal from firing.
	QVERIFY(run.url.isValid());
	QCOMPARE(run.pois.size(), 0);
	QCOMPARE(run.finished.size(), 0);
}

void TestMapSearchProviderOsm::noRequesterNoSearch()
{
	// Without a requester, startSearch returns false. The requester is restored before the
	// assertions so later tests can still search.
	FProvider->setHttpRequester(nullptr);
	QSignalSpy finished(FRoot, SIGNAL(searchFinished(bool)));
	const bool started = FProvider->startSearch(QStringLiteral("Moscow"), 55, 37, 56, 38, 0, false, -1, false);
	FProvider->setHttpRequester(FHarness->requester());
	QVERIFY(!started);
	// Waits so that a queued searchFinished, if there were one, would be seen.
	QTest::qWait(50);
	QCOMPARE(finished.size(), 0);
}

void TestMapSearchProviderOsm::overlappingSearchesEachFinish()
{
	// Replies are served in the order enqueued, one to each of the two searches below.
	FHarness->network()->enqueueReply(readFixture(QStringLiteral("nominatim-name-rules.xml")));
	FHarness->network()->enqueueReply(readFixture(QStringLiteral("nominatim-no-place.xml")));
	QSignalSpy pois(FRoot, SIGNAL(receivedPoi(GeolocElement)));
	QSignalSpy finished(FRoot, SIGNAL(searchFinished(bool)));
	QVERIFY(FProvider->startSearch(QStringLiteral("a"), 55, 37, 56, 38, 0, false, -1, false));
	QVERIFY(FProvider->startSearch(QStringLiteral("b"), 55, 37, 56, 38, 0, false, -1, false));
	// Both searches finish, with ten places from one reply and none from the other.
	QTRY_COMPARE(finished.size(), 2);
	QCOMPARE(pois.size(), 10);
}

QTEST_MAIN(TestMapSearchProviderOsm)
#include "tst_mapsearchproviderosm.moc"
