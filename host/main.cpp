// seltra-host: loads the plug-ins, runs their lifecycle and plays the host's
// features from the command line and from scripts of JSON commands.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <options.h>
#include "host.h"
#include "pluginmanager.h"
#include "proxysetting.h"
#include "windowfeature.h"
#include "windowoptions.h"

static void usage(const CommandRegistry &ACommands, FILE *AOut)
{
	QStringList commands = ACommands.cliUsage();
	commands.append(QStringLiteral("run [FILE]                   JSON commands, one a line, from FILE or stdin"));
	commands.append(QStringLiteral("demo                         identities and sample results of every plug-in"));
	commands.sort();
	fprintf(AOut,
	        "usage: seltra-host [--plugins DIR] [--options FILE] [--locale NAME] [--option KEY=VALUE]... [--proxy URL] COMMAND\n"
	        "commands:\n");
	for (const QString &command : commands)
		fprintf(AOut, "  %s\n", qPrintable(command));
}

int main(int argc, char *argv[])
{
	// Pages are real widgets; without a display they go to the offscreen
	// platform.
	if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
	    && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
		qputenv("QT_QPA_PLATFORM", "offscreen");
	// The offscreen platform wants a private runtime folder; give it one
	// rather than a warning on every start.
	if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
	{
		const QString runtime = QDir::temp().filePath(QStringLiteral("seltra-runtime-%1").arg(getuid()));
		if (QDir().mkpath(runtime))
		{
			QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
			qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
		}
	}
	QApplication app(argc, argv);
	app.setApplicationName(QStringLiteral("seltra-host"));
	app.setOrganizationName(QStringLiteral("seltra"));

	Host host;
	registerWindowFeature(host, host.commandRegistry());
	const CommandRegistry &registry = host.commands();

	Host::Settings settings;
	settings.pluginDir = PluginManager::defaultPluginDir();
	settings.optionsFile = QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
	                           .filePath(QStringLiteral("options.xml"));
	QStringList rest;
	QString proxy;
	const QStringList args = app.arguments().mid(1);
	for (int i = 0; i < args.size(); ++i)
	{
		const QString &arg = args.at(i);
		const bool hasValue = i + 1 < args.size();
		if (arg == QLatin1String("--plugins") && hasValue)
			settings.pluginDir = args.at(++i);
		else if (arg == QLatin1String("--options") && hasValue)
			settings.optionsFile = args.at(++i);
		else if (arg == QLatin1String("--locale") && hasValue)
			settings.locale = args.at(++i);
		else if (arg == QLatin1String("--option") && hasValue)
			settings.options.append(args.at(++i));
		else if (arg == QLatin1String("--proxy") && hasValue)
			proxy = args.at(++i);
		else if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
		{
			usage(registry, stdout);
			return 0;
		}
		else
			rest.append(arg);
	}
	if (rest.isEmpty())
	{
		usage(registry, stderr);
		return 2;
	}
	const QString command = rest.takeFirst();
	const CommandRegistry::CliCommand *cli = registry.cli(command);
	if (!cli && command != QLatin1String("run") && command != QLatin1String("demo"))
	{
		fprintf(stderr, "seltra-host: unknown command \"%s\"\n", qPrintable(command));
		usage(registry, stderr);
		return 2;
	}

	// Every request the host makes goes through the proxy given, or else
	// the one the window's options keep, or else the system's (http_proxy
	// and the like).
	QNetworkProxy applicationProxy;
	bool useProxy = !proxy.isEmpty();
	if (useProxy)
	{
		QString reason;
		if (!ProxySetting::parse(proxy, applicationProxy, &reason))
		{
			fprintf(stderr, "seltra-host: --proxy: %s\n", qPrintable(reason));
			return 2;
		}
	}

	QDir().mkpath(QFileInfo(settings.optionsFile).absolutePath());
	host.start(settings);

	if (!useProxy)
	{
		// The options file may have been edited by hand: a value that is
		// no proxy is reported and left alone.
		WindowOptions::registerOptions();
		const QString stored = Options::node(WindowOptions::proxyOption()).value().toString();
		QString reason;
		if (!stored.trimmed().isEmpty())
		{
			useProxy = ProxySetting::parse(stored, applicationProxy, &reason);
			if (!useProxy)
				fprintf(stderr, "seltra-host: the proxy of the options is not used: %s\n", qPrintable(reason));
		}
	}
	if (useProxy)
		QNetworkProxy::setApplicationProxy(applicationProxy);
	else
		QNetworkProxyFactory::setUseSystemConfiguration(true);

	if (command == QLatin1String("run"))
	{
		QFile input;
		bool opened = rest.isEmpty() ? input.open(stdin, QIODevice::ReadOnly)
		                             : (input.setFileName(rest.first()), input.open(QIODevice::ReadOnly));
		if (!opened)
		{
			fprintf(stderr, "seltra-host: cannot read %s: %s\n",
			        rest.isEmpty() ? "standard input" : qPrintable(rest.first()), qPrintable(input.errorString()));
			return 1;
		}
		host.runScript(&input);
		return 0;
	}
	if (command == QLatin1String("demo"))
	{
		QTextStream out(stdout);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
		out.setCodec("UTF-8");
#endif
		for (const CommandRegistry::DemoSection &section : registry.demoSections())
			section(host, out);
		out.flush();
		return 0;
	}
	return (*cli)(host, rest);
}
