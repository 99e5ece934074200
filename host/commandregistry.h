#ifndef COMMANDREGISTRY_H
#define COMMANDREGISTRY_H

#include <functional>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QTextStream>

class Host;

// Where a command lands: the features of the host register their script
// commands, their one-shot commands of the command line, their demo
// sections and the hooks that run around the plug-ins' start here.
class CommandRegistry
{
public:
	using ScriptCommand = std::function<void(Host &, const QJsonObject &)>;
	using CliCommand = std::function<int(Host &, const QStringList &)>;
	using Hook = std::function<void(Host &)>;
	using DemoSection = std::function<void(Host &, QTextStream &)>;

	void addScript(const QString &AName, const ScriptCommand &ACommand);
	void addCli(const QString &AName, const QString &AUsage, const CliCommand &ACommand);
	// Called before the plug-ins load: a feature adds the host services that
	// plug-ins look up.
	void addSetup(const Hook &AHook);
	// Called once every plug-in has started.
	void addStarted(const Hook &AHook);
	// Demo sections run in ascending AOrder.
	void addDemo(int AOrder, const DemoSection &ASection);

	const ScriptCommand *script(const QString &AName) const;
	const CliCommand *cli(const QString &AName) const;
	QStringList cliUsage() const;
	QList<Hook> setupHooks() const { return FSetup; }
	QList<Hook> startedHooks() const { return FStarted; }
	QList<DemoSection> demoSections() const { return FDemo.values(); }
private:
	QMap<QString, ScriptCommand> FScript;
	QMap<QString, CliCommand> FCli;
	QMap<QString, QString> FUsage;
	QList<Hook> FSetup;
	QList<Hook> FStarted;
	QMultiMap<int, DemoSection> FDemo;
};

#endif // COMMANDREGISTRY_H
