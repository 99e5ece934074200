#ifndef TUNELISTENERFILE_H
#define TUNELISTENERFILE_H

#include <QFile>
#include <QObject>
#include <ioptionsmanager.h>
#include <ipluginmanager.h>
#include <itunelistener.h>
#include <options.h>

// Reads the playing tune from a small file that a player or a script keeps
// up to date, once per call of check(), and signals changes.
class TuneListenerFile : public QObject, public IPlugin, public ITuneListener, public IOptionsHolder
{
	Q_OBJECT
	Q_INTERFACES(IPlugin ITuneListener IOptionsHolder)
	Q_PLUGIN_METADATA(IID "Seltra.Core.IPlugin/1.0")
public:
	enum FileFormat { PlainText = 0, Xml = 1 };

	TuneListenerFile();
	// IPlugin
	QObject *instance() override { return this; }
	QUuid pluginUuid() const override;
	void pluginInfo(IPluginInfo *APluginInfo) override;
	bool initConnections(IPluginManager *APluginManager, int &AInitOrder) override;
	bool initObjects() override { return true; }
	bool initSettings() override;
	bool startPlugin() override { return true; }
	// IOptionsHolder
	QMultiMap<int, IOptionsWidget *> optionsWidgets(const QString &ANodeId, QWidget *AParent) override;
	// ITuneListener
	TuneData currentTune() const override;
	bool isPollingType() const override { return true; }
signals:
	void playing(const TuneData &ATuneData) override;
	void stopped() override;
protected slots:
	void check();
	void onOptionsOpened();
	void onOptionsClosed();
	void onOptionsChanged(const OptionsNode &ANode);
private:
	bool openRegularFile(QFile &AFile) const;
private:
	IOptionsManager *FOptionsManager;
	QString FFileName;
	int FFileFormat;
	TuneData FCurrentTune;
	TuneData FPreviousTune;
};

#endif // TUNELISTENERFILE_H
