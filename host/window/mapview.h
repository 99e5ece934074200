// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef MAPVIEW_H
#define MAPVIEW_H

#include <QGraphicsView>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include "mapprojection.h"
#include "tilelayout.h"
#include "tileloader.h"

class IMapSource;
class MapService;
class MercatorCoordinates;

// The map: the tiles of one mode of one map source under the objects of
// the host's map scene (the plug-ins' and the window's own markers). The
// scene's coordinates are the view's pixels, so the positions the plug-ins
// get with the pointer, the visible rectangle and the objects they place
// all agree. The tiles are painted as the background, on the spherical
// grid of the view: a source's own grid (its mercator type and shift) is
// carried over tile by tile. While the map's mouse is grabbed by a
// plug-in, pointer, clicks, wheel and context menu go to it first.
class MapView : public QGraphicsView
{
	Q_OBJECT
public:
	MapView(MapService *AMap, TileLoader *ALoader, QWidget *AParent = nullptr);

	// Shows mode AMode of ASource (null for none), the zoom kept within the
	// mode's range.
	void setSource(IMapSource *ASource, int AMode);
	IMapSource *source() const { return FSource; }
	int mode() const { return FMode; }
	int zoomMin() const;
	int zoomMax() const;

	MapViewState viewState() const { return FView; }
	// Lays out and asks for the tiles of the view now rather than at the
	// next turn of the event loop.
	void flushLayout() { ensureLayout(); }
	MapProjection::LatLon centre() const;
	int zoom() const { return FView.zoom; }
	void setCentre(const MapProjection::LatLon &ACentre);
	void setZoom(int AZoom);
	// Zooms to AZoom keeping the point under AView where it is.
	void zoomAt(const QPointF &AView, int AZoom);
	void panBy(const QPointF &APixels);

	MapProjection::LatLon latLonAt(const QPointF &AView) const;
	QPointF viewPointOf(const MapProjection::LatLon &APoint) const;
	MercatorCoordinates coordinatesAt(const QPointF &AView) const;

	// An item of the window's own on the map at a latitude and longitude;
	// the view keeps it there as the map moves. The view takes the item.
	void placeItem(QGraphicsItem *AItem, const MapProjection::LatLon &APoint);
	void removeItem(QGraphicsItem *AItem);
signals:
	void viewChanged();
	void pointerMoved(const MapProjection::LatLon &APoint);
	void sourceChanged();
protected:
	void drawBackground(QPainter *APainter, const QRectF &ARect) override;
	void resizeEvent(QResizeEvent *AEvent) override;
	void mousePressEvent(QMouseEvent *AEvent) override;
	void mouseMoveEvent(QMouseEvent *AEvent) override;
	void mouseReleaseEvent(QMouseEvent *AEvent) override;
	void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
	void wheelEvent(QWheelEvent *AEvent) override;
	void keyPressEvent(QKeyEvent *AEvent) override;
	void contextMenuEvent(QContextMenuEvent *AEvent) override;
private:
	void onMapCalled(const QString &ACall);
	void onTileArrived(const TileKey &AKey);
	void changeView(const QPointF &ACentre, int AZoom);
	void layoutTiles();
	void ensureLayout();
	void placeItems();
	TileKey keyOf(int AZoom, qint32 AColumn, qint32 ARow) const;
	bool drawFallback(QPainter *APainter, const TilePlacement &ATile) const;
	void drawPlaceholder(QPainter *APainter, const QRectF &ATarget, bool AFailed) const;

	MapService *FMap;
	TileLoader *FLoader;
	IMapSource *FSource = nullptr;
	QString FSourceName;
	int FMode = 0;
	TileGrid FGrid;
	MapViewState FView;
	QVector<TilePlacement> FTiles;
	QHash<QGraphicsItem *, MapProjection::LatLon> FItems;
	QPoint FDragFrom;
	bool FDragging = false;
	// The tiles are laid out and asked for once per turn of the event loop,
	// however many times the view changed in it.
	QTimer FLayoutTimer;
	bool FLayoutDirty = false;
};

#endif // MAPVIEW_H
