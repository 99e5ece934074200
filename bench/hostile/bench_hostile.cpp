// SPDX-License-Identifier: GPL-3.0-or-later
// The map window's peak memory while every tile answer is hostile: one
// seltra-host window per row, run offscreen with the test tile server as its
// proxy (SOCKS 5 by default, as the host relays requests that go straight
// to a server or through a SOCKS proxy; --proxy-kind http for an HTTP
// proxy, which the host does not relay), that server answering every tile
// with one fault kind; after the
// given time the host's VmHWM (its peak resident size) is read and the host
// is ended. The row "honest" is the floor: the same window with honest tiles.
//
//     bench_hostile [--host PATH] [--plugins DIR] [--seconds S] [--rows a,b,...]
//                   [--proxy-kind socks5|http]
//
// The host is PATH, else $SELTRA_HOST, else the host of this build; its
// plug-ins DIR, else $SELTRA_PLUGINS, else lib/seltra/plugins beside the
// host's bin folder. So the same program measures any build's host.
#include <QCoreApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

struct Row
{
	const char *name;
	const char *fault;          // the tile server's fault query, empty for none
};

// Every tile URL has a slash; the control host's are not tiles.
const Row Rows[] = {
	{ "honest", "" },
	{ "trickle", "regex=/&kind=trickle" },
	{ "header-flood", "regex=/&kind=header-flood" },
	{ "gzip", "regex=/&kind=gzip" },
	{ "endless", "regex=/&kind=endless" },
	{ "picture png-huge", "regex=/&kind=picture&picture=png-huge" },
	{ "picture jpeg-huge", "regex=/&kind=picture&picture=jpeg-huge" },
	{ "picture svg-huge", "regex=/&kind=picture&picture=svg-huge" },
	{ "picture gif-anim", "regex=/&kind=picture&picture=gif-anim" },
	{ "picture png-4096", "regex=/&kind=picture&picture=png-4096" },
};

// Resident peak and now of a running process, in MB (10^6 bytes).
bool readMemory(qint64 APid, double *APeakMb, double *ANowMb)
{
	QFile status(QStringLiteral("/proc/%1/status").arg(APid));
	if (!status.open(QIODevice::ReadOnly))
		return false;
	bool found = false;
	for (const QByteArray &line : status.readAll().split('\n'))
	{
		const QList<QByteArray> fields = line.simplified().split(' ');
		if (fields.size() >= 2 && fields.at(0) == "VmHWM:")
		{
			*APeakMb = fields.at(1).toDouble() * 1024 / 1e6;
			found = true;
		}
		else if (fields.size() >= 2 && fields.at(0) == "VmRSS:")
		{
			*ANowMb = fields.at(1).toDouble() * 1024 / 1e6;
		}
	}
	return found;
}

// The tile server's /stats, through its control host.
QJsonObject serverStats(quint16 APort)
{
	QTcpSocket socket;
	socket.connectToHost(QStringLiteral("127.0.0.1"), APort);
	if (!socket.waitForConnected(5000))
		return QJsonObject();
	socket.write("GET http://tileserver.control/stats HTTP/1.1\r\nHost: tileserver.control\r\nConnection: close\r\n\r\n");
	QByteArray answer;
	while (socket.waitForReadyRead(5000))
		answer += socket.readAll();
	return QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).object();
}

}

int main(int argc, char *argv[])
{
	QCoreApplication app(argc, argv);
	QCommandLineParser parser;
	parser.setApplicationDescription(QStringLiteral("Peak memory of the map window under hostile tile answers."));
	parser.addHelpOption();
	const QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("The seltra-host to measure."), QStringLiteral("PATH"));
	const QCommandLineOption pluginsOption(QStringLiteral("plugins"), QStringLiteral("Its plug-in folder."), QStringLiteral("DIR"));
	const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("How long each window runs (default 30)."),
	                                       QStringLiteral("S"), QStringLiteral("30"));
	const QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("Only these rows, by name, comma-separated."),
	                                    QStringLiteral("NAMES"));
	const QCommandLineOption serverOption(QStringLiteral("tile-server"), QStringLiteral("The test tile server."),
	                                      QStringLiteral("PATH"), QStringLiteral(BENCH_TILE_SERVER));
	const QCommandLineOption kindOption(QStringLiteral("proxy-kind"), QStringLiteral("socks5 (default) or http."),
	                                    QStringLiteral("KIND"), QStringLiteral("socks5"));
	parser.addOptions({ hostOption, pluginsOption, secondsOption, rowsOption, serverOption, kindOption });
	parser.process(app);

	QString host = parser.value(hostOption);
	if (host.isEmpty())
		host = qEnvironmentVariable("SELTRA_HOST", QStringLiteral(BENCH_HOST));
	QString plugins = parser.value(pluginsOption);
	if (plugins.isEmpty())
		plugins = qEnvironmentVariable("SELTRA_PLUGINS",
			QFileInfo(host).absoluteDir().absoluteFilePath(QStringLiteral("../lib/seltra/plugins")));
	const int seconds = parser.value(secondsOption).toInt();
	const QString kind = parser.value(kindOption);
	if (kind != QLatin1String("socks5") && kind != QLatin1String("http"))
	{
		std::fprintf(stderr, "bench_hostile: --proxy-kind is socks5 or http\n");
		return 2;
	}
	const QStringList only = parser.value(rowsOption).split(QLatin1Char(','), Qt::SkipEmptyParts);
	if (!QFileInfo(host).isExecutable() || !QFileInfo(plugins).isDir() || seconds <= 0)
	{
		std::fprintf(stderr, "bench_hostile: no host at %s, no plug-ins at %s, or no seconds\n",
		             qPrintable(host), qPrintable(plugins));
		return 2;
	}
	std::printf("host %s\nplug-ins %s\n%s proxy, %d s a row, peak resident memory (VmHWM) of the window process\n\n",
	            qPrintable(host), qPrintable(plugins), qPrintable(kind), seconds);
	std::printf("| Tile answers | Peak (MB) | At the end (MB) | Tiles asked | Running at the end |\n|---|---:|---:|---:|---|\n");
	std::fflush(stdout);

	int failures = 0;
	for (const Row &row : Rows)
	{
		if (!only.isEmpty() && !only.contains(QLatin1String(row.name)))
			continue;
		QTemporaryDir dir;
		QProcess server;
		QStringList serverArguments;
		if (*row.fault)
			serverArguments << QStringLiteral("--fault") << QLatin1String(row.fault);
		server.start(parser.value(serverOption), serverArguments);
		if (!server.waitForReadyRead(10000))
		{
			std::fprintf(stderr, "bench_hostile: the tile server did not start\n");
			return 1;
		}
		const quint16 port = quint16(server.readLine().trimmed().split(':').value(1).toUInt());

		QProcess window;
		QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
		environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
		for (const char *name : { "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOME" })
			environment.insert(QLatin1String(name), dir.filePath(QLatin1String(name)));
		window.setProcessEnvironment(environment);
		window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
		window.start(host, { QStringLiteral("--plugins"), plugins,
			QStringLiteral("--options"), dir.filePath(QStringLiteral("options.xml")),
			QStringLiteral("--proxy"), QStringLiteral("%1://127.0.0.1:%2").arg(kind).arg(port),
			QStringLiteral("window") });
		if (!window.waitForStarted(10000))
		{
			std::fprintf(stderr, "bench_hostile: %s did not start\n", qPrintable(host));
			return 1;
		}
		const qint64 pid = window.processId();
		double peak = 0;
		double now = 0;
		QElapsedTimer elapsed;
		elapsed.start();
		// Read while it runs: a window that dies of its memory leaves no status.
		while (elapsed.elapsed() < seconds * 1000 && window.state() == QProcess::Running)
		{
			double samplePeak = 0;
			if (readMemory(pid, &samplePeak, &now))
				peak = qMax(peak, samplePeak);
			window.waitForFinished(200);
		}
		const bool running = window.state() == QProcess::Running;
		const int asked = serverStats(port).value(QLatin1String("order")).toArray().size();
		window.terminate();
		if (!window.waitForFinished(10000))
			window.kill();
		window.waitForFinished(5000);
		server.terminate();
		server.waitForFinished(5000);
		failures += running ? 0 : 1;
		std::printf("| %s | %.0f | %.0f | %d | %s |\n", row.name, peak, now, asked,
		            running ? "yes" : qPrintable(QStringLiteral("no, exit %1").arg(window.exitCode())));
		std::fflush(stdout);
	}
	return failures > 0 ? 1 : 0;
}
