// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef WINDOWTEST_H
#define WINDOWTEST_H

#include <QDir>
#include <QNetworkProxy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <imapsource.h>
#include <options.h>
#include <testlib.h>
#include <tileserver.h>
#include "host.h"
#include "mapview.h"
#include "mapwindow.h"
#include "tileloader.h"

// What the map window's tests share: a host with every plug-in of the
// build, its options in a folder of the test's, the test tile server as the
// proxy of every request, and a shown window whose first tiles have
// arrived. start() in init(), stop() in cleanup().
class WindowTest
{
public:
	// Once per test program, before anything reads the standard folders.
	static void initTestCase()
	{
		QStandardPaths::setTestModeEnabled(true);
		QLocale::setDefault(QLocale(QStringLiteral("en_US")));
	}

	bool start(const QStringList &AServerArguments = QStringList())
	{
		if (!FDir.isValid())
			return false;
		FServer = new TestLib::TileServer(AServerArguments);
		if (!FServer->isRunning())
		{
			qWarning("tile server: %s", qPrintable(FServer->errorString()));
			return false;
		}
		QNetworkProxy::setApplicationProxy(FServer->proxy());
		// The disk cache, emptied before each test.
		QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
		FHost = new Host;
		Host::Settings settings;
		settings.pluginDir = TestLib::pluginDir();
		settings.optionsFile = FDir.filePath(QStringLiteral("options.xml"));
		if (!FHost->start(settings))
			return false;
		FWindow = new MapWindow(*FHost);
		FWindow->resize(1200, 800);
		FWindow->show();
		if (!QTest::qWaitForWindowExposed(FWindow))
			return false;
		// The first view's tiles, then a server that has seen nothing.
		return waitForTiles() && FServer->reset();
	}

	void stop()
	{
		delete FWindow;
		FWindow = nullptr;
		delete FHost;
		FHost = nullptr;
		Options::closeFile();
		QFile::remove(FDir.filePath(QStringLiteral("options.xml")));
		QNetworkProxy::setApplicationProxy(QNetworkProxy());
		delete FServer;
		FServer = nullptr;
	}

	// Lays out the view as it is and waits until its tiles are there, and
	// those asked for after them (stand-ins, the ring around the view).
	bool waitForTiles(int AMsecs = 10000)
	{
		FWindow->mapView()->flushLayout();
		TileLoader *loader = FWindow->tileLoader();
		return QTest::qWaitFor([loader] { return loader->wantedCount() > 0 && loader->isSettled(); }, AMsecs);
	}

	void showAt(const QString &ASource, int AMode, const MapProjection::LatLon &ACentre, int AZoom)
	{
		QVERIFY(FWindow->chooseSource(ASource, AMode));
		FWindow->mapView()->setZoom(AZoom);
		FWindow->mapView()->setCentre(ACentre);
	}

	// The view's pixels as they are on the screen.
	QImage viewImage() const { return FWindow->mapView()->viewport()->grab().toImage(); }
	QRgb pixelAt(const QPointF &AView) const { return viewImage().pixel(AView.toPoint()); }

	// The grid of a mode of the shown source.
	TileGrid gridOf(int AMode) const
	{
		IMapSource *source = FWindow->mapView()->source();
		return TileGrid{ source->getMercatorType(AMode), source->getShiftX(), source->getShiftY() };
	}

	// The tile of the shown source and mode that holds a point.
	TileKey keyAt(const MapProjection::LatLon &APoint) const
	{
		MapView *view = FWindow->mapView();
		IMapSource *source = view->source();
		const TileGrid grid = gridOf(view->mode());
		qint64 column, row;
		grid.tileAt(MapProjection::toWorld(APoint, MercatorCoordinates::Spherical), view->zoom(), column, row);
		TileKey key;
		key.source = source->getSourceName();
		key.mode = view->mode();
		key.zoom = view->zoom();
		key.column = qint32(column);
		key.row = qint32(row);
		return key;
	}

	QTemporaryDir FDir;
	TestLib::TileServer *FServer = nullptr;
	Host *FHost = nullptr;
	MapWindow *FWindow = nullptr;
};

#endif // WINDOWTEST_H
