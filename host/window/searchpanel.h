// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef SEARCHPANEL_H
#define SEARCHPANEL_H

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <geolocelement.h>

class HttpRequest;
class IMapSearchProvider;
class MapView;
class MapWindow;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class SearchMarker;

// The map window's search: the text the user typed goes, as typed, to the
// chosen search provider with the visible area of the map; the places found
// are listed and marked on the map, and choosing one centres the map on it.
// A provider that reports more results gets a "More results" button that
// fetches the next page. The providers say nothing of failures, so the
// panel follows the request a provider hands to the host's HTTP requester:
// a failed transfer or an answer that is not XML is reported as a failure,
// apart from an answer that holds no place.
class SearchPanel : public QWidget
{
	Q_OBJECT
public:
	explicit SearchPanel(MapWindow &AWindow, QWidget *AParent = nullptr);
	~SearchPanel() override;

	// Starts a search with the chosen provider and the text in the field.
	void search();
	// Asks the provider of the last search for its next page.
	void searchMore();
	bool isBusy() const { return !FRequest.isNull(); }
	QString statusText() const;
	// The places of the last search, in the order of the list.
	QList<GeolocElement> results() const;
	// The index of the chosen place in results(), -1 for none.
	int chosenResult() const { return FChosen; }
	void chooseResult(int AIndex);
private slots:
	// Signals of IMapSearchProvider, which is no QObject: connected by name.
	void onReceivedPoi(const GeolocElement &APoi);
	void onSearchFinished(bool AMoreResultsAvailable);
private:
	struct Query
	{
		IMapSearchProvider *provider = nullptr;
		QString text;
		double south = 0, west = 0, north = 0, east = 0;
		bool bounded = false;
		int limit = -1;
	};
	struct Result
	{
		GeolocElement poi;
		SearchMarker *marker = nullptr;
	};

	void fillProviders();
	void onProviderChosen(int AIndex);
	void sendRequest(bool ANextPage);
	void dropRequest();
	void onRequestFinished(const QByteArray &AResult, const QString &AId);
	void onNetworkReplyFinished(QNetworkReply *AReply);
	void clearResults();
	void onSelectionChanged();
	void setBusy(bool ABusy);
	void showFailure(const QString &AReason);
	IMapSearchProvider *currentProvider() const;

	MapWindow &FWindow;
	QPointer<MapView> FView;
	QList<IMapSearchProvider *> FProviders;
	QComboBox *FProviderBox;
	QLineEdit *FTextEdit;
	QPushButton *FSearchButton;
	QCheckBox *FBoundedBox;
	QProgressBar *FBusyBar;
	QLabel *FStatusLabel;
	QTreeWidget *FResultsTree;
	QPushButton *FMoreButton;

	Query FQuery;
	QList<Result> FResults;
	int FChosen = -1;
	// The request of the search under way, its URL and what the network
	// layer said of its reply.
	QPointer<HttpRequest> FRequest;
	QUrl FRequestUrl;
	QString FReplyFailure;
	bool FNextPage = false;
	bool FMore = false;
	int FPageResults = 0;
};

#endif // SEARCHPANEL_H
