// SPDX-License-Identifier: GPL-3.0-or-later
// Times whole starts of seltra-host, as a user runs it, next to three
// programs that bound it: an application object that exits at once (the
// floor), one that loads every geoservice plug-in of Qt Location (plug-ins of
// some weight), and one that maps the host's plug-in libraries and the
// libraries they need but runs nothing of theirs (what any host of these
// plug-ins pays before its own work). The programs run in turn, each one time per round, and the
// median wall and processor time of each is reported with the ratios.
// It then counts how often an idle host wakes: sleeping until the next
// script line on a pipe that stays open, and in a long "wait", next to a
// program whose only work is a timer of one second.
//
//     bench_startup [--runs N] [--seconds S] [--before DIR] [--results FILE]
//
// --before DIR adds the host of an earlier build (DIR/bin/seltra-host, with
// DIR/lib first on the library path) to every measurement.
#include <QDateTime>
#include <qtcompat.h>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QStringList>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Program
{
	QString name;
	QStringList arguments;      // the first is the program's path
	QByteArray libraryPath;     // put first on LD_LIBRARY_PATH when not empty
};

struct Sample
{
	double wallMs = 0;
	double cpuMs = 0;
	double rssMiB = 0;
};

double nowMs()
{
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void sleepMs(int AMsecs)
{
	QThread::msleep(ulong(AMsecs));
}

// Starts AProgram with its standard input from AInput (or /dev/null when
// negative) and its output to /dev/null; its errors stay on ours.
pid_t start(const Program &AProgram, int AInput)
{
	std::vector<QByteArray> arguments;
	for (const QString &argument : AProgram.arguments)
		arguments.push_back(QFile::encodeName(argument));
	std::vector<char *> argv;
	for (QByteArray &argument : arguments)
		argv.push_back(argument.data());
	argv.push_back(nullptr);
	QByteArray libraryPath;
	if (!AProgram.libraryPath.isEmpty())
	{
		libraryPath = AProgram.libraryPath;
		const QByteArray inherited = qgetenv("LD_LIBRARY_PATH");
		if (!inherited.isEmpty())
			libraryPath += ':' + inherited;
	}

	const pid_t pid = fork();
	if (pid == 0)
	{
		const int null = ::open("/dev/null", O_RDWR);
		::dup2(AInput >= 0 ? AInput : null, 0);
		::dup2(null, 1);
		if (!libraryPath.isEmpty())
			::setenv("LD_LIBRARY_PATH", libraryPath.constData(), 1);
		::execv(argv.front(), argv.data());
		_exit(127);
	}
	return pid;
}

// One whole run; the exit status, or -1 when it did not exit.
int runOnce(const Program &AProgram, Sample &ASample)
{
	const double started = nowMs();
	const pid_t pid = start(AProgram, -1);
	if (pid < 0)
		return -1;
	int status = 0;
	rusage usage = {};
	if (::wait4(pid, &status, 0, &usage) != pid)
		return -1;
	ASample.wallMs = nowMs() - started;
	ASample.cpuMs = (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3
	                + (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e3;
	ASample.rssMiB = double(usage.ru_maxrss) / 1024;
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double median(std::vector<double> AValues)
{
	std::sort(AValues.begin(), AValues.end());
	const size_t middle = AValues.size() / 2;
	return AValues.size() % 2 ? AValues[middle] : (AValues[middle - 1] + AValues[middle]) / 2;
}

// The times a process's threads went to sleep and were woken, so far.
long voluntarySwitches(pid_t APid)
{
	long total = 0;
	const QDir tasks(QStringLiteral("/proc/%1/task").arg(APid));
	for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
	{
		QFile status(tasks.filePath(task + QStringLiteral("/status")));
		if (!status.open(QIODevice::ReadOnly))
			continue;
		for (const QByteArray &line : status.readAll().split('\n'))
			if (line.startsWith("voluntary_ctxt_switches:"))
				total += line.mid(line.indexOf(':') + 1).trimmed().toLong();
	}
	return total;
}

// The wake-ups of AProgram over ASeconds, once it has settled, with AInput
// written on a pipe to its standard input that stays open. -1 when the
// program ended meanwhile.
long countWakeups(const Program &AProgram, const QByteArray &AInput, int ASeconds)
{
	int pipeEnds[2];
	if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
		return -1;
	const pid_t pid = start(AProgram, pipeEnds[0]);
	::close(pipeEnds[0]);
	if (pid < 0 || ::write(pipeEnds[1], AInput.constData(), size_t(AInput.size())) != AInput.size())
	{
		::close(pipeEnds[1]);
		return -1;
	}
	sleepMs(3000);
	const long before = voluntarySwitches(pid);
	sleepMs(ASeconds * 1000);
	const long after = voluntarySwitches(pid);
	int status = 0;
	const bool ended = ::waitpid(pid, &status, WNOHANG) == pid;
	if (!ended)
	{
		::kill(pid, SIGKILL);
		::waitpid(pid, &status, 0);
	}
	::close(pipeEnds[1]);
	return ended ? -1 : after - before;
}

QString number(double AValue, int ADecimals = 1)
{
	return QString::number(AValue, 'f', ADecimals);
}

}

int main(int argc, char *argv[])
{
	int runs = 41;
	int seconds = 10;
	QString before;
	QString results;
	QStringList command{ QStringLiteral("bench_startup") };
	for (int i = 1; i < argc; ++i)
	{
		const QByteArray argument = argv[i];
		const bool hasValue = i + 1 < argc;
		if (argument == "--runs" && hasValue)
			runs = qMax(1, atoi(argv[++i]));
		else if (argument == "--seconds" && hasValue)
			seconds = qMax(1, atoi(argv[++i]));
		else if (argument == "--before" && hasValue)
			before = QFile::decodeName(argv[++i]);
		else if (argument == "--results" && hasValue)
			results = QFile::decodeName(argv[++i]);
		else
		{
			fprintf(stderr, "usage: bench_startup [--runs N] [--seconds S] [--before DIR] [--results FILE]\n");
			return 2;
		}
		if (argument != "--results")
			command << QString::fromLocal8Bit(argument) << QString::fromLocal8Bit(argv[i]);
	}

	// No file of the user's is read or written: the hosts get an options
	// file of their own.
	QTemporaryDir scratch;
	if (!scratch.isValid())
	{
		fprintf(stderr, "bench_startup: no temporary folder\n");
		return 1;
	}
	const QString options = scratch.filePath(QStringLiteral("options.xml"));
	struct Host
	{
		QString label;              // after the program's name
		QString path;
		QByteArray libraryPath;
	};
	QList<Host> hosts{ { QString(), QStringLiteral(BENCH_HOST), QByteArray() } };
	if (!before.isEmpty())
		hosts.append({ QStringLiteral(" (before)"), QDir(before).filePath(QStringLiteral("bin/seltra-host")),
		               QFile::encodeName(QDir(before).filePath(QStringLiteral("lib"))) });

	QList<Program> programs;
	for (const Host &host : hosts)
		programs.append({ QStringLiteral("seltra-host plugins") + host.label,
		                  { host.path, QStringLiteral("--options"), options, QStringLiteral("plugins") }, host.libraryPath });
	const Program bare{ QStringLiteral("QApplication that exits"), { QStringLiteral(BENCH_BARE_APP) }, QByteArray() };
	const int bareIndex = int(programs.size());
	programs.append(bare);
	const int pluginCount = QDir(QStringLiteral(BENCH_PLUGIN_DIR)).entryList({ QStringLiteral("*.so") }, QDir::Files).size();
	const int librariesIndex = int(programs.size());
	programs.append({ QStringLiteral("QApplication mapping the %1 plug-in libraries").arg(pluginCount),
	                  { QStringLiteral(BENCH_PLUGIN_LIBRARIES), QStringLiteral(BENCH_PLUGIN_DIR) }, QByteArray() });
	Sample probe;
	const QDir geoserviceFolder(QtCompat::libraryPath(QLibraryInfo::PluginsPath) + QStringLiteral("/geoservices"));
	const int geoserviceCount = geoserviceFolder.entryList({ QStringLiteral("*.so") }, QDir::Files).size();
	Program geoservices{ QStringLiteral("QApplication loading the %1 geoservice plug-ins").arg(geoserviceCount),
	                     { QStringLiteral(BENCH_GEOSERVICES) }, QByteArray() };
	const int probed = runOnce(geoservices, probe);
	const int geoservicesIndex = probed == 0 ? int(programs.size()) : -1;
	if (probed == 0)
		programs.append(geoservices);
	else
		fprintf(stderr, "bench_startup: the geoservice plug-ins of Qt Location are missing or do not load "
		                "(Debian: libqt5location5-plugins); that comparison is skipped\n");
	for (const Program &program : qAsConst(programs))
	{
		Sample sample;
		const int status = runOnce(program, sample);
		if (status != 0)
		{
			fprintf(stderr, "bench_startup: %s exits with %d\n", qPrintable(program.name), status);
			return 1;
		}
	}

	std::vector<std::vector<double>> wall(size_t(programs.size())), cpu(size_t(programs.size())), rss(size_t(programs.size()));
	for (int round = 0; round < runs; ++round)
	{
		// Each round starts with another program, so that none always runs
		// right after the same one.
		for (int i = 0; i < programs.size(); ++i)
		{
			const int index = (round + i) % programs.size();
			Sample sample;
			runOnce(programs.at(index), sample);
			wall[size_t(index)].push_back(sample.wallMs);
			cpu[size_t(index)].push_back(sample.cpuMs);
			rss[size_t(index)].push_back(sample.rssMiB);
		}
	}

	QString report;
	QTextStream out(&report);
	out << "| Program | wall, median (ms) | CPU, median (ms) | peak memory, median (MiB) |\n|---|---:|---:|---:|\n";
	for (int i = 0; i < programs.size(); ++i)
		out << "| " << programs.at(i).name << " | " << number(median(wall[size_t(i)])) << " | "
		    << number(median(cpu[size_t(i)])) << " | " << number(median(rss[size_t(i)])) << " |\n";
	const bool haveGeoservices = geoservicesIndex >= 0;
	out << "\n| Host | wall / bare | CPU / bare |" << (haveGeoservices ? " wall / geoservices | CPU / geoservices |\n|---|---:|---:|---:|---:|\n" : "\n|---|---:|---:|\n");
	auto ratio = [&](const std::vector<std::vector<double>> &ATimes, int AIndex, int AOver) {
		return number(median(ATimes[size_t(AIndex)]) / median(ATimes[size_t(AOver)]), 2);
	};
	QList<int> rows;
	for (int i = 0; i < hosts.size(); ++i)
		rows.append(i);
	rows.append(librariesIndex);
	for (int i : qAsConst(rows))
	{
		out << "| " << programs.at(i).name << " | " << ratio(wall, i, bareIndex) << " | " << ratio(cpu, i, bareIndex) << " |";
		if (haveGeoservices)
			out << " " << ratio(wall, i, geoservicesIndex) << " | " << ratio(cpu, i, geoservicesIndex) << " |";
		out << "\n";
	}
	out.flush();
	fputs(qPrintable(report), stdout);
	fflush(stdout);

	QList<QPair<Program, QByteArray>> idle;
	for (const Host &host : hosts)
	{
		const QStringList arguments{ host.path, QStringLiteral("--options"), options, QStringLiteral("run") };
		idle.append({ Program{ QStringLiteral("seltra-host run, no line yet") + host.label, arguments, host.libraryPath },
		              QByteArray() });
		idle.append({ Program{ QStringLiteral("seltra-host run, in a long wait") + host.label, arguments, host.libraryPath },
		              QByteArrayLiteral("{\"cmd\":\"wait\",\"ms\":3600000}\n") });
	}
	idle.append({ Program{ QStringLiteral("QApplication with a 1-second timer"), { QStringLiteral(BENCH_SECOND_TIMER) }, QByteArray() },
	              QByteArray() });
	QString wakeups;
	QTextStream wakeOut(&wakeups);
	wakeOut << "\n| Idle program | wake-ups in " << seconds << " s | per second |\n|---|---:|---:|\n";
	for (const auto &program : qAsConst(idle))
	{
		const long count = countWakeups(program.first, program.second, seconds);
		wakeOut << "| " << program.first.name << " | " << (count < 0 ? QStringLiteral("ended") : QString::number(count)) << " | "
		        << (count < 0 ? QStringLiteral("-") : number(double(count) / seconds)) << " |\n";
	}
	wakeOut.flush();
	fputs(qPrintable(wakeups), stdout);

	if (!results.isEmpty())
	{
		QFile file(results);
		if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
		{
			fprintf(stderr, "bench_startup: cannot write %s\n", qPrintable(results));
			return 1;
		}
		QTextStream text(&file);
		text << "# Start-up and idle wake-ups of seltra-host\n\n"
		     << "Whole processes, as a user starts them: each program runs once a round, in turn, for " << runs
		     << " rounds; wall time from start to exit, processor time (user and system) and peak memory from the "
		     << "exit status of each run. Wake-ups are the voluntary context switches of all the program's threads "
		     << "over " << seconds << " s, counted once it has run 3 s. Measured "
		     << QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd hh:mm")) << " UTC on "
		     << QSysInfo::prettyProductName() << ", " << QThread::idealThreadCount() << " cores, by\n\n"
		     << "    " << command.join(QLatin1Char(' ')) << " --results RESULTS.md\n\n"
		     << report << wakeups;
	}
	return 0;
}
