// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef SEARCHPANEL_H
#define SEARCHPANEL_H

#include <QList>
#include <QPointer>
#include <QWidget>
#include <geolocelement.h>
#include "mapprojection.h"

class IMapSearchProvider;
class MapView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class SearchMarker;
class SearchSession;

// The map window's search: the text the user typed goes, as typed, to the
// chosen search provider with the visible area of the map; the places found
// are listed and marked on the map, and choosing one centres the map on it.
// A provider that reports more results gets a "More results" button that
// fetches the next page. The search session follows the provider's request:
// a failed transfer or an answer that cannot be read is reported as a
// failure, apart from an answer that holds no place.
class SearchPanel : public QWidget
{
	Q_OBJECT
public:
	// The panel searches with the providers through the session, which it
	// takes, and marks the places on the view.
	SearchPanel(const QList<IMapSearchProvider *> &AProviders, SearchSession *ASession, MapView *AView,
	            QWidget *AParent = nullptr);
	~SearchPanel() override;

	// Starts a search with the chosen provider and the text in the field.
	void search();
	// Asks the provider of the last search for its next page.
	void searchMore();
	bool isBusy() const;
	QString statusText() const;
	// The places of the last search, in the order of the list.
	QList<GeolocElement> results() const;
	// The index of the chosen place in results(), -1 for none.
	int chosenResult() const { return FChosen; }
	void chooseResult(int AIndex);
	// Sets the view to the largest zoom that shows the pins of all results
	// with their centre in the middle; false when no result has a pin.
	bool fitResults();

	// The centre and zoom that show APoints in a view of AViewSize pixels,
	// FitMargin pixels kept free on each side for the pins, the zoom within
	// AZoomMin..AZoomMax. Points that all lie on one spot get
	// SinglePlaceZoom, held to the range. Points on both sides of the
	// 180th meridian are shown across it. False for no points.
	struct Fit
	{
		MapProjection::LatLon centre;
		int zoom = 0;
	};
	enum { SinglePlaceZoom = 16, FitMargin = 32 };
	static bool fitPoints(const QList<MapProjection::LatLon> &APoints, const QSize &AViewSize, int AZoomMin, int AZoomMax,
	                      Fit *AFit);
private:
	struct Result
	{
		GeolocElement poi;
		SearchMarker *marker = nullptr;
	};

	void fillProviders();
	void onProviderChosen(int AIndex);
	void onPlaceFound(const GeolocElement &APlace);
	void onFinished(bool AMore);
	void onFailed(const QString &AReason);
	void clearResults();
	void onSelectionChanged();
	void setBusy(bool ABusy);
	void showFailure(const QString &AReason);
	void updateFitButton();
	bool providerHasPages() const;
	IMapSearchProvider *currentProvider() const;

	SearchSession *FSession;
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
	QPushButton *FFitButton;

	QList<Result> FResults;
	int FChosen = -1;
};

#endif // SEARCHPANEL_H
