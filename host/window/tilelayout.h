// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TILELAYOUT_H
#define TILELAYOUT_H

#include <QList>
#include <QVector>
#include <QPointF>
#include <QRectF>
#include <QSize>

// What the map view shows: the centre in world units of the spherical grid
// (see MapProjection), an integer zoom and the size of the view in pixels.
// The view's pixels are world pixels of the spherical grid at that zoom.
struct MapViewState
{
	QPointF centre = QPointF(0.5, 0.5);
	int zoom = 0;
	QSize size;

	QPointF viewToWorld(const QPointF &AView) const;
	QPointF worldToView(const QPointF &AWorld) const;
	// The centre that keeps the world point under AView where it is on the
	// screen when the zoom becomes AZoom.
	QPointF centreKeeping(const QPointF &AView, int AZoom) const;
	// The centre moved to AWorld as far as the world allows: east-west the
	// world repeats, so any x is brought into 0 .. 1; north-south the view
	// stops at the world's edges, and a view taller than the world keeps it
	// in the middle.
	QPointF boundedCentre(const QPointF &AWorld) const;
	// Whether a view point lies on the world, north-south (east-west every
	// point does).
	bool isOnWorld(const QPointF &AView) const;

	// AWorld with x brought into 0 .. 1.
	static QPointF wrapped(const QPointF &AWorld);
	// The copy of AWorld (x moved by whole worlds) nearest to ANear.
	static QPointF nearestCopy(const QPointF &AWorld, const QPointF &ANear);
};

// One tile of a source's grid and where it goes in the view. The world
// repeats east-west, so one tile may go to several places of a wide view:
// its column is always within the world, its target wherever that copy
// of the world lies.
struct TilePlacement
{
	int zoom = 0;
	qint32 column = 0;
	qint32 row = 0;
	QRectF target;           // view pixels
	qreal distance = 0;      // from the view's centre to the tile's, in pixels
};

// A source's tile grid: its mercator type and the shift the source gives,
// in the host's projection units (the world is 2 * BM1 = 2^31 units wide).
struct TileGrid
{
	int mercatorType = 0;
	qint64 shiftX = 0;
	qint64 shiftY = 0;

	// The column and row of the tile of zoom AZoom that holds the world
	// point AWorld (spherical world units); may lie outside the world.
	void tileAt(const QPointF &AWorld, int AZoom, qint64 &AColumn, qint64 &ARow) const;
	// The view rectangle of a tile.
	QRectF tileRect(const MapViewState &AView, int AZoom, qint64 AColumn, qint64 ARow) const;
	// Every tile of the view's zoom that shows in the view, nearest to the
	// centre first. Rows outside the world are left out; columns outside it
	// are those of the next copy of the world.
	QVector<TilePlacement> visibleTiles(const MapViewState &AView) const;
	// Likewise the tiles of AZoom (which may differ from the view's) that
	// show in AArea (view pixels), nearest to the view's centre first.
	QVector<TilePlacement> tilesCovering(const MapViewState &AView, int AZoom, const QRectF &AArea) const;
};

#endif // TILELAYOUT_H
