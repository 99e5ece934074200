// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapwindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QInputDialog>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QMenuBar>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <httprequester.h>
#include <iconstorage.h>
#include <imaplocationselector.h>
#include <imapsearchprovider.h>
#include <iplaceviewprovider.h>
#include <istreetviewprovider.h>
#include <ituneinforequester.h>
#include <itunelistener.h>
#include <imapsource.h>
#include <options.h>
#include <replaynetworkaccessmanager.h>
#include "geoinput.h"
#include "helpmenu.h"
#include "host.h"
#include "imagerypanel.h"
#include "mapview.h"
#include "optionsaction.h"
#include "nowplayingpanel.h"
#include "scalebar.h"
#include "sharelocation.h"
#include "searchpanel.h"
#include "pluginmanager.h"
#include "services/imageryclient.h"
#include "services/networksettings.h"
#include "services/searchsession.h"
#include "services/tuneinfoclient.h"
#include "services/tunewatch.h"
#include "tilediskcache.h"
#include "tileloader.h"
#include "windowkit.h"
#include "windowlayout.h"

#define OPV_WINDOW_SOURCE     "window.map.source"
#define OPV_WINDOW_MODE       "window.map.mode"
#define OPV_WINDOW_LAT        "window.map.lat"
#define OPV_WINDOW_LON        "window.map.lon"
#define OPV_WINDOW_ZOOM       "window.map.zoom"
#define OPV_WINDOW_LAYOUT     "window.layout"

namespace {

// Moscow, where most of the sources have their best coverage.
const double DefaultLat = 55.7522;
const double DefaultLon = 37.6156;
const int DefaultZoom = 10;
// The view is written to the options this long after it last moved.
const int SaveDelayMsecs = 1000;
// The size at the first start, made smaller where the screen is.
const QSize DefaultSize(1024, 720);
// Each side's panels take this part of the window's width at the first start.
const int DockShareOfWidth = 5;
// The most of the window's width, in percent, the tabbed panels take so
// that their tabs read whole.
const int TabbedShareOfWidth = 30;
// How long the status bar says what was copied.
const int CopiedMessageMsecs = 5000;

// The host's pictures of the mode icon numbers: a rounded square of a
// colour of its own, with the number.
QIcon modeIcon(int AIcon)
{
	static const QColor Colours[] = { QColor(0x3a, 0x6e, 0x3a), QColor(0x6a, 0x7e, 0x3a), QColor(0x80, 0x80, 0x80),
		QColor(0x3a, 0x5e, 0x9e), QColor(0x8e, 0x5e, 0x3a), QColor(0x7e, 0x3a, 0x8e), QColor(0x3a, 0x8e, 0x8e) };
	const QColor colour = AIcon >= 0 && AIcon < int(sizeof(Colours) / sizeof(Colours[0])) ? Colours[AIcon] : Qt::gray;
	return WindowKit::badgeIcon(QString::number(AIcon), colour, WindowKit::BadgeShape::Square);
}

// A source's icon from the host's icons, or its initial on a disc.
QIcon sourceIcon(IMapSource *ASource)
{
	const QString key = ASource->getIconId();
	IconStorage *storage = IconStorage::staticStorage(QStringLiteral("menuicons"));
	if (!storage->fileFullName(key).isEmpty())
		return storage->getIcon(key);
	return WindowKit::initialIcon(ASource->getFriendlyName(), QColor(0x50, 0x60, 0x70));
}

}

void MapWindow::registerOptions()
{
	Options::setDefaultValue(QStringLiteral(OPV_WINDOW_SOURCE), QStringLiteral("osm"));
	Options::setDefaultValue(QStringLiteral(OPV_WINDOW_MODE), 0);
	Options::setDefaultValue(QStringLiteral(OPV_WINDOW_LAT), DefaultLat);
	Options::setDefaultValue(QStringLiteral(OPV_WINDOW_LON), DefaultLon);
	Options::setDefaultValue(QStringLiteral(OPV_WINDOW_ZOOM), DefaultZoom);
}

MapWindow::MapWindow(Host &AHost, QWidget *AParent) : QMainWindow(AParent), FHost(AHost)
{
	registerOptions();
	setWindowTitle(tr("Seltra map"));
	setWindowIcon(HelpMenu::windowIcon());
	// The desktop entry of the window: where a desktop that matches windows
	// to entries (Wayland's) takes the window's name and icon from.
	QGuiApplication::setDesktopFileName(QStringLiteral("org.example.seltra.host"));
	// What the script features tell of the plug-ins' calls is for scripts;
	// while the window is open, it would only clutter the terminal.
	FEventOutput = FHost.eventOutput();
	FHost.setEventOutput(false);
	// Tiles come through a network of their own, the only one with a disk
	// cache: what the plug-ins and panels ask of other services is never
	// kept there. The network is the loader's child, so that it goes after
	// the loader, with the loader's last replies.
	FTileNetwork = new QNetworkAccessManager;
	FLoader = new TileLoader(FTileNetwork, this);
	FTileNetwork->setParent(FLoader);
	FLoader->setUserAgent(HttpRequester::userAgent());
	setUpNetwork();

	FView = new MapView(FHost.mapService(), FLoader, this);
	setCentralWidget(FView);

	QMenu *mapMenu = menuBar()->addMenu(tr("&Map"));
	FToolsMenu = menuBar()->addMenu(tr("&Tools"));
	FViewMenu = menuBar()->addMenu(tr("&View"));
	QToolBar *toolBar = FToolBar = addToolBar(tr("Map"));
	toolBar->setObjectName(QStringLiteral("tlbMap"));
	toolBar->setMovable(false);
	FSourceBox = new QComboBox(toolBar);
	FSourceBox->setObjectName(QStringLiteral("cmbSource"));
	FSourceBox->setToolTip(tr("Map source"));
	FModeBox = new QComboBox(toolBar);
	FModeBox->setObjectName(QStringLiteral("cmbMode"));
	FModeBox->setToolTip(tr("Map mode"));
	toolBar->addWidget(FSourceBox);
	toolBar->addWidget(FModeBox);
	toolBar->addSeparator();
	QAction *zoomIn = FZoomIn = toolBar->addAction(tr("Zoom in"));
	zoomIn->setObjectName(QStringLiteral("actZoomIn"));
	QAction *zoomOut = FZoomOut = toolBar->addAction(tr("Zoom out"));
	zoomOut->setObjectName(QStringLiteral("actZoomOut"));
	zoomIn->setShortcut(QKeySequence::ZoomIn);
	zoomOut->setShortcut(QKeySequence::ZoomOut);
	connect(zoomIn, &QAction::triggered, this, [this] { FView->setZoom(FView->zoom() + 1); });
	connect(zoomOut, &QAction::triggered, this, [this] { FView->setZoom(FView->zoom() - 1); });
	mapMenu->addAction(zoomIn);
	mapMenu->addAction(zoomOut);
	QAction *reload = mapMenu->addAction(tr("&Reload failed tiles"));
	reload->setObjectName(QStringLiteral("actReload"));
	reload->setShortcut(QKeySequence::Refresh);
	connect(reload, &QAction::triggered, this, [this] { FView->reloadFailed(); });
	QAction *goTo = mapMenu->addAction(tr("&Go to..."));
	goTo->setObjectName(QStringLiteral("actGoTo"));
	goTo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
	connect(goTo, &QAction::triggered, this, &MapWindow::askGoTo);
	mapMenu->addSeparator();
	QAction *quit = mapMenu->addAction(tr("&Quit"));
	quit->setShortcut(QKeySequence::Quit);
	connect(quit, &QAction::triggered, this, &QWidget::close);

	FPointerLabel = new QLabel(this);
	FPointerLabel->setObjectName(QStringLiteral("lblPointer"));
	FZoomLabel = new QLabel(this);
	FZoomLabel->setObjectName(QStringLiteral("lblZoom"));
	FScaleBar = new ScaleBar(this);
	FScaleBar->setObjectName(QStringLiteral("wdtScaleBar"));
	FProgressLabel = new QLabel(this);
	FProgressLabel->setObjectName(QStringLiteral("lblProgress"));
	statusBar()->addWidget(FPointerLabel, 1);
	statusBar()->addPermanentWidget(FProgressLabel);
	statusBar()->addPermanentWidget(FZoomLabel);
	statusBar()->addPermanentWidget(FScaleBar);

	// A change the options file could not take holds while the window is
	// open; the user is told once, when saves start failing.
	connect(Options::instance(), &Options::saveFailed, this, [this](const QString &AError) {
		statusBar()->showMessage(tr("The settings cannot be saved in %1: %2. Changes hold until the window is closed.")
		                         .arg(QDir::toNativeSeparators(Options::fileName()), AError));
	});
	connect(FView, &MapView::viewChanged, this, &MapWindow::onViewChanged);
	// Past a pole the pointer is on no point of the world.
	connect(FView, &MapView::pointerMoved, this, [this](const MapProjection::LatLon &APoint, bool AOnMap) {
		FPointerLabel->setText(AOnMap ? WindowKit::pointText(APoint) : QString());
	});
	connect(FView, &MapView::contextMenuWanted, this, &MapWindow::showMapMenu);
	connect(FLoader, &TileLoader::progress, this, &MapWindow::onProgress);
	connect(FSourceBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MapWindow::onSourceChosen);
	connect(FModeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MapWindow::onModeChosen);

	FSaveTimer.setSingleShot(true);
	FSaveTimer.setInterval(SaveDelayMsecs);
	connect(&FSaveTimer, &QTimer::timeout, this, &MapWindow::saveView);

	fillSources();
	restoreView();
	resize(DefaultSize);
	if (!FNotice.isEmpty())
		statusBar()->showMessage(FNotice);

	// Panels.
	FToolsMenu->addAction(new OptionsAction(FHost, this));
	TuneWatch *tuneWatch = new TuneWatch(FHost.pluginsOf<ITuneListener>());
	for (const PluginEntry &entry : FHost.pluginManager()->plugins())
		if (ITuneListener *listener = qobject_cast<ITuneListener *>(entry.root))
			tuneWatch->setTitle(listener, entry.info.name);
	const QList<ITuneInfoRequester *> requesters = FHost.pluginsOf<ITuneInfoRequester>();
	QDockWidget *nowPlaying = addPanel(QStringLiteral("dckNowPlaying"), tr("Now playing"),
	         new NowPlayingPanel(tuneWatch, new TuneInfoClient(requesters.value(0)), FHost.network()),
	         Qt::RightDockWidgetArea);
	ShareLocation *share = FShare = new ShareLocation(FHost.pluginsOf<IMapLocationSelector>().value(0), FHost.mapService(), FView,
		new ImageryClient(FHost.pluginsOf<IPlaceViewProvider>().value(0), FHost.pluginsOf<IStreetViewProvider>().value(0)),
		this);
	FToolsMenu->addAction(share->action());
	FToolBar->addAction(share->action());
	QDockWidget *location = addPanel(QStringLiteral("dckLocation"), tr("Location"), share->locationPanel(), Qt::RightDockWidgetArea);
	QDockWidget *imagery = addPanel(QStringLiteral("dckImagery"), tr("Imagery"), share->imageryPanel(), Qt::RightDockWidgetArea);
	// One above the other, the right panels' heights add up past a laptop's
	// screen: they are tabs.
	tabifyDockWidget(nowPlaying, location);
	tabifyDockWidget(location, imagery);
	nowPlaying->raise();
	connect(share, &ShareLocation::told, statusBar(), &QStatusBar::showMessage);
	QDockWidget *search = addPanel(QStringLiteral("dckSearch"), tr("Search"),
	         new SearchPanel(FHost.pluginsOf<IMapSearchProvider>(), new SearchSession(FHost.httpRequester()), FView),
	         Qt::LeftDockWidgetArea);

	HelpMenu *help = new HelpMenu(HelpMenu::manualFile(QCoreApplication::applicationDirPath()), this);
	help->setObjectName(QStringLiteral("mnuHelp"));
	menuBar()->addMenu(help);
	connect(help, &HelpMenu::told, statusBar(), [this](const QString &AMessage) { statusBar()->showMessage(AMessage); });

	// The map keeps most of a narrow window; a panel never gets narrower
	// than its least width.
	// The right panels' tabs read whole, unless that would take the map's
	// room.
	QTabBar tabs;
	tabs.setElideMode(Qt::ElideNone);
	for (const QDockWidget *dock : { nowPlaying, location, imagery })
		tabs.addTab(dock->windowTitle());
	const int dockWidth = width() / DockShareOfWidth;
	resizeDocks({ search, nowPlaying }, { dockWidth, qBound(dockWidth, tabs.sizeHint().width(), width() * TabbedShareOfWidth / 100) }, Qt::Horizontal);
	WindowLayout::restore(this, Options::node(QStringLiteral(OPV_WINDOW_LAYOUT)));
}

QDockWidget *MapWindow::addPanel(const QString &AObjectName, const QString &ATitle, QWidget *APanel, Qt::DockWidgetArea AArea)
{
	QDockWidget *dock = new QDockWidget(ATitle, this);
	dock->setObjectName(AObjectName);
	// A panel taller than its dock scrolls, and one that grows wider (a
	// message, a picture) scrolls too rather than widen the dock and move
	// the map.
	QScrollArea *scroll = new QScrollArea(dock);
	scroll->setObjectName(AObjectName + QStringLiteral("Scroll"));
	scroll->setFrameShape(QFrame::NoFrame);
	scroll->setWidgetResizable(true);
	scroll->setWidget(APanel);
	scroll->setMinimumWidth(APanel->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
	dock->setWidget(scroll);
	dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
	addDockWidget(AArea, dock);
	FViewMenu->addAction(dock->toggleViewAction());
	return dock;
}

MapWindow::~MapWindow()
{
	if (FSaveTimer.isActive())
		saveView();
	// Deleted while open, as at the end of a session.
	if (isVisible())
		WindowLayout::save(this, Options::node(QStringLiteral(OPV_WINDOW_LAYOUT)));
	FHost.setEventOutput(FEventOutput);
}

void MapWindow::setUpNetwork()
{
	const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("tiles"));
	// Without a folder it can write, the cache would keep nothing and say
	// nothing: the window goes on without it and tells.
	const QFileInfo info(folder);
	if (!QDir().mkpath(folder) || !info.isDir() || !info.isWritable())
	{
		FNotice = tr("The tile cache folder %1 cannot be written: tiles are not kept on disk.").arg(QDir::toNativeSeparators(folder));
		return;
	}
	// A link would lead the cache to trim another folder's files: it is
	// not followed, and the window goes on without a disk cache.
	FDiskCache = new TileDiskCache(FTileNetwork);
	if (!FDiskCache->setCacheDirectory(folder))
	{
		FNotice = tr("The tile cache folder %1 is a link or cannot be used: tiles are not kept on disk.").arg(QDir::toNativeSeparators(folder));
		delete FDiskCache;
		FDiskCache = nullptr;
		return;
	}
	FDiskCache->setMaximumCacheSize(NetworkSettings::cacheBytes());
	FTileNetwork->setCache(FDiskCache);
}

void MapWindow::fillSources()
{
	FSources = FHost.pluginsOf<IMapSource>();
	std::stable_sort(FSources.begin(), FSources.end(), [](IMapSource *A, IMapSource *B) {
		return A->getFriendlyName().localeAwareCompare(B->getFriendlyName()) < 0;
	});
	const QSignalBlocker blocker(FSourceBox);
	FSourceBox->clear();
	for (IMapSource *source : qAsConst(FSources))
		FSourceBox->addItem(sourceIcon(source), source->getFriendlyName(), source->getSourceName());
	fitPopup(FSourceBox);
}

// The list of a chooser as wide as its longest item, which the list's own
// drawing (with room for a check mark) would otherwise cut short.
void MapWindow::fitPopup(QComboBox *ABox)
{
	QAbstractItemView *list = ABox->view();
	list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width());
}

void MapWindow::fillModes()
{
	const QSignalBlocker blocker(FModeBox);
	FModeBox->clear();
	IMapSource *source = FSources.value(FSourceBox->currentIndex());
	if (!source)
		return;
	const QList<QString> names = source->getModeNames();
	const QList<int> icons = source->getModeIcons();
	for (int i = 0; i < names.size(); ++i)
		FModeBox->addItem(modeIcon(icons.value(i, -1)), names.at(i), i);
	fitPopup(FModeBox);
}

bool MapWindow::chooseSource(const QString &ASourceName, int AMode)
{
	const int index = FSourceBox->findData(ASourceName);
	if (index < 0)
		return false;
	{
		const QSignalBlocker blocker(FSourceBox);
		FSourceBox->setCurrentIndex(index);
	}
	fillModes();
	const int mode = AMode >= 0 && AMode < FModeBox->count() ? AMode : 0;
	{
		const QSignalBlocker blocker(FModeBox);
		FModeBox->setCurrentIndex(mode);
	}
	FView->setSource(FSources.value(index), mode);
	updateZoomActions();
	return true;
}

void MapWindow::onSourceChosen(int AIndex)
{
	if (IMapSource *source = FSources.value(AIndex))
		chooseSource(source->getSourceName(), 0);
}

void MapWindow::onModeChosen(int AIndex)
{
	if (AIndex >= 0)
		FView->setSource(FView->source(), AIndex);
	onViewChanged();
}

void MapWindow::restoreView()
{
	FRestoring = true;
	const QString source = Options::node(QStringLiteral(OPV_WINDOW_SOURCE)).value().toString();
	const int mode = Options::node(QStringLiteral(OPV_WINDOW_MODE)).value().toInt();
	if (!chooseSource(source, mode) && !FSources.isEmpty())
		chooseSource(FSources.first()->getSourceName(), 0);
	FView->setZoom(Options::node(QStringLiteral(OPV_WINDOW_ZOOM)).value().toInt());
	FView->setCentre({ Options::node(QStringLiteral(OPV_WINDOW_LAT)).value().toDouble(),
	                   Options::node(QStringLiteral(OPV_WINDOW_LON)).value().toDouble() });
	FRestoring = false;
	onViewChanged();
}

void MapWindow::saveView()
{
	FSaveTimer.stop();
	if (IMapSource *source = FView->source())
	{
		Options::node(QStringLiteral(OPV_WINDOW_SOURCE)).setValue(source->getSourceName());
		Options::node(QStringLiteral(OPV_WINDOW_MODE)).setValue(FView->mode());
	}
	const MapProjection::LatLon centre = FView->centre();
	Options::node(QStringLiteral(OPV_WINDOW_LAT)).setValue(centre.lat);
	Options::node(QStringLiteral(OPV_WINDOW_LON)).setValue(centre.lon);
	Options::node(QStringLiteral(OPV_WINDOW_ZOOM)).setValue(FView->zoom());
}

void MapWindow::onViewChanged()
{
	FZoomLabel->setText(zoomText());
	updateZoomActions();
	FScaleBar->setMetresPerPixel(MapProjection::metresPerPixel(FView->centre().lat, FView->zoom()));
	if (!FRestoring)
		FSaveTimer.start();
}

void MapWindow::onProgress(int ADone, int AWanted)
{
	Q_UNUSED(ADone)
	Q_UNUSED(AWanted)
	FProgressLabel->setText(progressText());
}

QString MapWindow::progressText() const
{
	const int wanted = FLoader->wantedCount();
	const int done = FLoader->loadedCount();
	const int failed = FLoader->failedCount();
	if (failed == 0)
		return done < wanted ? tr("Loading tiles: %1 of %2").arg(done).arg(wanted) : tr("Tiles loaded");
	// How many of the tiles shown failed, and why the last one did.
	const QString failures = tr("%1 of %n tiles failed: %2", nullptr, wanted).arg(failed).arg(FLoader->failureOfWanted());
	return done < wanted ? tr("Loading tiles: %1 of %2; %3").arg(done).arg(wanted).arg(failures) : failures;
}

void MapWindow::showMapMenu(const QPoint &AGlobal, const MapProjection::LatLon &APoint)
{
	QMenu menu(this);
	menu.setObjectName(QStringLiteral("mnuMapPoint"));
	const QString coordinates = WindowKit::pointText(APoint);
	const QString uri = ShareLocation::geoUri(APoint, FView->zoom());
	QAction *copyPoint = menu.addAction(tr("Copy coordinates %1").arg(coordinates));
	copyPoint->setObjectName(QStringLiteral("actCopyPoint"));
	connect(copyPoint, &QAction::triggered, this, [this, coordinates] { copyText(coordinates); });
	QAction *copyUri = menu.addAction(tr("Copy geo: URI"));
	copyUri->setObjectName(QStringLiteral("actCopyGeoUri"));
	connect(copyUri, &QAction::triggered, this, [this, uri] { copyText(uri); });
	if (FShare)
	{
		QAction *share = menu.addAction(tr("Share this point"));
		share->setObjectName(QStringLiteral("actSharePoint"));
		connect(share, &QAction::triggered, this, [this, APoint] { FShare->sharePoint(APoint, FView->zoom()); });
	}
	menu.addSeparator();
	QAction *centre = menu.addAction(tr("Centre here"));
	centre->setObjectName(QStringLiteral("actCentreHere"));
	connect(centre, &QAction::triggered, this, [this, APoint] { FView->setCentre(APoint); });
	emit mapMenuShown(&menu);
	menu.exec(AGlobal);
}

void MapWindow::copyText(const QString &AText)
{
	QGuiApplication::clipboard()->setText(AText);
	statusBar()->showMessage(tr("Copied %1").arg(AText), CopiedMessageMsecs);
}

void MapWindow::askGoTo()
{
	QInputDialog dialog(this);
	dialog.setObjectName(QStringLiteral("dlgGoTo"));
	dialog.setWindowTitle(tr("Go to"));
	dialog.setLabelText(tr("A latitude and a longitude, or a geo: URI:"));
	dialog.setTextValue(WindowKit::pointText(FView->centre()));
	emit goToAsked(&dialog);
	if (dialog.exec() == QDialog::Accepted)
		goTo(dialog.textValue());
}

bool MapWindow::goTo(const QString &AText)
{
	GeoInput::Place place;
	QString error;
	if (!GeoInput::parse(AText, place, &error))
	{
		statusBar()->showMessage(error);
		return false;
	}
	if (place.zoom >= 0)
		FView->setZoom(place.zoom);
	FView->setCentre(place.point);
	return true;
}

QString MapWindow::pointerText() const
{
	return FPointerLabel->text();
}

QString MapWindow::zoomText() const
{
	return tr("Zoom %1").arg(FView->zoom());
}

void MapWindow::updateZoomActions()
{
	FZoomIn->setEnabled(FView->source() && FView->zoom() < FView->zoomMax());
	FZoomOut->setEnabled(FView->source() && FView->zoom() > FView->zoomMin());
}

void MapWindow::closeEvent(QCloseEvent *AEvent)
{
	saveView();
	WindowLayout::save(this, Options::node(QStringLiteral(OPV_WINDOW_LAYOUT)));
	QMainWindow::closeEvent(AEvent);
}
