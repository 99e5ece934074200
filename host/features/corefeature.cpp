// The host's own commands: the plug-ins it loaded and their identities, and
// a pause that runs its event loop.
#include <QFileInfo>
#include <QJsonArray>
#include "features.h"
#include "host.h"
#include "pluginmanager.h"

// The longest pause a script may ask for.
static const qint64 MaxWait = 3600000;

static JsonLine pluginLine(const PluginEntry &AEntry)
{
	QJsonArray dependences;
	for (const QUuid &uuid : AEntry.info.dependences)
		dependences.append(uuid.toString());
	QJsonArray interfaces;
	for (const QString &name : PluginManager::interfacesOf(AEntry.root))
		interfaces.append(name);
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

static void demoIdentities(Host &AHost, QTextStream &AOut)
{
	const QList<PluginEntry> plugins = AHost.pluginManager()->plugins();
	AOut << "Plug-ins loaded: " << plugins.size() << "\n\n";
	AOut << QStringLiteral("%1  %2  %3  %4\n").arg(QStringLiteral("File"), -32)
	            .arg(QStringLiteral("UUID"), -38).arg(QStringLiteral("Order"), 5).arg(QStringLiteral("Name"));
	for (const PluginEntry &entry : plugins)
	{
		AOut << QStringLiteral("%1  %2  %3  %4\n").arg(QFileInfo(entry.file).fileName(), -32)
		            .arg(entry.plugin->pluginUuid().toString(), -38)
		            .arg(entry.initConnections ? QString::number(entry.initOrder) : QStringLiteral("-"), 5)
		            .arg(entry.info.name);
		AOut << QStringLiteral("%1  %2\n").arg(QString(), -32)
		            .arg(PluginManager::interfacesOf(entry.root).join(QStringLiteral(", ")));
	}
	AOut << "\n";
}

static void waitScript(Host &AHost, const QJsonObject &ACommand)
{
	qint64 msecs;
	if (!commandInt(AHost, ACommand, QStringLiteral("ms"), msecs))
		return;
	if (msecs < 0 || msecs > MaxWait)
		return AHost.error(QStringLiteral("\"ms\" must lie from 0 to %1").arg(MaxWait));
	AHost.waitFor([]() { return false; }, int(msecs));
}

void registerCoreFeature(Host &, CommandRegistry &ARegistry)
{
	ARegistry.addCli(QStringLiteral("plugins"), CommandHelp{ QStringLiteral(R"(plugins)"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Prints one JSON line per plug-in loaded: its file, identity, interfaces and whether it "
			"started.") },
		[](Host &AHost, const QStringList &) {
			for (const PluginEntry &entry : AHost.pluginManager()->plugins())
				AHost.event(pluginLine(entry));
			return 0;
		});
	ARegistry.addScript(QStringLiteral("plugins"), CommandHelp{ QStringLiteral(R"({"cmd":"plugins"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Answers {\"event\":\"plugin\",\"plugin\":{...}} per plug-in loaded.") }, [](Host &AHost, const QJsonObject &) {
		for (const PluginEntry &entry : AHost.pluginManager()->plugins())
			AHost.event(JsonLine().add(QStringLiteral("event"), QStringLiteral("plugin")).add(QStringLiteral("plugin"), pluginLine(entry)));
	});
	ARegistry.addScript(QStringLiteral("wait"), CommandHelp{ QStringLiteral(R"({"cmd":"wait","ms"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Runs the event loop \"ms\" milliseconds (up to an hour); what plug-ins and bus peers "
			"signal meanwhile shows.") }, waitScript);
	ARegistry.addDemo(0, demoIdentities);
}
