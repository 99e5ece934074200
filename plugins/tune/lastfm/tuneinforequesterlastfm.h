// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TUNEINFOREQUESTERLASTFM_H
#define TUNEINFOREQUESTERLASTFM_H

#include <QObject>
#include <QStringList>
#include <ioptionsmanager.h>
#include <ipluginmanager.h>
#include <ituneinforequester.h>

// Looks up the image and web page of a track, album or artist on the
// Last.fm web service.
class TuneInfoRequesterLastFm : public QObject, public IPlugin, public IOptionsHolder, public ITuneInfoRequester
{
	Q_OBJECT
	Q_INTERFACES(IPlugin IOptionsHolder ITuneInfoRequester)
	Q_PLUGIN_METADATA(IID "Seltra.Core.IPlugin/1.0")
public:
	static const QString api_key;
	static const QStringList image_sizes;

	TuneInfoRequesterLastFm();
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
	// ITuneInfoRequester
	bool requestTuneInfo(QNetworkAccessManager *ANetworkAccessManager, const QString &AArtist,
	                     const QString &AAlbum, const QString &ATrack) override;
	// The tune information in a service answer, with the image of the size
	// the options prefer.
	virtual QHash<QString, QString> parseResult(const QByteArray &AResult) const;
	QString serviceName() const override;
	QIcon serviceIcon() const override;
signals:
	void tuneInfoReceived(const QString &AArtist, const QString &AAlbum, const QString &ATrack,
	                      const QHash<QString, QString> &ATuneInfo) override;
protected slots:
	void onResultReceived(const QByteArray &AResult, const QString &AArtist, const QString &AAlbum,
	                      const QString &ATrack);
private:
	IOptionsManager *FOptionsManager;
};

#endif // TUNEINFOREQUESTERLASTFM_H
