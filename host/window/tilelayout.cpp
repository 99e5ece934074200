// SPDX-License-Identifier: GPL-3.0-or-later
#include "tilelayout.h"

#include <QtMath>
#include <cmath>
#include "mapprojection.h"

namespace {

// The host's projection units across the world.
const double ProjectionUnits = 2.0 * MercatorCoordinates::BM1;

}

QPointF MapViewState::viewToWorld(const QPointF &AView) const
{
	// The offset from the view's middle, divided by the world's width in pixels at this zoom,
	// gives world units, so the view's middle maps to centre.
	const double pixels = MapProjection::worldPixels(zoom);
	return centre + (AView - QPointF(size.width() / 2.0, size.height() / 2.0)) / pixels;
}

QPointF MapViewState::worldToView(const QPointF &AWorld) const
{
	const double pixels = MapProjection::worldPixels(zoom);
	return (AWorld - centre) * pixels + QPointF(size.width() / 2.0, size.height() / 2.0);
}

// The anchor stays put while other distances scale by 2^(zoom - AZoom). For example, going from
// zoom 3 to 4 gives a scale of 0.5, so the centre moves halfway towards the anchor; pixels per
// world unit double, so the anchor keeps its place on the screen.
QPointF MapViewState::centreKeeping(const QPointF &AView, int AZoom) const
{
	const QPointF anchor = viewToWorld(AView);
	const double scale = std::ldexp(1.0, zoom - AZoom);
	return anchor + (centre - anchor) * scale;
}

// halfHeight is half the view's height in world units. For example, a view 600 px tall over a
// world 400 px tall gives 0.75, so y stays at 0.5; otherwise y is clamped so that neither the top
// nor the bottom edge passes beyond 0 or 1.
QPointF MapViewState::boundedCentre(const QPointF &AWorld) const
{
	const double pixels = MapProjection::worldPixels(zoom);
	const double halfHeight = size.height() / 2.0 / pixels;
	const double y = halfHeight >= 0.5 ? 0.5 : qBound(halfHeight, AWorld.y(), 1.0 - halfHeight);
	// NaN or infinite coordinates (a broken option) give the middle.
	return std::isfinite(AWorld.x()) && std::isfinite(y) ? wrapped(QPointF(AWorld.x(), y)) : QPointF(0.5, 0.5);
}

bool MapViewState::isOnWorld(const QPointF &AView) const
{
	const double y = viewToWorld(AView).y();
	return y >= 0.0 && y < 1.0;
}

// For example, -0.25 gives 0.75 and 1.25 gives 0.25.
QPointF MapViewState::wrapped(const QPointF &AWorld)
{
	const double x = AWorld.x() - std::floor(AWorld.x());
	// A tiny negative x rounds up to 1.
	return QPointF(x < 1.0 ? x : 0.0, AWorld.y());
}

// Rounding the gap to whole worlds picks the copy. For example, AWorld.x 0.1 and ANear.x 0.9 give
// round(0.8) = 1, so x becomes 1.1.
QPointF MapViewState::nearestCopy(const QPointF &AWorld, const QPointF &ANear)
{
	return QPointF(AWorld.x() + std::round(ANear.x() - AWorld.x()), AWorld.y());
}

// The shift is subtracted in world units, and y is carried into the source's grid by yToGrid.
// floor keeps indices outside the world: at zoom 2, gridX 0.6 gives column 2, and -0.1 gives
// column -1.
void TileGrid::tileAt(const QPointF &AWorld, int AZoom, qint64 &AColumn, qint64 &ARow) const
{
	const double tiles = std::ldexp(1.0, AZoom);
	const double gridX = AWorld.x() - shiftX / ProjectionUnits;
	const double gridY = MapProjection::yToGrid(AWorld.y(), mercatorType) - shiftY / ProjectionUnits;
	AColumn = qint64(std::floor(gridX * tiles));
	ARow = qint64(std::floor(gridY * tiles));
}

// Columns are not wrapped, so a column outside 0 .. count - 1 lands on a neighbouring copy of the
// world. Rows are clamped to the world before converting.
QRectF TileGrid::tileRect(const MapViewState &AView, int AZoom, qint64 AColumn, qint64 ARow) const
{
	const double tiles = std::ldexp(1.0, AZoom);
	const double left = AColumn / tiles + shiftX / ProjectionUnits;
	const double right = (AColumn + 1) / tiles + shiftX / ProjectionUnits;
	// A row of the ellipsoidal grid spans other latitudes than the same row
	// of the spherical one: its edges are carried over one by one.
	const double top = MapProjection::yFromGrid(qBound(0.0, ARow / tiles + shiftY / ProjectionUnits, 1.0), mercatorType);
	const double bottom = MapProjection::yFromGrid(qBound(0.0, (ARow + 1) / tiles + shiftY / ProjectionUnits, 1.0), mercatorType);
	return QRectF(AView.worldToView(QPointF(left, top)), AView.worldToView(QPointF(right, bottom)));
}

QVector<TilePlacement> TileGrid::visibleTiles(const MapViewState &AView) const
{
	return tilesCovering(AView, AView.zoom, QRectF(QPointF(0, 0), QSizeF(AView.size)));
}

QVector<TilePlacement> TileGrid::tilesCovering(const MapViewState &AView, int AZoom, const QRectF &AArea) const
{
	QVector<TilePlacement> tiles;
	// Zoom is bounded to 0 .. 30 so that 1 << AZoom and the wrapped column fit their types.
	if (AArea.isEmpty() || AZoom < 0 || AZoom > 30)
		return tiles;
	const qint64 count = qint64(1) << AZoom;
	qint64 firstColumn, firstRow, lastColumn, lastRow;
	tileAt(AView.viewToWorld(AArea.topLeft()), AZoom, firstColumn, firstRow);
	tileAt(AView.viewToWorld(AArea.bottomRight()), AZoom, lastColumn, lastRow);
	// The corners' tiles give the ranges; only rows are clamped to the world, while columns stay
	// unwrapped so each copy gets its own target.
	firstRow = qMax<qint64>(firstRow, 0);
	lastRow = qMin<qint64>(lastRow, count - 1);
	// However wide the area, a few copies of the world at most.
	lastColumn = qMin(lastColumn, firstColumn + 4 * count);
	const QPointF middle(AView.size.width() / 2.0, AView.size.height() / 2.0);
	for (qint64 row = firstRow; row <= lastRow; ++row)
	{
		for (qint64 column = firstColumn; column <= lastColumn; ++column)
		{
			const QRectF target = tileRect(AView, AZoom, column, row);
			// The corner range may hold tiles that do not overlap the area; these are dropped.
			if (!target.intersects(AArea))
				continue;
			TilePlacement tile;
			tile.zoom = AZoom;
			// For example, with count 4, column -1 gives ((-1 % 4) + 4) % 4 = 3, and column 5
			// gives 1.
			tile.column = qint32(((column % count) + count) % count);
			tile.row = qint32(row);
			tile.target = target;
			tile.distance = std::hypot(target.center().x() - middle.x(), target.center().y() - middle.y());
			tiles.append(tile);
		}
	}
	// A stable sort keeps row-by-row order among tiles at equal distance.
	std::stable_sort(tiles.begin(), tiles.end(), [](const TilePlacement &A, const TilePlacement &B) { return A.distance < B.distance; });
	return tiles;
}
