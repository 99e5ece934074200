// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef MAPSEARCHPROVIDEROSM_H
#define MAPSEARCHPROVIDEROSM_H

#include <QObject>
#include <geolocelement.h>
#include <imapsearchprovider.h>
#include <ipluginmanager.h>

// Declared only forward, because the header holds nothing but a pointer to it.
class IPoi;

// Serves the host both as a plugin and as a map search provider. instance() hands back this same
// object. Of the four setup steps, initObjects, initSettings and startPlugin report success and do
// nothing more; only initConnections is defined elsewhere.
class MapSearchProviderOsm : public QObject, public IPlugin, public IMapSearchProvider
{
	Q_OBJECT
	Q_INTERFACES(IPlugin IMapSearchProvider)
	Q_PLUGIN_METADATA(IID "Seltra.Core.IPlugin/1.0")
public:
	MapSearchProviderOsm();
	// IPlugin
	QObject *instance() override { return this; }
	QUuid pluginUuid() const override;
	void pluginInfo(IPluginInfo *APluginInfo) override;
	// AInitOrder is a reference, so this step can report a setup order back to the plugin manager.
	bool initConnections(IPluginManager *APluginManager, int &AInitOrder) override;
	bool initObjects() override { return true; }
	bool initSettings() override { return true; }
	bool startPlugin() override { return true; }
	// IMapSearchProvider
	bool startSearch(const QString &AText, double ASouth, double AWest, double ANorth, double AEast,
	                 int AUnused, bool ABounded, int ALimit, bool ANextPage) override;
	void setHttpRequester(HttpRequester *AHttpRequester) override;
	QString sourceName() const override;
	QIcon sourceIcon() const override;
	int features() const override;
	void getPageValues(int *AMin, int *AMax, int *ADefault) const override;
signals:
	void receivedPoi(const GeolocElement &APoi) override;
	void searchFinished(bool AMoreResultsAvailable) override;
protected slots:
	void onResultReceived(const QByteArray &AResult, const QString &AId);
private:
	// Builds the query from the search text, the south, west, north and east edges of the box, the
	// bounded flag and the result limit.
	QUrl searchRequest(const QString &AText, double ASouth, double AWest, double ANorth, double AEast,
	                   bool ABounded, int ALimit) const;
	void parseResult(const QByteArray &AResult);
private:
	// The requester handed in through setHttpRequester.
	HttpRequester *FHttpRequester;
	// Kept only as a pointer here; none of its members are reachable without its full declaration.
	IPoi *FPoi;
};

#endif // MAPSEARCHPROVIDEROSM_H
