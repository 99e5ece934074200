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
//
// A hybrid mode (roads and labels apart from the photographs) is drawn
// over the same source's photographs on the same grid. The world repeats
// east-west; north-south the view stops at its edges. Where a tile is not
// in memory yet, or failed, a lower zoom's tile stands in, scaled; the
// view asks for those, and for a ring of tiles around the view, after the
// tiles it shows, so that new ground has something at once while panning.
// On a screen of more than one device pixel a view pixel, the tiles of a
// higher zoom are drawn at their own pixel size, so the map stays sharp.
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

	// The mode drawn beneath a hybrid mode: the same source's photographs
	// on the same grid; -1 when none is.
	int baseMode() const;
	// The zoom of the tiles asked for: the view's, raised by the device
	// pixels of a view pixel.
	int tileZoom() const;
	// Device pixels a view pixel, for the tiles' zoom: the screen's unless
	// set (by tests and benchmarks); 0 goes back to the screen's.
	void setTileDensity(qreal ADensity);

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

	// The point under a view position, its longitude within -180 .. 180.
	MapProjection::LatLon latLonAt(const QPointF &AView) const;
	// Whether a view position lies on the map (not past a pole).
	bool isOnMap(const QPointF &AView) const;
	// Where a point shows: on the copy of the world nearest to the centre.
	QPointF viewPointOf(const MapProjection::LatLon &APoint) const;
	// The part of the world the view shows, as degrees within the world:
	// all longitudes when the view is wider than the world.
	void visibleBounds(double &ASouth, double &AWest, double &ANorth, double &AEast) const;
	MercatorCoordinates coordinatesAt(const QPointF &AView) const;

	// An item of the window's own on the map at a latitude and longitude;
	// the view keeps it there as the map moves. The view takes the item.
	void placeItem(QGraphicsItem *AItem, const MapProjection::LatLon &APoint);
	void removeItem(QGraphicsItem *AItem);
	// The tiles of the view that have nothing to show yet: neither their
	// image nor a lower zoom's standing in (an overlay's do not count: the
	// layer beneath shows through).
	int blankTiles();
	// Tries again every tile of the view that failed.
	void reloadFailed();
signals:
	void viewChanged();
	// The pointer moved to APoint; AOnMap is false past a pole, where
	// APoint means nothing.
	void pointerMoved(const MapProjection::LatLon &APoint, bool AOnMap);
	void sourceChanged();
	// The map's context menu is wanted at AGlobal, for the point APoint;
	// no plug-in holding the mouse took it.
	void contextMenuWanted(const QPoint &AGlobal, const MapProjection::LatLon &APoint);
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
	// One layer of tiles: the mode shown, or the photographs beneath it.
	struct Layer
	{
		int mode = 0;
		TileGrid grid;
		int zoomMin = 0;
		int zoomMax = 0;
		bool overlay = false;
		QVector<TilePlacement> tiles;
	};

	void changeView(const QPointF &ACentre, int AZoom);
	void layoutTiles();
	void ensureLayout();
	void placeItems();
	int layerZoom(const Layer &ALayer) const;
	TileKey keyOf(const Layer &ALayer, const TilePlacement &ATile) const;
	void drawLayer(QPainter *APainter, const QRectF &ARect, const Layer &ALayer) const;
	bool drawFallback(QPainter *APainter, const TileKey &AKey, const QRectF &ATarget) const;
	// The tile of a lower zoom in memory that stands in for AKey's, with
	// the zoom levels between them; a null image when there is none.
	QImage standIn(const TileKey &AKey, int &ALevels) const;
	void drawPlaceholder(QPainter *APainter, const QRectF &ATarget, bool AFailed) const;
	void drawFailedMark(QPainter *APainter, const QRectF &ATarget) const;

	MapService *FMap;
	TileLoader *FLoader;
	IMapSource *FSource = nullptr;
	QString FSourceName;
	int FMode = 0;
	qreal FTileDensity = 0;
	MapViewState FView;
	// The photographs beneath a hybrid first, the mode shown last.
	QVector<Layer> FLayers;
	QHash<QGraphicsItem *, MapProjection::LatLon> FItems;
	QPoint FDragFrom;
	bool FDragging = false;
	// The tiles are laid out and asked for once per turn of the event loop,
	// however many times the view changed in it.
	QTimer FLayoutTimer;
	bool FLayoutDirty = false;
};

#endif // MAPVIEW_H
