// SPDX-License-Identifier: GPL-3.0-or-later
// The map window's wall time to show tiles, against the least a program can
// do with the same tiles (TileFloor), both through the test tile server in
// the same run, with each latency the server is given per tile:
// - the first complete view of a new window (no tile in memory, an empty
//   disk cache): from choosing the source and the place until every shown
//   tile is in memory and the view is painted; the floor fetches the same
//   tile URLs and draws each into an image of the view's size;
// - a pan of 20 steps of a quarter of the view (ten east, five south, five
//   west), each step from the pan until every shown tile is there and the
//   view is painted, the next step once the window has every tile it asked
//   for (stand-ins and the ring around the view); the floor fetches each
//   step's tiles it has not fetched before and draws the step's view;
// - during that pan, the blank time of each step: from the pan until no
//   shown tile is without an image or a lower zoom's stand-in, looked at
//   after the pan and after every tile that arrives.
//
//     bench_tileview [--results FILE] [--repetitions N] [--latencies 0,50]
//                    [--direct] [--tile-server PATH]
//
// The window runs as `seltra-host window` runs it: the host with every
// plug-in of the build, its requests through the host's relay for plain
// HTTP (--direct leaves the relay out), the tile server as the proxy
// behind. The floor uses the tile server as its proxy straight away.
#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkProxy>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <imapsource.h>
#include <options.h>
#include "host.h"
#include "mapview.h"
#include "mapwindow.h"
#include "services/headercapproxy.h"
#include "tilefloor.h"
#include "tileloader.h"

namespace {

const QSize ViewSize(1280, 800);
const int Zoom = 12;
const MapProjection::LatLon Place{ 55.75, 37.62 };
const int PanSteps = 20;
const int Timeout = 60000;

// The test tile server, run as a process of its own and told what to do
// through its control host.
class TileServerProcess
{
public:
	bool start(const QString &APath)
	{
		FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
		FProcess.start(APath, QStringList());
		if (!FProcess.waitForReadyRead(10000))
			return false;
		FPort = quint16(FProcess.readLine().trimmed().split(':').value(1).toUInt());
		return FPort != 0;
	}
	~TileServerProcess()
	{
		FProcess.terminate();
		if (!FProcess.waitForFinished(5000))
			FProcess.kill();
		FProcess.waitForFinished(5000);
	}
	QNetworkProxy proxy() const { return QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), FPort); }
	bool control(const QByteArray &APath)
	{
		QTcpSocket socket;
		socket.connectToHost(QStringLiteral("127.0.0.1"), FPort);
		if (!socket.waitForConnected(5000))
			return false;
		socket.write("GET http://tileserver.control" + APath + " HTTP/1.1\r\nHost: tileserver.control\r\nConnection: close\r\n\r\n");
		QByteArray answer;
		while (socket.waitForReadyRead(5000))
			answer += socket.readAll();
		return answer.startsWith("HTTP/1.1 200");
	}
	// Every tile answered after AMsecs, or at once for 0.
	bool setLatency(int AMsecs)
	{
		if (!control("/clear-faults"))
			return false;
		return AMsecs <= 0 || control("/fault?pattern=/&kind=delay&ms=" + QByteArray::number(AMsecs));
	}
private:
	QProcess FProcess;
	quint16 FPort = 0;
};

double median(QVector<double> AValues)
{
	if (AValues.isEmpty())
		return 0;
	std::sort(AValues.begin(), AValues.end());
	const int middle = AValues.size() / 2;
	return AValues.size() % 2 ? AValues.at(middle) : (AValues.at(middle - 1) + AValues.at(middle)) / 2;
}

double mean(const QVector<double> &AValues)
{
	double sum = 0;
	for (double value : AValues)
		sum += value;
	return AValues.isEmpty() ? 0 : sum / AValues.size();
}

double ms(qint64 ANanoseconds)
{
	return ANanoseconds / 1e6;
}

// Runs the event loop until ADone() holds, asked now and after every tile
// that arrives or fails; false when it still does not hold after AMsecs.
bool waitForTiles(TileLoader *ALoader, const std::function<bool()> &ADone, int AMsecs)
{
	if (ADone())
		return true;
	QEventLoop loop;
	bool done = false;
	const auto check = [&] {
		if (!done && ADone())
		{
			done = true;
			loop.quit();
		}
	};
	const QMetaObject::Connection loaded = QObject::connect(ALoader, &TileLoader::tileLoaded, &loop, check);
	const QMetaObject::Connection failed = QObject::connect(ALoader, &TileLoader::tileFailed, &loop, check);
	QTimer::singleShot(AMsecs, &loop, &QEventLoop::quit);
	loop.exec();
	QObject::disconnect(loaded);
	QObject::disconnect(failed);
	return done;
}

bool shownComplete(const TileLoader *ALoader)
{
	return ALoader->wantedCount() > 0 && ALoader->loadedCount() == ALoader->wantedCount();
}

// The shown tiles of the view, their URLs as the window asked for them and
// their places in the view.
QVector<TileFloor::Tile> shownTiles(const MapWindow &AWindow)
{
	const MapView *view = AWindow.mapView();
	const IMapSource *source = view->source();
	const TileGrid grid{ source->getMercatorType(view->mode()), source->getShiftX(), source->getShiftY() };
	QVector<TileFloor::Tile> tiles;
	for (const TilePlacement &placement : grid.visibleTiles(view->viewState()))
	{
		TileKey key;
		key.source = source->getSourceName();
		key.mode = view->mode();
		key.zoom = placement.zoom;
		key.column = placement.column;
		key.row = placement.row;
		tiles.append({ QUrl(AWindow.tileLoader()->url(key)), placement.target });
	}
	return tiles;
}

QPointF panStep(int AStep)
{
	if (AStep < 10)
		return QPointF(ViewSize.width() / 4.0, 0);
	if (AStep < 15)
		return QPointF(0, ViewSize.height() / 4.0);
	return QPointF(-ViewSize.width() / 4.0, 0);
}

struct Figures
{
	QVector<double> firstWindow, firstFloor;       // ms, one a repetition
	QVector<double> panWindow, panFloor;           // ms a step, the mean of each repetition
	QVector<double> panWindowMax, panFloorMax;     // ms, the longest step of each repetition
	QVector<double> blank;                         // ms, every step of every repetition
	int blankAtOnce = 0;
	int blankLeft = 0;                             // steps complete with tiles still blank (failed, no stand-in)
	int shownTiles = 0;
	int panNewTiles = 0;                           // fetched by the floor during a pan
	int failures = 0;
};

class Bench
{
public:
	Bench(Host &AHost, TileServerProcess &AServer) : FHost(AHost), FServer(AServer) {}

	// The window's size that gives its map a viewport of ViewSize.
	bool calibrate()
	{
		std::unique_ptr<MapWindow> window(new MapWindow(FHost));
		window->resize(1600, 1000);
		window->show();
		QCoreApplication::processEvents();
		FWindowSize = window->size() + ViewSize - window->mapView()->viewport()->size();
		window->resize(FWindowSize);
		QCoreApplication::processEvents();
		return window->mapView()->viewport()->size() == ViewSize;
	}

	// One repetition at the server's latency: the first view, then the pan,
	// the window first and the floor after it on the same tiles.
	bool run(Figures &AFigures)
	{
		QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
		std::unique_ptr<MapWindow> window(new MapWindow(FHost));
		window->resize(FWindowSize);
		window->show();
		MapView *view = window->mapView();
		TileLoader *loader = window->tileLoader();
		view->setTileDensity(1);
		if (view->viewport()->size() != ViewSize)
		{
			std::fprintf(stderr, "bench_tileview: the map is %dx%d\n", view->viewport()->width(), view->viewport()->height());
			return false;
		}

		// The first view.
		QElapsedTimer clock;
		clock.start();
		window->chooseSource(QStringLiteral("osm"), 0);
		view->setZoom(Zoom);
		view->setCentre(Place);
		view->flushLayout();
		if (!waitForTiles(loader, [loader] { return shownComplete(loader); }, Timeout))
			return false;
		view->viewport()->repaint();
		const qint64 first = clock.nsecsElapsed();
		AFigures.failures += loader->failedCount();
		QVector<QVector<TileFloor::Tile>> views{ shownTiles(*window) };
		AFigures.shownTiles = views.first().size();

		// The pan, each step from a window that has every tile it asked for.
		QVector<double> steps;
		for (int step = 0; step < PanSteps; ++step)
		{
			if (!waitForTiles(loader, [loader] { return loader->isSettled(); }, Timeout))
				return false;
			qint64 blank = -1;
			clock.restart();
			view->panBy(panStep(step));
			if (view->blankTiles() == 0)
			{
				blank = clock.nsecsElapsed();
				++AFigures.blankAtOnce;
			}
			const bool complete = waitForTiles(loader, [&] {
				if (blank < 0 && view->blankTiles() == 0)
					blank = clock.nsecsElapsed();
				return shownComplete(loader);
			}, Timeout);
			if (!complete)
				return false;
			view->viewport()->repaint();
			steps.append(ms(clock.nsecsElapsed()));
			if (blank >= 0)
				AFigures.blank.append(ms(blank));
			else
				++AFigures.blankLeft;
			AFigures.failures += loader->failedCount();
			views.append(shownTiles(*window));
		}
		window.reset();

		// The floor: a program that starts with nothing, on the same tiles.
		TileFloor floor(FServer.proxy(), ViewSize);
		const qint64 floorFirst = floor.show(views.first(), Timeout);
		const int firstFetched = floor.fetchedCount();
		QVector<double> floorSteps;
		for (int step = 1; step < views.size(); ++step)
		{
			const qint64 time = floor.show(views.at(step), Timeout);
			if (time < 0)
				return false;
			floorSteps.append(ms(time));
		}
		if (floorFirst < 0 || floor.failedCount() > 0)
			return false;
		AFigures.panNewTiles = floor.fetchedCount() - firstFetched;
		AFigures.firstWindow.append(ms(first));
		AFigures.firstFloor.append(ms(floorFirst));
		AFigures.panWindow.append(mean(steps));
		AFigures.panFloor.append(mean(floorSteps));
		AFigures.panWindowMax.append(*std::max_element(steps.cbegin(), steps.cend()));
		AFigures.panFloorMax.append(*std::max_element(floorSteps.cbegin(), floorSteps.cend()));
		return true;
	}
private:
	Host &FHost;
	TileServerProcess &FServer;
	QSize FWindowSize;
};

}

int main(int argc, char *argv[])
{
	qputenv("QT_QPA_PLATFORM", "offscreen");
	// The window's disk cache and options in folders of this run's.
	QTemporaryDir home;
	for (const char *name : { "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME" })
		qputenv(name, home.filePath(QLatin1String(name)).toLocal8Bit());
	QApplication app(argc, argv);
	QCommandLineParser parser;
	parser.setApplicationDescription(QStringLiteral("The map window's time to show tiles against a bare fetch-and-draw program."));
	parser.addHelpOption();
	const QCommandLineOption resultsOption(QStringLiteral("results"), QStringLiteral("Also write the table to FILE."), QStringLiteral("FILE"));
	const QCommandLineOption repetitionsOption(QStringLiteral("repetitions"), QStringLiteral("Repetitions a latency (default 5)."),
	                                           QStringLiteral("N"), QStringLiteral("5"));
	const QCommandLineOption latenciesOption(QStringLiteral("latencies"), QStringLiteral("Milliseconds a tile, comma-separated (default 0,50)."),
	                                         QStringLiteral("LIST"), QStringLiteral("0,50"));
	const QCommandLineOption directOption(QStringLiteral("direct"), QStringLiteral("The window's requests without the host's relay."));
	const QCommandLineOption serverOption(QStringLiteral("tile-server"), QStringLiteral("The test tile server."),
	                                      QStringLiteral("PATH"), QStringLiteral(BENCH_TILE_SERVER));
	parser.addOptions({ resultsOption, repetitionsOption, latenciesOption, directOption, serverOption });
	parser.process(app);
	const int repetitions = parser.value(repetitionsOption).toInt();
	QVector<int> latencies;
	for (const QString &latency : parser.value(latenciesOption).split(QLatin1Char(','), Qt::SkipEmptyParts))
		latencies.append(latency.toInt());
	if (repetitions <= 0 || latencies.isEmpty())
	{
		std::fprintf(stderr, "bench_tileview: no repetitions or no latencies\n");
		return 2;
	}

	TileServerProcess server;
	if (!server.start(parser.value(serverOption)))
	{
		std::fprintf(stderr, "bench_tileview: the tile server did not start\n");
		return 1;
	}
	std::unique_ptr<HeaderCapProxy> relay;
	const QNetworkProxy proxy = server.proxy();
	if (parser.isSet(directOption))
		QNetworkProxy::setApplicationProxy(proxy);
	else
	{
		relay.reset(new HeaderCapProxy);
		HeaderCapProxy::useProxy(&proxy);
	}
	Host host;
	Host::Settings settings;
	settings.pluginDir = QStringLiteral(SELTRA_BENCH_PLUGIN_DIR);
	settings.optionsFile = home.filePath(QStringLiteral("options.xml"));
	if (!host.start(settings))
	{
		std::fprintf(stderr, "bench_tileview: the host did not start\n");
		return 1;
	}
	Bench bench(host, server);
	if (!bench.calibrate())
	{
		std::fprintf(stderr, "bench_tileview: the map cannot be made %dx%d\n", ViewSize.width(), ViewSize.height());
		return 1;
	}

	QString head;
	QTextStream(&head) << "Measured " << QDate::currentDate().toString(Qt::ISODate) << ", " << QSysInfo::prettyProductName() << ", Qt "
	                   << qVersion() << ", " << SELTRA_BENCH_BUILD_TYPE << ", " << QThread::idealThreadCount() << " cores; the window "
	                   << (relay ? "through the host's relay" : "straight to the tile server") << ", a view of " << ViewSize.width()
	                   << "x" << ViewSize.height() << " at zoom " << Zoom << ", medians of " << repetitions
	                   << " repetitions, wall times.\n\n";
	std::printf("%s", qPrintable(head));
	QString times = QStringLiteral("| Latency | What | Window | Floor | Ratio |\n|---:|---|---:|---:|---:|\n");
	QString blanks = QStringLiteral("| Latency | Blank after a pan step: longest | Mean | Steps with nothing blank at once |\n|---:|---:|---:|---:|\n");
	for (int latency : latencies)
	{
		if (!server.setLatency(latency))
		{
			std::fprintf(stderr, "bench_tileview: the tile server refused the latency %d\n", latency);
			return 1;
		}
		Figures figures;
		for (int repetition = 0; repetition < repetitions; ++repetition)
			if (!bench.run(figures))
			{
				std::fprintf(stderr, "bench_tileview: a run at %d ms did not complete\n", latency);
				return 1;
			}
		QString rows;
		QTextStream out(&rows);
		const auto row = [&](const QString &AWhat, const QVector<double> &AWindow, const QVector<double> &AFloor) {
			const double window = median(AWindow);
			const double floor = median(AFloor);
			out << "| " << latency << " ms | " << AWhat << " | " << QString::number(window, 'f', 1) << " ms | "
			    << QString::number(floor, 'f', 1) << " ms | " << QString::number(floor > 0 ? window / floor : 0, 'f', 2) << " |\n";
		};
		row(QStringLiteral("First complete view, %1 tiles").arg(figures.shownTiles), figures.firstWindow, figures.firstFloor);
		row(QStringLiteral("Pan of %1 steps, mean step (%2 new tiles)").arg(PanSteps).arg(figures.panNewTiles),
		    figures.panWindow, figures.panFloor);
		row(QStringLiteral("Pan, longest step"), figures.panWindowMax, figures.panFloorMax);
		if (figures.failures > 0 || figures.blankLeft > 0)
			out << "| " << latency << " ms | Tiles shown as failed: " << figures.failures << ", pan steps left with blank tiles: "
			    << figures.blankLeft << " | | | |\n";
		out.flush();
		QString blank;
		QTextStream(&blank) << "| " << latency << " ms | "
		                    << QString::number(figures.blank.isEmpty() ? 0 : *std::max_element(figures.blank.cbegin(), figures.blank.cend()), 'f', 1) << " ms | "
		                    << QString::number(mean(figures.blank), 'f', 1) << " ms | " << figures.blankAtOnce << " of "
		                    << figures.blank.size() << " |\n";
		std::printf("%s%s", qPrintable(rows), qPrintable(blank));
		std::fflush(stdout);
		times += rows;
		blanks += blank;
	}
	const QString report = head + times + QLatin1Char('\n') + blanks;
	std::printf("\n%s", qPrintable(report));
	if (parser.isSet(resultsOption))
	{
		QFile file(parser.value(resultsOption));
		if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(report.toUtf8()) < 0)
		{
			std::fprintf(stderr, "bench_tileview: cannot write %s\n", qPrintable(parser.value(resultsOption)));
			return 1;
		}
	}
	return 0;
}
