// SPDX-License-Identifier: GPL-3.0-or-later
// seltra-host: loads the plug-ins, runs their lifecycle and plays the host's
// features from the command line and from scripts of JSON commands.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <cstdio>
#include <memory>
#include <QNetworkProxy>
#include <logger.h>
#include <options.h>
#include "host.h"
#include "hostplatform.h"
#include "pluginmanager.h"
#include "services/eventwait.h"
#include "services/headercapproxy.h"
#include "services/networksettings.h"
#include "services/passwordmask.h"
#include "services/proxypassword.h"
#include "services/proxysetting.h"
#include "translations.h"
#include "windowfeature.h"

namespace {

// The exit codes of the command line.
enum ExitCode { ExitSuccess = 0, ExitFailure = 1, ExitUsage = 2 };

// How long a command waits, the event loop running, for the stored proxy's
// password before its requests go without it: the desktop's secret store
// may first ask the user to unlock it. The password still comes to the
// requests made after it.
const int ProxyPasswordWait = 5000;

// Help is wrapped to this width.
const int HelpWidth = 79;

// The value of --locale among the host's own options (before the command),
// or an empty string; the parser reports what is malformed later.
QString localeArgument(const QStringList &AArguments)
{
	// Options that take their value as the next argument; that value is stepped over, so it is
	// never taken for the command, which ends the search. For seltra-host --options f --locale
	// de_DE run, f is skipped and de_DE is returned.
	static const QStringList valued = { QStringLiteral("--plugins"), QStringLiteral("--options"),
	                                    QStringLiteral("--option"), QStringLiteral("--proxy") };
	QString locale;
	for (int i = 1; i < AArguments.size(); ++i)
	{
		const QString &argument = AArguments.at(i);
		// --locale as the last argument has no value and is left for the parser to report.
		if (argument == QLatin1String("--locale") && i + 1 < AArguments.size())
			locale = AArguments.at(++i);
		else if (argument.startsWith(QLatin1String("--locale=")))
			locale = argument.mid(int(qstrlen("--locale=")));
		else if (valued.contains(argument))
			++i;
		else if (!argument.startsWith(QLatin1Char('-')))
			break;
	}
	return locale;
}

// AText broken into lines of at most HelpWidth characters, each indented
// by AIndent spaces.
QString wrapped(const QString &AText, int AIndent)
{
	const QString indent(AIndent, QLatin1Char(' '));
	QString result;
	QString line;
	for (const QString &word : AText.split(QLatin1Char(' '), Qt::SkipEmptyParts))
	{
		// A line is broken before a word that would pass the width. With indent 6, a line of 70
		// characters and a word of 5: 6 + 70 + 1 + 5 = 82 > 79, so the word starts the next line.
		// A word longer than the width still stands alone on its line, as nothing is broken on an
		// empty line.
		if (!line.isEmpty() && AIndent + line.size() + 1 + word.size() > HelpWidth)
		{
			result += indent + line + QLatin1Char('\n');
			line.clear();
		}
		line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
	}
	// Empty text gives an empty result, with no line at all.
	if (!line.isEmpty())
		result += indent + line + QLatin1Char('\n');
	return result;
}

QString commandHelpText(const CommandHelp &AHelp)
{
	// The synopsis sits two spaces in and its text six.
	return QStringLiteral("  ") + AHelp.synopsis + QLatin1Char('\n') + wrapped(hostText(AHelp.text), 6);
}

void print(FILE *AOut, const QString &AText)
{
	fputs(AText.toUtf8().constData(), AOut);
	// Flushed at once, so that what is printed is out before main returns.
	fflush(AOut);
}

QString exitCodesText()
{
	// The texts are only marked for translation here; they go through hostText when the help is
	// written.
	const struct { int code; const char *text; } Codes[] = {
		{ ExitSuccess, QT_TRANSLATE_NOOP("seltra-host", "the command did what it was asked.") },
		{ ExitFailure, QT_TRANSLATE_NOOP("seltra-host", "the command ran but something failed: an error event in \"run\", a "
		                                 "tile the source has no URL for, a request that failed, a file that cannot be read.") },
		{ ExitUsage, QT_TRANSLATE_NOOP("seltra-host", "usage error: an unknown command or option, a missing or malformed "
		                               "value, no plug-ins found.") },
	};
	QString text = hostText(QT_TRANSLATE_NOOP("seltra-host", "Exit codes:")) + QLatin1Char('\n');
	for (const auto &code : Codes)
		text += QStringLiteral("  %1  ").arg(code.code) + wrapped(hostText(code.text), 5).mid(5);
	return text;
}

void printHelp(const QCommandLineParser &AParser, const CommandRegistry &ARegistry)
{
	QString text = AParser.helpText();
	text += QLatin1Char('\n') + hostText(QT_TRANSLATE_NOOP("seltra-host", "Commands:")) + QLatin1Char('\n');
	// Commands of the command line come first, in the order cliNames gives, then the script
	// commands.
	for (const QString &name : ARegistry.cliNames())
		text += commandHelpText(ARegistry.cliHelp(name));
	text += QLatin1Char('\n') + hostText(QT_TRANSLATE_NOOP("seltra-host", "Script commands, one JSON object a line of \"run\"; each answers with event "
	                                       "lines, and a command that cannot be played answers {\"event\":\"error\",\"line\",\"message\"}:"))
		+ QLatin1Char('\n');
	for (const QString &name : ARegistry.scriptNames())
		text += commandHelpText(ARegistry.scriptHelp(name));
	text += QLatin1Char('\n') + exitCodesText() + QLatin1Char('\n')
		+ wrapped(hostText(QT_TRANSLATE_NOOP("seltra-host", "\"seltra-host help COMMAND\" or \"seltra-host COMMAND --help\" tells about one command.")), 0);
	print(stdout, text);
}

// Help on one command of the command line or of scripts; false when there
// is no such command.
bool printCommandHelp(const CommandRegistry &ARegistry, const QString &AName)
{
	QString text;
	// A name may be a command of both kinds; then both parts are printed, a blank line between
	// them.
	if (ARegistry.cli(AName))
		text += hostText(QT_TRANSLATE_NOOP("seltra-host", "Usage: seltra-host [options] ")) + ARegistry.cliHelp(AName).synopsis + QLatin1Char('\n')
			+ wrapped(hostText(ARegistry.cliHelp(AName).text), 2);
	if (ARegistry.script(AName))
		text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + hostText(QT_TRANSLATE_NOOP("seltra-host", "In a script of \"run\":")) + QLatin1Char('\n')
			+ commandHelpText(ARegistry.scriptHelp(AName));
	// Nothing is printed for a name that is neither.
	if (text.isEmpty())
		return false;
	print(stdout, text);
	return true;
}

// What an option of the type of ADefault takes, in words.
QString typeWords(const QVariant &ADefault)
{
	// The type is that of the option's default; a type with no branch here is named by its type
	// name and said to be out of the command line's reach.
	switch (ADefault.userType())
	{
	case QMetaType::Bool:
		return hostText(QT_TRANSLATE_NOOP("seltra-host", "true or false"));
	case QMetaType::Int:
	case QMetaType::LongLong:
		return hostText(QT_TRANSLATE_NOOP("seltra-host", "a whole number"));
	case QMetaType::UInt:
	case QMetaType::ULongLong:
		return hostText(QT_TRANSLATE_NOOP("seltra-host", "a whole number of 0 or more"));
	case QMetaType::Double:
		return hostText(QT_TRANSLATE_NOOP("seltra-host", "a number"));
	default:
		return hostText(QT_TRANSLATE_NOOP("seltra-host", "a value of type %1, which the command line cannot give")).arg(QLatin1String(ADefault.typeName()));
	}
}

void unknownCommand(const QString &AName)
{
	commandLineMessage(hostText(QT_TRANSLATE_NOOP("seltra-host", "unknown command \"%1\"; \"seltra-host --help\" lists the commands")).arg(AName));
}

}

int main(int argc, char *argv[])
{
	// The platform is read from the environment as the application object is made, so it is chosen
	// first.
	chooseHostPlatform();
	QApplication app(argc, argv);
	app.setApplicationName(QStringLiteral("seltra-host"));
	app.setOrganizationName(QStringLiteral("seltra"));
	app.setApplicationVersion(QStringLiteral(SELTRA_VERSION));

	// Made before the host, so that it outlives every request the host and
	// its plug-ins make; started once a command is to run.
	std::unique_ptr<HeaderCapProxy> relay;
	Host host;
	// The window's commands are registered before the command line is read, so that help lists
	// them and the command is found.
	registerWindowFeature(host, host.commandRegistry());
	const CommandRegistry &registry = host.commands();

	// The help and the usage errors are the host's own texts: they read in
	// the language of --locale, or else of the environment, so its
	// translations are installed before the command line is read. The host
	// installs them again as it starts only if it settles on another locale.
	const QString locale = localeArgument(app.arguments());
	if (!locale.isEmpty())
		QLocale::setDefault(QLocale(locale));
	// QLocale() is now the locale of --locale when it was given, else the environment's.
	host.translations().install(QLocale(), Translations::defaultDirectory());

	Host::Settings settings;
	settings.pluginDir = PluginManager::defaultPluginDir();
	// The options file is options.xml in the application's writable configuration folder, which
	// follows the organization and application names set above.
	settings.optionsFile = QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
	                           .filePath(QStringLiteral("options.xml"));

	QCommandLineParser parser;
	parser.setApplicationDescription(hostText(QT_TRANSLATE_NOOP("seltra-host", "Loads the Seltra plug-ins, runs their lifecycle and plays the host's "
	                                            "features: one-shot commands print JSON lines on standard output, \"run\" "
	                                            "plays a script of JSON commands.")));
	// What follows the command is the command's own.
	parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
	const QCommandLineOption pluginsOption(QStringLiteral("plugins"),
		hostText(QT_TRANSLATE_NOOP("seltra-host", "The folder of the plug-in libraries (default: %1).")).arg(QDir::toNativeSeparators(settings.pluginDir)),
		QStringLiteral("DIR"));
	const QCommandLineOption optionsOption(QStringLiteral("options"),
		hostText(QT_TRANSLATE_NOOP("seltra-host", "The options file (default: %1). It is written after every change a command makes; commands that "
		           "only read leave none behind.")).arg(QDir::toNativeSeparators(settings.optionsFile)),
		QStringLiteral("FILE"));
	const QCommandLineOption localeOption(QStringLiteral("locale"),
		hostText(QT_TRANSLATE_NOOP("seltra-host", "The default locale, set before the plug-ins load (ru_RU, de_DE, C, ...).")), QStringLiteral("NAME"));
	const QCommandLineOption optionOption(QStringLiteral("option"),
		hostText(QT_TRANSLATE_NOOP("seltra-host", "Sets an option for this run only, never written to the options file; the value is read as the "
		           "type of the option's default (a number stays a number). Repeatable.")), QStringLiteral("KEY=VALUE"));
	const QCommandLineOption proxyOption(QStringLiteral("proxy"),
		hostText(QT_TRANSLATE_NOOP("seltra-host", "The proxy of every request: host:port, http://host:port or socks5://host:port (default: the one "
		           "of the options, else the system's).")), QStringLiteral("URL"));
	const QCommandLineOption verboseOption(QStringLiteral("verbose"),
		hostText(QT_TRANSLATE_NOOP("seltra-host", "Shows the log of the host and the plug-ins (the seltra.* logging categories) on standard error.")));
	const QCommandLineOption helpOption(QStringList{ QStringLiteral("h"), QStringLiteral("help") },
		hostText(QT_TRANSLATE_NOOP("seltra-host", "Shows this help; \"help COMMAND\" or \"COMMAND --help\" shows one command's.")));
	const QCommandLineOption versionOption(QStringLiteral("version"), hostText(QT_TRANSLATE_NOOP("seltra-host", "Shows the version.")));
	for (const QCommandLineOption &option : { pluginsOption, optionsOption, localeOption, optionOption, proxyOption,
	                                          verboseOption, helpOption, versionOption })
		parser.addOption(option);
	parser.addPositionalArgument(QStringLiteral("COMMAND"), hostText(QT_TRANSLATE_NOOP("seltra-host", "One of the commands below.")));
	parser.addPositionalArgument(QStringLiteral("ARGUMENTS"), hostText(QT_TRANSLATE_NOOP("seltra-host", "The command's own.")), QStringLiteral("[ARGUMENTS...]"));

	// A malformed command line is a usage error: the parser's message and a pointer to the help go
	// to commandLineMessage.
	if (!parser.parse(app.arguments()))
	{
		commandLineMessage(parser.errorText() + QLatin1Char(' ') + hostText(QT_TRANSLATE_NOOP("seltra-host", "\"seltra-host --help\" lists the options.")));
		return ExitUsage;
	}
	// --version is answered before any command is looked at.
	if (parser.isSet(versionOption))
	{
		print(stdout, QStringLiteral("seltra-host %1\n").arg(app.applicationVersion()));
		return ExitSuccess;
	}
	QStringList rest = parser.positionalArguments();
	// With --help the first positional argument is dropped just as help is, so the names are those
	// from the second on; fewer than two positional arguments give the whole help.
	if (parser.isSet(helpOption) || rest.value(0) == QLatin1String("help"))
	{
		if (rest.size() < 2)
		{
			printHelp(parser, registry);
			return ExitSuccess;
		}
		// Every name is checked before any is printed, so one unknown name prints nothing but the
		// usage error.
		for (const QString &name : rest.mid(1))
			if (!registry.cli(name) && !registry.script(name))
			{
				unknownCommand(name);
				return ExitUsage;
			}
		for (int i = 1; i < rest.size(); ++i)
		{
			// The help of several commands is separated by blank lines.
			if (i > 1)
				print(stdout, QStringLiteral("\n"));
			printCommandHelp(registry, rest.at(i));
		}
		return ExitSuccess;
	}
	// Options alone, with no command, are a usage error.
	if (rest.isEmpty())
	{
		commandLineMessage(hostText(QT_TRANSLATE_NOOP("seltra-host", "no command given; \"seltra-host --help\" lists the commands")));
		return ExitUsage;
	}
	// What remains after the command is handed to it whole as its arguments.
	const QString command = rest.takeFirst();
	const CommandRegistry::CliCommand *cli = registry.cli(command);
	// Help after the command is answered here, before the command-line check, so a command of
	// scripts has its help too; for a name that is neither kind, the unknown command is reported
	// below.
	if ((rest.value(0) == QLatin1String("--help") || rest.value(0) == QLatin1String("-h")) && printCommandHelp(registry, command))
		return ExitSuccess;
	if (!cli)
	{
		// A command of scripts given on the command line gets a hint to play it through run rather
		// than the plain unknown-command message.
		if (registry.script(command))
			commandLineMessage(hostText(QT_TRANSLATE_NOOP("seltra-host", "\"%1\" is a command of scripts: give it to \"seltra-host run\" as "
			                            "{\"cmd\":\"%1\",...}; \"seltra-host help %1\" tells its members")).arg(command));
		else
			unknownCommand(command);
		return ExitUsage;
	}

	if (parser.isSet(pluginsOption))
		settings.pluginDir = parser.value(pluginsOption);
	if (parser.isSet(optionsOption))
		settings.optionsFile = parser.value(optionsOption);
	// An empty value leaves the locale as it is; start() only sets one that is given.
	settings.locale = parser.value(localeOption);
	for (const QString &option : parser.values(optionOption))
	{
		// indexOf is 0 for a missing key (=5) and -1 for no equals sign (foo); both are refused
		// before the host starts, the option shown through PasswordMask::masked.
		if (option.indexOf(QLatin1Char('=')) <= 0)
		{
			commandLineMessage(hostText(QT_TRANSLATE_NOOP("seltra-host", "--option %1: expected KEY=VALUE, for example --option map.source.google.version.map=170"))
			                 .arg(PasswordMask::masked(option)));
			return ExitUsage;
		}
		settings.options.append(option);
	}
	// Turns on every level of the seltra.* categories.
	if (parser.isSet(verboseOption))
		QLoggingCategory::setFilterRules(QStringLiteral("seltra.*=true"));

	// Every request the host makes goes through the proxy given, or else
	// the one of the network's options, or else the system's (http_proxy
	// and the like).
	QNetworkProxy applicationProxy;
	const bool useProxy = parser.isSet(proxyOption);
	if (useProxy)
	{
		QString reason;
		// A --proxy that cannot be parsed stops the run with ProxySetting's reason before any
		// plug-in loads.
		if (!ProxySetting::parse(parser.value(proxyOption), applicationProxy, &reason))
		{
			commandLineMessage(QStringLiteral("--proxy: %1").arg(reason));
			return ExitUsage;
		}
	}

	// The registry's read-only mark for the command is set before start() opens the options file.
	Options::setReadOnly(registry.isReadOnly(command));
	host.start(settings);
	const QLoggingCategory &log = Logger::category(QStringLiteral("Host"));
	qCInfo(log, "options file %s", qUtf8Printable(QDir::toNativeSeparators(settings.optionsFile)));
	qCInfo(log, "plug-ins folder %s: %d plug-ins loaded", qUtf8Printable(QDir::toNativeSeparators(settings.pluginDir)),
	       int(host.pluginManager()->plugins().size()));
	// No plug-ins is a usage error, found only once start() has tried the folder.
	if (host.pluginManager()->plugins().isEmpty())
	{
		commandLineMessage(hostText(QT_TRANSLATE_NOOP("seltra-host", "no plug-ins found in %1; give the folder of the plug-in libraries with --plugins DIR"))
		                 .arg(QDir::toNativeSeparators(settings.pluginDir)));
		return ExitUsage;
	}
	// The run values are checked after start(), once the plug-ins are loaded; a key whose run
	// value is not valid is reported with what its default's type takes and the default itself.
	for (const QString &option : qAsConst(settings.options))
	{
		const QString key = option.left(option.indexOf(QLatin1Char('=')));
		if (!Options::runValue(key).isValid())
		{
			commandLineMessage(hostText(QT_TRANSLATE_NOOP("seltra-host", "--option %1: %2 takes %3, like its default %4"))
			                 .arg(PasswordMask::masked(option), key, typeWords(Options::defaultValue(key)), Options::defaultValue(key).toString()));
			return ExitUsage;
		}
		// The value in the log goes through PasswordMask::masked too.
		qCInfo(log, "option %s for this run: %s", qUtf8Printable(key), qUtf8Printable(PasswordMask::masked(Options::runValue(key).toString())));
	}

	relay.reset(new HeaderCapProxy);
	QString proxyNotice;
	ProxyPassword *proxyPassword = host.proxyPassword();
	// Without --proxy a null proxy is passed, which leaves the choice to the network options or
	// the system. The wait runs only when applyProxy returns true, and its outcome is not checked:
	// the command runs either way.
	if (NetworkSettings::applyProxy(useProxy ? &applicationProxy : nullptr, &proxyNotice, proxyPassword))
		EventWait::until([proxyPassword]() { return proxyPassword->isLoaded(); }, ProxyPasswordWait);
	// Any notice from applying the proxy goes to commandLineMessage, but does not stop the
	// command.
	if (!proxyNotice.isEmpty())
		commandLineMessage(proxyNotice);

	// The command's own return value is the exit code.
	return (*cli)(host, rest);
}
