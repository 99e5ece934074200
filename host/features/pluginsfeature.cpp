// The plug-ins the host loaded and their identities.
#include <QFileInfo>
#include <QJsonArray>
#include "host.h"
#include "pluginmanager.h"

// Builds one JSON object for a loaded plug-in: its file name without the folder, its UUID, the
// info fields, the dependence UUIDs as strings, the interface names found from the entry's root,
// and whether and in what order its connections were initialised.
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

// Prints a fixed-width table. A negative width pads on the right, so the file column is
// left-aligned in 32 characters and the UUID in 38, while the order is right-aligned in 5. The
// order shows "-" when initConnections is false.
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
		// A second row per plug-in leaves the file column blank, so the interface list starts
		// under the UUID column.
		AOut << QStringLiteral("%1  %2\n").arg(QString(), -32)
		            .arg(PluginManager::interfacesOf(entry.root).join(QStringLiteral(", ")));
	}
	AOut << "\n";
}

void registerPluginsFeature(CommandRegistry &ARegistry)
{
	// The command-line form prints each plug-in's object as an event line of its own and always
	// exits 0. The script form wraps the same object in {"event":"plugin","plugin":{...}}.
	ARegistry.addCli(QStringLiteral("plugins"), QStringLiteral("plugins                      one JSON line per plug-in"),
		[](Host &AHost, const QStringList &) {
			for (const PluginEntry &entry : AHost.pluginManager()->plugins())
				AHost.event(pluginLine(entry));
			return 0;
		});
	ARegistry.addScript(QStringLiteral("plugins"), [](Host &AHost, const QJsonObject &) {
		for (const PluginEntry &entry : AHost.pluginManager()->plugins())
			AHost.event(JsonLine().add(QStringLiteral("event"), QStringLiteral("plugin")).add(QStringLiteral("plugin"), pluginLine(entry)));
	});
	// Adds the identity table as demo section 0.
	ARegistry.addDemo(0, demoIdentities);
}
