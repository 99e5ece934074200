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
	const double pixels = MapProjection::worldPixels(zoom);
	return centre + (AView - QPointF(size.width() / 2.0, size.height() / 2.0)) / pixels;
}

QPointF MapViewState::worldToView(const QPointF &AWorld) const
{
	const double pixels = MapProjection::worldPixels(zoom);
	return (AWorld - centre) * pixels + QPointF(size.width() / 2.0, size.height() / 2.0);
}

QPointF MapViewState::centreKeeping(const QPointF &AView, int AZoom) const
{
	const QPointF anchor = viewToWorld(AView);
	const double scale = std::ldexp(1.0, zoom - AZoom);
	return anchor + (centre - anchor) * scale;
}

void TileGrid::tileAt(const QPointF &AWorld, int AZoom, qint64 &AColumn, qint64 &ARow) const
{
	const double tiles = std::ldexp(1.0, AZoom);
	const double gridX = AWorld.x() - shiftX / ProjectionUnits;
	const double gridY = MapProjection::yToGrid(AWorld.y(), mercatorType) - shiftY / ProjectionUnits;
	AColumn = qint64(std::floor(gridX * tiles));
	ARow = qint64(std::floor(gridY * tiles));
}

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
	QVector<TilePlacement> tiles;
	if (AView.size.isEmpty())
		return tiles;
	const qint64 count = qint64(1) << AView.zoom;
	qint64 firstColumn, firstRow, lastColumn, lastRow;
	tileAt(AView.viewToWorld(QPointF(0, 0)), AView.zoom, firstColumn, firstRow);
	tileAt(AView.viewToWorld(QPointF(AView.size.width(), AView.size.height())), AView.zoom, lastColumn, lastRow);
	firstColumn = qMax<qint64>(firstColumn, 0);
	firstRow = qMax<qint64>(firstRow, 0);
	lastColumn = qMin<qint64>(lastColumn, count - 1);
	lastRow = qMin<qint64>(lastRow, count - 1);
	const QRectF viewRect(QPointF(0, 0), QSizeF(AView.size));
	const QPointF middle = viewRect.center();
	for (qint64 row = firstRow; row <= lastRow; ++row)
	{
		for (qint64 column = firstColumn; column <= lastColumn; ++column)
		{
			const QRectF target = tileRect(AView, AView.zoom, column, row);
			if (!target.intersects(viewRect))
				continue;
			TilePlacement tile;
			tile.zoom = AView.zoom;
			tile.column = qint32(column);
			tile.row = qint32(row);
			tile.target = target;
			tile.distance = std::hypot(target.center().x() - middle.x(), target.center().y() - middle.y());
			tiles.append(tile);
		}
	}
	std::stable_sort(tiles.begin(), tiles.end(), [](const TilePlacement &A, const TilePlacement &B) { return A.distance < B.distance; });
	return tiles;
}
