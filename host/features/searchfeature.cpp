// SPDX-License-Identifier: GPL-3.0-or-later
// The map search feature: hands every search provider the host's HTTP
// requester, runs searches from the command interface and shows the
// requests, the places found and the end of each reply.
#include <QCoreApplication>
#include <QJsonArray>
#include <QScopeGuard>
#include <geolocelement.h>
#include <httprequester.h>
#include <imapsearchprovider.h>
#include "features.h"
#include "host.h"
#include "replyanswer.h"
#include "services/pluginnames.h"
#include "services/searchsession.h"

namespace {

// A reply that does not arrive within the requester's own time-out plus this
// margin (a request to a spaced host may wait its turn first) is given up.
const int WaitMargin = 5000;

// Returns the first provider whose short name, as PluginNames::shortName derives it with
// SearchProviderPrefix, equals AName. It returns null when no provider matches, and every caller
// turns that into a "no search provider" message.
IMapSearchProvider *findProvider(Host &AHost, const QString &AName)
{
	for (IMapSearchProvider *provider : AHost.pluginsOf<IMapSearchProvider>())
		if (PluginNames::shortName(provider->instance(), PluginNames::SearchProviderPrefix) == AName)
			return provider;
	return nullptr;
}

// getPageValues fills the three values through pointers. They start at 0, and "pageValues" carries
// them as [min, max, default] in that order.
JsonLine providerLine(IMapSearchProvider *AProvider)
{
	int min = 0, max = 0, def = 0;
	AProvider->getPageValues(&min, &max, &def);
	return JsonLine()
		.add(QStringLiteral("event"), QStringLiteral("provider"))
		.add(QStringLiteral("name"), AProvider->sourceName())
		.add(QStringLiteral("icon"), AProvider->sourceIcon().name())
		.add(QStringLiteral("features"), AProvider->features())
		.add(QStringLiteral("pageValues"), QJsonArray{ min, max, def });
}

// Writes only the properties the element has, so a poi line leaves out absent fields rather than
// carrying empty ones. Lat and Lon go in as numbers and every other field as a string.
JsonLine poiLine(const GeolocElement &APoi)
{
	JsonLine line;
	line.add(QStringLiteral("event"), QStringLiteral("poi"));
	const struct { int property; const char *key; } Fields[] = {
		{ GeolocElement::Text, "text" }, { GeolocElement::Type, "type" },
		{ GeolocElement::Description, "description" }, { GeolocElement::Lat, "lat" },
		{ GeolocElement::Lon, "lon" }, { GeolocElement::Country, "country" },
		{ GeolocElement::CountryCode, "countryCode" }, { GeolocElement::Region, "region" },
		{ GeolocElement::Locality, "locality" }, { GeolocElement::Street, "street" },
		{ GeolocElement::Building, "building" }, { GeolocElement::PostalCode, "postalCode" },
	};
	for (const auto &field : Fields)
	{
		if (!APoi.hasProperty(field.property))
			continue;
		const QVariant value = APoi.property(field.property);
		if (field.property == GeolocElement::Lat || field.property == GeolocElement::Lon)
			line.add(QLatin1String(field.key), value.toDouble());
		else
			line.addString(QLatin1String(field.key), value.toString());
	}
	return line;
}

// The search as the script, command-line and demo paths each build it; runSearch copies it into a
// SearchSession::Query. A limit of -1 and false flags are what a search gets when the caller gives
// none.
struct SearchArgs
{
	QString provider;
	QString text;
	double area[4] = { 0, 0, 0, 0 };    // south, west, north, east
	bool bounded = false;
	int limit = -1;
	bool nextPage = false;
	ReplyAnswer reply;
};

}

namespace {

// Runs one search to its end; a null string on success, else what went
// wrong. A request that failed is told by its event, and its reason goes
// to ARequestFailure where one is given.
QString runSearch(Host &AHost, SearchArgs &AArgs, const std::function<void(const JsonLine &)> &AOut,
                  QString *ARequestFailure = nullptr)
{
	// A missing provider or a reply that fails to load returns before any session exists, so such
	// a failure emits no event line at all.
	IMapSearchProvider *provider = findProvider(AHost, AArgs.provider);
	if (!provider)
		return QStringLiteral("no search provider \"%1\"").arg(AArgs.provider);
	QString failure;
	if (!AArgs.reply.load(&failure))
		return failure;

	// Each session signal becomes exactly one line through AOut. This is how the same search
	// writes host events for scripts and the command line, and indented text for the demo.
	SearchSession session(AHost.httpRequester());
	QObject::connect(&session, &SearchSession::requestSent, [&AOut](const QUrl &AUrl) {
		AOut(JsonLine().add(QStringLiteral("event"), QStringLiteral("request"))
		               .add(QStringLiteral("url"), QString::fromLatin1(AUrl.toEncoded())));
	});
	QObject::connect(&session, &SearchSession::placeFound, [&AOut](const GeolocElement &APlace) { AOut(poiLine(APlace)); });
	QObject::connect(&session, &SearchSession::finished, [&AOut](bool AMore) {
		AOut(JsonLine().add(QStringLiteral("event"), QStringLiteral("finished")).add(QStringLiteral("more"), AMore));
	});
	// A failed request only records its reason and emits an "http" event with ok false; it does
	// not by itself give runSearch a message to return. Only callers that pass ARequestFailure,
	// like the command line, can treat it as an error.
	QObject::connect(&session, &SearchSession::failed, [&AOut, &session, ARequestFailure](const QString &AReason) {
		if (ARequestFailure)
			*ARequestFailure = AReason;
		AOut(JsonLine().add(QStringLiteral("event"), QStringLiteral("http"))
		               .add(QStringLiteral("url"), QString::fromLatin1(session.requestUrl().toEncoded()))
		               .add(QStringLiteral("ok"), false));
	});
	// The watch ends with the search, whether or not a request was sent.
	const QMetaObject::Connection answering = AArgs.reply.answerNextRequest(AHost);
	// The guard runs the disconnect on every return below, including "did not start" and the
	// time-out.
	auto stopAnswering = qScopeGuard([&answering]() { QObject::disconnect(answering); });
	SearchSession::Query query;
	query.text = AArgs.text;
	query.south = AArgs.area[0];
	query.west = AArgs.area[1];
	query.north = AArgs.area[2];
	query.east = AArgs.area[3];
	query.bounded = AArgs.bounded;
	query.limit = AArgs.limit;
	query.nextPage = AArgs.nextPage;
	if (!session.start(provider, query))
		return QStringLiteral("the provider did not start a request");
	// The wait follows the requester's own time-out. For example, a time-out of 30000 ms gives
	// 35000 ms before the search is given up.
	const int wait = AHost.httpRequester()->timeout() + WaitMargin;
	if (!session.waitForEnd(wait))
		return QStringLiteral("no end of the search within %1 ms").arg(wait);
	return QString();
}

void providerScript(Host &AHost, const QJsonObject &ACommand)
{
	QString name;
	if (!commandString(AHost, ACommand, QStringLiteral("provider"), name))
		return;
	IMapSearchProvider *provider = findProvider(AHost, name);
	if (!provider)
		AHost.error(QStringLiteral("no search provider \"%1\"").arg(name));
	else
		AHost.event(providerLine(provider));
}

void searchScript(Host &AHost, const QJsonObject &ACommand)
{
	SearchArgs args;
	if (!commandString(AHost, ACommand, QStringLiteral("provider"), args.provider)
	    || !commandString(AHost, ACommand, QStringLiteral("text"), args.text))
		return;
	const QJsonArray area = ACommand.value(QLatin1String("area")).toArray();
	// "area" must hold exactly four JSON numbers; [55.5,37.3,56,37.9] passes, while three elements
	// or a string element fail with one error.
	if (area.size() != 4 || !area.at(0).isDouble() || !area.at(1).isDouble() || !area.at(2).isDouble() || !area.at(3).isDouble())
	{
		AHost.error(QStringLiteral("\"area\" must be [south, west, north, east]"));
		return;
	}
	for (int i = 0; i < 4; ++i)
		args.area[i] = area.at(i).toDouble();
	// These keys are checked only when present, so an absent "bounded", "nextPage" or "limit"
	// keeps the SearchArgs default.
	if (ACommand.contains(QLatin1String("bounded")) && !commandBool(AHost, ACommand, QStringLiteral("bounded"), args.bounded))
		return;
	if (ACommand.contains(QLatin1String("nextPage")) && !commandBool(AHost, ACommand, QStringLiteral("nextPage"), args.nextPage))
		return;
	if (ACommand.contains(QLatin1String("limit")))
	{
		qint64 limit;
		if (!commandInt(AHost, ACommand, QStringLiteral("limit"), limit))
			return;
		// commandInt reads 64 bits, so the range check comes before the narrowing. A value such as
		// 3000000000 is refused instead of being cut down to some other int.
		if (limit < INT_MIN || limit > INT_MAX)
		{
			AHost.error(QStringLiteral("\"limit\" is out of range"));
			return;
		}
		args.limit = int(limit);
	}
	if (!ReplyAnswer::fromCommand(AHost, ACommand, args.reply))
		return;
	// No ARequestFailure is passed here, so a failed HTTP request shows only as its "http" event.
	// The command counts as an error only when runSearch returns a message.
	const QString failure = runSearch(AHost, args, [&AHost](const JsonLine &ALine) { AHost.event(ALine); });
	if (!failure.isNull())
		AHost.error(failure);
}

// Options may come anywhere among the two positional arguments. Any argument that is not a known
// option, an unknown "--x" included, is counted as positional, so it trips the count check below.
int searchCli(Host &AHost, const QStringList &AArgs)
{
	SearchArgs args;
	QStringList positional;
	bool hasArea = false;
	for (int i = 0; i < AArgs.size(); ++i)
	{
		const QString &arg = AArgs.at(i);
		// An option that needs a value but comes last is refused with code 2 before matching.
		// Otherwise the next argument is taken as its value even if it starts with "--".
		const bool hasValue = i + 1 < AArgs.size();
		if (!hasValue && (arg == QLatin1String("--limit") || arg == QLatin1String("--reply") || arg == QLatin1String("--area")))
		{
			commandLineMessage(QStringLiteral("search"), QCoreApplication::translate("seltra-host", "%1 needs a value").arg(arg));
			return 2;
		}
		if (arg == QLatin1String("--bounded"))
			args.bounded = true;
		else if (arg == QLatin1String("--next-page"))
			args.nextPage = true;
		else if (arg == QLatin1String("--limit") && hasValue)
		{
			bool ok = false;
			// toInt reports failure through ok, so "10" is accepted while "ten" or "1e3" ends the
			// command with code 2.
			args.limit = AArgs.at(++i).toInt(&ok);
			if (!ok)
			{
				fprintf(stderr, "seltra-host search: --limit needs a whole number\n");
				return 2;
			}
		}
		else if (arg == QLatin1String("--reply") && hasValue)
		{
			args.reply = replyFromArgument(AArgs.at(++i));
		}
		else if (arg == QLatin1String("--area") && hasValue)
		{
			// "55.5,37.3,56,37.9" splits into four doubles in south, west, north, east order. A
			// count other than four fails before the loop, and the loop stops at the first part
			// that does not parse.
			const QStringList parts = AArgs.at(++i).split(QLatin1Char(','));
			bool ok = parts.size() == 4;
			for (int k = 0; ok && k < 4; ++k)
				args.area[k] = parts.at(k).toDouble(&ok);
			if (!ok)
			{
				fprintf(stderr, "seltra-host search: --area needs S,W,N,E\n");
				return 2;
			}
			hasArea = true;
		}
		else
			positional.append(arg);
	}
	// Needs exactly PROVIDER and TEXT plus --area, for example "search osm Tverskaya --area
	// 55.5,37.3,56,37.9".
	if (positional.size() != 2 || !hasArea)
	{
		commandLineMessage(QStringLiteral("search"), QCoreApplication::translate("seltra-host",
			"expected PROVIDER TEXT --area S,W,N,E [--bounded] [--limit N] [--next-page] [--reply FILE|-]; "
			"\"seltra-host help search\" tells more"));
		return 2;
	}
	args.provider = positional.at(0);
	args.text = positional.at(1);
	QString requestFailure;
	QString failure = runSearch(AHost, args, [&AHost](const JsonLine &ALine) { AHost.event(ALine); }, &requestFailure);
	// A request failure that did not make runSearch fail still makes the command exit 1, with the
	// recorded reason.
	if (failure.isNull() && !requestFailure.isNull())
		failure = QCoreApplication::translate("seltra-host", "the request failed: %1").arg(requestFailure);
	if (!failure.isNull())
	{
		commandLineMessage(QStringLiteral("search"), failure);
		return 1;
	}
	return 0;
}

// One search a provider around the centre of Moscow, answered from replies
// recorded with the host.
void demoSearch(Host &AHost, QTextStream &AOut)
{
	// One search for each named provider. A provider that is not loaded still gets its heading
	// under its short name, followed by runSearch's "no search provider" message.
	const struct { const char *provider; const char *text; const char *reply; } Searches[] = {
		{ "osm",    "Tverskaya",     ":/seltra/demo/nominatim-moscow.xml" },
		{ "yandex", "Тверская 7",    ":/seltra/demo/yandex-moscow.xml" },
		{ "google", "Tverskaya 7",   ":/seltra/demo/google-moscow.xml" },
	};
	// Every demo search uses this one area and a limit of 10.
	const double Area[4] = { 55.5, 37.3, 56, 37.9 };    // south, west, north, east
	AOut << QCoreApplication::translate("seltra-host",
		"Map search: one search a provider in south %1, west %2, north %3, east %4, answered from recorded replies")
		.arg(Area[0]).arg(Area[1]).arg(Area[2]).arg(Area[3]) << "\n\n";
	for (const auto &search : Searches)
	{
		SearchArgs args;
		args.provider = QLatin1String(search.provider);
		args.text = QString::fromUtf8(search.text);
		for (int i = 0; i < 4; ++i)
			args.area[i] = Area[i];
		args.limit = 10;
		// The reply comes from a resource file, so the demo answers the request from those bytes.
		args.reply = ReplyAnswer::file(QLatin1String(search.reply));
		IMapSearchProvider *provider = findProvider(AHost, args.provider);
		// The heading uses the provider's source name when it is loaded, otherwise the short name.
		AOut << (provider ? provider->sourceName() : args.provider) << " (" << args.provider << "): \"" << args.text << "\"\n";
		// Each event line is written as the JSON that JsonLine::toJson gives, indented by two
		// spaces under its heading.
		const QString failure = runSearch(AHost, args, [&AOut](const JsonLine &ALine) {
			AOut << "  " << QString::fromUtf8(ALine.toJson()) << "\n";
		});
		if (!failure.isNull())
			AOut << "  " << failure << "\n";
	}
	AOut << "\n";
}

}

void registerSearchFeature(Host &, CommandRegistry &ARegistry)
{
	// Once the plug-ins have started, every search provider gets the host's requester, the same
	// one whose time-out sets runSearch's wait.
	ARegistry.addStarted([](Host &AHost) {
		for (IMapSearchProvider *provider : AHost.pluginsOf<IMapSearchProvider>())
			provider->setHttpRequester(AHost.httpRequester());
	});
	// The help text lists the keys a "provider" event carries.
	ARegistry.addScript(QStringLiteral("provider"), CommandHelp{ QStringLiteral(R"({"cmd":"provider","provider"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Answers "
			"{\"event\":\"provider\",\"name\",\"icon\",\"features\",\"pageValues\":[min,max,default]}.") }, providerScript);
	// "reply" names the file whose bytes answer the request; the remaining keys fill SearchArgs as
	// searchScript reads them.
	ARegistry.addScript(QStringLiteral("search"), CommandHelp{ QStringLiteral(R"({"cmd":"search","provider","text","area":[south,west,north,east],"bounded","limit","nextPage","reply":FILE|null})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Answers {\"event\":\"request\",\"url\"}, one {\"event\":\"poi\",...} per result, then "
			"{\"event\":\"finished\",\"more\"}.") }, searchScript);
	// The command-line form takes its reply from --reply, with - for standard input.
	ARegistry.addCli(QStringLiteral("search"),
		CommandHelp{ QStringLiteral(R"(search PROVIDER TEXT --area S,W,N,E [--bounded] [--limit N] [--next-page] [--reply FILE|-])"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Searches TEXT with the provider within the area (south, west, north, east); prints "
			"{\"event\":\"request\",\"url\"}, one {\"event\":\"poi\",...} line per result and "
			"{\"event\":\"finished\",\"more\"}. --reply answers the request with the bytes of FILE (- "
			"for standard input) instead of the network.") }, searchCli);
	// Adds the map search as demo section 20.
	ARegistry.addDemo(20, demoSearch);
}

