// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that play what the other features registered: "run" plays
// their script commands, "demo" their demo sections.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <qtcompat.h>
#include "features.h"
#include "host.h"

namespace {

// Exit codes shared by both commands: 0 when everything played, 1 when the input could not be read
// or a played command failed, 2 when the command line itself is wrong.
enum ExitCode { ExitSuccess = 0, ExitFailure = 1, ExitUsage = 2 };

// Reads one script source, hands the whole of it to the host and turns the host's error count into
// the exit code; a failing line is reported by the host as an event, so the run goes on past it.
int runCommand(Host &AHost, const QStringList &AArgs)
{
	if (AArgs.size() > 1)
	{
		commandLineMessage(QStringLiteral("run"), hostText(QT_TRANSLATE_NOOP("seltra-host", "takes one script file at most, or - for standard input")));
		return ExitUsage;
	}
	// With no argument the name falls back to "-", so a bare "run" reads standard input just as
	// "run -" does.
	const QString name = AArgs.value(0, QStringLiteral("-"));
	const bool standardInput = name == QLatin1String("-");
	QFile input;
	bool opened;
	// Standard input is opened by wrapping the already open stdin handle in the QFile. A folder is
	// refused with its own message before any open is tried.
	if (standardInput)
		opened = input.open(stdin, QIODevice::ReadOnly);
	else if (QFileInfo(name).isDir())
	{
		commandLineMessage(QStringLiteral("run"), hostText(QT_TRANSLATE_NOOP("seltra-host", "cannot read %1: it is a folder")).arg(name));
		return ExitFailure;
	}
	else
	{
		input.setFileName(name);
		opened = input.open(QIODevice::ReadOnly);
	}
	if (!opened)
	{
		commandLineMessage(QStringLiteral("run"), hostText(QT_TRANSLATE_NOOP("seltra-host", "cannot read %1: %2"))
		                 .arg(standardInput ? hostText(QT_TRANSLATE_NOOP("seltra-host", "standard input")) : name, input.errorString()));
		return ExitFailure;
	}
	AHost.runScript(&input);
	// The count is read only after the whole script has played, so one message covers every failed
	// command; the %n form picks its plural from that count.
	if (AHost.errorCount() > 0)
	{
		commandLineMessage(QStringLiteral("run"),
		                 QCoreApplication::translate("seltra-host", "%n command(s) failed; the error events on standard output tell which and why",
		                                             nullptr, AHost.errorCount()));
		return ExitFailure;
	}
	return ExitSuccess;
}

// Plays every registered demo section, in the order demoSections() yields them, into one UTF-8
// stream on standard output that is flushed once at the end.
int demoCommand(Host &AHost, const QStringList &AArgs)
{
	if (!AArgs.isEmpty())
	{
		commandLineMessage(QStringLiteral("demo"), hostText(QT_TRANSLATE_NOOP("seltra-host", "takes no arguments")));
		return ExitUsage;
	}
	QTextStream out(stdout);
	QtCompat::setUtf8(out);
	for (const CommandRegistry::DemoSection &section : AHost.commands().demoSections())
		section(AHost, out);
	out.flush();
	return ExitSuccess;
}

}

// The Host argument is not used here. "run" is added without a flag, while "demo" is added as
// CommandRegistry::ReadOnly.
void registerPlayFeature(Host &, CommandRegistry &ARegistry)
{
	ARegistry.addCli(QStringLiteral("run"), CommandHelp{ QStringLiteral("run [FILE|-]"),
		QT_TRANSLATE_NOOP("seltra-host", "Plays the JSON commands of FILE, or of standard input when FILE is - or left out, one "
		                  "a line, and prints their event lines in the order things happen. A malformed line or a command "
		                  "that cannot be played gets an error event and the run goes on; the exit code is then 1.") },
		runCommand);
	ARegistry.addCli(QStringLiteral("demo"), CommandHelp{ QStringLiteral("demo"),
		QT_TRANSLATE_NOOP("seltra-host", "Prints a readable table of every plug-in's identity, then sample results of every "
		                  "feature, answered from recorded replies.") },
		demoCommand, CommandRegistry::ReadOnly);
}

