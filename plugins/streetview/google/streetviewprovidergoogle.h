// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef STREETVIEWPROVIDERGOOGLE_H
#define STREETVIEWPROVIDERGOOGLE_H

#include <QObject>
#include <ipluginmanager.h>
#include <istreetviewprovider.h>

// Street View provider. It turns a size, a position and camera angles into an image URL, fetches
// it through the requester, and emits the bytes with the URL they came from.
class StreetViewProviderGoogle : public QObject, public IPlugin, public IStreetViewProvider
{
	Q_OBJECT
	Q_INTERFACES(IPlugin IStreetViewProvider)
	Q_PLUGIN_METADATA(IID "Seltra.Core.IPlugin/1.0")
public:
	StreetViewProviderGoogle();
	// IPlugin
	QObject *instance() override { return this; }
	QUuid pluginUuid() const override;
	void pluginInfo(IPluginInfo *APluginInfo) override;
	// Sets init order 200 and looks up no services.
	bool initConnections(IPluginManager *APluginManager, int &AInitOrder) override;
	bool initObjects() override { return true; }
	bool initSettings() override { return true; }
	bool startPlugin() override { return true; }
	// IStreetViewProvider
	bool getStreetView(QSize ASize, double ALat, double ALon, int AHeading, int AFov, int APitch) override;
	void setHttpRequester(HttpRequester *AHttpRequester) override;
	QString sourceName() const override;
	QIcon sourceIcon() const override;

	// Static: clamps the angles, then fills the template.
	static QUrl formUrl(QSize ASize, double ALat, double ALon, int AHeading, int AFov, int APitch);
signals:
	// The URL lets a listener match an image to its request, since every request shares one id.
	void imageReceived(const QByteArray &AResult, const QUrl &AImageUrl) override;
protected slots:
	void onResultReceived(const QByteArray &AResult, const QString &AId);
private:
	// Null until setHttpRequester() is called.
	HttpRequester *FHttpRequester;
};

#endif // STREETVIEWPROVIDERGOOGLE_H
