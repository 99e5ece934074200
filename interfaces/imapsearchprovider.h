// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef IMAPSEARCHPROVIDER_H
#define IMAPSEARCHPROVIDER_H

#include <QIcon>
#include <QObject>
#include <QString>

class GeolocElement;
class HttpRequester;

// A geocoding service: one search becomes one HTTP GET; the reply comes back
// as receivedPoi() once per match and searchFinished() once.
class IMapSearchProvider
{
public:
	// Bits of features(): the optional search arguments a provider honours.
	enum Feature {
		FeatureBounded = 1,
		FeatureUnused = 2,
		FeatureLimit = 4,
		FeatureNextPage = 8
	};

	virtual QObject *instance() = 0;
	virtual bool startSearch(const QString &AText, double ASouth, double AWest, double ANorth, double AEast,
	                         int AUnused, bool ABounded, int ALimit, bool ANextPage) = 0;
	virtual void setHttpRequester(HttpRequester *AHttpRequester) = 0;
	virtual QString sourceName() const = 0;
	virtual QIcon sourceIcon() const = 0;
	virtual int features() const = 0;
	virtual void getPageValues(int *AMin, int *AMax, int *ADefault) const = 0;
protected:
	virtual void receivedPoi(const GeolocElement &APoi) = 0;
	virtual void searchFinished(bool AMoreResultsAvailable) = 0;
};

Q_DECLARE_INTERFACE(IMapSearchProvider, "Nolda.Plugin.IMapSearchProvider/1.0")

#endif // IMAPSEARCHPROVIDER_H
