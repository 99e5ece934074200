// SPDX-License-Identifier: GPL-3.0-or-later
// A plug-in for the host's tests only: it appends every lifecycle call it
// receives to the file named by SELTRA_LIFECYCLE_LOG (when set), one line
// each, headed by its own name. Built several times with different names,
// init orders and answers to initConnections.
#include <QFile>
#include <QObject>
#include <ioptionsmanager.h>
#include <ipluginmanager.h>
#include <pluginkit.h>

class LifecycleRecorder : public QObject, public IPlugin
{
	Q_OBJECT
	Q_INTERFACES(IPlugin)
	Q_PLUGIN_METADATA(IID "Seltra.Core.IPlugin/1.0")
public:
	QObject *instance() override { return this; }
	QUuid pluginUuid() const override { return QUuid(QLatin1String(RECORDER_UUID)); }
	void pluginInfo(IPluginInfo *APluginInfo) override
	{
		record("pluginInfo");
		APluginInfo->name = QStringLiteral("Lifecycle recorder " RECORDER_NAME);
		APluginInfo->version = QStringLiteral("1.0");
	}
	bool initConnections(IPluginManager *APluginManager, int &AInitOrder) override
	{
		const bool found = PluginKit::findService<IOptionsManager>(APluginManager, "IOptionsManager") != nullptr;
		record(found ? "initConnections options-manager" : "initConnections");
		if (RECORDER_INIT_ORDER >= 0)
			AInitOrder = RECORDER_INIT_ORDER;
		return RECORDER_CONNECTS;
	}
	bool initObjects() override { record("initObjects"); return true; }
	bool initSettings() override { record("initSettings"); return true; }
	bool startPlugin() override { record("startPlugin"); return true; }
private:
	static void record(const char *ACall)
	{
		const QString logName = qEnvironmentVariable("SELTRA_LIFECYCLE_LOG");
		QFile log(logName);
		if (!logName.isEmpty() && log.open(QIODevice::WriteOnly | QIODevice::Append))
			log.write(QByteArray(RECORDER_NAME " ") + ACall + '\n');
	}
};

#include "lifecyclerecorder.moc"
