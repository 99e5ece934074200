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
#include "optionsmanager.h"
#include "pluginmanager.h"

Host::Host(QObject *AParent)
	: QObject(AParent),
	  FPluginManager(new PluginManager(this)),
	  FOptionsManager(new OptionsManager(this)),
	  FNetwork(new ReplayNetworkAccessManager(this)),
	  FHttpRequester(new HttpRequester(FNetwork, this)),
	  FOut(stdout)
{
	FOut.setCodec("UTF-8");
	FPluginManager->addBuiltin(FOptionsManager);
	connect(FPluginManager, &PluginManager::loadError, this, [](const QString &AFile, const QString &AReason) {
		fprintf(stderr, "seltra-host: %s: %s\n", qPrintable(AFile), qPrintable(AReason));
		fflush(stderr);
	});
}

Host::~Host()
{
	emit closing();
	delete FPageParent;
	Options::closeFile();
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

	QString damagedAs;
	if (Options::openFile(ASettings.optionsFile, &damagedAs) == Options::Damaged)
	{
		fprintf(stderr, "seltra-host: %s: damaged options file %s, starting with default options\n",
		        qPrintable(ASettings.optionsFile),
		        damagedAs.isEmpty() ? "could not be moved aside" : qPrintable(QStringLiteral("moved to ") + damagedAs));
	}
	for (const QString &option : ASettings.options)
	{
		const int eq = option.indexOf(QLatin1Char('='));
		if (eq <= 0)
		{
			fprintf(stderr, "seltra-host: --option %s: expected KEY=VALUE\n", qPrintable(option));
			continue;
		}
		Options::node(option.left(eq)).setValue(option.mid(eq + 1));
	}

	for (const CommandRegistry::Hook &hook : CommandRegistry::instance().setupHooks())
		hook(*this);
	FPluginManager->loadDirectory(ASettings.pluginDir);
	FPluginManager->initPlugins();
	for (const CommandRegistry::Hook &hook : CommandRegistry::instance().startedHooks())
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

void Host::writeLine(const QByteArray &ALine)
{
	FOut << QString::fromUtf8(ALine) << '\n';
	FOut.flush();
}

void Host::event(const JsonLine &AEvent)
{
	writeLine(AEvent.toJson());
}

void Host::error(const QString &AMessage)
{
	event(JsonLine().add(QStringLiteral("event"), QStringLiteral("error"))
	                .add(QStringLiteral("line"), FCurrentLine)
	                .add(QStringLiteral("message"), AMessage));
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
		QByteArray line = AInput->readLine();
		++FCurrentLine;
		line = line.trimmed();
		if (line.isEmpty() || line.startsWith('#'))
			continue;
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
}

bool Host::runCommand(const QJsonObject &ACommand)
{
	const CommandRegistry::ScriptCommand *command =
		CommandRegistry::instance().script(ACommand.value(QLatin1String("cmd")).toString());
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

// --- CommandRegistry ---

CommandRegistry &CommandRegistry::instance()
{
	static CommandRegistry registry;
	return registry;
}

void CommandRegistry::addScript(const QString &AName, const ScriptCommand &ACommand)
{
	FScript.insert(AName, ACommand);
}

void CommandRegistry::addCli(const QString &AName, const QString &AUsage, const CliCommand &ACommand)
{
	FCli.insert(AName, ACommand);
	FUsage.insert(AName, AUsage);
}

void CommandRegistry::addSetup(const Hook &AHook)
{
	FSetup.append(AHook);
}

void CommandRegistry::addStarted(const Hook &AHook)
{
	FStarted.append(AHook);
}

void CommandRegistry::addDemo(int AOrder, const DemoSection &ASection)
{
	FDemo.insert(AOrder, ASection);
}

const CommandRegistry::ScriptCommand *CommandRegistry::script(const QString &AName) const
{
	auto it = FScript.constFind(AName);
	return it != FScript.constEnd() ? &it.value() : nullptr;
}

const CommandRegistry::CliCommand *CommandRegistry::cli(const QString &AName) const
{
	auto it = FCli.constFind(AName);
	return it != FCli.constEnd() ? &it.value() : nullptr;
}

QStringList CommandRegistry::cliUsage() const
{
	return FUsage.values();
}

// --- argument helpers ---

static bool missing(Host &AHost, const QString &AKey, const char *AType)
{
	AHost.error(QStringLiteral("\"%1\" must be %2").arg(AKey, QLatin1String(AType)));
	return false;
}

bool commandString(Host &AHost, const QJsonObject &ACommand, const QString &AKey, QString &AValue)
{
	const QJsonValue value = ACommand.value(AKey);
	if (!value.isString())
		return missing(AHost, AKey, "a string");
	AValue = value.toString();
	return true;
}

bool commandInt(Host &AHost, const QJsonObject &ACommand, const QString &AKey, qint64 &AValue)
{
	const QJsonValue value = ACommand.value(AKey);
	const double number = value.toDouble();
	// Doubles carry integers exactly up to 2^53.
	if (!value.isDouble() || qAbs(number) > 9007199254740992.0 || number != double(qint64(number)))
		return missing(AHost, AKey, "an integer");
	AValue = qint64(number);
	return true;
}

bool commandDouble(Host &AHost, const QJsonObject &ACommand, const QString &AKey, double &AValue)
{
	const QJsonValue value = ACommand.value(AKey);
	if (!value.isDouble())
		return missing(AHost, AKey, "a number");
	AValue = value.toDouble();
	return true;
}

bool commandBool(Host &AHost, const QJsonObject &ACommand, const QString &AKey, bool &AValue)
{
	const QJsonValue value = ACommand.value(AKey);
	if (!value.isBool())
		return missing(AHost, AKey, "true or false");
	AValue = value.toBool();
	return true;
}
