// SPDX-License-Identifier: GPL-3.0-or-later
// seltra-window-screenshots: renders the map window in a few scenes into PNG
// files, for the README. It runs a host with the build's plug-ins, its
// options in a temporary folder, English texts, and every request through
// the proxy given (the test tile server), with a fresh window per scene.
//
//   seltra-window-screenshots --proxy HOST:PORT --out DIR [--plugins DIR] [--data DIR]
//
// --plugins and --data default to SELTRA_PLUGIN_DIR and SELTRA_TEST_DATA, as
// in the tests. The exit code is 0 when every file was written.
#include <QApplication>
#include <QCommandLineParser>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <itunelistener.h>
#include <options.h>
#include <replaynetworkaccessmanager.h>
#include <testlib.h>
#include "host.h"
#include "imagerypanel.h"
#include "mapview.h"
#include "mapwindow.h"
#include "optionsaction.h"
#include "optionsdialog.h"
#include "services/proxysetting.h"
#include "searchpanel.h"
#include "sharelocation.h"
#include "tileloader.h"

namespace {

// As on a laptop's screen of 1280 by 800 pixels.
const QSize WindowSize(1280, 800);
// Long enough for a slow machine to fetch a view of tiles from the local
// server, short enough that a broken run ends.
const int TileWaitMsecs = 20000;
const int SearchWaitMsecs = 10000;
const int TuneWaitMsecs = 10000;
// Lets the last repaints land before a grab.
const int SettleMsecs = 300;
// Best compression; the PNG stays lossless.
const int PngQuality = 0;

const QString OptionTuneFileName = QStringLiteral("roster.tune.listener.file.name");
const QString OptionTuneFileFormat = QStringLiteral("roster.tune.listener.file.format");
const int TuneFormatText = 0;

void fail(const QString &AText)
{
	fprintf(stderr, "seltra-window-screenshots: %s\n", qPrintable(AText));
}

class Screenshots
{
public:
	Screenshots(const QString &AOutDir, const QString &ADataDir) : FOutDir(AOutDir), FDataDir(ADataDir) {}
	~Screenshots() { closeWindow(); }

	bool start(const QString &APluginDir)
	{
		if (!FTempDir.isValid())
		{
			fail(QStringLiteral("no temporary folder"));
			return false;
		}
		Host::Settings settings;
		settings.pluginDir = APluginDir;
		settings.optionsFile = FTempDir.filePath(QStringLiteral("options.xml"));
		settings.locale = QStringLiteral("en_US");
		if (!FHost.start(settings))
		{
			fail(QStringLiteral("the host did not start"));
			return false;
		}
		return true;
	}

	bool map()
	{
		return openWindow() && showAt(QStringLiteral("osm"), { 55.7522, 37.62 }, 12)
		       && save(FWindow, QStringLiteral("window-map.png"));
	}

	// A hybrid mode: the roads and labels over the source's photographs
	// (the tile server sends the hybrid tiles as overlays).
	bool hybrid()
	{
		return openWindow() && showAt(QStringLiteral("google"), { 55.7522, 37.62 }, 12, 1)
		       && save(FWindow, QStringLiteral("window-hybrid.png"));
	}

	// Tiles the server failed, marked over the lower zoom standing in, and
	// the same view after the server works again and the map is reloaded.
	bool failedAndHealed()
	{
		if (!openWindow() || !showAt(QStringLiteral("osm"), { 55.7522, 37.62 }, 12))
			return false;
		TileLoader *loader = FWindow->tileLoader();
		TileLoader::Limits limits = loader->limits();
		limits.retries = 0;
		limits.firstRetryMsecs = 60 * 60 * 1000;
		loader->setLimits(limits);
		if (!control(QStringLiteral("/fault?pattern=/13/&kind=status&status=500")))
			return false;
		FWindow->mapView()->setZoom(13);
		FWindow->mapView()->flushLayout();
		if (!QTest::qWaitFor([loader] { return loader->wantedCount() > 0 && loader->failedCount() == loader->wantedCount(); }, TileWaitMsecs))
			return failed(QStringLiteral("the tiles did not fail: %1").arg(FWindow->progressText()));
		if (!save(FWindow, QStringLiteral("window-failed.png")) || !control(QStringLiteral("/clear-faults")))
			return false;
		QAction *reload = FWindow->findChild<QAction *>(QStringLiteral("actReload"));
		if (!reload)
			return failed(QStringLiteral("the window has no reload action"));
		reload->trigger();
		return waitForTiles() && save(FWindow, QStringLiteral("window-healed.png"));
	}

	bool search()
	{
		if (!openWindow() || !showAt(QStringLiteral("osm"), { 55.76, 37.605 }, 14))
			return false;
		SearchPanel *panel = FWindow->findChild<SearchPanel *>();
		QComboBox *providers = panel ? panel->findChild<QComboBox *>(QStringLiteral("cmbProvider")) : nullptr;
		QLineEdit *text = panel ? panel->findChild<QLineEdit *>(QStringLiteral("ledText")) : nullptr;
		if (!providers || !text)
			return failed(QStringLiteral("the window has no search panel"));
		const int yandex = providers->findText(QStringLiteral("Yandex"));
		if (yandex < 0)
			return failed(QStringLiteral("no Yandex search provider among the plug-ins"));
		providers->setCurrentIndex(yandex);
		text->setText(QStringLiteral("Тверская"));
		const QString reply = QDir(FDataDir).filePath(QStringLiteral("mapsearch/yandex-page-1-of-3.xml"));
		if (!FHost.network()->enqueueReplyFile(reply))
			return failed(QStringLiteral("cannot read %1").arg(reply));
		panel->search();
		if (!QTest::qWaitFor([panel] { return !panel->isBusy(); }, SearchWaitMsecs))
			return failed(QStringLiteral("the search did not end"));
		if (panel->results().isEmpty())
			return failed(QStringLiteral("the search found nothing: %1").arg(panel->statusText()));
		panel->chooseResult(0);
		return waitForTiles() && save(FWindow, QStringLiteral("window-search.png"));
	}

	// A point picked with a click: its marker on the map, the Location
	// panel filled.
	bool share()
	{
		if (!openWindow() || !showAt(QStringLiteral("osm"), { 55.7539, 37.6208 }, 15))
			return false;
		ShareLocation *share = FWindow->findChild<ShareLocation *>();
		if (!share)
			return failed(QStringLiteral("the window has no share location"));
		if (!share->startSelection())
			return failed(QStringLiteral("the selection was refused: %1").arg(share->statusText()));
		// The Imagery panel follows the point: its picture, the places near it
		// and the first place's photo from recorded answers, in the order it
		// asks for them.
		const QDir imagery(QDir(FDataDir).filePath(QStringLiteral("imagery")));
		for (const QString &answer : { QStringLiteral("streetview-1x1-green.png"), QStringLiteral("places-nearby-two-cafes.xml"),
		                               QStringLiteral("streetview-1x1-green.png") })
			if (!FHost.network()->enqueueReplyFile(imagery.filePath(answer)))
				return failed(QStringLiteral("cannot read %1").arg(imagery.filePath(answer)));
		QWidget *viewport = FWindow->mapView()->viewport();
		const QPoint at(viewport->width() * 3 / 5, viewport->height() * 2 / 5);
		QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
		QApplication::sendEvent(viewport, &move);
		QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
		QApplication::sendEvent(viewport, &press);
		QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
		QApplication::sendEvent(viewport, &release);
		if (!share->hasPoint())
			return failed(QStringLiteral("the click picked no point: %1").arg(share->statusText()));
		ImageryPanel *panel = share->imageryPanel();
		if (!QTest::qWaitFor([panel] { return !panel->placeNames().isEmpty() && !panel->placePhoto(0).isNull(); }, TileWaitMsecs))
			return failed(QStringLiteral("the Imagery panel shows no places: %1").arg(panel->placesStatus()));
		return waitForTiles() && save(FWindow, QStringLiteral("window-share.png"));
	}

	bool nowPlaying()
	{
		const QString path = FTempDir.filePath(QStringLiteral("tune.txt"));
		QFile file(path);
		// Title, artist, album, track, length in seconds: one a line.
		const QByteArray tune("Harbour Lights\nThe Quiet Ferries\nNorthern Piers\n3\n227\n");
		if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(tune) != tune.size())
			return failed(QStringLiteral("cannot write %1").arg(path));
		file.close();
		Options::node(OptionTuneFileName).setValue(path);
		Options::node(OptionTuneFileFormat).setValue(TuneFormatText);
		if (!openWindow())
			return false;
		// The tune's details need room the Imagery panel would take from the
		// column: closed, as from the View menu, the window keeps its size.
		if (QDockWidget *imagery = FWindow->findChild<QDockWidget *>(QStringLiteral("dckImagery")))
			imagery->close();
		if (!showAt(QStringLiteral("osm"), { 55.7522, 37.62 }, 12))
			return false;
		QGroupBox *group = FWindow->findChild<QGroupBox *>(QStringLiteral("gpbTuneListenerFile"));
		QLabel *state = group ? group->findChild<QLabel *>(QStringLiteral("lblState")) : nullptr;
		if (!state)
			return failed(QStringLiteral("the now playing panel has no group for the tune file listener"));
		// The panel polls the listener on a timer; ask it now.
		for (ITuneListener *listener : FHost.pluginsOf<ITuneListener>())
			if (listener->isPollingType())
				QMetaObject::invokeMethod(listener->instance(), "check", Qt::DirectConnection);
		if (!QTest::qWaitFor([state] { return state->text() == QLatin1String("Playing"); }, TuneWaitMsecs))
			return failed(QStringLiteral("the tune file is not shown as playing (%1)").arg(state->text()));
		return save(FWindow, QStringLiteral("window-now-playing.png"));
	}

	bool options()
	{
		if (!openWindow() || !showAt(QStringLiteral("osm"), { 55.7522, 37.62 }, 12))
			return false;
		OptionsAction *action = FWindow->findChild<OptionsAction *>();
		if (!action)
			return failed(QStringLiteral("the window has no options action"));
		action->trigger();
		OptionsDialog *dialog = action->dialog();
		if (!dialog || !QTest::qWaitForWindowExposed(dialog))
			return failed(QStringLiteral("the options dialog did not open"));
		if (!dialog->showNode(QStringLiteral("Map.Google")))
			return failed(QStringLiteral("the options dialog has no page Map.Google"));
		const bool saved = save(dialog, QStringLiteral("window-options.png"));
		dialog->close();
		return saved;
	}

private:
	bool failed(const QString &AText)
	{
		fail(AText);
		return false;
	}

	bool openWindow()
	{
		closeWindow();
		FWindow = new MapWindow(FHost);
		FWindow->resize(WindowSize);
		FWindow->show();
		if (!QTest::qWaitForWindowExposed(FWindow))
			return failed(QStringLiteral("the window was not shown"));
		return true;
	}

	void closeWindow()
	{
		delete FWindow;
		FWindow = nullptr;
	}

	// A request to the tile server's control host, through the proxy.
	bool control(const QString &APathAndQuery)
	{
		QNetworkAccessManager manager;
		QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(QStringLiteral("http://tileserver.control") + APathAndQuery)));
		const bool done = QTest::qWaitFor([reply] { return reply->isFinished(); }, TileWaitMsecs);
		const bool ok = done && reply->error() == QNetworkReply::NoError;
		delete reply;
		return ok || failed(QStringLiteral("the tile server did not take %1").arg(APathAndQuery));
	}

	bool showAt(const QString &ASource, const MapProjection::LatLon &ACentre, int AZoom, int AMode = 0)
	{
		if (!FWindow->chooseSource(ASource, AMode))
			return failed(QStringLiteral("no map source %1").arg(ASource));
		FWindow->mapView()->setZoom(AZoom);
		FWindow->mapView()->setCentre(ACentre);
		return waitForTiles();
	}

	// Lays out the view as it is and waits until its tiles are there.
	bool waitForTiles()
	{
		FWindow->mapView()->flushLayout();
		TileLoader *loader = FWindow->tileLoader();
		if (!QTest::qWaitFor([loader] { return loader->wantedCount() > 0 && loader->loadedCount() == loader->wantedCount(); },
		                     TileWaitMsecs))
			return failed(QStringLiteral("tiles missing after %1 ms: %2").arg(TileWaitMsecs).arg(FWindow->progressText()));
		return true;
	}

	bool save(QWidget *AWidget, const QString &AName)
	{
		QTest::qWait(SettleMsecs);
		const QImage image = AWidget->grab().toImage().convertToFormat(QImage::Format_RGB888);
		const QString path = QDir(FOutDir).filePath(AName);
		if (image.isNull() || !image.save(path, "PNG", PngQuality))
			return failed(QStringLiteral("cannot write %1").arg(path));
		printf("%s %dx%d\n", qPrintable(path), image.width(), image.height());
		fflush(stdout);
		return true;
	}

	QString FOutDir;
	QString FDataDir;
	QTemporaryDir FTempDir;
	Host FHost;
	MapWindow *FWindow = nullptr;
};

}

int main(int argc, char *argv[])
{
	QApplication app(argc, argv);
	app.setApplicationName(QStringLiteral("seltra-window-screenshots"));
	// Nothing reaches the user's configuration or cache.
	QStandardPaths::setTestModeEnabled(true);
	QLocale::setDefault(QLocale(QStringLiteral("en_US")));

	QCommandLineParser parser;
	parser.setApplicationDescription(QStringLiteral("Renders the map window's screenshots."));
	parser.addHelpOption();
	const QCommandLineOption proxyOption(QStringLiteral("proxy"), QStringLiteral("The proxy of every request."), QStringLiteral("HOST:PORT"));
	const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("The folder of the PNG files."), QStringLiteral("DIR"));
	const QCommandLineOption pluginsOption(QStringLiteral("plugins"), QStringLiteral("The plug-ins folder."), QStringLiteral("DIR"),
	                                       TestLib::pluginDir());
	const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("The tests' data folder."), QStringLiteral("DIR"),
	                                    qEnvironmentVariable("SELTRA_TEST_DATA"));
	parser.addOptions({ proxyOption, outOption, pluginsOption, dataOption });
	parser.process(app);

	QNetworkProxy proxy;
	QString reason;
	if (!ProxySetting::parse(parser.value(proxyOption), proxy, &reason))
	{
		fail(QStringLiteral("--proxy: %1").arg(reason));
		return 2;
	}
	if (parser.value(outOption).isEmpty() || parser.value(pluginsOption).isEmpty() || parser.value(dataOption).isEmpty())
	{
		fail(QStringLiteral("--out, --plugins (or SELTRA_PLUGIN_DIR) and --data (or SELTRA_TEST_DATA) are needed"));
		return 2;
	}
	if (!QDir().mkpath(parser.value(outOption)))
	{
		fail(QStringLiteral("cannot create %1").arg(parser.value(outOption)));
		return 1;
	}
	QNetworkProxy::setApplicationProxy(proxy);
	// Tiles of an earlier run would hide a server that answers nothing.
	QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();

	Screenshots shots(parser.value(outOption), parser.value(dataOption));
	if (!shots.start(parser.value(pluginsOption)))
		return 1;
	bool ok = shots.map();
	ok = shots.hybrid() && ok;
	ok = shots.failedAndHealed() && ok;
	ok = shots.search() && ok;
	ok = shots.share() && ok;
	ok = shots.nowPlaying() && ok;
	ok = shots.options() && ok;
	return ok ? 0 : 1;
}
