// SPDX-License-Identifier: GPL-3.0-or-later
// The host's script interpreter: the input is a script (one JSON command a
// line, so a one-line input is one script line) run by Host::runScript over
// a QBuffer. No plug-in is loaded; the options file is kept in a private
// folder that starts empty for every input; the event lines go into a
// buffer that is checked and dropped.
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <host.h>
#include "fuzzsupport.h"
#include "fuzztargets.h"

namespace {

// "wait" runs the event loop for up to an hour: it is bounded to this many
// milliseconds (values that the command would refuse pass unchanged, so
// that its checks stay covered). With no plug-in loaded, no other command
// waits: "search", "tune-info" and the imagery commands wait only for a
// provider's answer, and refuse first when there is no provider; "tune" is
// a command of the command line, not of scripts.
const qint64 MaxWait = 10;
const qint64 MaxScriptWait = 3600000;

// The commands that read a "reply" file (ReplyAnswer::fromCommand). A file
// name from the input is taken inside the private folder, so that a script
// never reads the machine's files: only its last part is kept.
const char *const ReplyCommands[] = { "search", "tune-info", "place-about", "place-photo", "place-image", "street-view" };

void boundCommands(Host &AHost, const QString &AReplies)
{
	CommandRegistry &registry = AHost.commandRegistry();
	if (const CommandRegistry::ScriptCommand *found = registry.script(QStringLiteral("wait")))
	{
		const CommandRegistry::ScriptCommand wait = *found;
		registry.addScript(QStringLiteral("wait"), registry.scriptHelp(QStringLiteral("wait")), [wait](Host &ACalled, const QJsonObject &ACommand) {
			QJsonObject bounded = ACommand;
			const QJsonValue ms = ACommand.value(QLatin1String("ms"));
			if (ms.isDouble() && ms.toDouble() > MaxWait && ms.toDouble() <= MaxScriptWait)
				bounded.insert(QStringLiteral("ms"), double(MaxWait));
			wait(ACalled, bounded);
		});
	}
	for (const char *name : ReplyCommands)
	{
		const CommandRegistry::ScriptCommand *found = registry.script(QLatin1String(name));
		if (!found)
			continue;
		const CommandRegistry::ScriptCommand command = *found;
		registry.addScript(QLatin1String(name), registry.scriptHelp(QLatin1String(name)), [command, AReplies](Host &ACalled, const QJsonObject &ACommand) {
			QJsonObject bounded = ACommand;
			const QJsonValue reply = ACommand.value(QLatin1String("reply"));
			if (reply.isString())
				bounded.insert(QStringLiteral("reply"), AReplies + QLatin1Char('/') + QFileInfo(reply.toString()).fileName());
			command(ACalled, bounded);
		});
	}
}

// Every event line is one JSON object with an "event" name.
void checkEvents(const QByteArray &AEvents)
{
	if (AEvents.isEmpty())
		return;
	if (!AEvents.endsWith('\n'))
		fuzzFailure(QStringLiteral("hostscript: the event output does not end with a line break"));
	const QList<QByteArray> lines = AEvents.split('\n');
	for (int i = 0; i + 1 < lines.size(); ++i)
	{
		QJsonParseError error;
		const QJsonDocument document = QJsonDocument::fromJson(lines.at(i), &error);
		if (error.error != QJsonParseError::NoError || !document.isObject()
		    || !document.object().value(QLatin1String("event")).isString())
			fuzzFailure(QStringLiteral("hostscript: an event line that is not an event: %1")
			                .arg(QString::fromUtf8(lines.at(i).left(200))));
	}
}

}

QByteArray runFuzzHostScript(const QByteArray &AScript)
{
	ensureFuzzApplication();
	const QString folder = fuzzPrivateFolder() + QStringLiteral("/host");
	const QString replies = folder + QStringLiteral("/replies");
	QDir(folder).removeRecursively();
	QDir().mkpath(folder + QStringLiteral("/plugins"));
	QDir().mkpath(replies);
	{
		QFile reply(replies + QStringLiteral("/reply.xml"));
		if (reply.open(QIODevice::WriteOnly))
			reply.write("<reply/>\n");
	}

	QByteArray events;
	{
		// Declared before the host, so that it outlives everything the host
		// writes, also on its way out.
		QBuffer output(&events);
		output.open(QIODevice::WriteOnly);
		Host host;
		host.setEventDevice(&output);
		boundCommands(host, replies);
		Host::Settings settings;
		settings.pluginDir = folder + QStringLiteral("/plugins");
		settings.optionsFile = folder + QStringLiteral("/options.xml");
		host.start(settings);
		QBuffer input;
		input.setData(AScript);
		input.open(QIODevice::ReadOnly);
		host.runScript(&input);
	}
	// Objects given to deleteLater() outside an event loop would wait for
	// one that never runs here, and pile up from input to input.
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	QDir(folder).removeRecursively();
	return events;
}

int fuzzHostScript(const uint8_t *AData, size_t ASize)
{
	checkEvents(runFuzzHostScript(fuzzBytes(AData, ASize)));
	return 0;
}
