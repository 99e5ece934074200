#ifndef HOST_H
#define HOST_H

#include <functional>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTextStream>
#include <QWidget>
#include "jsonline.h"

class HttpRequester;
class IMapSource;
class IOptionsWidget;
class OptionsManager;
class PluginManager;
class ReplayNetworkAccessManager;

// The host stand-in: the plug-in manager, the host's own services and the
// command interface through which its features are played.
class Host : public QObject
{
	Q_OBJECT
public:
	struct Settings
	{
		QString pluginDir;
		QString optionsFile;
		QString locale;
		QStringList options;    // KEY=VALUE
	};

	explicit Host(QObject *AParent = nullptr);
	~Host() override;

	// Opens the options, loads the plug-ins and runs their lifecycle.
	// False when the options cannot be opened at all.
	bool start(const Settings &ASettings);

	PluginManager *pluginManager() const { return FPluginManager; }
	OptionsManager *optionsManager() const { return FOptionsManager; }
	ReplayNetworkAccessManager *network() const { return FNetwork; }
	HttpRequester *httpRequester() const { return FHttpRequester; }

	// The active plug-ins that implement T, in load order.
	template<class T> QList<T *> pluginsOf() const;
	IMapSource *mapSource(const QString &ASourceName) const;

	// Output of the command interface: one JSON value a line on stdout.
	void writeLine(const QByteArray &ALine);
	void event(const JsonLine &AEvent);
	// An error event for the script line being run.
	void error(const QString &AMessage);
	// Calls AOnRequest once, for the next request that reaches the network
	// layer; disconnecting the returned connection ends the watch early.
	// A command that answers its request from a reply file queues the answer
	// from AOnRequest, so a command that sends nothing leaves no answer
	// behind for a later request.
	QMetaObject::Connection watchNextRequest(const std::function<void(const QUrl &)> &AOnRequest);
	// Runs the event loop until ADone returns true or AMsecs pass; false on
	// time-out.
	bool waitFor(const std::function<bool()> &ADone, int AMsecs = 10000);

	// Runs a script: one JSON command a line.
	void runScript(QIODevice *AInput);
	// Runs one command object; false when no such command exists.
	bool runCommand(const QJsonObject &ACommand);
	int currentLine() const { return FCurrentLine; }

	// Options pages opened by page-open.
	QWidget *pageParent() const { return FPageParent; }
	void setPageParent(QWidget *AParent);
signals:
	void closing();
private:
	PluginManager *FPluginManager;
	OptionsManager *FOptionsManager;
	ReplayNetworkAccessManager *FNetwork;
	HttpRequester *FHttpRequester;
	QPointer<QWidget> FPageParent;
	QTextStream FOut;
	int FCurrentLine = 0;
};

// The features of the host register their commands here.
class CommandRegistry
{
public:
	using ScriptCommand = std::function<void(Host &, const QJsonObject &)>;
	using CliCommand = std::function<int(Host &, const QStringList &)>;
	using Hook = std::function<void(Host &)>;
	using DemoSection = std::function<void(Host &, QTextStream &)>;

	static CommandRegistry &instance();

	void addScript(const QString &AName, const ScriptCommand &ACommand);
	void addCli(const QString &AName, const QString &AUsage, const CliCommand &ACommand);
	// Called before the plug-ins load: a feature adds the host services that
	// plug-ins look up.
	void addSetup(const Hook &AHook);
	// Called once every plug-in has started.
	void addStarted(const Hook &AHook);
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

// Registers every feature of the host (features.cpp).
void registerHostFeatures(CommandRegistry &ARegistry);

// Command argument helpers: read a member of a command, reporting a missing
// or mistyped one as an error event.
bool commandString(Host &AHost, const QJsonObject &ACommand, const QString &AKey, QString &AValue);
bool commandInt(Host &AHost, const QJsonObject &ACommand, const QString &AKey, qint64 &AValue);
bool commandDouble(Host &AHost, const QJsonObject &ACommand, const QString &AKey, double &AValue);
bool commandBool(Host &AHost, const QJsonObject &ACommand, const QString &AKey, bool &AValue);

#include "pluginmanager.h"

template<class T> QList<T *> Host::pluginsOf() const
{
	QList<T *> found;
	for (QObject *root : FPluginManager->activeRoots())
		if (T *feature = qobject_cast<T *>(root))
			found.append(feature);
	return found;
}

#endif // HOST_H
