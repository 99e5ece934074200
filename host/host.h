// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef HOST_H
#define HOST_H

#include <functional>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include "commandarguments.h"
#include "commandregistry.h"
#include "eventwriter.h"
#include "jsonline.h"
#include "translations.h"

class HttpRequester;
class IMapSource;
class IOptionsWidget;
class MapService;
class OptionsManager;
class PluginManager;
class ProxyPassword;
class ReplayNetworkAccessManager;

// The host stand-in: the plug-in manager, the host's own services and the
// command interface through which its features are played. It owns the
// registry of its features' commands and the features' state.
class Host : public QObject
{
	Q_OBJECT
public:
	struct Settings
	{
		QString pluginDir;
		QString optionsFile;
		QString locale;
		QString translationDir; // empty: Translations::defaultDirectory()
		QStringList options;    // KEY=VALUE, for this run only
	};

	explicit Host(QObject *AParent = nullptr);
	~Host() override;

	// Opens the options, loads the plug-ins and runs their lifecycle.
	// False when the options cannot be opened at all.
	bool start(const Settings &ASettings);

	PluginManager *pluginManager() const { return FPluginManager; }
	OptionsManager *optionsManager() const { return FOptionsManager; }
	// Made when first asked for: on Qt 5 a manager loads the network bearer
	// plug-ins, which a command that sends nothing has no use for.
	ReplayNetworkAccessManager *network() const;
	HttpRequester *httpRequester() const { return FHttpRequester; }
	// The password of the stored proxy, from start() on.
	ProxyPassword *proxyPassword() const { return FProxyPassword; }
	// The host's map, from start() on.
	MapService *mapService() const { return FMapService; }
	// The parent of the features' objects, which hold their state. They go
	// before the plug-ins unload, so that nothing a plug-in signals on its
	// way out reaches the output.
	QObject *features() const { return FFeatures; }

	// The active plug-ins that implement T, in load order.
	template<class T> QList<T *> pluginsOf() const;
	IMapSource *mapSource(const QString &ASourceName) const;

	// The translators of the host, the plug-ins and Qt, installed by
	// start() for the default locale.
	Translations &translations() { return FTranslations; }

	const CommandRegistry &commands() const { return FCommands; }
	// For the features outside the host's own code (the map window) to
	// register their commands, before the command line is read.
	CommandRegistry &commandRegistry() { return FCommands; }

	// Output of the command interface: one JSON value a line on stdout.
	void writeLine(const QByteArray &ALine) { FEvents.writeLine(ALine); }
	void event(const JsonLine &AEvent) { FEvents.event(AEvent); }
	// Whether event lines are written, and where (null: standard output).
	// The map window turns them off while it is open: its user reads the
	// window, not a terminal.
	void setEventOutput(bool AEnabled) { FEvents.setEnabled(AEnabled); }
	bool eventOutput() const { return FEvents.isEnabled(); }
	void setEventDevice(QIODevice *ADevice) { FEvents.setDevice(ADevice); }
	// An error event for the script line being run.
	void error(const QString &AMessage) { FEvents.error(FCurrentLine, AMessage); }
	// How many error events were written.
	int errorCount() const { return FEvents.errorCount(); }
	// Calls AOnRequest once, for the next request that reaches the network
	// layer; disconnecting the returned connection ends the watch early.
	// A command that answers its request from a reply file queues the answer
	// from AOnRequest, so a command that sends nothing leaves no answer
	// behind for a later request.
	QMetaObject::Connection watchNextRequest(const std::function<void(const QUrl &)> &AOnRequest);
	// Runs the event loop until ADone returns true or AMsecs pass; false on
	// time-out. ADone is asked whenever the loop has handled events.
	bool waitFor(const std::function<bool()> &ADone, int AMsecs = 10000);

	// Runs a script: one JSON command a line, each one done before the next
	// runs. A line longer than MaxScriptLine bytes is an error event, and is
	// never held whole. While a pipe or a terminal has no next line yet, the
	// event loop runs.
	enum { MaxScriptLine = 1024 * 1024 };
	void runScript(QIODevice *AInput);
	// Runs one command object; false when no such command exists.
	bool runCommand(const QJsonObject &ACommand);
	int currentLine() const { return FCurrentLine; }

	// Options pages opened by page-open.
	QWidget *pageParent() const { return FPageParent; }
	void setPageParent(QWidget *AParent);
signals:
	void closing();
protected:
	// QObject's own event handler, which event(const JsonLine &) would hide.
	using QObject::event;
private:
	void runScriptLine(const QByteArray &ALine);
private:
	PluginManager *FPluginManager;
	OptionsManager *FOptionsManager;
	mutable ReplayNetworkAccessManager *FNetwork = nullptr;
	HttpRequester *FHttpRequester;
	MapService *FMapService = nullptr;
	ProxyPassword *FProxyPassword = nullptr;
	QObject *FFeatures;
	QPointer<QWidget> FPageParent;
	EventWriter FEvents;
	CommandRegistry FCommands;
	int FCurrentLine = 0;
	// A member, not a child: the translators go before the plug-ins unload.
	Translations FTranslations;
};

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
