// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef PLACEVIEWPROVIDERGOOGLE_H
#define PLACEVIEWPROVIDERGOOGLE_H

#include <QObject>
#include <ioptionsmanager.h>
#include <iplaceviewprovider.h>
#include <ipluginmanager.h>

// Places provider. It builds Places API URLs from coordinates and filters, sends them through the
// HttpRequester it is given, and re-emits the replies. It also adds an options page for the API
// key.
class PlaceViewProviderGoogle : public QObject, public IPlugin, public IPlaceViewProvider, public IOptionsHolder
{
	Q_OBJECT
	Q_INTERFACES(IPlugin IPlaceViewProvider IOptionsHolder)
	Q_PLUGIN_METADATA(IID "Seltra.Core.IPlugin/1.0")
public:
	PlaceViewProviderGoogle();
	// IPlugin
	QObject *instance() override { return this; }
	QUuid pluginUuid() const override;
	void pluginInfo(IPluginInfo *APluginInfo) override;
	// Looks up only the options manager and sets init order 200.
	bool initConnections(IPluginManager *APluginManager, int &AInitOrder) override;
	bool initObjects() override { return true; }
	// Sets the key defaults and registers the key page with the options dialog.
	bool initSettings() override;
	bool startPlugin() override { return true; }
	// IPlaceViewProvider
	bool getAboutPlace(double ALat, double ALon, long ARadius, QString ATypes, QString ARankBy, QString AKeyword,
	                   QString AKind, QString APageToken, QString ALanguage, QString AId) override;
	bool getPhotoPlace(QSize ASize, QString AReference, QString AId) override;
	bool getImage(QString AUrl, QString AId) override;
	void setHttpRequester(HttpRequester *AHttpRequester) override;
	QString sourceName() const override;
	QIcon sourceIcon() const override;
	// IOptionsHolder
	QMultiMap<int, IOptionsWidget *> optionsWidgets(const QString &ANodeId, QWidget *AParent) override;

	// Static and independent of any member: the whole request URL comes from the arguments. The
	// key is passed in, not read from the options.
	static QUrl aboutPlaceUrl(double ALat, double ALon, long ARadius, const QString &ATypes, const QString &ARankBy,
	                          const QString &AKeyword, const QString &AKind, const QString &APageToken,
	                          const QString &ALanguage, const QString &AKey);
	static QUrl photoPlaceUrl(QSize ASize, const QString &AReference, const QString &AKey);
	// The key every Places request carries unless the user applies one.
	static QString builtinKey();
signals:
	// Emitted from the matching protected slots with the reply's bytes and id.
	void photoPlaceReceived(const QByteArray &AResult, const QString &AId, bool AMoreResultsAvailable) override;
	void aboutPlaceReceived(const QByteArray &AResult, const QString &AId, bool AMoreResultsAvailable) override;
	void imageReceived(const QByteArray &AResult, const QString &AId, bool AMoreResultsAvailable) override;
protected slots:
	void onAboutReceived(const QByteArray &AResult, const QString &AId);
	void onGetPhotoPlace(const QByteArray &AResult, const QString &AId);
	void onGetImage(const QByteArray &AResult, const QString &AId);
private:
	// Null when no options manager service was found.
	IOptionsManager *FOptionsManager;
	// Null until setHttpRequester() is called; every get method returns false while it is null.
	HttpRequester *FHttpRequester;
};

#endif // PLACEVIEWPROVIDERGOOGLE_H
