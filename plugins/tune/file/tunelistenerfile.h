// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TUNELISTENERFILE_H
#define TUNELISTENERFILE_H

#include <QByteArray>
#include <QObject>
#include <ioptionsmanager.h>
#include <ipluginmanager.h>
#include <itunelistener.h>
#include <options.h>

#include <sys/stat.h>
#include <time.h>

// Reads the playing tune from a small file that a player or a script keeps
// up to date, once per call of check(), and signals changes. A poll that
// finds the file as the previous one left it reads nothing.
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
	// What identifies the content of the file as the last read found it.
	struct FileStamp
	{
		dev_t device = 0;
		ino_t inode = 0;
		off_t size = 0;
		struct timespec modified = {};
		struct timespec changed = {};
	};
	bool isUnchanged(const struct stat &AStatus) const;
	void readTune();
	void forgetBytes();
	void forgetFile();
private:
	IOptionsManager *FOptionsManager;
	QString FFileName;
	int FFileFormat;
	TuneData FCurrentTune;
	TuneData FPreviousTune;
	// The file name as the system takes it (empty for a name no file can
	// have), and what the last read saw: the file's stamp, trusted only when
	// the read came well after the file's last change, and its bytes, of
	// which the current tune was made.
	QByteArray FEncodedName;
	bool FStampTrusted;
	FileStamp FStamp;
	bool FBytesValid;
	QByteArray FBytes;
};

#endif // TUNELISTENERFILE_H
