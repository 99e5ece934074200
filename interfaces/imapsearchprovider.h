// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef IMAPSEARCHPROVIDER_H
#define IMAPSEARCHPROVIDER_H

/// \file
/// The contract of a geocoding search provider.

#include <QIcon>
#include <QObject>
#include <QString>

class GeolocElement;
class HttpRequester;

/// A geocoding service: one search becomes one HTTP GET; the reply comes back
/// as receivedPoi() once per match and searchFinished() once.
class IMapSearchProvider
{
public:
	/// Bits of features(): the optional search arguments a provider honours.
	enum Feature {
		FeatureBounded = 1,   ///< results can be limited to the area given
		FeatureUnused = 2,    ///< reserved; no provider sets it
		FeatureLimit = 4,     ///< the number of results a page is honoured
		FeatureNextPage = 8   ///< the next page of the last search can be fetched
	};

	/// The provider's root object, which emits receivedPoi() and
	/// searchFinished().
	virtual QObject *instance() = 0;
	/// Starts a search for AText in the area from ASouth, AWest to ANorth,
	/// AEast (degrees). ABounded limits the results to the area, ALimit is the
	/// number of results a page, ANextPage asks for the page after the last
	/// one; each only where features() has its bit. AUnused is ignored. True
	/// when the request was sent; the results come later as signals.
	virtual bool startSearch(const QString &AText, double ASouth, double AWest, double ANorth, double AEast,
	                         int AUnused, bool ABounded, int ALimit, bool ANextPage) = 0;
	/// The requester the provider sends its requests through; the host keeps
	/// owning it.
	virtual void setHttpRequester(HttpRequester *AHttpRequester) = 0;
	/// The service's name, translated.
	virtual QString sourceName() const = 0;
	/// The service's icon.
	virtual QIcon sourceIcon() const = 0;
	/// The Feature bits of the arguments of startSearch() the provider
	/// honours.
	virtual int features() const = 0;
	/// The least, the most and the default number of results a page.
	virtual void getPageValues(int *AMin, int *AMax, int *ADefault) const = 0;
protected:
	/// Signal: one place found, once per match of the reply.
	virtual void receivedPoi(const GeolocElement &APoi) = 0;
	/// Signal: the reply was read; AMoreResultsAvailable tells whether a next
	/// page can be fetched. Emitted once per search, also when the request
	/// failed.
	virtual void searchFinished(bool AMoreResultsAvailable) = 0;
};

Q_DECLARE_INTERFACE(IMapSearchProvider, "Nolda.Plugin.IMapSearchProvider/1.0")

#endif // IMAPSEARCHPROVIDER_H
