// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef SEARCHSESSION_H
#define SEARCHSESSION_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <geolocelement.h>

class HttpRequest;
class HttpRequester;
class IMapSearchProvider;

// One search at a time with a map search provider, for the script commands
// and the window alike. It makes the provider's request through the host's
// requester, follows that request and no other, and tells what came of it:
// requestSent(), placeFound() for each place, then finished() with the
// provider's end of the answer or failed() with the reason, and ended()
// last. A search started while another runs replaces it: the earlier one
// is cut off from its request, provider and all, so that its late answer
// neither shows nor moves the provider's paging. start() returns at once;
// waitForEnd() is the blocking form for the script commands.
class SearchSession : public QObject
{
	Q_OBJECT
public:
	struct Query
	{
		QString text;                  // as typed: blanks and all are the user's
		double south = 0, west = 0, north = 0, east = 0;
		bool bounded = false;
		int limit = -1;                // -1: the provider's own
		bool nextPage = false;
	};

	explicit SearchSession(HttpRequester *ARequester, QObject *AParent = nullptr);
	~SearchSession() override;

	// Starts a search; false when the provider made no request, and then
	// nothing follows.
	bool start(IMapSearchProvider *AProvider, const Query &AQuery);
	// The next page of the last search, where the provider has pages.
	bool startNextPage();
	void cancel();
	// Runs the event loop until the search has ended; false when it has not
	// within AMsecs, and then it is cancelled.
	bool waitForEnd(int AMsecs);

	bool isBusy() const { return !FRequest.isNull(); }
	IMapSearchProvider *provider() const { return FProvider; }
	Query query() const { return FQuery; }
	QUrl requestUrl() const { return FRequestUrl; }
	// Places of the last answer.
	int placeCount() const { return FPlaces; }
	// Why the last answer, which held no place, cannot be read; empty when
	// it can. The provider ends such an answer as if nothing was found.
	QString unreadableAnswer() const { return FUnreadable; }
signals:
	void requestSent(const QUrl &AUrl);
	void placeFound(const GeolocElement &APlace);
	void finished(bool AMore);
	// The request failed: the reason as the user reads it, and the HTTP
	// status (0 when none came).
	void failed(const QString &AReason, int AStatus);
	void ended();
private slots:
	// The provider's signals, which its interface declares but Qt's type
	// system cannot connect by member: connected by name, here only.
	void onReceivedPoi(const GeolocElement &APoi);
	void onSearchFinished(bool AMoreResultsAvailable);
private:
	void onRequestFinished(const QByteArray &AResult);
	void drop();

	HttpRequester *FRequester;
	IMapSearchProvider *FProvider = nullptr;
	Query FQuery;
	QPointer<HttpRequest> FRequest;
	QUrl FRequestUrl;
	int FPlaces = 0;
	bool FSawEnd = false;
	bool FMore = false;
	QString FUnreadable;
};

#endif // SEARCHSESSION_H
