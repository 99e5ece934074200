// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowtest.h"

// The map on a screen of two device pixels a view pixel (QT_SCALE_FACTOR=2,
// set before the application starts): the tiles of the next zoom, each
// drawn at its own pixel size, rather than the view's zoom blown up.
class TestMapViewDensity : public QObject, private WindowTest
{
	Q_OBJECT
private slots:
	void initTestCase();
	void cleanup();
	void tilesOfTheNextZoomAtTheirOwnSize();
};

void TestMapViewDensity::initTestCase()
{
	WindowTest::initTestCase();
	QVERIFY(start());
}

void TestMapViewDensity::cleanup()
{
	stop();
}

void TestMapViewDensity::tilesOfTheNextZoomAtTheirOwnSize()
{
	MapView *view = FWindow->mapView();
	QCOMPARE(view->viewport()->devicePixelRatioF(), 2.0);
	showAt(QStringLiteral("osm"), 0, { 55.7522, 37.62 }, 10);
	QVERIFY(waitForTiles());
	QCOMPARE(view->zoom(), 10);
	QCOMPARE(view->tileZoom(), 11);
	const QImage image = viewImage();
	QCOMPARE(image.devicePixelRatio(), 2.0);
	QCOMPARE(image.size(), view->viewport()->size() * 2);
	// Each view pixel's device pixels have the colour of the zoom 11 tile
	// under them: a zoom 10 tile holds four of them, each of its own colour.
	const MapViewState state = view->viewState();
	const TileGrid grid;
	int checked = 0;
	QSet<QRgb> colours;
	for (int y = 5; y < state.size.height(); y += 37)
	{
		for (int x = 5; x < state.size.width(); x += 41)
		{
			qint64 column, row;
			grid.tileAt(MapViewState::wrapped(state.viewToWorld(QPointF(x + 0.25, y + 0.25))), 11, column, row);
			// Away from the tiles' edges, where a device pixel may be of either.
			const QRectF rect = grid.tileRect(state, 11, column, row);
			if (!rect.adjusted(1, 1, -1, -1).contains(QPointF(x, y)))
				continue;
			TileKey key;
			key.source = QStringLiteral("osm");
			key.zoom = 11;
			key.column = qint32(column);
			key.row = qint32(row);
			const QString url = FWindow->tileLoader()->url(key);
			QVERIFY2(!url.isEmpty(), qPrintable(QStringLiteral("no zoom 11 tile asked for at %1, %2").arg(x).arg(y)));
			const QRgb expected = TestLib::TileServer::colour(QUrl(url));
			QCOMPARE(QColor(image.pixel(2 * x, 2 * y)).name(), QColor(expected).name());
			QCOMPARE(QColor(image.pixel(2 * x + 1, 2 * y + 1)).name(), QColor(expected).name());
			colours.insert(expected);
			++checked;
		}
	}
	QVERIFY(checked > 100);
	QVERIFY(colours.size() > 8);
}

int main(int argc, char *argv[])
{
	qputenv("QT_SCALE_FACTOR", "2");
	QApplication app(argc, argv);
	TestMapViewDensity test;
	QTEST_SET_MAIN_SOURCE_PATH
	return QTest::qExec(&test, argc, argv);
}

#include "tst_mapviewdensity.moc"
