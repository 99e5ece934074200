// SPDX-License-Identifier: GPL-3.0-or-later
#include "host.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDevice>
#include <QJsonDocument>
#include <QLocale>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <httprequester.h>
#include <imapsource.h>
#include <options.h>
#include <replaynetworkaccessmanager.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include "features/features.h"
#include "jsonkeycheck.h"
#include "optionsmanager.h"
#include "pluginmanager.h"
#include "services/eventwait.h"
#include "services/mapservice.h"
#include "services/networksettings.h"
#include "services/poiservice.h"
#include "services/proxypassword.h"

// What is read of a script at a time; of a line too long to run no more
// than this is held besides the bound.
static const qint64 ScriptPiece = 64 * 1024;
// How long the host, as it ends, waits for the proxy's password to reach
// its store.
static const int ProxyPasswordWriteWait = 10000;

namespace {

// Cuts script input, given in pieces as it comes, into lines, and hands each
// on as it ends. Of a line past the bound nothing is kept: its bytes are
// dropped as they come, up to its end, so that it is never held whole.
class ScriptLines
{
public:
	using Receiver = std::function<void(const QByteArray &ALine, bool ATooLong)>;
	explicit ScriptLines(const Receiver &AReceiver) : FReceiver(AReceiver) {}
	void add(const char *AData, qint64 ASize)
	{
		const char *end = AData + ASize;
		while (AData < end)
		{
			const char *lineBreak = static_cast<const char *>(memchr(AData, '\n', size_t(end - AData)));
			const char *pieceEnd = lineBreak ? lineBreak : end;
			if (!FTooLong)
			{
				// One byte past the bound tells a line too long.
				const qint64 room = qint64(Host::MaxScriptLine) + 1 - FLine.size();
				FLine.append(AData, int(qMin<qint64>(pieceEnd - AData, room)));
				if (FLine.size() > Host::MaxScriptLine)
				{
					FTooLong = true;
					FLine = QByteArray();
				}
			}
			if (!lineBreak)
				return;
			endLine();
			AData = lineBreak + 1;
		}
	}
	// The end of the input: the last line may lack its line break.
	void finish()
	{
		if (FTooLong || !FLine.isEmpty())
			endLine();
	}
private:
	void endLine()
	{
		const QByteArray line = FLine;
		const bool tooLong = FTooLong;
		FLine.clear();
		FTooLong = false;
		FReceiver(line, tooLong);
	}
	Receiver FReceiver;
	QByteArray FLine;
	bool FTooLong = false;
};

// Reads what AHandle has once it can be read without blocking, running the
// event loop until then. 0 at the end of the input, or when the loop is
// told to end without input having come.
qint64 readWhenReady(int AHandle, char *AData, qint64 ASize)
{
	QSocketNotifier notifier(AHandle, QSocketNotifier::Read);
	QEventLoop loop;
	bool ready = false;
	QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&notifier, &loop, &ready]() {
		notifier.setEnabled(false);
		ready = true;
		loop.quit();
	});
	for (;;)
	{
		ready = false;
		notifier.setEnabled(true);
		loop.exec();
		if (!ready)
			return 0;
		ssize_t got;
		do
			got = ::read(AHandle, AData, size_t(ASize));
		while (got < 0 && errno == EINTR);
		// A handle left non-blocking by whoever opened it may wake without
		// bytes.
		if (got >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
			return qMax<qint64>(0, qint64(got));
	}
}

}

Host::Host(QObject *AParent)
	: QObject(AParent),
	  FPluginManager(new PluginManager(this)),
	  FOptionsManager(new OptionsManager(this)),
	  FHttpRequester(new HttpRequester([this]() -> QNetworkAccessManager * { return network(); }, this)),
	  FFeatures(new QObject(this))
{
	FPluginManager->addBuiltin(FOptionsManager);
	connect(FPluginManager, &PluginManager::loadError, this, [](const QString &AFile, const QString &AReason) {
		fprintf(stderr, "seltra-host: %s: %s\n", qUtf8Printable(AFile), qUtf8Printable(AReason));
		fflush(stderr);
	});
	registerHostFeatures(*this, FCommands);
}

Host::~Host()
{
	// Bounded: a secret store that never answers does not keep the host.
	if (FProxyPassword)
		EventWait::until([this]() { return !FProxyPassword->isWriting(); }, ProxyPasswordWriteWait);
	emit closing();
	delete FPageParent;
	Options::closeFile();
	delete FFeatures;
}

bool Host::start(const Settings &ASettings)
{
	if (!ASettings.locale.isEmpty())
	{
		// QLocale falls back to C for a name it does not know.
		const QLocale locale(ASettings.locale);
		if (locale == QLocale::c() && ASettings.locale != QLatin1String("C") && ASettings.locale != QLatin1String("POSIX"))
			fprintf(stderr, "seltra-host: --locale %s: unknown locale, using C\n", qUtf8Printable(ASettings.locale));
		QLocale::setDefault(locale);
	}
	// The plug-ins' texts are read from the translators as they are first
	// asked for, so these are installed before any plug-in loads, unless
	// the command line's reading installed those already.
	const QString translationDir = ASettings.translationDir.isEmpty() ? Translations::defaultDirectory()
	                                                                  : ASettings.translationDir;
	if (!FTranslations.holds(QLocale(), translationDir))
		FTranslations.install(QLocale(), translationDir);
	for (const QString &problem : FTranslations.problems())
		fprintf(stderr, "seltra-host: %s; its texts stay in English\n", qUtf8Printable(problem));

	QString damagedAs;
	switch (Options::openFile(ASettings.optionsFile, &damagedAs))
	{
	case Options::Damaged:
		fprintf(stderr, "seltra-host: %s: damaged options file %s (%s), starting with default options\n",
		        qUtf8Printable(ASettings.optionsFile),
		        damagedAs.isEmpty() ? "could not be moved aside and is not written over"
		                            : qUtf8Printable(QStringLiteral("moved to ") + damagedAs),
		        qUtf8Printable(Options::loadError()));
		break;
	case Options::Unusable:
		fprintf(stderr, "seltra-host: %s: options file not used: %s; it is left as it is, starting with default options\n",
		        qUtf8Printable(ASettings.optionsFile), qUtf8Printable(Options::loadError()));
		break;
	case Options::Loaded:
	case Options::Missing:
		break;
	}
	// The proxy's password is kept beside the options file where no secret
	// store runs: a test's or another profile's stays with its options.
	const QString secretsFile = ASettings.optionsFile + QStringLiteral(".secrets");
	FProxyPassword = new ProxyPassword(new KeychainSecretStore(QStringLiteral("seltra-host")), new FileSecretStore(secretsFile),
	                                   secretsFile, this);
	connect(FProxyPassword, &ProxyPassword::fallbackTaken, this, [](const QString &ANotice) {
		fprintf(stderr, "seltra-host: %s\n", qUtf8Printable(ANotice));
		fflush(stderr);
	});
	NetworkSettings::registerOptions(FProxyPassword);
	// Options of the command line hold for this run only.
	for (const QString &option : ASettings.options)
	{
		const int eq = option.indexOf(QLatin1Char('='));
		if (eq > 0)
			Options::setRunValue(option.left(eq), option.mid(eq + 1));
	}

	FMapService = new MapService(this);
	FPluginManager->addBuiltin(FMapService);
	FPluginManager->addBuiltin(new PoiService(FPluginManager));
	for (const CommandRegistry::Hook &hook : FCommands.setupHooks())
		hook(*this);
	FPluginManager->loadDirectory(ASettings.pluginDir);
	FPluginManager->initPlugins();
	for (const CommandRegistry::Hook &hook : FCommands.startedHooks())
		hook(*this);
	return true;
}

ReplayNetworkAccessManager *Host::network() const
{
	if (!FNetwork)
		FNetwork = new ReplayNetworkAccessManager(const_cast<Host *>(this));
	return FNetwork;
}

IMapSource *Host::mapSource(const QString &ASourceName) const
{
	for (IMapSource *source : pluginsOf<IMapSource>())
		if (source->getSourceName() == ASourceName)
			return source;
	return nullptr;
}

QMetaObject::Connection Host::watchNextRequest(const std::function<void(const QUrl &)> &AOnRequest)
{
	auto connection = std::make_shared<QMetaObject::Connection>();
	*connection = connect(network(), &ReplayNetworkAccessManager::requestSeen, this,
		[connection, AOnRequest](const QUrl &AUrl) {
			QObject::disconnect(*connection);
			AOnRequest(AUrl);
		});
	return *connection;
}

bool Host::waitFor(const std::function<bool()> &ADone, int AMsecs)
{
	return EventWait::until(ADone, AMsecs);
}

void Host::runScript(QIODevice *AInput)
{
	FCurrentLine = 0;
	ScriptLines lines([this](const QByteArray &ALine, bool ATooLong) {
		++FCurrentLine;
		if (ATooLong)
			error(QStringLiteral("a line is at most %1 bytes").arg(int(MaxScriptLine)));
		else
			runScriptLine(ALine);
	});
	QFileDevice *file = qobject_cast<QFileDevice *>(AInput);
	const int handle = file ? file->handle() : -1;
	struct stat status;
	if (handle >= 0 && ::fstat(handle, &status) == 0
	    && (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode) || S_ISSOCK(status.st_mode)))
	{
		// A pipe or a terminal may keep the next line for long: the event
		// loop runs meanwhile, so that the plug-ins' timers and the bus go
		// on while a script is being typed. What the plug-ins report then
		// belongs to the line to come, as it did when their events waited
		// for that line to run.
		QByteArray piece(int(ScriptPiece), Qt::Uninitialized);
		for (;;)
		{
			++FCurrentLine;
			const qint64 got = readWhenReady(handle, piece.data(), piece.size());
			--FCurrentLine;
			if (got <= 0)
				break;
			lines.add(piece.constData(), got);
		}
	}
	else
	{
		// A regular file, or a device that is no file, has its bytes at
		// hand: it is read straight.
		while (!AInput->atEnd())
		{
			const QByteArray piece = AInput->read(ScriptPiece);
			if (piece.isEmpty())
				break;
			lines.add(piece.constData(), piece.size());
		}
	}
	lines.finish();
	// Outside a script, nothing is a script line's answer.
	FCurrentLine = 0;
}

void Host::runScriptLine(const QByteArray &ALine)
{
	const QByteArray line = ALine.trimmed();
	if (line.isEmpty() || line.startsWith('#'))
		return;
	// A line is untrusted: objects with a key twice are refused before the
	// parser sees them, as it leaks memory on them.
	const QString keyProblem = jsonKeyProblem(line);
	if (!keyProblem.isEmpty())
		return error(QStringLiteral("malformed JSON: %1").arg(keyProblem));
	QJsonParseError parseError;
	const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
	if (parseError.error != QJsonParseError::NoError)
		return error(QStringLiteral("malformed JSON: %1").arg(parseError.errorString()));
	if (!doc.isObject() || !doc.object().value(QLatin1String("cmd")).isString())
		return error(QStringLiteral("a command is an object with a \"cmd\" string"));
	if (!runCommand(doc.object()))
		error(QStringLiteral("unknown command \"%1\"").arg(doc.object().value(QLatin1String("cmd")).toString()));
	// Let queued events of the plug-ins (replies, notifications) show
	// before the next command.
	QCoreApplication::processEvents();
}

bool Host::runCommand(const QJsonObject &ACommand)
{
	const CommandRegistry::ScriptCommand *command = FCommands.script(ACommand.value(QLatin1String("cmd")).toString());
	if (!command)
		return false;
	// A change the options file could not take holds for this run only:
	// the command did not do what it was asked, and says so.
	const quint64 failedSaves = Options::failedSaves();
	(*command)(*this, ACommand);
	if (Options::failedSaves() != failedSaves)
		error(QStringLiteral("the change holds for this run only, as the options file cannot be written: %1").arg(Options::saveError()));
	return true;
}

void Host::setPageParent(QWidget *AParent)
{
	delete FPageParent;
	FPageParent = AParent;
}
