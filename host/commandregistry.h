// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef COMMANDREGISTRY_H
#define COMMANDREGISTRY_H

#include <functional>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QTextStream>

class Host;

// What help tells of a command: how it is called, and what it takes and
// answers. The text is marked with QT_TRANSLATE_NOOP("seltra-host", ...)
// and translated when it is shown.
struct CommandHelp
{
	QString synopsis;
	const char *text = nullptr;
};

// Where a command lands: the features of the host register their script
// commands, their one-shot commands of the command line, their demo
// sections and the hooks that run around the plug-ins' start here.
class CommandRegistry
{
public:
	// A one-shot command returns the process's exit code: 0 when it did
	// what it was asked, 1 when it ran but something failed, 2 for a usage
	// error.
	using ScriptCommand = std::function<void(Host &, const QJsonObject &)>;
	using CliCommand = std::function<int(Host &, const QStringList &)>;
	using Hook = std::function<void(Host &)>;
	using DemoSection = std::function<void(Host &, QTextStream &)>;

	// A command of the command line that only reads leaves the options
	// file and its folder as they are, whatever its plug-ins change for the
	// time of it.
	enum CliFlag { NoFlags = 0, ReadOnly = 1 };

	void addScript(const QString &AName, const CommandHelp &AHelp, const ScriptCommand &ACommand);
	void addCli(const QString &AName, const CommandHelp &AHelp, const CliCommand &ACommand, int AFlags = NoFlags);
	// Called before the plug-ins load: a feature adds the host services that
	// plug-ins look up.
	void addSetup(const Hook &AHook);
	// Called once every plug-in has started.
	void addStarted(const Hook &AHook);
	// Demo sections run in ascending AOrder.
	void addDemo(int AOrder, const DemoSection &ASection);

	const ScriptCommand *script(const QString &AName) const;
	const CliCommand *cli(const QString &AName) const;
	// Names in alphabetical order.
	QStringList scriptNames() const { return FScript.keys(); }
	QStringList cliNames() const { return FCli.keys(); }
	CommandHelp scriptHelp(const QString &AName) const { return FScriptHelp.value(AName); }
	CommandHelp cliHelp(const QString &AName) const { return FCliHelp.value(AName); }
	bool isReadOnly(const QString &AName) const { return FCliFlags.value(AName) & ReadOnly; }
	QList<Hook> setupHooks() const { return FSetup; }
	QList<Hook> startedHooks() const { return FStarted; }
	QList<DemoSection> demoSections() const { return FDemo.values(); }
private:
	QMap<QString, ScriptCommand> FScript;
	QMap<QString, CliCommand> FCli;
	QMap<QString, CommandHelp> FScriptHelp;
	QMap<QString, CommandHelp> FCliHelp;
	QMap<QString, int> FCliFlags;
	QList<Hook> FSetup;
	QList<Hook> FStarted;
	QMultiMap<int, DemoSection> FDemo;
};

#endif // COMMANDREGISTRY_H
