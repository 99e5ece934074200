// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include <cmath>
#include <mapprojection.h>
#include <tilelayout.h>

// Which tiles of a source's grid the map view shows, and where.
class TestTileLayout : public QObject
{
	Q_OBJECT
private slots:
	void tileAt_data();
	void tileAt();
	void pointLiesInItsTile_data();
	void pointLiesInItsTile();
	void visibleTilesNearestFirst();
	void worldRepeatsEastWest();
	void boundedCentre_data();
	void boundedCentre();
	void nearestCopy_data();
	void nearestCopy();
	void zoomKeepsThePointUnderThePointer_data();
	void zoomKeepsThePointUnderThePointer();
};

void TestTileLayout::tileAt_data()
{
	QTest::addColumn<double>("lat");
	QTest::addColumn<double>("lon");
	QTest::addColumn<int>("zoom");
	QTest::addColumn<int>("type");
	QTest::addColumn<qint64>("shiftX");
	QTest::addColumn<qint64>("shiftY");
	QTest::addColumn<qint64>("column");
	QTest::addColumn<qint64>("row");
	// One tile at zoom 10 in shift units, as the rows below use it: 2^31 >> 10 = 2097152.
	const qint64 tileAtZoom10 = (qint64(1) << 31) >> 10;
	QTest::newRow("Moscow, spherical") << 55.75 << 37.62 << 10 << 0 << qint64(0) << qint64(0) << qint64(619) << qint64(320);
	// With the same point, the ellipsoidal grid (type 1) puts Moscow one row further south than
	// the spherical one: 321 against 320.
	QTest::newRow("Moscow, ellipsoidal") << 55.75 << 37.62 << 10 << 1 << qint64(0) << qint64(0) << qint64(619) << qint64(321);
	// Shifting the grid one tile south lowers the row by one (320 to 319); the next row shifts it
	// east and lowers the column (619 to 618).
	QTest::newRow("grid shifted a tile south") << 55.75 << 37.62 << 10 << 0 << qint64(0) << tileAtZoom10 << qint64(619) << qint64(319);
	QTest::newRow("grid shifted a tile east") << 55.75 << 37.62 << 10 << 0 << tileAtZoom10 << qint64(0) << qint64(618) << qint64(320);
	// 5735680 is about 2.735 tiles at zoom 10, which takes the ellipsoidal row from 321 to 318.
	QTest::newRow("shift of the Pro-gorod source") << 55.75 << 37.62 << 10 << 1 << qint64(0) << qint64(5735680) << qint64(619) << qint64(318);
	// Zoom 1 has 2 by 2 tiles; a point south of the equator and west of the prime meridian falls
	// in column 0, row 1.
	QTest::newRow("south-west quarter, zoom 1") << -10.0 << -10.0 << 1 << 0 << qint64(0) << qint64(0) << qint64(0) << qint64(1);
	// At zoom 0 the single tile 0, 0 holds every point.
	QTest::newRow("zoom 0") << 40.0 << 100.0 << 0 << 1 << qint64(0) << qint64(0) << qint64(0) << qint64(0);
}

void TestTileLayout::tileAt()
{
	QFETCH(double, lat);
	QFETCH(double, lon);
	QFETCH(int, zoom);
	QFETCH(int, type);
	QFETCH(qint64, shiftX);
	QFETCH(qint64, shiftY);
	QFETCH(qint64, column);
	QFETCH(qint64, row);
	const TileGrid grid{ type, shiftX, shiftY };
	// Starting at -1 means an output that tileAt never wrote fails the comparison.
	qint64 c = -1, r = -1;
	// The world point is always projected spherically; only the grid's type makes the ellipsoidal
	// rows differ.
	grid.tileAt(MapProjection::toWorld({ lat, lon }, MercatorCoordinates::Spherical), zoom, c, r);
	QCOMPARE(c, column);
	QCOMPARE(r, row);
}

void TestTileLayout::pointLiesInItsTile_data()
{
	QTest::addColumn<int>("type");
	QTest::addColumn<qint64>("shiftY");
	QTest::newRow("spherical") << 0 << qint64(0);
	QTest::newRow("ellipsoidal") << 1 << qint64(0);
	QTest::newRow("ellipsoidal, shifted") << 1 << qint64(5735680);
}

// Wherever the view looks, the view position of a point lies inside the
// rectangle of the tile that holds it.
void TestTileLayout::pointLiesInItsTile()
{
	QFETCH(int, type);
	QFETCH(qint64, shiftY);
	const TileGrid grid{ type, 0, shiftY };
	for (int zoom : { 2, 7, 13, 18 })
	{
		// Thirteen latitudes from -80 to 79.6, with longitude twice the latitude, from -160 to
		// about 159.
		for (double lat = -80; lat <= 80; lat += 13.3)
		{
			const QPointF world = MapProjection::toWorld({ lat, lat * 2 }, MercatorCoordinates::Spherical);
			MapViewState view;
			view.zoom = zoom;
			view.size = QSize(800, 600);
			// The centre is moved 240 view pixels east and 160 north of the point, so the point
			// shows at (160, 460) in the 800 by 600 view, away from the middle and off the tile
			// seams the middle would fall on.
			view.centre = world + QPointF(0.3, -0.2) * 800 / MapProjection::worldPixels(zoom);
			qint64 column, row;
			grid.tileAt(world, zoom, column, row);
			const QRectF rect = grid.tileRect(view, zoom, column, row);
			// The point is placed by the view and its tile by the grid, so shifts or the
			// ellipsoidal type that only one of them applied would put the point outside the tile.
			const QPointF at = view.worldToView(world);
			QVERIFY2(rect.contains(at), qPrintable(QStringLiteral("zoom %1, lat %2: (%3, %4) outside %5,%6 %7x%8").arg(zoom).arg(lat)
				.arg(at.x()).arg(at.y()).arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())));
		}
	}
}

void TestTileLayout::visibleTilesNearestFirst()
{
	MapViewState view;
	view.zoom = 3;
	view.size = QSize(600, 400);
	view.centre = QPointF(0.5, 0.5);
	const QVector<TilePlacement> tiles = TileGrid().visibleTiles(view);
	// 600 x 400 around the middle of an 8 x 8 world: 4 columns, the outer
	// two cut, and 2 rows, both cut.
	QCOMPARE(tiles.size(), 4 * 2);
	// The placements come sorted by distance, nearest to the view's centre first.
	for (int i = 1; i < tiles.size(); ++i)
		QVERIFY(tiles.at(i - 1).distance <= tiles.at(i).distance);
	const QSet<int> columns = [&] { QSet<int> set; for (const TilePlacement &t : tiles) set.insert(t.column); return set; }();
	QCOMPARE(columns, (QSet<int>{ 2, 3, 4, 5 }));
	for (const TilePlacement &tile : tiles)
	{
		QCOMPARE(tile.target.size(), QSizeF(256, 256));
		// Column 4 starts at world pixel 1024, which is the view's centre at x 300; each column
		// further east is 256 pixels to the right.
		QCOMPARE(tile.target.left(), 300 + (tile.column - 4) * 256.0);
		QCOMPARE(tile.target.top(), 200 + (tile.row - 4) * 256.0);
	}
}

// A view wider than the world shows the world again east and west of
// itself; north and south of it, nothing.
void TestTileLayout::worldRepeatsEastWest()
{
	MapViewState view;
	view.zoom = 1;
	view.size = QSize(1000, 1000);
	view.centre = QPointF(0.1, 0.1);
	// The 512-pixel world centred at x 51.2 fills view x from -448.8 to 551.2, that is columns -2
	// to 2 of 256 pixels each.
	const QVector<TilePlacement> tiles = TileGrid{ 1, 0, 0 }.visibleTiles(view);
	// Columns -2 .. 2 of the world 512 pixels wide, rows 0 and 1.
	QCOMPARE(tiles.size(), 10);
	QHash<int, int> copies;
	for (const TilePlacement &tile : tiles)
	{
		QVERIFY(tile.column >= 0 && tile.column <= 1);
		QVERIFY(tile.row >= 0 && tile.row <= 1);
		// The tile drawn at a place is the one of the world point there.
		const QPointF world = MapViewState::wrapped(view.viewToWorld(tile.target.center()));
		// At zoom 1 there are two columns, so a world x in [0, 1) times 2 gives the column.
		QCOMPARE(tile.column, qint32(world.x() * 2));
		++copies[tile.column];
	}
	// Columns -2, 0 and 2 are copies of column 0 (three copies in two rows make 6); columns -1 and
	// 1 are copies of column 1 (4).
	QCOMPARE(copies.value(0), 6);
	QCOMPARE(copies.value(1), 4);
}

void TestTileLayout::boundedCentre_data()
{
	QTest::addColumn<int>("zoom");
	QTest::addColumn<QPointF>("asked");
	QTest::addColumn<QPointF>("centre");
	// At zoom 3 the world is 2048 pixels high; a 600 pixel view stops 300
	// pixels from each edge.
	const double edge = 300.0 / 2048;
	QTest::newRow("inside") << 3 << QPointF(0.3, 0.4) << QPointF(0.3, 0.4);
	// 300 / 2048 is about 0.146, so a y of 0.01 is raised to that edge.
	QTest::newRow("past the north edge") << 3 << QPointF(0.3, 0.01) << QPointF(0.3, edge);
	QTest::newRow("past the south edge") << 3 << QPointF(0.3, 1.2) << QPointF(0.3, 1 - edge);
	// At zoom 1 the world is 512 pixels high, less than the 600-pixel view, so the centre's y goes
	// to 0.5.
	QTest::newRow("world lower than the view") << 1 << QPointF(0.3, 0.2) << QPointF(0.3, 0.5);
	QTest::newRow("east of the antimeridian") << 3 << QPointF(1.25, 0.4) << QPointF(0.25, 0.4);
	QTest::newRow("west of the antimeridian") << 3 << QPointF(-0.25, 0.4) << QPointF(0.75, 0.4);
	// x is wrapped into [0, 1): -7.75 + 8 = 0.25.
	QTest::newRow("many worlds away") << 3 << QPointF(-7.75, 0.4) << QPointF(0.25, 0.4);
	// A NaN in the asked centre gives the middle of the world, 0.5, 0.5.
	QTest::newRow("not a number") << 3 << QPointF(qQNaN(), 0.4) << QPointF(0.5, 0.5);
}

void TestTileLayout::boundedCentre()
{
	QFETCH(int, zoom);
	QFETCH(QPointF, asked);
	QFETCH(QPointF, centre);
	MapViewState view;
	view.zoom = zoom;
	view.size = QSize(800, 600);
	const QPointF bounded = view.boundedCentre(asked);
	QVERIFY2(std::abs(bounded.x() - centre.x()) < 1e-12 && std::abs(bounded.y() - centre.y()) < 1e-12,
	         qPrintable(QStringLiteral("%1, %2").arg(bounded.x()).arg(bounded.y())));
}

// A point shows on the copy of the world nearest to the view's centre, so
// that a pin east of the antimeridian shows next to a centre west of it.
void TestTileLayout::nearestCopy_data()
{
	QTest::addColumn<double>("world");
	QTest::addColumn<double>("near");
	QTest::addColumn<double>("copy");
	// The copy at 1.01 is 0.02 from 0.99, where the point at 0.01 is 0.98 away, so the point shows
	// east of the antimeridian.
	QTest::newRow("same copy") << 0.4 << 0.5 << 0.4;
	QTest::newRow("across the antimeridian, east") << 0.01 << 0.99 << 1.01;
	QTest::newRow("across the antimeridian, west") << 0.99 << 0.01 << -0.01;
}

void TestTileLayout::nearestCopy()
{
	QFETCH(double, world);
	QFETCH(double, near);
	QFETCH(double, copy);
	// Only x is checked; a copy of the world differs from the point only east or west.
	QVERIFY(std::abs(MapViewState::nearestCopy(QPointF(world, 0.3), QPointF(near, 0.6)).x() - copy) < 1e-12);
}

void TestTileLayout::zoomKeepsThePointUnderThePointer_data()
{
	QTest::addColumn<int>("from");
	QTest::addColumn<int>("to");
	QTest::newRow("in") << 5 << 6;
	QTest::newRow("out") << 12 << 11;
	// Three steps in scale the world by 8, so any error in the pointer's offset grows eightfold.
	QTest::newRow("three steps in") << 2 << 5;
}

void TestTileLayout::zoomKeepsThePointUnderThePointer()
{
	QFETCH(int, from);
	QFETCH(int, to);
	MapViewState view;
	view.zoom = from;
	view.size = QSize(640, 480);
	view.centre = QPointF(0.58, 0.31);
	// The pointer lies off the centre, towards the lower left, so keeping it fixed needs the
	// centre to move.
	const QPointF pointer(97, 402);
	const QPointF under = view.viewToWorld(pointer);
	MapViewState zoomed = view;
	// The new centre is computed from the unzoomed view, before zoomed takes the new zoom.
	zoomed.centre = view.centreKeeping(pointer, to);
	zoomed.zoom = to;
	const QPointF after = zoomed.worldToView(under);
	// Within a millionth of a pixel, the point that was under the pointer is still under it.
	QVERIFY(std::abs(after.x() - pointer.x()) < 1e-6);
	QVERIFY(std::abs(after.y() - pointer.y()) < 1e-6);
}

QTEST_MAIN(TestTileLayout)
#include "tst_tilelayout.moc"
