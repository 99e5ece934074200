// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one poll of the file tune listener against the floors of the
// same run: a bare stat() of the tune file for a poll that finds the file
// as it was, and a bare open, read and close of its bytes for a poll that
// finds it changed.
//
//   bench_tunepoll [Google Benchmark options]
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QFile>
#include <QPluginLoader>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <itunelistener.h>
#include <ipluginmanager.h>
#include <options.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const OptionFileName = "roster.tune.listener.file.name";
const char *const OptionFileFormat = "roster.tune.listener.file.format";

const QByteArray PlainTune = "Água de Beber\nAstrud & João\nGetz/Gilberto\n4\n142\n";
const QByteArray XmlTune =
	"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
	"<tune>\n"
	"  <song>\n"
	"    <title>Água de Beber</title>\n"
	"    <artist>Astrud &amp; João</artist>\n"
	"    <album>Getz/Gilberto</album>\n"
	"    <track>4</track>\n"
	"    <length>142</length>\n"
	"  </song>\n"
	"</tune>\n";
// Where the length's last digit is, to change the tune without changing its
// size: 142 and 143 in turn.
const int XmlLengthDigit = XmlTune.indexOf("142</length>") + 2;
const int PlainLengthDigit = PlainTune.indexOf("142\n") + 2;

QObject *theListener = nullptr;
int theCheckIndex = -1;
QTemporaryDir *theDir = nullptr;

QString tunePath(bool AXml)
{
	return theDir->filePath(AXml ? QStringLiteral("tune.xml") : QStringLiteral("tune.txt"));
}

// The slot called directly, as a queued or direct connection of the tune
// host would call it, without a look-up by name.
void poll()
{
	void *args[] = { nullptr };
	QMetaObject::metacall(theListener, QMetaObject::InvokeMetaMethod, theCheckIndex, args);
}

void useFile(bool AXml)
{
	Options::node(QLatin1String(OptionFileName)).setValue(tunePath(AXml));
	Options::node(QLatin1String(OptionFileFormat)).setValue(AXml ? 1 : 0);
	poll();
}

void BM_Stat(benchmark::State &AState)
{
	const QByteArray path = QFile::encodeName(tunePath(AState.range(0) != 0));
	for (auto _ : AState)
	{
		struct stat status;
		benchmark::DoNotOptimize(::stat(path.constData(), &status));
	}
}

void BM_PollUnchanged(benchmark::State &AState)
{
	useFile(AState.range(0) != 0);
	for (auto _ : AState)
		poll();
}

// Turns the length's last digit between 2 and 3, outside the timing.
class Rewriter
{
public:
	explicit Rewriter(bool AXml) : FDigit(AXml ? XmlLengthDigit : PlainLengthDigit),
		FFd(::open(QFile::encodeName(tunePath(AXml)).constData(), O_WRONLY | O_CLOEXEC)) {}
	~Rewriter()
	{
		::pwrite(FFd, "2", 1, FDigit);
		::close(FFd);
	}
	void next(benchmark::State &AState)
	{
		AState.PauseTiming();
		FTurn = !FTurn;
		if (::pwrite(FFd, FTurn ? "3" : "2", 1, FDigit) != 1)
			AState.SkipWithError("cannot rewrite the tune file");
		AState.ResumeTiming();
	}
private:
	const int FDigit;
	const int FFd;
	bool FTurn = false;
};

void BM_PollChanged(benchmark::State &AState)
{
	const bool xml = AState.range(0) != 0;
	useFile(xml);
	Rewriter rewriter(xml);
	for (auto _ : AState)
	{
		rewriter.next(AState);
		poll();
	}
}

// Open, read whole and close, with the same rewrite between reads.
void BM_ReadBytes(benchmark::State &AState)
{
	const bool xml = AState.range(0) != 0;
	const QByteArray path = QFile::encodeName(tunePath(xml));
	Rewriter rewriter(xml);
	for (auto _ : AState)
	{
		rewriter.next(AState);
		char buffer[4096];
		const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
		ssize_t size = 0;
		while (::read(fd, buffer, sizeof(buffer)) > 0)
			++size;
		::close(fd);
		benchmark::DoNotOptimize(size);
	}
}

BENCHMARK(BM_Stat)->Arg(0)->Arg(1)->ArgName("xml");
BENCHMARK(BM_PollUnchanged)->Arg(0)->Arg(1)->ArgName("xml");
BENCHMARK(BM_ReadBytes)->Arg(0)->Arg(1)->ArgName("xml");
BENCHMARK(BM_PollChanged)->Arg(0)->Arg(1)->ArgName("xml");

bool writeFile(const QString &APath, const QByteArray &ABytes)
{
	QFile file(APath);
	return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(ABytes) == ABytes.size();
}

}

int main(int argc, char *argv[])
{
	benchmark::Initialize(&argc, argv);
	QCoreApplication app(argc, argv);
	QStandardPaths::setTestModeEnabled(true);
	QTemporaryDir dir;
	theDir = &dir;
	Options::openFile(dir.filePath(QStringLiteral("options.xml")));

	QPluginLoader loader(QStringLiteral(TUNE_LISTENER_FILE));
	theListener = loader.instance();
	IPlugin *plugin = qobject_cast<IPlugin *>(theListener);
	if (!plugin || !qobject_cast<ITuneListener *>(theListener))
	{
		fprintf(stderr, "bench_tunepoll: cannot load %s: %s\n", TUNE_LISTENER_FILE, qPrintable(loader.errorString()));
		return 1;
	}
	int order = 0;
	plugin->initConnections(nullptr, order);
	plugin->initSettings();
	theCheckIndex = theListener->metaObject()->indexOfMethod("check()");

	if (!writeFile(tunePath(false), PlainTune) || !writeFile(tunePath(true), XmlTune))
	{
		fprintf(stderr, "bench_tunepoll: cannot write the tune files in %s\n", qPrintable(dir.path()));
		return 1;
	}
	// A file written within the last moments may be rewritten unnoticed by
	// its times, so a listener may read it on every poll until they are
	// past: the unchanged polls are measured on files older than that.
	QThread::sleep(3);
	for (bool xml : { false, true })
	{
		useFile(xml);
		if (qobject_cast<ITuneListener *>(theListener)->currentTune().title != QStringLiteral("Água de Beber"))
		{
			fprintf(stderr, "bench_tunepoll: the listener does not read %s\n", qPrintable(tunePath(xml)));
			return 1;
		}
	}
	benchmark::RunSpecifiedBenchmarks();
	return 0;
}
