// SPDX-License-Identifier: GPL-3.0-or-later
// How long a provider takes to turn a 50-result reply into records and
// signals, against its reply parser alone and the floor of reading the same
// bytes once with QXmlStreamReader.
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QPluginLoader>
#include <QSet>
#include <QXmlStreamReader>
#include <geolocelement.h>
#include <googlesearchreply.h>
#include <imapsearchprovider.h>
#include <ipluginmanager.h>
#include <ipoi.h>
#include <osmsearchreply.h>
#include <yandexsearchreply.h>
#include <sys/resource.h>

namespace {

const int ResultCount = 50;

// Builds a Nominatim-style search reply of ResultCount places, all of class amenity and type cafe,
// so each one hits the "amenity:cafe" key that BenchPoi knows.
QByteArray nominatimReply()
{
	QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
		"<searchresults timestamp=\"Sat, 12 Dec 26 12:00:00 +0000\" attribution=\"Data OpenStreetMap contributors\" querystring=\"Tverskaya\">\n";
	for (int i = 0; i < ResultCount; ++i)
	{
		// arg(i) fills every %1 with the index, so for i = 7 the place has id 7, lat "55.77" and
		// lon "37.67", and every place stays distinct.
		body += QStringLiteral(
			"  <place place_id=\"%1\" osm_type=\"node\" osm_id=\"%1\" place_rank=\"30\" boundingbox=\"55.7,55.8,37.5,37.6\" "
			"lat=\"55.7%1\" lon=\"37.6%1\" display_name=\"Cafe %1, %1, Tverskaya Street, Moscow, 125009, Russia\" "
			"class=\"amenity\" type=\"cafe\" importance=\"0.3\">\n"
			"    <cafe>Cafe %1</cafe>\n    <house_number>%1</house_number>\n    <road>Tverskaya Street</road>\n"
			"    <city_district>Tverskoy District</city_district>\n    <city>Moscow</city>\n    <state>Moscow</state>\n"
			"    <postcode>125009</postcode>\n    <country>Russia</country>\n    <country_code>ru</country_code>\n"
			"  </place>\n").arg(i).toUtf8();
	}
	return body + "</searchresults>\n";
}

// Builds a Yandex geocoder reply with the GML, geocoder and xAL namespaces the real service uses;
// the header claims 500 found and 50 given.
QByteArray yandexReply()
{
	QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
		"<ymaps xmlns=\"http://maps.yandex.ru/ymaps/1.x\"><GeoObjectCollection>\n"
		"<metaDataProperty xmlns=\"http://www.opengis.net/gml\"><GeocoderResponseMetaData xmlns=\"http://maps.yandex.ru/geocoder/1.x\">"
		"<request>Тверская</request><found>500</found><results>50</results></GeocoderResponseMetaData></metaDataProperty>\n";
	for (int i = 0; i < ResultCount; ++i)
	{
		// The Cyrillic text goes through QStringLiteral and toUtf8, so the bytes match the utf-8
		// encoding the prolog declares; pos puts longitude first, so i = 3 gives "37.613 55.753".
		body += QStringLiteral(
			"<featureMember xmlns=\"http://www.opengis.net/gml\"><GeoObject xmlns=\"http://maps.yandex.ru/ymaps/1.x\">\n"
			" <metaDataProperty xmlns=\"http://www.opengis.net/gml\"><GeocoderMetaData xmlns=\"http://maps.yandex.ru/geocoder/1.x\">\n"
			"  <kind>house</kind><text>Россия, Москва, Тверская улица, %1</text><precision>exact</precision>\n"
			"  <AddressDetails xmlns=\"urn:oasis:names:tc:ciq:xsdschema:xAL:2.0\"><Country><AddressLine>Москва, Тверская улица, %1</AddressLine>"
			"<CountryNameCode>RU</CountryNameCode><CountryName>Россия</CountryName><AdministrativeArea>"
			"<AdministrativeAreaName>Москва</AdministrativeAreaName><SubAdministrativeArea><SubAdministrativeAreaName>Москва</SubAdministrativeAreaName>"
			"<Locality><LocalityName>Москва</LocalityName><Thoroughfare><ThoroughfareName>Тверская улица</ThoroughfareName>"
			"<Premise><PremiseNumber>%1</PremiseNumber></Premise></Thoroughfare></Locality></SubAdministrativeArea>"
			"</AdministrativeArea></Country></AddressDetails>\n"
			" </GeocoderMetaData></metaDataProperty>\n"
			" <description xmlns=\"http://www.opengis.net/gml\">Москва, Россия</description>\n"
			" <name xmlns=\"http://www.opengis.net/gml\">Тверская улица, %1</name>\n"
			" <boundedBy xmlns=\"http://www.opengis.net/gml\"><Envelope><lowerCorner>37.60 55.75</lowerCorner><upperCorner>37.62 55.76</upperCorner></Envelope></boundedBy>\n"
			" <Point xmlns=\"http://www.opengis.net/gml\"><pos>37.61%1 55.75%1</pos></Point>\n"
			"</GeoObject></featureMember>\n").arg(i).toUtf8();
	}
	return body + "</GeoObjectCollection></ymaps>\n";
}

// Builds a Google geocode reply in which each result carries six address components, a formatted
// address, a location and a place_id.
QByteArray googleReply()
{
	QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GeocodeResponse>\n <status>OK</status>\n";
	// %1 is the long name, %2 the short name, and %3 is inserted as raw markup holding one or more
	// type elements.
	const char *const component =
		"  <address_component><long_name>%1</long_name><short_name>%2</short_name>%3</address_component>\n";
	for (int i = 0; i < ResultCount; ++i)
	{
		const QString n = QString::number(i);
		body += " <result>\n  <type>street_address</type>\n  <formatted_address>Tverskaya St, " + n.toUtf8()
			+ ", Moskva, Russia, 125009</formatted_address>\n";
		// The three-string arg fills %1, %2 and %3 in one pass; for i = 4 this gives a
		// street_number component with long and short name "4".
		body += QString::fromLatin1(component).arg(n, n, QStringLiteral("<type>street_number</type>")).toUtf8();
		body += QString::fromLatin1(component).arg(QStringLiteral("Tverskaya Street"), QStringLiteral("Tverskaya St"), QStringLiteral("<type>route</type>")).toUtf8();
		body += QString::fromLatin1(component).arg(QStringLiteral("Moskva"), QStringLiteral("Moskva"), QStringLiteral("<type>locality</type><type>political</type>")).toUtf8();
		body += QString::fromLatin1(component).arg(QStringLiteral("Moscow"), QStringLiteral("Moscow"), QStringLiteral("<type>administrative_area_level_1</type><type>political</type>")).toUtf8();
		body += QString::fromLatin1(component).arg(QStringLiteral("Russia"), QStringLiteral("RU"), QStringLiteral("<type>country</type><type>political</type>")).toUtf8();
		body += QString::fromLatin1(component).arg(QStringLiteral("125009"), QStringLiteral("125009"), QStringLiteral("<type>postal_code</type>")).toUtf8();
		// The location varies with the index, so i = 12 gives lat 55.75712 and lng 37.61312, while
		// the viewport stays the same for every result.
		body += "  <geometry><location><lat>55.757" + n.toUtf8() + "</lat><lng>37.613" + n.toUtf8()
			+ "</lng></location><location_type>ROOFTOP</location_type><viewport><southwest><lat>55.75</lat><lng>37.61</lng></southwest>"
			  "<northeast><lat>55.76</lat><lng>37.62</lng></northeast></viewport></geometry>\n"
			  "  <place_id>ChIJexample" + n.toUtf8() + "</place_id>\n </result>\n";
	}
	return body + "</GeocodeResponse>\n";
}

// The host's POI service: a set look-up, as the host's own does.
class BenchPoi : public QObject, public IPlugin, public IPoi
{
	Q_OBJECT
	Q_INTERFACES(IPlugin IPoi)
public:
	// The plug-in hooks do nothing and report success; only translateOsmType below carries
	// behaviour.
	QObject *instance() override { return this; }
	QUuid pluginUuid() const override { return QUuid(); }
	void pluginInfo(IPluginInfo *) override {}
	bool initConnections(IPluginManager *, int &) override { return true; }
	bool initObjects() override { return true; }
	bool initSettings() override { return true; }
	bool startPlugin() override { return true; }
	// Joins class and type as "class:type" and returns that key when the set holds it, else an
	// empty string: ("cafe", "amenity") gives "amenity:cafe", and ("bar", "amenity") gives empty.
	QString translateOsmType(const QString &AType, const QString &AClass) const override
	{
		const QString key = AClass + QLatin1Char(':') + AType;
		return FKnown.contains(key) ? key : QString();
	}
private:
	QSet<QString> FKnown = { QStringLiteral("amenity:cafe"), QStringLiteral("place:city"), QStringLiteral("railway:tram") };
};

// A manager whose only working query is pluginInterface; instance() gives null.
class BenchManager : public IPluginManager
{
public:
	QObject *instance() override { return nullptr; }
	QList<IPlugin *> pluginInterface(const QString &AInterface) const override
	{
		// The const_cast is needed because this method is const while the list holds non-const
		// pointers; any interface name but "IPoi" gets an empty list.
		return AInterface == QLatin1String("IPoi") ? QList<IPlugin *>({ const_cast<BenchPoi *>(&FPoi) }) : QList<IPlugin *>();
	}
private:
	// The POI object lives inside the manager, and loadProvider keeps the manager static, so the
	// pointer handed out stays valid for the whole run.
	BenchPoi FPoi;
};

// Counts what a provider emits, as a consumer of the signals would.
class Consumer : public QObject
{
	Q_OBJECT
public:
	// Counts only elements that have the Text property, so a record without text does not count
	// toward ResultCount.
	int pois = 0;
	// Counts every searchFinished, whatever its flag.
	int finished = 0;
public slots:
	void onReceivedPoi(const GeolocElement &APoi) { pois += APoi.hasProperty(GeolocElement::Text) ? 1 : 0; }
	void onSearchFinished(bool) { ++finished; }
};

struct Provider
{
	QObject *root = nullptr;
	Consumer consumer;
	QByteArray reply;
};

// Exits the program with status 1 when the library does not give a root that is both IPlugin and
// IMapSearchProvider. The string-based SIGNAL and SLOT names are matched only at run time, so a
// renamed signal leaves the counters at zero and the benchmark's check reports it.
Provider *loadProvider(const char *APath, const QByteArray &AReply)
{
	// One manager serves all three providers.
	static BenchManager manager;
	Provider *provider = new Provider;
	provider->reply = AReply;
	QPluginLoader *loader = new QPluginLoader(QString::fromLocal8Bit(APath));
	provider->root = loader->instance();
	IPlugin *plugin = qobject_cast<IPlugin *>(provider->root);
	if (!plugin || !qobject_cast<IMapSearchProvider *>(provider->root))
	{
		fprintf(stderr, "cannot load %s: %s\n", APath, qPrintable(loader->errorString()));
		exit(1);
	}
	int order = 100;
	plugin->initConnections(&manager, order);
	QObject::connect(provider->root, SIGNAL(receivedPoi(GeolocElement)), &provider->consumer, SLOT(onReceivedPoi(GeolocElement)));
	QObject::connect(provider->root, SIGNAL(searchFinished(bool)), &provider->consumer, SLOT(onSearchFinished(bool)));
	return provider;
}

Provider *provider(int AIndex)
{
	// The static array is filled on the first call, so all three plug-ins load and all replies are
	// built before the first benchmark is timed; index 0 is osm, 1 yandex and 2 google, matching
	// ProviderNames and DenseRange(0, 2).
	static Provider *providers[] = {
		loadProvider(MAP_SEARCH_OSM, nominatimReply()),
		loadProvider(MAP_SEARCH_YANDEX, yandexReply()),
		loadProvider(MAP_SEARCH_GOOGLE, googleReply()),
	};
	return providers[AIndex];
}

const char *const ProviderNames[] = { "osm", "yandex", "google" };

// The provider's reply slot, called as the requester calls it.
void BM_ParseAndEmit(benchmark::State &AState)
{
	Provider *p = provider(int(AState.range(0)));
	AState.SetLabel(ProviderNames[AState.range(0)]);
	const QString id = QStringLiteral("request");
	// Resets the counter, because the same Provider object is reused by every benchmark and
	// argument.
	p->consumer.pois = 0;
	// invokeMethod looks the slot up by name and, with DirectConnection, runs it at once in this
	// thread, so the signals it emits reach the consumer before the next iteration starts.
	for (auto _ : AState)
		QMetaObject::invokeMethod(p->root, "onResultReceived", Qt::DirectConnection, Q_ARG(QByteArray, p->reply), Q_ARG(QString, id));
	// Each iteration must yield ResultCount texted records: 1000 iterations must leave pois at
	// 50000.
	if (p->consumer.pois != ResultCount * int(AState.iterations()))
		AState.SkipWithError("the provider did not emit every result");
	AState.SetBytesProcessed(qint64(AState.iterations()) * p->reply.size());
	AState.counters["bytes"] = p->reply.size();
}

// The provider's reply parser on the same bytes, linked in: the records
// without the plug-in's slot and signals. The OSM parser asks the same POI
// look-up as the loaded provider does.
QList<GeolocElement> parseReply(int AIndex, const QByteArray &AReply)
{
	// The lambda uses this static directly, so it captures nothing.
	static BenchPoi poi;
	switch (AIndex)
	{
	case 0:
		return OsmSearchReply::parse(AReply, [](const QString &AType, const QString &AClass) {
			return poi.translateOsmType(AType, AClass);
		});
	case 1:
		// The Yandex parser returns a structure; only its records are compared.
		return YandexSearchReply::parse(AReply).records;
	default:
		return GoogleSearchReply::parse(AReply);
	}
}

void BM_ParseOnly(benchmark::State &AState)
{
	Provider *p = provider(int(AState.range(0)));
	AState.SetLabel(ProviderNames[AState.range(0)]);
	int records = 0;
	for (auto _ : AState)
	{
		const QList<GeolocElement> parsed = parseReply(int(AState.range(0)), p->reply);
		for (const GeolocElement &record : parsed)
			records += record.hasProperty(GeolocElement::Text) ? 1 : 0;
	}
	// Counts as BM_ParseAndEmit does, so the two timings cover the same output.
	if (records != ResultCount * int(AState.iterations()))
		AState.SkipWithError("the parser did not give every result");
	AState.SetBytesProcessed(qint64(AState.iterations()) * p->reply.size());
}

// Every token of the same bytes, nothing kept.
void BM_StreamReaderPass(benchmark::State &AState)
{
	Provider *p = provider(int(AState.range(0)));
	AState.SetLabel(ProviderNames[AState.range(0)]);
	for (auto _ : AState)
	{
		// The floor: tokens are only counted, and DoNotOptimize keeps the loop from being dropped.
		QXmlStreamReader reader(p->reply);
		int tokens = 0;
		while (!reader.atEnd())
		{
			reader.readNext();
			++tokens;
		}
		benchmark::DoNotOptimize(tokens);
	}
	AState.SetBytesProcessed(qint64(AState.iterations()) * p->reply.size());
}

// Replies no service should send, each ending in one searchFinished(false)
// and no record: how long the OSM provider takes to give up on them.
QByteArray hostileReply(int AIndex)
{
	switch (AIndex)
	{
	case 0:    // 16 MiB of nonsense, the requester's size cap
		// The 16,777,215 'x' bytes plus the leading '<' make exactly 16 MiB (16,777,216 bytes)
		// that is not well-formed XML.
		return QByteArray(16 * 1024 * 1024 - 1, 'x').prepend('<');
	case 1:    // a million empty places, 8 MiB of well-formed XML
		// Each "<place/>" is 8 bytes, so the body is 8,000,000 bytes plus the root tags.
		return "<searchresults>" + QByteArray("<place/>").repeated(1000000) + "</searchresults>";
	case 2:    // nested 100000 deep
		return "<searchresults>" + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000) + "</searchresults>";
	default:   // a billion laughs
	{
		// l0 is "lol" and each l1 to l9 holds ten references to the one below it, so l9 would
		// expand to 10^9 copies of "lol", or 3×10^9 characters.
		QByteArray dtd = "<!DOCTYPE searchresults [<!ENTITY l0 \"lol\">";
		for (int i = 1; i < 10; ++i)
			dtd += QStringLiteral("<!ENTITY l%1 \"%2\">").arg(i).arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10)).toUtf8();
		return "<?xml version=\"1.0\"?>" + dtd + "]><searchresults><place type=\"&l9;\"/></searchresults>";
	}
	}
}

// The names are in the same order as the cases of hostileReply and as DenseRange(0, 3).
const char *const HostileNames[] = { "16 MiB nonsense", "a million empty places", "nested 100000 deep", "entity bomb" };

void BM_HostileReply(benchmark::State &AState)
{
	// Only the OSM provider is given the hostile replies.
	Provider *p = provider(0);
	const QByteArray body = hostileReply(int(AState.range(0)));
	AState.SetLabel(HostileNames[AState.range(0)]);
	const QString id = QStringLiteral("request");
	p->consumer.pois = 0;
	p->consumer.finished = 0;
	for (auto _ : AState)
		QMetaObject::invokeMethod(p->root, "onResultReceived", Qt::DirectConnection, Q_ARG(QByteArray, body), Q_ARG(QString, id));
	// Each reply must give no texted record and exactly one searchFinished per iteration.
	if (p->consumer.pois != 0 || p->consumer.finished != int(AState.iterations()))
		AState.SkipWithError("a hostile reply gave records or no end");
	struct rusage usage;
	getrusage(RUSAGE_SELF, &usage);
	// On Linux, ru_maxrss is in kilobytes and covers the whole process since it started, so this
	// counter is the peak over every benchmark run so far, not over this reply alone.
	AState.counters["maxRSS_MiB"] = double(usage.ru_maxrss) / 1024.0;
}

}

// DenseRange(0, 2) runs the benchmark with arguments 0, 1 and 2, one for each provider.
BENCHMARK(BM_ParseAndEmit)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseOnly)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StreamReaderPass)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostileReply)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
	// The application object is made before any benchmark runs and stays alive while the plug-ins
	// load and their slots are called.
	QCoreApplication app(argc, argv);
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}

#include "bench_mapsearch.moc"
