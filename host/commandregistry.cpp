// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandregistry.h"

// Adding a name that is already there replaces both its command and its help; this is how a
// wrapper takes over a command.
void CommandRegistry::addScript(const QString &AName, const CommandHelp &AHelp, const ScriptCommand &ACommand)
{
	FScript.insert(AName, ACommand);
	FScriptHelp.insert(AName, AHelp);
}

void CommandRegistry::addCli(const QString &AName, const CommandHelp &AHelp, const CliCommand &ACommand, int AFlags)
{
	FCli.insert(AName, ACommand);
	FCliHelp.insert(AName, AHelp);
	FCliFlags.insert(AName, AFlags);
}

void CommandRegistry::addSetup(const Hook &AHook)
{
	FSetup.append(AHook);
}

void CommandRegistry::addStarted(const Hook &AHook)
{
	FStarted.append(AHook);
}

// Sections with the same AOrder are all kept.
void CommandRegistry::addDemo(int AOrder, const DemoSection &ASection)
{
	FDemo.insert(AOrder, ASection);
}

// The pointer stays valid only until FScript changes, so a caller copies the command before it
// adds a replacement under the same name.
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
