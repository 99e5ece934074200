// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractNetworkCache>
#include <QAbstractItemView>
#include <QBuffer>
#include <QComboBox>
#include <QDesktopServices>
#include <QDirIterator>
#include <QNetworkReply>
#include <QGraphicsItem>
#include <QJsonArray>
#include <QNetworkDiskCache>
#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QStatusBar>
#include <filenodes.h>
#include <httprequester.h>
#include <replaynetworkaccessmanager.h>
#include <urlcatcher.h>
#include "helpmenu.h"
#include "services/mapservice.h"
#include "windowtest.h"

using MapProjection::LatLon;

// Takes the answer of one request of the host's HTTP requester.
class SearchReceiver : public QObject
{
	Q_OBJECT
public:
	QByteArray body;
	bool answered = false;
public slots:
	void onResult(const QByteArray &AResult)
	{
		body = AResult;
		answered = true;
	}
};

// The map window with the real map sources, fetching its tiles from the
// test tile server through the host's network access manager, read pixel
// by pixel.
class TestMapWindow : public QObject, private WindowTest
{
	Q_OBJECT
private slots:
	void initTestCase();
	void init();
	void cleanup();
	void pixelHasTheColourOfItsTile_data();
	void pixelHasTheColourOfItsTile();
	void wheelKeepsThePointUnderThePointer();
	void requestsCarryTheUserAgent();
	void atMostSixRequestsPerHost();
	void scrollAbandonsRequestsThatLeftTheView();
	void failedTileIsRetriedThenMarked();
	void tileThatIsNotAnImageIsMarked();
	void faultsAreTold_data();
	void faultsAreTold();
	void cacheFolderThatCannotBeUsed_data();
	void cacheFolderThatCannotBeUsed();
	void diskCacheHonoursCacheHeaders();
	void poisonedEntryIsFetchedAgainAtTheNextStart_data();
	void poisonedEntryIsFetchedAgainAtTheNextStart();
	void onlyTilesReachTheDiskCache();
	void memoryCacheHoldsItsBound();
	void lowerZoomStandsInWhileLoading();
	void viewIsRestoredAtTheNextStart();
	void fitsASmallScreen_data();
	void fitsASmallScreen();
	void layoutIsRestoredAtTheNextStart();
	void oddStoredLayoutIsIgnored_data();
	void oddStoredLayoutIsIgnored();
	void panelKeepsItsWidthWhenItsTextGrows();
	void zoomActionsAtTheEndsOfTheRange();
	void tabsAndChoosersReadWhole();
	void fullDiskKeepsTheOptionsFile();
	void scriptEventsStayQuietWhileOpen();
	void iconAndHelpMenu();
};

void TestMapWindow::initTestCase()
{
	WindowTest::initTestCase();
}

void TestMapWindow::init()
{
	QVERIFY(start());
}

void TestMapWindow::cleanup()
{
	stop();
}

void TestMapWindow::pixelHasTheColourOfItsTile_data()
{
	QTest::addColumn<QString>("source");
	QTest::addColumn<int>("mode");
	QTest::addColumn<double>("lat");
	QTest::addColumn<double>("lon");
	QTest::addColumn<QString>("urlPart");
	// Moscow lies in row 320 of the spherical grid at zoom 10, in row 321 of
	// the ellipsoidal one, and in row 318 of the Pro-gorod grid, shifted by
	// 5735680 units (2.7 rows at zoom 10) and numbered from the south.
	QTest::newRow("spherical: OSM") << "osm" << 0 << 55.7522 << 37.62 << ".tile.openstreetmap.org/10/619/320.png";
	QTest::newRow("spherical: Google satellite") << "google" << 2 << 55.7522 << 37.62 << "&x=619&y=320&z=10";
	QTest::newRow("ellipsoidal: Yandex satellite") << "yandex" << 3 << 55.7522 << 37.62 << "&x=619&y=321&z=10";
	QTest::newRow("ellipsoidal: Mail.ru satellite") << "mailru" << 1 << 55.7522 << 37.62 << "&x=107&y=190&z=10";
	QTest::newRow("shifted ellipsoidal grid: Pro-gorod") << "progorod" << 0 << 55.7522 << 37.62 << "/lv10/00/000/000/619/000/000/705.png";
	QTest::newRow("spherical, southern hemisphere: OSM") << "osm" << 0 << -33.9249 << 18.4241 << "/10/564/614.png";
	QTest::newRow("ellipsoidal, southern hemisphere: Yandex") << "yandex" << 3 << -33.9249 << 18.4241 << "&x=564&y=614&z=10";
}

// At a latitude and longitude the map shows the colour of the tile whose
// URL the source itself gave for the tile that holds the point.
void TestMapWindow::pixelHasTheColourOfItsTile()
{
	QFETCH(QString, source);
	QFETCH(int, mode);
	QFETCH(double, lat);
	QFETCH(double, lon);
	QFETCH(QString, urlPart);
	showAt(source, mode, { 0, 0 }, 10);
	// The point off the centre, so that the centre's tile is not the answer
	// by chance.
	MapView *view = FWindow->mapView();
	view->setCentre({ lat, lon });
	view->panBy(QPointF(-70, 45));
	QVERIFY(waitForTiles());
	const LatLon point{ lat, lon };
	const QString url = FWindow->tileLoader()->url(keyAt(point));
	QVERIFY2(url.contains(urlPart), qPrintable(url));
	QCOMPARE(pixelAt(view->viewPointOf(point)), TestLib::TileServer::colour(QUrl(url)));
}

void TestMapWindow::wheelKeepsThePointUnderThePointer()
{
	showAt(QStringLiteral("osm"), 0, { 48.85, 2.35 }, 12);
	MapView *view = FWindow->mapView();
	const QPoint pointer(137, 411);
	const LatLon before = view->latLonAt(pointer);
	for (int delta : { 120, 120, -120 })
	{
		QWheelEvent wheel(pointer, view->viewport()->mapToGlobal(pointer), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
		                  Qt::NoScrollPhase, false);
		QApplication::sendEvent(view->viewport(), &wheel);
	}
	QCOMPARE(view->zoom(), 13);
	const LatLon after = view->latLonAt(pointer);
	QVERIFY(qAbs(after.lat - before.lat) < 1e-9);
	QVERIFY(qAbs(after.lon - before.lon) < 1e-9);
}

void TestMapWindow::requestsCarryTheUserAgent()
{
	showAt(QStringLiteral("esri"), 0, { 40.0, -3.7 }, 8);
	QVERIFY(waitForTiles());
	const TileKey key = keyAt({ 40.0, -3.7 });
	const QJsonObject headers = FServer->tileStats(QUrl(FWindow->tileLoader()->url(key))).value(QLatin1String("headers")).toObject();
	QVERIFY2(headers.value(QLatin1String("User-Agent")).toString().startsWith(QLatin1String("SeltraPlugins/")),
	         qPrintable(QJsonDocument(headers).toJson()));
}

void TestMapWindow::atMostSixRequestsPerHost()
{
	QVERIFY(FServer->setFault({ QStringLiteral("arcgisonline"), QString(), TestLib::TileServer::Delay, 300, 0, 0 }));
	FWindow->resize(1800, 1100);
	showAt(QStringLiteral("esri"), 0, { 40.0, -3.7 }, 9);
	QTRY_COMPARE(FWindow->tileLoader()->inFlightCount(), 6);
	QVERIFY(FWindow->tileLoader()->wantedCount() > 12);
	QVERIFY(waitForTiles(20000));
	const QJsonObject peaks = FServer->stats().value(QLatin1String("peakInFlight")).toObject();
	QCOMPARE(peaks.value(QLatin1String("server.arcgisonline.com")).toInt(), 6);
	// Each tile was fetched once.
	const QJsonObject tiles = FServer->stats().value(QLatin1String("tiles")).toObject();
	QCOMPARE(tiles.size(), FWindow->tileLoader()->wantedTiles().size());
	for (const QJsonValue &tile : tiles)
		QCOMPARE(tile.toObject().value(QLatin1String("received")).toInt(), 1);
}

void TestMapWindow::scrollAbandonsRequestsThatLeftTheView()
{
	QVERIFY(FServer->setFault({ QString(), QStringLiteral("."), TestLib::TileServer::Delay, 2000, 0, 0 }));
	showAt(QStringLiteral("esri"), 0, { 40.0, -3.7 }, 9);
	TileLoader *loader = FWindow->tileLoader();
	QVERIFY(QTest::qWaitFor([&] { return FServer->stats().value(QLatin1String("order")).toArray().size() >= 6; }, 5000));
	const QJsonArray first = FServer->stats().value(QLatin1String("order")).toArray();
	FWindow->mapView()->setCentre({ -40.0, 150.0 });
	QTRY_COMPARE(loader->abandonedCount(), first.size());
	QVERIFY(QTest::qWaitFor([&] { return FServer->stats().value(QLatin1String("abandoned")).toArray().size() >= first.size(); }, 5000));
	const QJsonObject tiles = FServer->stats().value(QLatin1String("tiles")).toObject();
	for (const QJsonValue &url : first)
		QCOMPARE(tiles.value(url.toString()).toObject().value(QLatin1String("answered")).toInt(), 0);
}

void TestMapWindow::failedTileIsRetriedThenMarked()
{
	TileLoader::Limits limits = FWindow->tileLoader()->limits();
	limits.firstRetryMsecs = 50;
	limits.retries = 2;
	FWindow->tileLoader()->setLimits(limits);
	QVERIFY(FServer->setFault({ QStringLiteral("/9/"), QString(), TestLib::TileServer::Status, 0, 503, 0 }));
	showAt(QStringLiteral("esri"), 0, { 40.0, -3.7 }, 9);
	QVERIFY(waitForTiles());
	const TileKey key = keyAt({ 40.0, -3.7 });
	QVERIFY(FWindow->tileLoader()->hasFailed(key));
	QCOMPARE(FWindow->tileLoader()->failure(key), QStringLiteral("The server answered 503"));
	// The first attempt and two more (and, by now, maybe the next).
	QVERIFY(FServer->tileStats(QUrl(FWindow->tileLoader()->url(key))).value(QLatin1String("received")).toInt() >= 3);
	// The tile of zoom 6 in memory stands in, marked with a tint.
	TileKey parent = key.parent().parent().parent();
	const QColor stand = QColor::fromRgb(TestLib::TileServer::colour(QUrl(FWindow->tileLoader()->url(parent))));
	const QPointF corner = FWindow->mapView()->viewPointOf({ 40.0, -3.7 });
	const QColor shown = QColor::fromRgb(pixelAt(corner));
	// The tint is a dark red at a quarter.
	const auto tinted = [](int AStand, int ATint) { return (AStand * (255 - 0x40) + ATint * 0x40) / 255; };
	QVERIFY2(qAbs(shown.red() - tinted(stand.red(), 0xb0)) <= 2 && qAbs(shown.green() - tinted(stand.green(), 0x30)) <= 2
	         && qAbs(shown.blue() - tinted(stand.blue(), 0x30)) <= 2,
	         qPrintable(QStringLiteral("%1 shown, %2 stands in").arg(shown.name(), stand.name())));
	QVERIFY2(FWindow->progressText().endsWith(QLatin1String(" tiles failed: The server answered 503")), qPrintable(FWindow->progressText()));
}

void TestMapWindow::tileThatIsNotAnImageIsMarked()
{
	TileLoader::Limits limits = FWindow->tileLoader()->limits();
	limits.retries = 0;
	FWindow->tileLoader()->setLimits(limits);
	QVERIFY(FServer->setFault({ QStringLiteral("tile/8/"), QString(), TestLib::TileServer::NotImage, 0, 0, 0 }));
	showAt(QStringLiteral("esri"), 0, { 40.0, -3.7 }, 8);
	QVERIFY(waitForTiles());
	const TileKey key = keyAt({ 40.0, -3.7 });
	QCOMPARE(FWindow->tileLoader()->failure(key), QStringLiteral("The tile is not an image"));
}

void TestMapWindow::faultsAreTold_data()
{
	QTest::addColumn<int>("proxyMode");
	QTest::addColumn<int>("faultKind");
	QTest::addColumn<QString>("reason");
	const int none = -1;
	QTest::newRow("server that never answers") << none << int(TestLib::TileServer::Hang) << "The server did not answer in time";
	QTest::newRow("error status") << none << int(TestLib::TileServer::Status) << "The server answered 503";
	QTest::newRow("connection closed without an answer") << none << int(TestLib::TileServer::Close) << "Connection closed";
	QTest::newRow("proxy that refuses") << int(TestLib::TileServer::Refuse) << none << "The proxy refused the request";
	QTest::newRow("proxy that closes at once") << int(TestLib::TileServer::CloseAtOnce) << none << "Connection closed";
}

// A fault of the server or the proxy fails the tiles with a reason the
// window tells, and the window goes on.
void TestMapWindow::faultsAreTold()
{
	QFETCH(int, proxyMode);
	QFETCH(int, faultKind);
	QFETCH(QString, reason);
	TileLoader::Limits limits = FWindow->tileLoader()->limits();
	limits.retries = 0;
	limits.transferTimeoutMsecs = 300;
	FWindow->tileLoader()->setLimits(limits);
	if (proxyMode >= 0)
		QVERIFY(FServer->setProxyMode(TestLib::TileServer::ProxyMode(proxyMode)));
	if (faultKind >= 0)
		QVERIFY(FServer->setFault({ QStringLiteral("arcgisonline"), QString(), TestLib::TileServer::FaultKind(faultKind), 0, 503, 0 }));
	showAt(QStringLiteral("esri"), 0, { 40.0, -3.7 }, 8);
	QVERIFY(waitForTiles());
	TileLoader *loader = FWindow->tileLoader();
	QCOMPARE(loader->failedCount(), loader->wantedCount());
	QVERIFY2(loader->failureOfWanted().contains(reason, Qt::CaseInsensitive), qPrintable(loader->failureOfWanted()));
	QCOMPARE(FWindow->progressText(), QStringLiteral("%1 of %1 tiles failed: %2").arg(loader->wantedCount()).arg(loader->failureOfWanted()));
	// Back to a working server, the next view loads.
	QVERIFY(FServer->reset());
	showAt(QStringLiteral("esri"), 0, { -40.0, 150.0 }, 8);
	QVERIFY(waitForTiles());
	QCOMPARE(loader->failedCount(), 0);
}

void TestMapWindow::cacheFolderThatCannotBeUsed_data()
{
	QTest::addColumn<QString>("blocker");
	QTest::addColumn<QString>("notice");
	QTest::newRow("a file where the cache folder should be") << "file" << "cannot be written";
	QTest::newRow("the tile folder a link to another folder") << "link" << "is a link";
}

// The window says it keeps no tiles on disk, and shows the map all the
// same; the folder a link leads to keeps its files.
void TestMapWindow::cacheFolderThatCannotBeUsed()
{
	QFETCH(QString, blocker);
	QFETCH(QString, notice);
	const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
	const QString tiles = QDir(cache).filePath(QStringLiteral("tiles"));
	const QString other = FDir.filePath(QStringLiteral("other"));
	QStringList otherBefore;
	if (blocker == QLatin1String("file"))
	{
		stop();
		QDir(cache).removeRecursively();
		QDir().mkpath(QFileInfo(cache).absolutePath());
		QFile file(cache);
		QVERIFY(file.open(QIODevice::WriteOnly));
		file.close();
		const bool started = start();
		QFile::remove(cache);
		QVERIFY(started);
	}
	else
	{
		// Another folder with entry files of its own.
		QVERIFY(QDir().mkpath(other + QStringLiteral("/data8/3")));
		for (const QString &name : { QStringLiteral("old.d"), QStringLiteral("data8/3/a1b2c3d4.d") })
		{
			QFile file(QDir(other).filePath(name));
			QVERIFY(file.open(QIODevice::WriteOnly));
			file.write(QByteArray(5000, 'x'));
		}
		otherBefore = TestLib::folderEntries(other);
		delete FWindow;
		FWindow = nullptr;
		QVERIFY(QDir(tiles).removeRecursively());
		QVERIFY(QFile::link(other, tiles));
		FWindow = new MapWindow(*FHost);
		FWindow->resize(1200, 800);
		FWindow->show();
		const bool shown = QTest::qWaitForWindowExposed(FWindow) && waitForTiles();
		QFile::remove(tiles);
		QVERIFY(shown);
	}
	QVERIFY2(FWindow->notice().contains(notice), qPrintable(FWindow->notice()));
	QVERIFY(!FWindow->tileNetwork()->cache());
	if (blocker == QLatin1String("link"))
	{
		QCOMPARE(TestLib::folderEntries(other), otherBefore);
		QCOMPARE(QFileInfo(QDir(other).filePath(QStringLiteral("old.d"))).size(), qint64(5000));
	}
}

// A tile the server allowed to be kept comes from the disk cache when the
// memory no longer holds it.
void TestMapWindow::diskCacheHonoursCacheHeaders()
{
	showAt(QStringLiteral("rosreestr"), 0, { 55.75, 37.62 }, 9);
	QVERIFY(waitForTiles());
	const QString url = FWindow->tileLoader()->url(keyAt({ 55.75, 37.62 }));
	TileLoader fresh(FWindow->tileNetwork());
	const QVector<TileKey> keys{ keyAt({ 55.75, 37.62 }) };
	fresh.setWanted(keys, [&url](const TileKey &) { return url; });
	QVERIFY(QTest::qWaitFor([&] { return fresh.loadedCount() == 1; }, 5000));
	QVERIFY(!fresh.image(keys.first()).isNull());
	QCOMPARE(FServer->tileStats(QUrl(url)).value(QLatin1String("received")).toInt(), 1);
}

void TestMapWindow::poisonedEntryIsFetchedAgainAtTheNextStart_data()
{
	QTest::addColumn<QString>("poison");
	QTest::newRow("not an image, to be kept a year") << "not-image";
	QTest::newRow("entry cut short") << "short";
	QTest::newRow("FIFO in place of the entry") << "fifo";
}

// What the disk cache holds for a tile cannot stand for it at the next
// start when it is no picture or no whole entry: the tile is asked for
// again and drawn, and a FIFO in the cache does not stop the painting.
void TestMapWindow::poisonedEntryIsFetchedAgainAtTheNextStart()
{
	QFETCH(QString, poison);
	const LatLon point{ 40.0, -3.7 };
	TileLoader::Limits limits = FWindow->tileLoader()->limits();
	limits.retries = 0;
	FWindow->tileLoader()->setLimits(limits);
	if (poison == QLatin1String("not-image"))
	{
		QVERIFY(FServer->setMaxAge(365 * 24 * 3600));
		QVERIFY(FServer->setFault({ QStringLiteral("tile/8/"), QString(), TestLib::TileServer::NotImage, 0, 0, 0 }));
	}
	showAt(QStringLiteral("esri"), 0, point, 8);
	QVERIFY(waitForTiles());
	const QUrl url(FWindow->tileLoader()->url(keyAt(point)));
	QString watched;
	if (poison == QLatin1String("not-image"))
		QCOMPARE(FWindow->tileLoader()->failure(keyAt(point)), QStringLiteral("The tile is not an image"));
	else
	{
		auto *cache = qobject_cast<QNetworkDiskCache *>(FWindow->tileNetwork()->cache());
		QVERIFY(cache);
		QString entry;
		QDirIterator it(QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("tiles")),
		                QDir::Files, QDirIterator::Subdirectories);
		while (entry.isEmpty() && it.hasNext())
		{
			const QString path = it.next();
			if (cache->fileMetaData(path).url() == url)
				entry = path;
		}
		QVERIFY(!entry.isEmpty());
		if (poison == QLatin1String("short"))
			QVERIFY(QFile(entry).resize(QFileInfo(entry).size() - 100));
		else
		{
			QString error;
			QVERIFY(QFile::remove(entry));
			watched = TestLib::makeNode(QStringLiteral("fifo"), entry, QString(), &error);
			QVERIFY2(!watched.isEmpty(), qPrintable(error));
		}
	}

	delete FWindow;
	FWindow = nullptr;
	QVERIFY(FServer->reset());
	// Sets free a read stuck on the FIFO, so that the test fails instead
	// of hanging.
	QScopedPointer<TestLib::FifoReaderWatch> watch(watched.isEmpty() ? nullptr : new TestLib::FifoReaderWatch(watched));
	FWindow = new MapWindow(*FHost);
	FWindow->resize(1200, 800);
	FWindow->show();
	QVERIFY(QTest::qWaitForWindowExposed(FWindow));
	QVERIFY(waitForTiles());
	QVERIFY2(!watch || !watch->readerSeen(), "the window opened a FIFO in its cache");
	QCOMPARE(FWindow->mapView()->source()->getSourceName(), QStringLiteral("esri"));
	QCOMPARE(pixelAt(FWindow->mapView()->viewPointOf(point)), TestLib::TileServer::colour(url));
	QCOMPARE(FServer->tileStats(url).value(QLatin1String("received")).toInt(), 1);
}

// What the plug-ins and panels ask of other services (searches, places,
// street views, tune information, covers) goes through the host's network
// and its HTTP requester, never into the tile cache, also while the window
// is open and the answer says it may be kept.
void TestMapWindow::onlyTilesReachTheDiskCache()
{
	QAbstractNetworkCache *cache = FWindow->tileNetwork()->cache();
	QVERIFY(cache);
	const QDir folder(QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("tiles")));
	const auto entries = [&folder]() {
		QStringList files;
		QDirIterator it(folder.path(), QDir::Files, QDirIterator::Subdirectories);
		while (it.hasNext())
			files.append(it.next());
		return files;
	};
	const QStringList before = entries();
	QVERIFY(!before.isEmpty());

	const QUrl asked(QStringLiteral("http://nominatim.openstreetmap.org/search?q=Tverskaya&format=xml"));
	SearchReceiver receiver;
	QVERIFY(FHost->httpRequester()->request(asked, QStringLiteral("search"), &receiver, SLOT(onResult(QByteArray))));
	const QUrl cover(QStringLiteral("http://lastfm.freetls.fastly.net/i/u/174s/cover.png"));
	QNetworkReply *reply = FHost->network()->get(QNetworkRequest(cover));
	QTRY_VERIFY_WITH_TIMEOUT(receiver.answered && reply->isFinished(), 10000);
	QVERIFY(!receiver.body.isEmpty());
	QCOMPARE(reply->error(), QNetworkReply::NoError);
	reply->deleteLater();

	QVERIFY(!cache->metaData(asked).isValid());
	QVERIFY(!cache->metaData(cover).isValid());
	QCOMPARE(entries(), before);
}

void TestMapWindow::memoryCacheHoldsItsBound()
{
	TileLoader::Limits limits = FWindow->tileLoader()->limits();
	const qint64 tileBytes = 256 * 256 * 4;
	limits.memoryBytes = 10 * tileBytes;
	FWindow->tileLoader()->setLimits(limits);
	showAt(QStringLiteral("esri"), 0, { 40.0, -3.7 }, 9);
	for (int step = 0; step < 4; ++step)
	{
		FWindow->mapView()->panBy(QPointF(800, 0));
		QVERIFY(waitForTiles());
		// The tiles the view wants (shown, standing in, around it) count
		// against the bound, and are kept even beyond it; the others fill
		// what they leave.
		const qint64 inView = FWindow->tileLoader()->wantedTiles().size() * tileBytes;
		const qint64 used = FWindow->tileLoader()->memoryUsed();
		QVERIFY2(used <= qMax(limits.memoryBytes, inView), qPrintable(QStringLiteral("%1 of %2, %3 in view").arg(used).arg(limits.memoryBytes).arg(inView)));
		QVERIFY2(used >= qMin(limits.memoryBytes, inView + 2 * tileBytes), qPrintable(QStringLiteral("%1 of %2, %3 in view").arg(used).arg(limits.memoryBytes).arg(inView)));
	}
}

// Zooming in shows the tiles of the zoom before, scaled, until the new
// ones arrive.
void TestMapWindow::lowerZoomStandsInWhileLoading()
{
	showAt(QStringLiteral("esri"), 0, { 40.0, -3.7 }, 8);
	QVERIFY(waitForTiles());
	const QString parentUrl = FWindow->tileLoader()->url(keyAt({ 40.0, -3.7 }));
	QVERIFY(FServer->setFault({ QStringLiteral("tile/9/"), QString(), TestLib::TileServer::Hang, 0, 0, 0 }));
	MapView *view = FWindow->mapView();
	view->zoomAt(view->viewPointOf({ 40.0, -3.7 }), 9);
	QCOMPARE(pixelAt(view->viewPointOf({ 40.0, -3.7 })), TestLib::TileServer::colour(QUrl(parentUrl)));
	QVERIFY(FWindow->progressText().startsWith(QLatin1String("Loading tiles: 0 of ")));
}

void TestMapWindow::viewIsRestoredAtTheNextStart()
{
	showAt(QStringLiteral("yandex"), 2, { -22.9, -43.2 }, 7);
	delete FWindow;
	FWindow = new MapWindow(*FHost);
	FWindow->resize(800, 600);
	MapView *view = FWindow->mapView();
	QCOMPARE(view->source()->getSourceName(), QStringLiteral("yandex"));
	QCOMPARE(view->mode(), 2);
	QCOMPARE(view->zoom(), 7);
	QVERIFY(qAbs(view->centre().lat - -22.9) < 1e-9);
	QVERIFY(qAbs(view->centre().lon - -43.2) < 1e-9);
}

void TestMapWindow::fitsASmallScreen_data()
{
	QTest::addColumn<QSize>("size");
	QTest::newRow("1024x768 less a frame and a panel") << QSize(1000, 700);
	QTest::newRow("1280x800 less a frame and a panel") << QSize(1260, 730);
}

// The window can be as small as a laptop's screen, and at that size the
// status bar is whole inside it and the map keeps most of the width.
void TestMapWindow::fitsASmallScreen()
{
	QFETCH(QSize, size);
	const QSize least = FWindow->minimumSizeHint();
	QVERIFY2(least.width() <= size.width() && least.height() <= size.height(),
	         qPrintable(QStringLiteral("least size %1x%2").arg(least.width()).arg(least.height())));
	FWindow->resize(size);
	QTRY_COMPARE(FWindow->size(), size);
	QStatusBar *status = FWindow->statusBar();
	QVERIFY(status->isVisible());
	QVERIFY(FWindow->rect().contains(QRect(status->mapTo(FWindow, QPoint(0, 0)), status->size())));
	QVERIFY2(FWindow->mapView()->width() >= size.width() * 2 / 5, qPrintable(QString::number(FWindow->mapView()->width())));
}

// Size, closed panels, tabs and a panel moved to the other side come back
// from the options file at the next start.
void TestMapWindow::layoutIsRestoredAtTheNextStart()
{
	const QSize size = FWindow->screen()->availableGeometry().size() - QSize(100, 100);
	FWindow->resize(size);
	QDockWidget *search = FWindow->findChild<QDockWidget *>(QStringLiteral("dckSearch"));
	QDockWidget *imagery = FWindow->findChild<QDockWidget *>(QStringLiteral("dckImagery"));
	QDockWidget *location = FWindow->findChild<QDockWidget *>(QStringLiteral("dckLocation"));
	QVERIFY(search && imagery && location);
	FWindow->addDockWidget(Qt::RightDockWidgetArea, search, Qt::Vertical);
	imagery->close();
	location->raise();
	QTRY_VERIFY(location->isVisible());
	QTRY_COMPARE(FWindow->size(), size);
	QVERIFY(FWindow->close());
	delete FWindow;
	FWindow = nullptr;
	const QString optionsFile = FDir.filePath(QStringLiteral("options.xml"));
	Options::closeFile();
	QCOMPARE(Options::openFile(optionsFile), Options::Loaded);

	FWindow = new MapWindow(*FHost);
	FWindow->show();
	QVERIFY(QTest::qWaitForWindowExposed(FWindow));
	QCOMPARE(FWindow->size(), size);
	search = FWindow->findChild<QDockWidget *>(QStringLiteral("dckSearch"));
	imagery = FWindow->findChild<QDockWidget *>(QStringLiteral("dckImagery"));
	location = FWindow->findChild<QDockWidget *>(QStringLiteral("dckLocation"));
	QDockWidget *nowPlaying = FWindow->findChild<QDockWidget *>(QStringLiteral("dckNowPlaying"));
	QCOMPARE(FWindow->dockWidgetArea(search), Qt::RightDockWidgetArea);
	QVERIFY(imagery->isHidden());
	QVERIFY(!imagery->toggleViewAction()->isChecked());
	QVERIFY(FWindow->tabifiedDockWidgets(location).contains(nowPlaying));
	QVERIFY(!FWindow->tabifiedDockWidgets(location).contains(search));
	// The tab in front is the one left in front.
	const auto frontTabs = [this] {
		QStringList fronts;
		for (const QTabBar *bar : FWindow->findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly))
			if (bar->count() > 0)
				fronts.append(bar->tabText(bar->currentIndex()));
		return fronts;
	};
	QTRY_COMPARE(frontTabs(), QStringList{ location->windowTitle() });
}

void TestMapWindow::oddStoredLayoutIsIgnored_data()
{
	QTest::addColumn<QString>("key");
	QTest::addColumn<QVariant>("value");
	QTest::newRow("geometry of random bytes") << "geometry" << QVariant(QByteArray("\x01\xd9\xd0\xcb\x00\x03\x00\x00garbage", 16));
	QTest::newRow("geometry of 64 KiB") << "geometry" << QVariant(QByteArray(65536, '\xff'));
	QTest::newRow("geometry as text") << "geometry" << QVariant(QStringLiteral("800x600"));
	QTest::newRow("unknown area") << "docks.dckSearch.area" << QVariant(QStringLiteral("middle"));
	QTest::newRow("negative place") << "docks.dckSearch.place" << QVariant(-1);
	QTest::newRow("huge place") << "docks.dckSearch.place" << QVariant(2147483647);
	QTest::newRow("place as text") << "docks.dckSearch.place" << QVariant(QStringLiteral("first"));
	QTest::newRow("huge extent") << "docks.dckSearch.extent" << QVariant(2147483647);
	QTest::newRow("floating far off every screen") << "docks.dckSearch.rect" << QVariant(QRect(-2000000, 5000000, 300, 300));
}

// A stored layout with an odd value opens the window all the same, within
// the screen, with the panel of the odd value where the window puts it.
void TestMapWindow::oddStoredLayoutIsIgnored()
{
	QFETCH(QString, key);
	QFETCH(QVariant, value);
	QVERIFY(FWindow->close());
	delete FWindow;
	FWindow = nullptr;
	OptionsNode layout = Options::node(QStringLiteral("window.layout"));
	if (key.endsWith(QLatin1String(".rect")))
		layout.setValue(true, QStringLiteral("docks.dckSearch.floating"));
	layout.setValue(value, key);
	FWindow = new MapWindow(*FHost);
	FWindow->show();
	QVERIFY(QTest::qWaitForWindowExposed(FWindow));
	const QRect available = FWindow->screen()->availableGeometry();
	QVERIFY(available.contains(FWindow->geometry()));
	QDockWidget *search = FWindow->findChild<QDockWidget *>(QStringLiteral("dckSearch"));
	QVERIFY(search->isVisible());
	if (search->isFloating())
		QVERIFY(available.intersects(search->geometry()));
	else
	{
		QCOMPARE(FWindow->dockWidgetArea(search), Qt::LeftDockWidgetArea);
		QVERIFY(search->width() < FWindow->width() / 2);
	}
}

// The share hint in the Location panel is longer than the panel is wide:
// it wraps or scrolls, and the panel, the dock and the map stay as wide.
void TestMapWindow::panelKeepsItsWidthWhenItsTextGrows()
{
	QDockWidget *location = FWindow->findChild<QDockWidget *>(QStringLiteral("dckLocation"));
	location->raise();
	QTRY_VERIFY(location->isVisible());
	const int dockWidth = location->width();
	const int mapWidth = FWindow->mapView()->width();
	QLabel *hint = location->findChild<QLabel *>(QStringLiteral("lblShareStatus"));
	QVERIFY(hint);
	hint->setWordWrap(false);
	hint->setText(QString(200, QLatin1Char('W')));
	QLabel *point = location->findChild<QLabel *>(QStringLiteral("lblLocation"));
	point->setText(QStringLiteral("55.75220, 37.61560 ") + QString(40, QLatin1Char('M')));
	QTest::qWait(50);
	QCOMPARE(location->width(), dockWidth);
	QCOMPARE(FWindow->mapView()->width(), mapWidth);
}

// At the first start the right panels' tabs and the sources' and modes'
// lists show their names whole, not cut short in the middle.
void TestMapWindow::tabsAndChoosersReadWhole()
{
	// The names need as much room as under a desktop's larger font.
	const QFont font = QApplication::font();
	QFont larger = font;
	larger.setPointSizeF(font.pointSizeF() * 1.2);
	QApplication::setFont(larger);
	const auto restore = qScopeGuard([font] { QApplication::setFont(font); });
	delete FWindow;
	FWindow = new MapWindow(*FHost);
	FWindow->show();
	QVERIFY(QTest::qWaitForWindowExposed(FWindow));
	int tabs = 0;
	for (const QTabBar *bar : FWindow->findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly))
	{
		if (!bar->isVisible())
			continue;
		for (int i = 0; i < bar->count(); ++i, ++tabs)
			QVERIFY2(bar->tabRect(i).width() >= bar->fontMetrics().horizontalAdvance(bar->tabText(i)),
			         qPrintable(QStringLiteral("%1 in %2 pixels").arg(bar->tabText(i)).arg(bar->tabRect(i).width())));
	}
	QCOMPARE(tabs, 3);
	for (const QString &name : { QStringLiteral("cmbSource"), QStringLiteral("cmbMode") })
	{
		QComboBox *box = FWindow->findChild<QComboBox *>(name);
		QVERIFY(box);
		// The longest mode names are Google's.
		if (name == QLatin1String("cmbMode"))
			QVERIFY(FWindow->chooseSource(QStringLiteral("google"), 0));
		box->showPopup();
		QAbstractItemView *list = box->view();
		QTRY_VERIFY(list->isVisible());
		for (int row = 0; row < box->count(); ++row)
		{
			const QModelIndex index = list->model()->index(row, 0);
			QVERIFY2(list->viewport()->width() >= list->sizeHintForIndex(index).width(),
			         qPrintable(QStringLiteral("%1 needs %2 pixels of %3").arg(box->itemText(row)).arg(list->sizeHintForIndex(index).width())
			                    .arg(list->viewport()->width())));
		}
		box->hidePopup();
	}
}

void TestMapWindow::zoomActionsAtTheEndsOfTheRange()
{
	QAction *zoomIn = FWindow->findChild<QAction *>(QStringLiteral("actZoomIn"));
	QAction *zoomOut = FWindow->findChild<QAction *>(QStringLiteral("actZoomOut"));
	QVERIFY(zoomIn && zoomOut);
	showAt(QStringLiteral("osm"), 0, { 55.75, 37.62 }, 10);
	MapView *view = FWindow->mapView();
	QVERIFY(zoomIn->isEnabled() && zoomOut->isEnabled());
	view->setZoom(view->zoomMax());
	QVERIFY(!zoomIn->isEnabled());
	QVERIFY(zoomOut->isEnabled());
	zoomOut->trigger();
	QCOMPARE(view->zoom(), view->zoomMax() - 1);
	QVERIFY(zoomIn->isEnabled());
	view->setZoom(view->zoomMin());
	QVERIFY(zoomIn->isEnabled());
	QVERIFY(!zoomOut->isEnabled());
	// A source whose range ends lower: the zoom is held within it, and the
	// action follows.
	view->setZoom(view->zoomMax());
	for (const QString &source : { QStringLiteral("rosreestr"), QStringLiteral("osm") })
	{
		QVERIFY(FWindow->chooseSource(source, 0));
		QCOMPARE(zoomIn->isEnabled(), view->zoom() < view->zoomMax());
		QCOMPARE(zoomOut->isEnabled(), view->zoom() > view->zoomMin());
	}
}

// The disk fills up while the window saves its view: the options file
// stays as it was, the window says so once, and the view it holds is
// written once there is room again.
void TestMapWindow::fullDiskKeepsTheOptionsFile()
{
	showAt(QStringLiteral("osm"), 0, { 55.75, 37.62 }, 9);
	const QString optionsFile = FDir.filePath(QStringLiteral("options.xml"));
	QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(optionsFile).isFile(), 5000);
	const QString before = TestLib::nodeSummary(optionsFile);
	const QStringList entries = TestLib::folderEntries(FDir.path());
	QSignalSpy failures(Options::instance(), &Options::saveFailed);
	{
		TestLib::FileSizeLimit full(0);
		QVERIFY(full.isSet());
		QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot write .*options\\.xml: File too large")));
		showAt(QStringLiteral("yandex"), 2, { -22.9, -43.2 }, 7);
		QTRY_VERIFY_WITH_TIMEOUT(failures.count() > 0, 5000);
		// Another move: the save fails again, and is not told again.
		FWindow->mapView()->setZoom(8);
		QTest::qWait(1500);
	}
	QCOMPARE(failures.count(), 1);
	QVERIFY2(FWindow->statusBar()->currentMessage().contains(QLatin1String("cannot be saved")),
	         qPrintable(FWindow->statusBar()->currentMessage()));
	QCOMPARE(TestLib::nodeSummary(optionsFile), before);
	QCOMPARE(TestLib::folderEntries(FDir.path()), entries);

	Options::closeFile();
	QCOMPARE(Options::openFile(optionsFile), Options::Loaded);
	QCOMPARE(Options::node(QStringLiteral("window.map.source")).value().toString(), QStringLiteral("yandex"));
	QCOMPARE(Options::node(QStringLiteral("window.map.zoom")).value().toInt(), 8);
}

// The script features tell of every map call; while the window is open
// they say nothing, and once it is gone they speak again.
void TestMapWindow::scriptEventsStayQuietWhileOpen()
{
	QBuffer output;
	output.open(QIODevice::WriteOnly);
	FHost->setEventDevice(&output);
	FHost->mapService()->setCursor(QCursor(Qt::CrossCursor));
	FHost->mapService()->restoreCursor();
	QCOMPARE(output.data(), QByteArray());
	delete FWindow;
	FWindow = nullptr;
	FHost->mapService()->setCursor(QCursor(Qt::CrossCursor));
	FHost->setEventDevice(nullptr);
	QCOMPARE(output.data(), QByteArray("{\"event\":\"map\",\"call\":\"cursor\"}\n"));
}

// The window shows the project's icon, and its Help menu hands the desktop
// the manual of the build, beside this test as beside the host.
void TestMapWindow::iconAndHelpMenu()
{
	QVERIFY(!FWindow->windowIcon().pixmap(32).isNull());
	HelpMenu *help = FWindow->findChild<HelpMenu *>(QStringLiteral("mnuHelp"));
	QVERIFY(help);
	QVERIFY(FWindow->menuBar()->actions().contains(help->menuAction()));
	TestLib::UrlCatcher catcher;
	QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
	help->manualAction()->trigger();
	QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
	const QString manual = HelpMenu::manualFile(QFileInfo(TestLib::hostPath()).absolutePath());
	QVERIFY(!manual.isEmpty());
	QCOMPARE(catcher.urls, QList<QUrl>{ QUrl::fromLocalFile(manual) });
}

QTEST_MAIN(TestMapWindow)
#include "tst_mapwindow.moc"
