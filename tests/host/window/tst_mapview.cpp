// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGraphicsItem>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMenu>
#include <QStatusBar>
#include "sharelocation.h"
#include "windowkit.h"
#include "windowtest.h"

using MapProjection::LatLon;

namespace {

const QRgb LoadingColour = qRgb(0xe8, 0xe8, 0xe8);
const QRgb BackgroundColour = qRgb(0xdd, 0xdd, 0xdd);

}

// What a person sees of the map as it moves: a hybrid mode over its
// photographs, failed tiles that heal, the world repeating east-west and
// ending at the poles, new ground never blank, and the ways to move about
// (the map's context menu, go to).
class TestMapView : public QObject, private WindowTest
{
	Q_OBJECT
private slots:
	void initTestCase();
	void init();
	void cleanup();
	void hybridOverItsPhotographs_data();
	void hybridOverItsPhotographs();
	void failedTilesHeal_data();
	void failedTilesHeal();
	void worldRepeatsAcrossTheAntimeridian();
	void viewStopsAtThePoles();
	void pointerReadoutIsBlankOffTheMap();
	void newGroundIsNeverBlank();
	void contextMenu_data();
	void contextMenu();
	void goTo_data();
	void goTo();
	void goToDialog();
private:
	QRect tileRect(const TileKey &AKey) const;
};

void TestMapView::initTestCase()
{
	WindowTest::initTestCase();
}

// The tile server answers the hybrid modes with transparent tiles.
void TestMapView::init()
{
	QVERIFY(start({ QStringLiteral("--hybrid-overlays") }));
}

void TestMapView::cleanup()
{
	stop();
}

// Where the view draws a tile of the shown mode.
QRect TestMapView::tileRect(const TileKey &AKey) const
{
	return gridOf(AKey.mode).tileRect(FWindow->mapView()->viewState(), AKey.zoom, AKey.column, AKey.row).toRect();
}

void TestMapView::hybridOverItsPhotographs_data()
{
	QTest::addColumn<QString>("source");
	QTest::addColumn<int>("mode");
	QTest::addColumn<int>("photographs");
	QTest::newRow("Esri") << "esri" << 1 << 2;
	QTest::newRow("Google") << "google" << 1 << 2;
	QTest::newRow("Yandex, ellipsoidal") << "yandex" << 2 << 3;
	QTest::newRow("Yahoo") << "yahoo" << 1 << 2;
	QTest::newRow("Kosmosnimki") << "kosmosnimki" << 1 << 2;
	QTest::newRow("RuMap") << "rumap" << 1 << 2;
}

// A hybrid mode's tiles are transparent but for roads and labels: the
// map shows the source's photographs beneath them, each layer's own tile.
void TestMapView::hybridOverItsPhotographs()
{
	QFETCH(QString, source);
	QFETCH(int, mode);
	QFETCH(int, photographs);
	showAt(source, mode, { 55.7522, 37.62 }, 10);
	QVERIFY(waitForTiles());
	MapView *view = FWindow->mapView();
	QCOMPARE(view->baseMode(), photographs);
	const TileKey overlay = keyAt({ 55.7522, 37.62 });
	TileKey photograph = overlay;
	photograph.mode = photographs;
	const QString overlayUrl = FWindow->tileLoader()->url(overlay);
	const QString photographUrl = FWindow->tileLoader()->url(photograph);
	QVERIFY2(!photographUrl.isEmpty(), "the photograph beneath was not asked for");
	QVERIFY(overlayUrl != photographUrl);
	const QRect rect = tileRect(overlay);
	const QImage image = viewImage();
	// The overlay's middle square has its colour; around it, the photograph
	// shows.
	const QPoint middle = rect.topLeft() + TestLib::TileServer::overlayMark().center();
	const QPoint aside = rect.topLeft() + QPoint(20, 20);
	QCOMPARE(QColor(image.pixel(middle)).name(), QColor(TestLib::TileServer::colour(QUrl(overlayUrl))).name());
	QCOMPARE(QColor(image.pixel(aside)).name(), QColor(TestLib::TileServer::colour(QUrl(photographUrl))).name());
}

void TestMapView::failedTilesHeal_data()
{
	QTest::addColumn<QString>("how");
	QTest::addColumn<int>("firstRetryMsecs");
	QTest::newRow("reload, with a pause of a minute ahead") << "reload" << 60000;
	QTest::newRow("the server works again, tried again after a pause") << "wait" << 100;
}

// Tiles that failed while the server was down come back once it works
// again: by the reload action, or by themselves after a pause.
void TestMapView::failedTilesHeal()
{
	QFETCH(QString, how);
	QFETCH(int, firstRetryMsecs);
	TileLoader *loader = FWindow->tileLoader();
	TileLoader::Limits limits = loader->limits();
	limits.retries = 0;
	limits.firstRetryMsecs = firstRetryMsecs;
	loader->setLimits(limits);
	QVERIFY(FServer->setFault({ QStringLiteral("arcgisonline"), QString(), TestLib::TileServer::Status, 0, 500, 0 }));
	showAt(QStringLiteral("esri"), 0, { 40.0, -3.7 }, 9);
	QVERIFY(waitForTiles());
	QCOMPARE(loader->failedCount(), loader->wantedCount());
	QVERIFY2(FWindow->progressText().startsWith(QStringLiteral("%1 of %1 tiles failed: ").arg(loader->wantedCount())), qPrintable(FWindow->progressText()));
	QVERIFY(FServer->reset());
	if (how == QLatin1String("reload"))
	{
		QAction *reload = FWindow->findChild<QAction *>(QStringLiteral("actReload"));
		QVERIFY(reload);
		QCOMPARE(reload->shortcut(), QKeySequence(QKeySequence::Refresh));
		reload->trigger();
	}
	QVERIFY(QTest::qWaitFor([loader] { return loader->failedCount() == 0 && loader->isSettled(); }, 10000));
	QCOMPARE(FWindow->progressText(), QStringLiteral("Tiles loaded"));
	const TileKey key = keyAt({ 40.0, -3.7 });
	QCOMPARE(QColor(pixelAt(FWindow->mapView()->viewPointOf({ 40.0, -3.7 }))).name(),
	         QColor(TestLib::TileServer::colour(QUrl(loader->url(key)))).name());
}

// East of 180 degrees the world goes on: the tiles of its western end,
// pins and clicks on that copy, and a pan that crosses it.
void TestMapView::worldRepeatsAcrossTheAntimeridian()
{
	MapView *view = FWindow->mapView();
	showAt(QStringLiteral("osm"), 0, { 65.0, 179.0 }, 4);
	QVERIFY(waitForTiles());
	// Two degrees east of the centre lies 179 degrees west.
	const QPointF east = view->viewPointOf({ 65.0, -179.0 });
	QVERIFY2(east.x() > view->viewport()->width() / 2.0 && east.x() < view->viewport()->width(), qPrintable(QString::number(east.x())));
	const TileKey key = keyAt({ 65.0, -179.0 });
	QCOMPARE(key.column, 0);
	QCOMPARE(QColor(pixelAt(east)).name(), QColor(TestLib::TileServer::colour(QUrl(FWindow->tileLoader()->url(key)))).name());
	// What the pointer points at there is on the world's western end.
	const LatLon there = view->latLonAt(east);
	QVERIFY2(qAbs(there.lon - -179.0) < 0.1, qPrintable(QString::number(there.lon)));
	QVERIFY2(qAbs(view->coordinatesAt(east).longitude() - -179.0) < 0.1, qPrintable(QString::number(view->coordinatesAt(east).longitude())));
	// Panning on eastward, the map follows round.
	const int width = view->viewport()->width();
	view->panBy(QPointF(width, 0));
	QVERIFY(waitForTiles());
	// At zoom 4 the world is 4096 pixels wide.
	const double expected = 179.0 + 360.0 * width / 4096 - 360.0;
	QVERIFY2(qAbs(view->centre().lon - expected) < 1e-6, qPrintable(QStringLiteral("%1, not %2").arg(view->centre().lon).arg(expected)));
	const QImage image = viewImage();
	for (int x = 0; x < image.width(); x += 16)
		QVERIFY2(image.pixel(x, image.height() / 2) != BackgroundColour, qPrintable(QStringLiteral("nothing at x %1").arg(x)));
}

// North and south the view stops at the world's edge.
void TestMapView::viewStopsAtThePoles()
{
	MapView *view = FWindow->mapView();
	for (double lat : { 89.0, -89.0 })
	{
		showAt(QStringLiteral("osm"), 0, { lat, 10.0 }, 3);
		QVERIFY(waitForTiles());
		const MapViewState state = view->viewState();
		const double edge = lat > 0 ? state.viewToWorld(QPointF(0, 0)).y() : state.viewToWorld(QPointF(0, state.size.height())).y();
		QVERIFY2(qAbs(edge - (lat > 0 ? 0.0 : 1.0)) < 1e-9, qPrintable(QString::number(edge)));
		QCOMPARE(view->blankTiles(), 0);
		const QImage image = viewImage();
		QVERIFY(image.pixel(image.width() / 2, 1) != BackgroundColour);
		QVERIFY(image.pixel(image.width() / 2, image.height() - 2) != BackgroundColour);
	}
}

void TestMapView::pointerReadoutIsBlankOffTheMap()
{
	MapView *view = FWindow->mapView();
	// At zoom 1 the world is 512 pixels high, lower than the view.
	showAt(QStringLiteral("osm"), 0, { 0.0, 0.0 }, 1);
	QVERIFY(waitForTiles());
	const QPoint middle = view->viewport()->rect().center();
	QTest::mouseMove(view->viewport(), middle);
	QTRY_VERIFY(!FWindow->pointerText().isEmpty());
	QVERIFY(!view->isOnMap(QPointF(middle.x(), 3)));
	QTest::mouseMove(view->viewport(), QPoint(middle.x(), 3));
	QTRY_VERIFY2(FWindow->pointerText().isEmpty(), qPrintable(FWindow->pointerText()));
}

// Once the view has settled, a pan step shows something everywhere at
// once, before any new tile arrives: the ring of tiles around the view and
// the lower zooms' tiles stand in.
void TestMapView::newGroundIsNeverBlank()
{
	MapView *view = FWindow->mapView();
	showAt(QStringLiteral("esri"), 0, { 40.0, -3.7 }, 9);
	QVERIFY(waitForTiles());
	QVERIFY(FServer->setFault({ QString(), QStringLiteral("."), TestLib::TileServer::Hang, 0, 0, 0 }));
	const QSize size = view->viewport()->size();
	for (const QPointF &step : { QPointF(size.width() / 4.0, 0), QPointF(0, -size.height() / 3.0), QPointF(-size.width() / 2.0, size.height() / 4.0) })
	{
		view->panBy(step);
		QCOMPARE(view->blankTiles(), 0);
		const QImage image = viewImage();
		for (int y = 0; y < image.height(); y += 8)
			for (int x = 0; x < image.width(); x += 8)
				QVERIFY2(image.pixel(x, y) != LoadingColour && image.pixel(x, y) != BackgroundColour,
				         qPrintable(QStringLiteral("blank at %1, %2 after a step of %3, %4").arg(x).arg(y).arg(step.x()).arg(step.y())));
	}
}

void TestMapView::contextMenu_data()
{
	QTest::addColumn<QString>("action");
	QTest::newRow("copy the coordinates") << "actCopyPoint";
	QTest::newRow("copy the geo: URI") << "actCopyGeoUri";
	QTest::newRow("centre here") << "actCentreHere";
	QTest::newRow("share this point") << "actSharePoint";
}

// The map's context menu acts on the point under the pointer.
void TestMapView::contextMenu()
{
	QFETCH(QString, action);
	MapView *view = FWindow->mapView();
	showAt(QStringLiteral("osm"), 0, { 55.7522, 37.62 }, 12);
	QVERIFY(waitForTiles());
	const QPoint at = view->viewport()->rect().center() + QPoint(150, -90);
	const LatLon point = view->latLonAt(at);
	QGuiApplication::clipboard()->clear();
	QStringList offered;
	connect(FWindow, &MapWindow::mapMenuShown, this, [&](QMenu *AMenu) {
		for (QAction *item : AMenu->actions())
			if (!item->objectName().isEmpty())
				offered.append(item->objectName());
		if (QAction *chosen = AMenu->findChild<QAction *>(action))
			QMetaObject::invokeMethod(chosen, &QAction::trigger, Qt::QueuedConnection);
		QMetaObject::invokeMethod(AMenu, &QMenu::close, Qt::QueuedConnection);
	});
	QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
	QCoreApplication::sendEvent(view->viewport(), &event);
	QCOMPARE(offered, (QStringList{ "actCopyPoint", "actCopyGeoUri", "actSharePoint", "actCentreHere" }));
	const QString clipboard = QGuiApplication::clipboard()->text();
	if (action == QLatin1String("actCopyPoint"))
	{
		QCOMPARE(clipboard, WindowKit::pointText(point));
	}
	else if (action == QLatin1String("actCopyGeoUri"))
	{
		QCOMPARE(clipboard, ShareLocation::geoUri(point, 12));
	}
	else if (action == QLatin1String("actCentreHere"))
	{
		QVERIFY(qAbs(view->centre().lat - point.lat) < 1e-9);
		QVERIFY(qAbs(view->centre().lon - point.lon) < 1e-9);
	}
	else
	{
		ShareLocation *share = FWindow->findChild<ShareLocation *>();
		QVERIFY(share);
		QVERIFY(share->hasPoint());
		QVERIFY(qAbs(share->point().lat - point.lat) < 1e-9);
		QVERIFY(qAbs(share->point().lon - point.lon) < 1e-9);
		QCOMPARE(share->marker()->pos(), view->viewPointOf(point));
	}
	if (action.startsWith(QLatin1String("actCopy")))
		QCOMPARE(FWindow->statusBar()->currentMessage(), QStringLiteral("Copied %1").arg(clipboard));
}

void TestMapView::goTo_data()
{
	QTest::addColumn<QString>("text");
	QTest::addColumn<bool>("read");
	QTest::addColumn<double>("lat");
	QTest::addColumn<double>("lon");
	QTest::addColumn<int>("zoom");
	QTest::newRow("geo: URI with a zoom") << "geo:-33.9249,18.4241?z=12" << true << -33.9249 << 18.4241 << 12;
	QTest::newRow("two numbers") << " 40.4168, -3.7038 " << true << 40.4168 << -3.7038 << 7;
	QTest::newRow("the window's own way") << "35.68950°N 139.69170°E" << true << 35.6895 << 139.6917 << 7;
	QTest::newRow("a place name") << "Moscow" << false << 0.0 << 0.0 << 7;
	QTest::newRow("latitude past the pole") << "91, 10" << false << 0.0 << 0.0 << 7;
}

// Go to: a place typed as coordinates or a geo: URI; what reads as none
// leaves the map where it is and says why.
void TestMapView::goTo()
{
	QFETCH(QString, text);
	QFETCH(bool, read);
	QFETCH(double, lat);
	QFETCH(double, lon);
	QFETCH(int, zoom);
	MapView *view = FWindow->mapView();
	showAt(QStringLiteral("osm"), 0, { 10.0, 10.0 }, 7);
	QCOMPARE(FWindow->goTo(text), read);
	if (!read)
	{
		lat = 10.0;
		lon = 10.0;
		QVERIFY2(FWindow->statusBar()->currentMessage().contains(QLatin1String("latitude")), qPrintable(FWindow->statusBar()->currentMessage()));
	}
	QVERIFY2(qAbs(view->centre().lat - lat) < 1e-9 && qAbs(view->centre().lon - lon) < 1e-9,
	         qPrintable(QStringLiteral("%1, %2").arg(view->centre().lat).arg(view->centre().lon)));
	QCOMPARE(view->zoom(), zoom);
}

// The Go to action asks for the place in a dialog, from Ctrl+G.
void TestMapView::goToDialog()
{
	QAction *goTo = FWindow->findChild<QAction *>(QStringLiteral("actGoTo"));
	QVERIFY(goTo);
	QCOMPARE(goTo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
	QString offered;
	connect(FWindow, &MapWindow::goToAsked, this, [&](QInputDialog *ADialog) {
		offered = ADialog->textValue();
		ADialog->setTextValue(QStringLiteral("geo:48.8566,2.3522"));
		QMetaObject::invokeMethod(ADialog, &QDialog::accept, Qt::QueuedConnection);
	});
	const QString centre = WindowKit::pointText(FWindow->mapView()->centre());
	goTo->trigger();
	// The dialog starts from where the map is.
	QCOMPARE(offered, centre);
	QVERIFY(qAbs(FWindow->mapView()->centre().lat - 48.8566) < 1e-9);
	QVERIFY(qAbs(FWindow->mapView()->centre().lon - 2.3522) < 1e-9);
}

QTEST_MAIN(TestMapView)
#include "tst_mapview.moc"
