// SPDX-License-Identifier: GPL-3.0-or-later
// The host's own commands: the plug-ins it loaded and their identities, and
// a pause that runs its event loop.
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include "features.h"
#include "host.h"
#include "pluginmanager.h"

// The longest pause a script may ask for.
static const qint64 MaxWait = 3600000;

// Builds one JSON object describing a loaded plug-in. The file is given by its name only, without
// the directory; dependences and interfaces become JSON arrays of strings.
static JsonLine pluginLine(const PluginEntry &AEntry)
{
	QJsonArray dependences;
	for (const QUuid &uuid : AEntry.info.dependences)
		dependences.append(uuid.toString());
	QJsonArray interfaces;
	for (const QString &name : PluginManager::interfacesOf(AEntry.root))
		interfaces.append(name);
	// initOrder is written even when initConnections is false; demoIdentities shows "-" for that
	// case instead.
	return JsonLine()
		.add(QStringLiteral("file"), QFileInfo(AEntry.file).fileName())
		.add(QStringLiteral("uuid"), AEntry.plugin->pluginUuid().toString())
		.add(QStringLiteral("name"), AEntry.info.name)
		.add(QStringLiteral("description"), AEntry.info.description)
		.add(QStringLiteral("version"), AEntry.info.version)
		.add(QStringLiteral("author"), AEntry.info.author)
		.add(QStringLiteral("homePage"), AEntry.info.homePage.toString())
		.add(QStringLiteral("dependences"), dependences)
		.add(QStringLiteral("interfaces"), interfaces)
		.add(QStringLiteral("initConnections"), AEntry.initConnections)
		.add(QStringLiteral("initOrder"), AEntry.initOrder);
}

// Writes a plain-text table of the loaded plug-ins for the demo. Each plug-in takes two lines: its
// file, UUID, order and name, then its interfaces beneath.
static void demoIdentities(Host &AHost, QTextStream &AOut)
{
	const QList<PluginEntry> plugins = AHost.pluginManager()->plugins();
	// The %n form picks the singular or plural translation from the plug-in count.
	AOut << QCoreApplication::translate("seltra-host", "Plug-ins loaded: %n", nullptr, int(plugins.size())) << "\n\n";
	// A column is as wide as its header when the header is the wider.
	const QString fileHeader = QCoreApplication::translate("seltra-host", "File");
	const QString uuidHeader = QCoreApplication::translate("seltra-host", "UUID");
	const QString orderHeader = QCoreApplication::translate("seltra-host", "Order");
	// The minimum widths fit the data: 32 characters of file name, 38 for a braced UUID string ({
	// + 36 + }) and 5 for the order number. A translated header longer than that widens its
	// column.
	const int fileWidth = qMax(32, int(fileHeader.size()));
	const int uuidWidth = qMax(38, int(uuidHeader.size()));
	const int orderWidth = qMax(5, int(orderHeader.size()));
	// A negative field width in QString::arg left-aligns the text; the order column is given a
	// positive width, so it is right-aligned.
	AOut << QStringLiteral("%1  %2  %3  %4\n").arg(fileHeader, -fileWidth).arg(uuidHeader, -uuidWidth)
	            .arg(orderHeader, orderWidth).arg(QCoreApplication::translate("seltra-host", "Name"));
	for (const PluginEntry &entry : plugins)
	{
		// A plug-in whose connections were not initialised shows "-" in the order column, not a
		// number.
		AOut << QStringLiteral("%1  %2  %3  %4\n").arg(QFileInfo(entry.file).fileName(), -fileWidth)
		            .arg(entry.plugin->pluginUuid().toString(), -uuidWidth)
		            .arg(entry.initConnections ? QString::number(entry.initOrder) : QStringLiteral("-"), orderWidth)
		            .arg(entry.info.name);
		// An empty string padded to the file width, plus the two separating spaces, puts the
		// interface list under the UUID column.
		AOut << QStringLiteral("%1  %2\n").arg(QString(), -fileWidth)
		            .arg(PluginManager::interfacesOf(entry.root).join(QStringLiteral(", ")));
	}
	AOut << "\n";
}

// Runs the event loop for the "ms" milliseconds. A value outside 0..MaxWait is reported as an
// error and nothing waits; a missing or invalid "ms" returns after commandInt has handled it.
static void waitScript(Host &AHost, const QJsonObject &ACommand)
{
	qint64 msecs;
	if (!commandInt(AHost, ACommand, QStringLiteral("ms"), msecs))
		return;
	if (msecs < 0 || msecs > MaxWait)
		return AHost.error(QStringLiteral("\"ms\" must lie from 0 to %1").arg(MaxWait));
	// The condition never becomes true, so waitFor runs for the whole time, and the narrowing to
	// int cannot overflow because msecs is at most 3600000.
	AHost.waitFor([]() { return false; }, int(msecs));
}

void registerCoreFeature(Host &, CommandRegistry &ARegistry)
{
	// The command-line form writes the bare plug-in objects, one event line each, returns 0 and is
	// registered as ReadOnly.
	ARegistry.addCli(QStringLiteral("plugins"), CommandHelp{ QStringLiteral(R"(plugins)"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Prints one JSON line per plug-in loaded: its file, identity, interfaces and whether it "
			"started.") },
		[](Host &AHost, const QStringList &) {
			for (const PluginEntry &entry : AHost.pluginManager()->plugins())
				AHost.event(pluginLine(entry));
			return 0;
		}, CommandRegistry::ReadOnly);
	ARegistry.addScript(QStringLiteral("plugins"), CommandHelp{ QStringLiteral(R"({"cmd":"plugins"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Answers {\"event\":\"plugin\",\"plugin\":{...}} per plug-in loaded.") }, [](Host &AHost, const QJsonObject &) {
		// The script form wraps each plug-in object as {"event":"plugin","plugin":{...}} so that
		// it reads like the other script answers.
		for (const PluginEntry &entry : AHost.pluginManager()->plugins())
			AHost.event(JsonLine().add(QStringLiteral("event"), QStringLiteral("plugin")).add(QStringLiteral("plugin"), pluginLine(entry)));
	});
	ARegistry.addScript(QStringLiteral("wait"), CommandHelp{ QStringLiteral(R"({"cmd":"wait","ms"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Runs the event loop \"ms\" milliseconds (up to an hour); what plug-ins and bus peers "
			"signal meanwhile shows.") }, waitScript);
	// Registers the plug-in table as demo part 0.
	ARegistry.addDemo(0, demoIdentities);
}
