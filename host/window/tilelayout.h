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
};

// One tile of a source's grid and where it goes in the view.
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
	// centre first. Columns and rows outside the world are left out.
	QVector<TilePlacement> visibleTiles(const MapViewState &AView) const;
};

#endif // TILELAYOUT_H
