// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrlQuery>
#include "testlib.h"

// The map search feature of seltra-host, driven as a user drives it: run
// scripts and the one-shot search command, answered from recorded replies.
class TestMapSearchHost : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void requestUrl_data();
	void requestUrl();
	void typedTextReachesTheService_data();
	void typedTextReachesTheService();
	void hostileReplies_data();
	void hostileReplies();
	void yandexPagesThroughOneRun();
	void osmTypesFromThePoiService();
	void poiServiceKnowsTheMapsTypes();
	void providerCommand();
	void oneShotSearch();
	void badCommands_data();
	void badCommands();
private:
	// Starts the host afresh for each call with the given locale and the run subcommand, feeding
	// ALines as one newline-separated script; the expected URLs show the locale as
	// accept-language=ru_RU, lang=ru-RU or language=de.
	QList<QJsonObject> run(const QStringList &ALines, const QString &ALocale = QStringLiteral("en_GB"));
	// Shared by every slot for the options file and for reply files the tests write; QTemporaryDir
	// removes it when the test object is destroyed.
	QTemporaryDir FDir;
};

static QString fixture(const QString &AName)
{
	return TestLib::dataPath(QStringLiteral("mapsearch/") + AName);
}

// Builds one command as compact JSON so it fits on one script line; the fixed keys are inserted
// after AExtra's optional ones such as bounded, limit or nextPage, so they win on a clash. AReply
// is a reply file path, or null for a failed request.
static QString searchLine(const QString &AProvider, const QString &AText, const QJsonArray &AArea, const QJsonValue &AReply,
                          const QJsonObject &AExtra = QJsonObject())
{
	QJsonObject command = AExtra;
	command.insert(QStringLiteral("cmd"), QStringLiteral("search"));
	command.insert(QStringLiteral("provider"), AProvider);
	command.insert(QStringLiteral("text"), AText);
	command.insert(QStringLiteral("area"), AArea);
	command.insert(QStringLiteral("reply"), AReply);
	return QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact));
}

// An event without an event key adds an empty name, which makes any comparison of names fail
// rather than skip it.
static QStringList eventNames(const QList<QJsonObject> &AEvents)
{
	QStringList names;
	for (const QJsonObject &event : AEvents)
		names.append(event.value(QLatin1String("event")).toString());
	return names;
}

void TestMapSearchHost::initTestCase()
{
	// QtTest runs this before the other slots, so a missing host binary or temporary directory
	// fails here and not as empty output later.
	QVERIFY(FDir.isValid());
	QVERIFY(QFileInfo::exists(TestLib::hostPath()));
}

QList<QJsonObject> TestMapSearchHost::run(const QStringList &ALines, const QString &ALocale)
{
	const QStringList args = { QStringLiteral("--plugins"), TestLib::pluginDir(), QStringLiteral("--options"),
	                           FDir.filePath(QStringLiteral("options.xml")), QStringLiteral("--locale"), ALocale,
	                           QStringLiteral("run") };
	QList<QJsonObject> events;
	for (const QString &line : TestLib::runHost(args, ALines.join(QLatin1Char('\n')).toUtf8()))
		events.append(QJsonDocument::fromJson(line.toUtf8()).object());
	return events;
}

void TestMapSearchHost::requestUrl_data()
{
	QTest::addColumn<QString>("locale");
	QTest::addColumn<QString>("command");
	QTest::addColumn<QString>("url");
	QTest::addColumn<int>("pois");
	// Areas are south, west, north, east, as the message in badCommands says.
	const QJsonArray area = { 55, 37, 56, 38 };
	// The viewbox is written west, north, east, south: { 55, 37, 56, 38 } becomes 37,56,38,55; the
	// 10 pois are the ten records recordsInDocumentOrder reads from the same reply.
	QTest::newRow("osm: viewbox 37,56,38,55, limit after bounded")
		<< "ru_RU" << searchLine("osm", "Moscow", area, fixture("nominatim-name-rules.xml"), { { "bounded", true }, { "limit", 20 } })
		<< "http://nominatim.openstreetmap.org/search?q=Moscow&format=xml&addressdetails=1&accept-language=ru_RU"
		   "&viewbox=37,56,38,55&bounded=1&limit=20" << 10;
	// Without a limit the URL ends at bounded=0, and 37.617289 is written with six significant
	// digits, 37.6173.
	QTest::newRow("osm: 37.617289 written 37.6173, no limit")
		<< "en_GB" << searchLine("osm", "Moscow", { 55.75, 37.617289, 55.76, 37.63 }, fixture("nominatim-no-place.xml"))
		<< "http://nominatim.openstreetmap.org/search?q=Moscow&format=xml&addressdetails=1&accept-language=en_GB"
		   "&viewbox=37.6173,55.76,37.63,55.75&bounded=0" << 0;
	// For the 2-by-2 degree area { 55, 37, 57, 39 }, ll is the centre, (37+39)/2,(55+57)/2 =
	// 38,56, and spn is 1,1; rspn=0 because the search is not bounded.
	QTest::newRow("yandex: ll=38,56, spn=1,1, lang=ru-RU")
		<< "ru_RU" << searchLine("yandex", "Moscow", { 55, 37, 57, 39 }, fixture("yandex-page-1-of-3.xml"), { { "limit", 10 } })
		<< "http://geocode-maps.yandex.ru/1.x/?geocode=Moscow&ll=38,56&spn=1,1&format=xml&lang=ru-RU&rspn=0&results=10" << 2;
	// Google takes south,west|north,east with the bar encoded as %7C and only the language part of
	// de_DE; limit 5 puts nothing in the URL, and all six results still come out.
	QTest::newRow("google: bounds=55,37|56,38, language=de")
		<< "de_DE" << searchLine("google", "Moscow", area, fixture("google-results.xml"), { { "bounded", true }, { "limit", 5 } })
		<< "http://maps.googleapis.com/maps/api/geocode/xml?sensor=false&address=Moscow&language=de&bounds=55,37%7C56,38" << 6;
}

void TestMapSearchHost::requestUrl()
{
	QFETCH(QString, locale);
	QFETCH(QString, command);
	QFETCH(QString, url);
	QFETCH(int, pois);
	const QList<QJsonObject> events = run({ command }, locale);
	// The expected run is one request event, one poi per record, then one finished event.
	QStringList expected = { "request" };
	for (int i = 0; i < pois; ++i)
		expected.append(QStringLiteral("poi"));
	expected.append(QStringLiteral("finished"));
	QCOMPARE(eventNames(events), expected);
	// The URL is compared as a string, so key order and percent-encoding are both checked.
	QCOMPARE(events.first().value(QLatin1String("url")).toString(), url);
}

void TestMapSearchHost::typedTextReachesTheService_data()
{
	QTest::addColumn<QString>("provider");
	QTest::addColumn<QString>("key");
	QTest::addColumn<QString>("reply");
	QTest::newRow("osm") << "osm" << "q" << "nominatim-no-place.xml";
	QTest::newRow("yandex") << "yandex" << "geocode" << "yandex-no-collection.xml";
	QTest::newRow("google") << "google" << "address" << "google-zero-results.xml";
}

void TestMapSearchHost::typedTextReachesTheService()
{
	QFETCH(QString, provider);
	QFETCH(QString, key);
	QFETCH(QString, reply);
	// Texts holding &, #, %, Cyrillic, other non-ASCII letters and a literal %3A that must reach
	// the service as those three characters, not as a colon.
	const QStringList texts = { QStringLiteral("Smith & Sons #5 50%"), QStringLiteral("Тверская 7, кв. 5"), QStringLiteral("Ærøskøbing %3A") };
	QStringList lines;
	for (const QString &text : texts)
		lines.append(searchLine(provider, text, { 55, 37, 56, 38 }, fixture(reply)));
	const QList<QJsonObject> events = run(lines);
	QStringList sent;
	for (const QJsonObject &event : events)
	{
		if (event.value(QLatin1String("event")).toString() != QLatin1String("request"))
			continue;
		// StrictMode on Latin-1 bytes rejects a URL that is not properly percent-encoded, and
		// FullyDecoded must then give back exactly the typed text.
		const QUrl url = QUrl::fromEncoded(event.value(QLatin1String("url")).toString().toLatin1(), QUrl::StrictMode);
		QVERIFY2(url.isValid(), qPrintable(event.value(QLatin1String("url")).toString()));
		sent.append(QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded));
	}
	QCOMPARE(sent, texts);
	// Each of the three commands gets an empty-result reply and must still finish once.
	QCOMPARE(eventNames(events).count(QStringLiteral("finished")), 3);
}

void TestMapSearchHost::hostileReplies_data()
{
	QTest::addColumn<QString>("provider");
	QTest::addColumn<QString>("reply");     // empty: a failed request
	QTest::addColumn<QStringList>("events");
	// A reply that cannot be read ends as a plain finished search, while a request that fails or
	// is too big ends with an http event.
	const QStringList finished = { "request", "finished" };
	const QStringList failed = { "request", "http" };
	QTest::newRow("osm: truncated") << "osm" << fixture("nominatim-truncated.xml") << finished;
	QTest::newRow("osm: entity bomb") << "osm" << fixture("nominatim-entity-bomb.xml") << finished;
	QTest::newRow("yandex: entity bomb") << "yandex" << fixture("yandex-entity-bomb.xml") << finished;
	QTest::newRow("google: HTML") << "google" << fixture("html-instead-of-xml.html") << finished;
	// "20mb" is not a file name but a marker telling hostileReplies to write the file itself.
	QTest::newRow("google: 20 MB of nonsense") << "google" << "20mb" << failed;
	QTest::newRow("yandex: failed request") << "yandex" << QString() << failed;
}

void TestMapSearchHost::hostileReplies()
{
	QFETCH(QString, provider);
	QFETCH(QString, reply);
	QFETCH(QStringList, events);
	QString file = reply;
	if (reply == QLatin1String("20mb"))
	{
		file = FDir.filePath(QStringLiteral("nonsense.bin"));
		QFile out(file);
		QVERIFY(out.open(QIODevice::WriteOnly));
		// The chunk is 17 bytes repeated 65536 times, 1,114,112 bytes a write, so the loop stops
		// after 18 writes at 20,054,016 bytes, past 20,000,000.
		const QByteArray chunk = QByteArray("<<&%!]]>garbage\x01\x02").repeated(65536);
		while (out.size() < 20 * 1000 * 1000)
			out.write(chunk);
	}
	// A null reply path becomes a JSON null, which the failed-request row expects to end in an
	// http event.
	const QList<QJsonObject> output = run({ searchLine(provider, "x", { 55, 37, 56, 38 }, file.isNull() ? QJsonValue() : QJsonValue(file)) });
	QCOMPARE(eventNames(output), events);
	// A refused reply must finish with more false; a failed request must report ok false on the
	// same URL its request event showed.
	if (events.last() == QLatin1String("finished"))
		QCOMPARE(output.last().value(QLatin1String("more")), QJsonValue(false));
	else
	{
		QCOMPARE(output.last().value(QLatin1String("ok")), QJsonValue(false));
		QCOMPARE(output.last().value(QLatin1String("url")), output.first().value(QLatin1String("url")));
	}
}

void TestMapSearchHost::yandexPagesThroughOneRun()
{
	const QJsonArray area = { 55, 37, 57, 39 };
	// Three commands in one host run, the later two with nextPage, so paging state carries over
	// between commands of one script.
	const QList<QJsonObject> events = run({
		searchLine("yandex", "Тверская", area, fixture("yandex-page-1-of-3.xml"), { { "limit", 10 } }),
		searchLine("yandex", "Тверская", area, fixture("yandex-page-2-of-3.xml"), { { "limit", 10 }, { "nextPage", true } }),
		searchLine("yandex", "Тверская", area, fixture("yandex-page-3-of-3.xml"), { { "limit", 10 }, { "nextPage", true } }),
	}, QStringLiteral("ru_RU"));
	QStringList skips;
	QList<bool> more;
	for (const QJsonObject &event : events)
	{
		if (event.value(QLatin1String("event")) == QLatin1String("request"))
		{
			const QUrlQuery query(QUrl::fromEncoded(event.value(QLatin1String("url")).toString().toLatin1()));
			// A missing skip is written "-", so the first request is checked to have none.
			skips.append(query.hasQueryItem(QStringLiteral("skip")) ? query.queryItemValue(QStringLiteral("skip")) : QStringLiteral("-"));
		}
		else if (event.value(QLatin1String("event")) == QLatin1String("finished"))
			more.append(event.value(QLatin1String("more")).toBool());
	}
	// skip grows by the limit of 10 per page, and more stays true until the third of three pages.
	QCOMPARE(skips, QStringList({ "-", "10", "20" }));
	QCOMPARE(more, QList<bool>({ true, true, false }));
}

void TestMapSearchHost::osmTypesFromThePoiService()
{
	const QList<QJsonObject> events = run({ searchLine("osm", "x", { 55, 37, 56, 38 }, fixture("nominatim-name-rules.xml")) });
	QStringList types;
	for (const QJsonObject &event : events)
		if (event.value(QLatin1String("event")) == QLatin1String("poi"))
			types.append(event.contains(QLatin1String("type")) ? event.value(QLatin1String("type")).toString() : QStringLiteral("-"));
	// The host knows cafés, tram and subway stops, cities and villages, not
	// "nosuchclass:nosuchtype".
	QCOMPARE(types, QStringList({ "amenity:cafe", "-", "-", "-", "-", "railway:tram", "railway:subway", "-", "place:city", "place:village" }));
	// Only the fields a record has are written.
	const QJsonObject first = events.at(1);
	// events.at(1) is the first poi because index 0 is the request event; likewise at(5) below is
	// the fifth poi.
	QCOMPARE(first.value(QLatin1String("text")).toString(), QStringLiteral("Café Pushkin"));
	QCOMPARE(first.value(QLatin1String("lat")).toDouble(), 55.77);
	QCOMPARE(first.value(QLatin1String("countryCode")).toString(), QStringLiteral("RU"));
	const QJsonObject bare = events.at(5);
	// QJsonObject keeps keys sorted, so this list is alphabetical, not the order the host wrote
	// them.
	QCOMPARE(bare.keys(), QStringList({ "description", "event", "lat", "lon", "text" }));
}

void TestMapSearchHost::poiServiceKnowsTheMapsTypes()
{
	// The last two pairs, an unknown class and cafe under railway, are expected to get no type;
	// tram and subway are given in the form the parser passes on for tram_stop and
	// subway_entrance.
	const QList<QPair<QString, QString>> pairs = {
		{ "tram", "railway" }, { "subway", "railway" }, { "cafe", "amenity" }, { "city", "place" }, { "town", "place" },
		{ "residential", "highway" }, { "house", "building" }, { "administrative", "boundary" }, { "nosuchtype", "nosuchclass" },
		{ "cafe", "railway" },
	};
	QByteArray reply = "<searchresults>";
	for (const auto &pair : pairs)
		reply += QStringLiteral("<place lat=\"1\" lon=\"2\" display_name=\"d\" type=\"%1\" class=\"%2\"/>").arg(pair.first, pair.second).toUtf8();
	reply += "</searchresults>";
	const QString file = FDir.filePath(QStringLiteral("types.xml"));
	QFile out(file);
	QVERIFY(out.open(QIODevice::WriteOnly));
	out.write(reply);
	// Closed before the host starts, so the whole reply is on disk when the host reads it.
	out.close();

	QStringList types;
	// toString("-") gives "-" for a poi without a type key, so the list lines up one-to-one with
	// pairs.
	for (const QJsonObject &event : run({ searchLine("osm", "x", { 55, 37, 56, 38 }, file) }))
		if (event.value(QLatin1String("event")) == QLatin1String("poi"))
			types.append(event.value(QLatin1String("type")).toString(QStringLiteral("-")));
	QCOMPARE(types, QStringList({ "railway:tram", "railway:subway", "amenity:cafe", "place:city", "place:town",
	                              "highway:residential", "building:house", "boundary:administrative", "-", "-" }));
}

void TestMapSearchHost::providerCommand()
{
	const QList<QJsonObject> events = run({ R"({"cmd":"provider","provider":"osm"})", R"({"cmd":"provider","provider":"yandex"})",
	                                        R"({"cmd":"provider","provider":"google"})" });
	QCOMPARE(events.size(), 3);
	// The whole compact serialisation is compared, keys sorted as QJsonObject keeps them, so an
	// extra or missing field fails as well as a wrong value.
	const QString expected[] = {
		R"({"event":"provider","features":5,"icon":"osm","name":"OSM","pageValues":[1,9999,9999]})",
		R"({"event":"provider","features":13,"icon":"yandex","name":"Yandex","pageValues":[1,9999,10]})",
		R"({"event":"provider","features":0,"icon":"google","name":"Google","pageValues":[0,0,0]})",
	};
	for (int i = 0; i < 3; ++i)
		QCOMPARE(QString::fromUtf8(QJsonDocument(events.at(i)).toJson(QJsonDocument::Compact)), expected[i]);
}

void TestMapSearchHost::oneShotSearch()
{
	int exitCode = -1;
	// The search subcommand runs one search from its arguments, with nothing on standard input.
	const QStringList lines = TestLib::runHost({ QStringLiteral("--plugins"), TestLib::pluginDir(), QStringLiteral("--options"),
		FDir.filePath(QStringLiteral("options.xml")), QStringLiteral("--locale"), QStringLiteral("ru_RU"), QStringLiteral("search"),
		QStringLiteral("yandex"), QStringLiteral("Smith & Sons #5 50%"), QStringLiteral("--area"), QStringLiteral("55,37,57,39"),
		QStringLiteral("--limit"), QStringLiteral("10"), QStringLiteral("--bounded"),
		QStringLiteral("--reply"), fixture(QStringLiteral("yandex-page-1-of-3.xml")) }, QByteArray(), &exitCode);
	QCOMPARE(exitCode, 0);
	// Four lines: the request, the two pois page 1 yields in requestUrl, and finished.
	QCOMPARE(lines.size(), 4);
	const QJsonObject request = QJsonDocument::fromJson(lines.first().toUtf8()).object();
	// The text is percent-encoded in the query, space as %20, & as %26, # as %23 and % as %25, and
	// --bounded turns rspn to 1.
	QCOMPARE(request.value(QLatin1String("url")).toString(),
	         QStringLiteral("http://geocode-maps.yandex.ru/1.x/?geocode=Smith%20%26%20Sons%20%235%2050%25&ll=38,56&spn=1,1"
	                        "&format=xml&lang=ru-RU&rspn=1&results=10"));
	// more is true because this is the first of three pages.
	QCOMPARE(lines.last(), QStringLiteral(R"({"event":"finished","more":true})"));
}

void TestMapSearchHost::badCommands_data()
{
	QTest::addColumn<QString>("command");
	QTest::addColumn<QString>("message");
	// Each bad command must produce only an error event, with no request.
	QTest::newRow("unknown provider") << searchLine("bing", "x", { 55, 37, 56, 38 }, fixture("google-zero-results.xml"))
	                                  << "no search provider \"bing\"";
	QTest::newRow("area of three") << searchLine("osm", "x", { 55, 37, 56 }, fixture("nominatim-no-place.xml"))
	                               << "\"area\" must be [south, west, north, east]";
	QTest::newRow("missing reply file") << searchLine("osm", "x", { 55, 37, 56, 38 }, FDir.filePath("absent.xml"))
	                                    << QStringLiteral("cannot read the reply file %1").arg(FDir.filePath("absent.xml"));
	QTest::newRow("limit not a number") << searchLine("osm", "x", { 55, 37, 56, 38 }, QJsonValue(), { { "limit", "ten" } })
	                                    << "\"limit\" must be an integer";
}

void TestMapSearchHost::badCommands()
{
	QFETCH(QString, command);
	QFETCH(QString, message);
	const QList<QJsonObject> events = run({ command });
	QCOMPARE(eventNames(events), QStringList({ "error" }));
	QCOMPARE(events.first().value(QLatin1String("message")).toString(), message);
}

QTEST_MAIN(TestMapSearchHost)
#include "tst_mapsearchhost.moc"
