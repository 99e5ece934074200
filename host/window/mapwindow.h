// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef MAPWINDOW_H
#define MAPWINDOW_H

#include <QMainWindow>
#include <QTimer>
#include "mapprojection.h"

class Host;
class IMapSource;
class MapView;
class QAction;
class QComboBox;
class QInputDialog;
class ShareLocation;
class QDockWidget;
class QMenu;
class QToolBar;
class QLabel;
class QNetworkAccessManager;
class ScaleBar;
class TileDiskCache;
class TileLoader;

// The host's map window: the map of the chosen source and mode, the
// choosers, the pointer's position, the zoom, a scale bar and the progress
// of the tiles. It uses the host's services and options only: the map
// sources the host loaded, its map scene, its network access manager.
// The last source, mode, centre and zoom, the window's size and place and
// where its panels are, are kept in the options tree.
class MapWindow : public QMainWindow
{
	Q_OBJECT
public:
	explicit MapWindow(Host &AHost, QWidget *AParent = nullptr);
	~MapWindow() override;

	MapView *mapView() const { return FView; }
	TileLoader *tileLoader() const { return FLoader; }
	// The network the tiles come through, with the tile disk cache.
	QNetworkAccessManager *tileNetwork() const { return FTileNetwork; }
	// Chooses a source by its name and one of its modes; false when the
	// host has no such source.
	bool chooseSource(const QString &ASourceName, int AMode);
	QString progressText() const;
	// What the window had to tell at its start (a cache it cannot keep).
	QString notice() const { return FNotice; }
	// A panel of the window, docked at AArea, shown or hidden from the View
	// menu. The window takes the panel.
	QDockWidget *addPanel(const QString &AObjectName, const QString &ATitle, QWidget *APanel, Qt::DockWidgetArea AArea);
	// The menus where the window's features put their actions.
	QMenu *toolsMenu() const { return FToolsMenu; }
	QToolBar *mapToolBar() const { return FToolBar; }
	Host &host() const { return FHost; }
	QString pointerText() const;
	QString zoomText() const;
	// Moves the map to a place typed as coordinates or a geo: URI (see
	// GeoInput); false, said in the status bar, when it reads as none.
	bool goTo(const QString &AText);

	// The options the window keeps.
	static void registerOptions();
signals:
	// The map's context menu and the go to dialog, about to show (for
	// tests, which cannot reach into a modal loop otherwise).
	void mapMenuShown(QMenu *AMenu);
	void goToAsked(QInputDialog *ADialog);
protected:
	void closeEvent(QCloseEvent *AEvent) override;
private:
	void fillSources();
	void fillModes();
	static void fitPopup(QComboBox *ABox);
	void onSourceChosen(int AIndex);
	void onModeChosen(int AIndex);
	void onViewChanged();
	void onProgress(int ADone, int AWanted);
	void setUpNetwork();
	void restoreView();
	void saveView();
	void updateZoomActions();
	void showMapMenu(const QPoint &AGlobal, const MapProjection::LatLon &APoint);
	void copyText(const QString &AText);
	void askGoTo();

	Host &FHost;
	QList<IMapSource *> FSources;
	MapView *FView;
	QNetworkAccessManager *FTileNetwork;
	TileLoader *FLoader;
	TileDiskCache *FDiskCache = nullptr;
	QToolBar *FToolBar;
	QMenu *FToolsMenu;
	QMenu *FViewMenu;
	QAction *FZoomIn;
	QAction *FZoomOut;
	QComboBox *FSourceBox;
	QComboBox *FModeBox;
	QLabel *FPointerLabel;
	QLabel *FZoomLabel;
	QLabel *FProgressLabel;
	ScaleBar *FScaleBar;
	ShareLocation *FShare = nullptr;
	QString FNotice;
	QTimer FSaveTimer;
	bool FRestoring = false;
	bool FEventOutput = true;
};

#endif // MAPWINDOW_H
