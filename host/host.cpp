#include "host.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QLocale>
#include <QTimer>
#include <QWidget>
#include <httprequester.h>
#include <imapsource.h>
#include <options.h>
#include <replaynetworkaccessmanager.h>
#include <cstdio>
#include <memory>
#include "features/features.h"
#include "jsonkeycheck.h"
#include "optionsmanager.h"
#include "pluginmanager.h"
#include "services/mapservice.h"
#include "services/poiservice.h"

// What is read at a time of a script line too long to run.
static const qint64 SkipPiece = 64 * 1024;

Host::Host(QObject *AParent)
	: QObject(AParent),
	  FPluginManager(new PluginManager(this)),
	  FOptionsManager(new OptionsManager(this)),
	  FNetwork(new ReplayNetworkAccessManager(this)),
	  FHttpRequester(new HttpRequester(FNetwork, this)),
	  FFeatures(new QObject(this))
{
	FPluginManager->addBuiltin(FOptionsManager);
	connect(FPluginManager, &PluginManager::loadError, this, [](const QString &AFile, const QString &AReason) {
		fprintf(stderr, "seltra-host: %s: %s\n", qPrintable(AFile), qPrintable(AReason));
		fflush(stderr);
	});
	registerHostFeatures(*this, FCommands);
}

Host::~Host()
{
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
			fprintf(stderr, "seltra-host: --locale %s: unknown locale, using C\n", qPrintable(ASettings.locale));
		QLocale::setDefault(locale);
	}
	// The plug-ins' texts are read from the translators as they are first
	// asked for, so these are installed before any plug-in loads.
	FTranslations.install(QLocale(), ASettings.translationDir.isEmpty() ? Translations::defaultDirectory()
	                                                                    : ASettings.translationDir);
	for (const QString &problem : FTranslations.problems())
		fprintf(stderr, "seltra-host: %s; its texts stay in English\n", qPrintable(problem));

	QString damagedAs;
	switch (Options::openFile(ASettings.optionsFile, &damagedAs))
	{
	case Options::Damaged:
		fprintf(stderr, "seltra-host: %s: damaged options file %s (%s), starting with default options\n",
		        qPrintable(ASettings.optionsFile),
		        damagedAs.isEmpty() ? "could not be moved aside and is not written over"
		                            : qPrintable(QStringLiteral("moved to ") + damagedAs),
		        qPrintable(Options::loadError()));
		break;
	case Options::Unusable:
		fprintf(stderr, "seltra-host: %s: options file not used: %s; it is left as it is, starting with default options\n",
		        qPrintable(ASettings.optionsFile), qPrintable(Options::loadError()));
		break;
	case Options::Loaded:
	case Options::Missing:
		break;
	}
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
	*connection = connect(FNetwork, &ReplayNetworkAccessManager::requestSeen, this,
		[connection, AOnRequest](const QUrl &AUrl) {
			QObject::disconnect(*connection);
			AOnRequest(AUrl);
		});
	return *connection;
}

bool Host::waitFor(const std::function<bool()> &ADone, int AMsecs)
{
	QElapsedTimer timer;
	timer.start();
	while (!ADone())
	{
		const qint64 left = AMsecs - timer.elapsed();
		if (left <= 0)
			return false;
		QEventLoop loop;
		QTimer::singleShot(int(qMin<qint64>(left, 20)), &loop, &QEventLoop::quit);
		loop.exec();
	}
	return true;
}

void Host::runScript(QIODevice *AInput)
{
	FCurrentLine = 0;
	while (!AInput->atEnd())
	{
		// One byte past the bound and the line break, at most.
		QByteArray line = AInput->readLine(MaxScriptLine + 3);
		++FCurrentLine;
		const bool ended = line.endsWith('\n');
		if (line.size() - (ended ? 1 : 0) > MaxScriptLine)
		{
			// The rest is passed over in pieces, so that it is never held
			// whole.
			if (!ended)
				while (!AInput->atEnd() && !AInput->readLine(SkipPiece).endsWith('\n'))
					;
			error(QStringLiteral("a line is at most %1 bytes").arg(int(MaxScriptLine)));
			continue;
		}
		line = line.trimmed();
		if (line.isEmpty() || line.startsWith('#'))
			continue;
		// A line is untrusted: objects with a key twice are refused before
		// the parser sees them, as it leaks memory on them.
		const QString keyProblem = jsonKeyProblem(line);
		if (!keyProblem.isEmpty())
		{
			error(QStringLiteral("malformed JSON: %1").arg(keyProblem));
			continue;
		}
		QJsonParseError parseError;
		const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
		if (parseError.error != QJsonParseError::NoError)
		{
			error(QStringLiteral("malformed JSON: %1").arg(parseError.errorString()));
			continue;
		}
		if (!doc.isObject() || !doc.object().value(QLatin1String("cmd")).isString())
		{
			error(QStringLiteral("a command is an object with a \"cmd\" string"));
			continue;
		}
		if (!runCommand(doc.object()))
			error(QStringLiteral("unknown command \"%1\"").arg(doc.object().value(QLatin1String("cmd")).toString()));
		// Let queued events of the plug-ins (replies, notifications) show
		// before the next command.
		QCoreApplication::processEvents();
	}
	// Outside a script, nothing is a script line's answer.
	FCurrentLine = 0;
}

bool Host::runCommand(const QJsonObject &ACommand)
{
	const CommandRegistry::ScriptCommand *command = FCommands.script(ACommand.value(QLatin1String("cmd")).toString());
	if (!command)
		return false;
	(*command)(*this, ACommand);
	return true;
}

void Host::setPageParent(QWidget *AParent)
{
	delete FPageParent;
	FPageParent = AParent;
}
