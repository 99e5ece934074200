// SPDX-License-Identifier: GPL-3.0-or-later
// The test tile server: one local HTTP/1.1 server that stands in for every
// web map tile service, so that tests fetch tiles through the real network
// path without reaching the internet.
//
//   tileserver [--port N] [--max-age N] [--decorate] [--overlay RE]... [--hybrid-overlays] [--fault QUERY]...
//
// It listens on 127.0.0.1 (port N, or any free one for 0, the default) and
// prints "listening 127.0.0.1:PORT" as its first and only line on standard
// output. A client uses it as its HTTP proxy (absolute-form requests,
// "GET http://tile.example.org/5/17/9.png HTTP/1.1") or as the origin server
// (origin-form; the URL is then "http://" + Host + path), also behind a
// SOCKS 5 handshake, which takes any login and connects to any address as
// to itself (--proxy socks5://127.0.0.1:PORT). Connections stay
// open for further requests unless the client asks "Connection: close".
//
// Every GET of any other host is a tile: a 256x256 PNG of the one colour
// that tilecolour.h derives from the URL. The reply carries Content-Type,
// Content-Length, "Cache-Control: max-age=N" (--max-age, default 3600),
// Last-Modified (the server's start) and an ETag; If-None-Match, or without
// it If-Modified-Since, that matches gets 304 without a body. --decorate
// draws a thin darker border and the request's path on each tile, for
// screenshots; tests that read pixels leave it off. A URL that matches an
// --overlay regular expression gets an overlay tile instead, as hybrid map
// modes send: transparent, with the colour only in the middle square
// (pixels 64 to 191 each way). --hybrid-overlays does so for the URLs of
// the map sources' hybrid modes (Google, Yandex, Esri, Yahoo!, Kosmosnimki
// and RuMap), whose services send roads and labels on transparent tiles.
//
// Faults: a fault QUERY is a query string,
//   pattern=TEXT | regex=RE      which URLs (substring, or regular expression)
//   kind=delay                   answer normally after ms
//   kind=status                  answer with the HTTP status given in status= (default 503)
//   kind=not-image               answer 200 "image/png" with an HTML body and
//                                the max-age of a tile
//   kind=hang                    never answer; the connection stays open
//   kind=close                   close the connection without answering
//   kind=trickle                 200 with Content-Length 1 MiB, then one byte every "every" ms
//   kind=header-flood            a status line and 1 KiB header lines without end
//   kind=gzip                    200 "Content-Encoding: gzip", ~1 MB inflating to 1 GiB of zeros
//   kind=endless                 200 without length, a body of zeros without end
//   kind=picture                 200 with the picture named by picture=: png-huge, jpeg-huge,
//                                svg-huge (tiny, declaring 16000-20000 px a side), gif-anim
//                                (200 frames on a 16000 px screen), png-4096 (honest, 4096 px)
//   every=N                      trickle, header-flood: ms between pieces (trickle 1000;
//                                header-flood 0, as fast as the client reads)
//   ms=N                         wait N ms before acting (required for delay)
//   times=N                      apply to the next N matching requests only
// The first fault (in the order added) that matches a URL applies. Values
// are percent-decoded, so "&" in a pattern is written %26.
//
// Control: requests for the host tileserver.control, sent through the proxy
// or with that Host header, answer JSON and are not counted:
//   /stats                       {"tiles":{URL:{"received","answered","abandoned",
//                                "headers":{last request's header fields}}},
//                                "order":[URL in arrival order], "abandoned":[URL
//                                whose client went away before the answer], "refused",
//                                "connections" (that carried tiles), "peakInFlight":
//                                {host: most requests held at once}, "faults", "proxy",
//                                "maxAge"}
//   /reset                       forget counts and logs; back to the command line's
//                                faults, max-age and an open proxy; answers /stats
//   /fault?QUERY                 add a fault (400 with {"error"} when QUERY is wrong)
//   /clear-faults                remove every fault
//   /proxy?mode=open|refuse|close|login  refuse: answer every tile request 407; close: close
//                                the connection on every tile request; login (&user=U&password=P):
//                                407 unless the request logs in as U with P; all count "refused"
//   /max-age?seconds=N           the max-age of later tiles
//
// Single-threaded and event-driven; it runs until it is terminated.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QUrlQuery>
#include <cstdio>
#include <cstring>
#include <memory>
#include "tileproxy.h"

// The URLs of the sources' hybrid modes.
const char HybridOverlays[] = "Reference/World_Boundaries|lyrs=h@|l=skl&|&t=h&|LayerName=FFE60CFA7DAF498381F811C08A5E8CF5|services/hybrid/";

int main(int argc, char *argv[])
{
	// Text needs fonts, and fonts need a GUI application; plain tiles do not.
	bool decorate = false;
	for (int i = 1; i < argc; ++i)
		decorate = decorate || std::strcmp(argv[i], "--decorate") == 0;
	std::unique_ptr<QCoreApplication> app;
	if (decorate)
	{
		if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
			qputenv("QT_QPA_PLATFORM", "offscreen");
		app.reset(new QGuiApplication(argc, argv));
	}
	else
	{
		app.reset(new QCoreApplication(argc, argv));
	}

	QCommandLineParser parser;
	parser.setApplicationDescription(QStringLiteral("A local tile server and proxy for the tests."));
	parser.addHelpOption();
	const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any)."),
	                                    QStringLiteral("N"), QStringLiteral("0"));
	const QCommandLineOption maxAgeOption(QStringLiteral("max-age"), QStringLiteral("Cache-Control max-age of tiles."),
	                                      QStringLiteral("N"), QStringLiteral("3600"));
	const QCommandLineOption decorateOption(QStringLiteral("decorate"), QStringLiteral("Draw a border and the path."));
	const QCommandLineOption faultOption(QStringLiteral("fault"), QStringLiteral("A fault, as a query string."),
	                                     QStringLiteral("QUERY"));
	const QCommandLineOption overlayOption(QStringLiteral("overlay"), QStringLiteral("URLs served as transparent overlay tiles."),
	                                       QStringLiteral("RE"));
	const QCommandLineOption hybridOption(QStringLiteral("hybrid-overlays"), QStringLiteral("The hybrid map modes' tiles as overlay tiles."));
	parser.addOptions({ portOption, maxAgeOption, decorateOption, overlayOption, hybridOption, faultOption });
	parser.process(*app);

	bool portOk = false;
	const uint port = parser.value(portOption).toUInt(&portOk);
	bool maxAgeOk = false;
	TileProxy::Settings settings;
	settings.maxAge = parser.value(maxAgeOption).toInt(&maxAgeOk);
	settings.decorate = decorate;
	if (!portOk || port > 65535 || !maxAgeOk || settings.maxAge < 0)
	{
		std::fprintf(stderr, "tileserver: --port and --max-age take numbers\n");
		return 2;
	}
	QStringList overlays = parser.values(overlayOption);
	if (parser.isSet(hybridOption))
		overlays.append(QString::fromLatin1(HybridOverlays));
	for (const QString &pattern : qAsConst(overlays))
	{
		const QRegularExpression overlay(pattern);
		if (!overlay.isValid())
		{
			std::fprintf(stderr, "tileserver: --overlay %s: %s\n", qPrintable(pattern), qPrintable(overlay.errorString()));
			return 2;
		}
		settings.overlays.append(overlay);
	}
	for (const QString &query : parser.values(faultOption))
	{
		TileFault fault;
		QString error;
		if (!TileFault::fromQuery(QUrlQuery(query), &fault, &error))
		{
			std::fprintf(stderr, "tileserver: --fault %s: %s\n", qPrintable(query), qPrintable(error));
			return 2;
		}
		settings.faults.append(fault);
	}

	TileProxy server(settings);
	if (!server.listen(QHostAddress::LocalHost, quint16(port)))
	{
		std::fprintf(stderr, "tileserver: cannot listen on port %u: %s\n", port, qPrintable(server.errorString()));
		return 1;
	}
	std::printf("listening 127.0.0.1:%u\n", unsigned(server.serverPort()));
	std::fflush(stdout);
	return app->exec();
}
