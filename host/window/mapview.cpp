// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapview.h"

#include <QContextMenuEvent>
#include <QGraphicsItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QWheelEvent>
#include <cmath>
#include <imaplocationselector.h>
#include <imapsource.h>
#include <mercatorcoordinates.h>
#include "services/mapservice.h"

namespace {

// How far up the zoom levels the view looks for a tile in memory to stand
// in, scaled, for one still loading.
const int FallbackLevels = 6;
// The zoom levels above the tiles' whose tiles the view asks for after its
// own, to stand in wherever the view goes next: one such tile covers 8 by
// 8 of the view's.
const int StandInLevels = 3;
// The widest zoom range the view offers, whatever a source says.
const int ZoomLimit = 22;
// Keys move the map by this part of the view.
const qreal KeyPanPart = 0.25;
// A press that moves less than this many pixels is a click, not a drag.
const int DragThreshold = 3;

const QColor BackgroundColour(0xdd, 0xdd, 0xdd);
const QColor LoadingColour(0xe8, 0xe8, 0xe8);
const QColor FailedColour(0xf4, 0xd8, 0xd8);
const QColor FailedMark(0xb0, 0x30, 0x30);
const QColor FailedTint(0xb0, 0x30, 0x30, 0x40);

}

// The view positions its scene itself: scroll bars are off and no anchor moves the scene on resize
// or transform. resizeEvent keeps the scene rect equal to the viewport.
MapView::MapView(MapService *AMap, TileLoader *ALoader, QWidget *AParent)
	: QGraphicsView(AParent), FMap(AMap), FLoader(ALoader)
{
	setScene(FMap->scene());
	setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	setFrameShape(QFrame::NoFrame);
	setAlignment(Qt::AlignLeft | Qt::AlignTop);
	setTransformationAnchor(QGraphicsView::NoAnchor);
	setResizeAnchor(QGraphicsView::NoAnchor);
	setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
	setRenderHint(QPainter::SmoothPixmapTransform, false);
	// The background paints every pixel: nothing to fill before it.
	viewport()->setAutoFillBackground(false);
	viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
	setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
	setMouseTracking(true);
	viewport()->setMouseTracking(true);
	setFocusPolicy(Qt::StrongFocus);
	// A zero-interval single-shot timer lets many changeView calls in one turn of the event loop
	// end in a single layoutTiles.
	FLayoutTimer.setSingleShot(true);
	FLayoutTimer.setInterval(0);
	connect(&FLayoutTimer, &QTimer::timeout, this, &MapView::ensureLayout);
	connect(FMap, &MapService::called, this, &MapView::onMapCalled);
	// Loaded and failed tiles both lead to a repaint, since a failure shows its own mark.
	connect(FLoader, &TileLoader::tileLoaded, this, &MapView::onTileArrived);
	connect(FLoader, &TileLoader::tileFailed, this, &MapView::onTileArrived);
}

void MapView::setSource(IMapSource *ASource, int AMode)
{
	FSource = ASource;
	FSourceName = FSource ? FSource->getSourceName() : QString();
	FMode = AMode;
	// Layers are rebuilt for the new source and mode. The base layer, when there is one, comes
	// first, so it is laid out and drawn under the mode's own layer.
	FLayers.clear();
	if (FSource)
	{
		auto layerOf = [this](int AMode) {
			Layer layer;
			layer.mode = AMode;
			layer.grid.mercatorType = FSource->getMercatorType(AMode);
			layer.grid.shiftX = FSource->getShiftX();
			layer.grid.shiftY = FSource->getShiftY();
			// A source's range is clamped to 0..22. For example, 0..25 gives 0..22, and a maximum
			// below the minimum is raised to the minimum.
			layer.zoomMin = qBound(0, FSource->getZoomMin(AMode), ZoomLimit);
			layer.zoomMax = qBound(layer.zoomMin, FSource->getZoomMax(AMode), ZoomLimit);
			return layer;
		};
		const int base = baseMode();
		if (base >= 0)
			FLayers.append(layerOf(base));
		FLayers.append(layerOf(AMode));
		FLayers.last().overlay = base >= 0;
	}
	// Re-clamps the current zoom to the new source's range and marks the new layers for layout.
	changeView(FView.centre, FView.zoom);
	emit sourceChanged();
}

int MapView::baseMode() const
{
	if (!FSource)
		return -1;
	const QList<int> types = FSource->getModeTypes();
	// Only a Hybrid mode gets a base layer. A mode index outside the type list reads as -1 here.
	if (types.value(FMode, -1) != Hybrid)
		return -1;
	// The first photographs on the hybrid's grid.
	const int mercatorType = FSource->getMercatorType(FMode);
	const int modes = FSource->getModeNames().size();
	// The loop stays within both the type list and the mode names, so a mode without a name is
	// never chosen.
	for (int mode = 0; mode < types.size() && mode < modes; ++mode)
		if (mode != FMode && types.at(mode) == Satellite && FSource->getMercatorType(mode) == mercatorType)
			return mode;
	return -1;
}

int MapView::tileZoom() const
{
	// The zoom of the top layer's tiles, or the view's own zoom when there is no source.
	return FLayers.isEmpty() ? FView.zoom : layerZoom(FLayers.last());
}

int MapView::layerZoom(const Layer &ALayer) const
{
	// Two device pixels a view pixel take the next zoom's tiles, four the
	// one after; a fraction rounds to the nearest.
	const qreal density = FTileDensity > 0 ? FTileDensity : viewport()->devicePixelRatioF();
	// A density of 2 gives 1 extra level; 1.5 gives log2 of about 0.58, which rounds to 1; 1.25
	// gives 0. There are never more than 3 extra levels.
	const int extra = density > 1 ? qBound(0, qRound(std::log2(density)), 3) : 0;
	return qBound(ALayer.zoomMin, FView.zoom + extra, ALayer.zoomMax);
}

void MapView::setTileDensity(qreal ADensity)
{
	// A value above zero overrides the viewport's pixel ratio in layerZoom, while zero or less
	// returns to that ratio.
	FTileDensity = ADensity;
	changeView(FView.centre, FView.zoom);
}

int MapView::zoomMin() const
{
	return FSource ? qBound(0, FSource->getZoomMin(FMode), ZoomLimit) : 0;
}

int MapView::zoomMax() const
{
	return FSource ? qBound(zoomMin(), FSource->getZoomMax(FMode), ZoomLimit) : ZoomLimit;
}

MapProjection::LatLon MapView::centre() const
{
	return MapProjection::fromWorld(FView.centre, MercatorCoordinates::Spherical);
}

void MapView::setCentre(const MapProjection::LatLon &ACentre)
{
	changeView(MapProjection::toWorld(ACentre, MercatorCoordinates::Spherical), FView.zoom);
}

void MapView::setZoom(int AZoom)
{
	changeView(FView.centre, AZoom);
}

void MapView::zoomAt(const QPointF &AView, int AZoom)
{
	// The point under AView stays in place while zooming, through the centre that centreKeeping
	// works out for the new zoom.
	const int zoom = qBound(zoomMin(), AZoom, zoomMax());
	changeView(FView.centreKeeping(AView, zoom), zoom);
}

void MapView::panBy(const QPointF &APixels)
{
	// View pixels become world units by dividing by the world's width in pixels; for example, 256
	// pixels at zoom 0 is a whole world.
	changeView(FView.centre + APixels / MapProjection::worldPixels(FView.zoom), FView.zoom);
}

MapProjection::LatLon MapView::latLonAt(const QPointF &AView) const
{
	// The world x is wrapped first, so a point on a neighbouring copy of the world gives the same
	// place as on the main copy.
	return MapProjection::fromWorld(MapViewState::wrapped(FView.viewToWorld(AView)), MercatorCoordinates::Spherical);
}

bool MapView::isOnMap(const QPointF &AView) const
{
	return FView.isOnWorld(AView);
}

QPointF MapView::viewPointOf(const MapProjection::LatLon &APoint) const
{
	const QPointF world = MapProjection::toWorld(APoint, MercatorCoordinates::Spherical);
	// The point is placed on the copy of the world nearest the view's centre, so items stay in
	// sight after panning across the 180th meridian.
	return FView.worldToView(MapViewState::nearestCopy(world, FView.centre));
}

void MapView::visibleBounds(double &ASouth, double &AWest, double &ANorth, double &AEast) const
{
	const QPointF topLeft = FView.viewToWorld(QPointF(0, 0));
	const QPointF bottomRight = FView.viewToWorld(QPointF(FView.size.width(), FView.size.height()));
	// y is held to the grid, so a view reaching beyond the poles reports the grid's edge latitude.
	const QPointF north = QPointF(topLeft.x(), qBound(0.0, topLeft.y(), 1.0));
	const QPointF south = QPointF(bottomRight.x(), qBound(0.0, bottomRight.y(), 1.0));
	ANorth = MapProjection::fromWorld(north, MercatorCoordinates::Spherical).lat;
	ASouth = MapProjection::fromWorld(south, MercatorCoordinates::Spherical).lat;
	// A view one world wide or wider covers all longitudes.
	if (bottomRight.x() - topLeft.x() >= 1.0)
	{
		AWest = -180;
		AEast = 180;
		return;
	}
	// The corners are wrapped separately, so across the 180th meridian west comes out greater than
	// east, e.g. 170 and -170.
	AWest = MapProjection::fromWorld(MapViewState::wrapped(topLeft), MercatorCoordinates::Spherical).lon;
	AEast = MapProjection::fromWorld(MapViewState::wrapped(bottomRight), MercatorCoordinates::Spherical).lon;
}

MercatorCoordinates MapView::coordinatesAt(const QPointF &AView) const
{
	return MercatorCoordinates::fromWorld(MapViewState::wrapped(FView.viewToWorld(AView)));
}

void MapView::reloadFailed()
{
	FLoader->retryFailed();
	viewport()->update();
}

void MapView::placeItem(QGraphicsItem *AItem, const MapProjection::LatLon &APoint)
{
	// An item already in the scene is not added twice, so placing it again only moves it.
	if (AItem->scene() != scene())
		scene()->addItem(AItem);
	// The item is kept with its point, so placeItems moves it after every view change.
	FItems.insert(AItem, APoint);
	AItem->setPos(viewPointOf(APoint));
}

void MapView::removeItem(QGraphicsItem *AItem)
{
	FItems.remove(AItem);
	// The view deletes the item, so callers must not use it afterwards.
	delete AItem;
}

void MapView::changeView(const QPointF &ACentre, int AZoom)
{
	// The zoom and the size are set before the centre is bounded, because the bound is worked out
	// on this same state.
	FView.zoom = qBound(zoomMin(), AZoom, zoomMax());
	FView.size = viewport()->size();
	FView.centre = FView.boundedCentre(ACentre);
	// Tile layout waits for the timer or the next paint, whichever comes first, while items move
	// at once.
	FLayoutDirty = true;
	FLayoutTimer.start();
	placeItems();
	viewport()->update();
	emit viewChanged();
}

TileKey MapView::keyOf(const Layer &ALayer, const TilePlacement &ATile) const
{
	TileKey key;
	key.source = FSourceName;
	key.mode = ALayer.mode;
	key.zoom = ATile.zoom;
	key.column = ATile.column;
	key.row = ATile.row;
	return key;
}

void MapView::layoutTiles()
{
	const QRectF viewRect(QPointF(0, 0), QSizeF(FView.size));
	QVector<TileKey> wanted;
	QVector<TileKey> later;
	for (Layer &layer : FLayers)
		layer.tiles = layer.grid.tilesCovering(FView, layerZoom(layer), viewRect);
	// The tiles shown first, the layers' side by side, nearest first; a
	// tile on several copies of the world once.
	QSet<TileKey> seen;
	auto want = [&](QVector<TileKey> &AList, const Layer &ALayer, const TilePlacement &ATile) {
		const TileKey key = keyOf(ALayer, ATile);
		if (!seen.contains(key))
		{
			seen.insert(key);
			AList.append(key);
		}
	};
	int longest = 0;
	for (const Layer &layer : qAsConst(FLayers))
		longest = qMax(longest, layer.tiles.size());
	// Interleaves the layers: the first tile of each, then the second of each, so neither layer
	// waits for the other.
	for (int i = 0; i < longest; ++i)
		for (const Layer &layer : qAsConst(FLayers))
			if (i < layer.tiles.size())
				want(wanted, layer, layer.tiles.at(i));
	// Then what stands in while panning or zooming out: the tiles a few
	// zoom levels up around the view, and a ring of the tiles' own zoom
	// one tile wide.
	for (const Layer &layer : qAsConst(FLayers))
	{
		const int zoom = layerZoom(layer);
		// upper is up to three levels above the tiles' zoom, but never past the layer's minimum.
		// At the minimum itself there is no such level.
		const int upper = qMax(layer.zoomMin, zoom - StandInLevels);
		if (upper < zoom)
		{
			// A rectangle twice the view's width and height, centred on the view.
			const QRectF around = viewRect.adjusted(-viewRect.width() / 2, -viewRect.height() / 2, viewRect.width() / 2, viewRect.height() / 2);
			for (const TilePlacement &tile : layer.grid.tilesCovering(FView, upper, around))
				want(later, layer, tile);
		}
	}
	for (const Layer &layer : qAsConst(FLayers))
	{
		const int zoom = layerZoom(layer);
		// A tile's side in view pixels: 256 at the view's own zoom, or 128 when the tiles are one
		// level deeper for a density of 2. The ring widens the view by that much on each side.
		const qreal side = std::ldexp(qreal(MapProjection::TileSide), FView.zoom - zoom);
		for (const TilePlacement &tile : layer.grid.tilesCovering(FView, zoom, viewRect.adjusted(-side, -side, side, side)))
			want(later, layer, tile);
	}
	// shown is passed on as the count of the first group; the later keys follow it in the same
	// list.
	const int shown = wanted.size();
	wanted += later;
	// The source is captured as a plain pointer, and a null source gives empty queries.
	IMapSource *source = FSource;
	FLoader->setWanted(wanted, [source](const TileKey &AKey) {
		if (!source)
			return QString();
		// The tile's corner becomes the coordinates the source builds its query from, with the
		// mode narrowed to signed char.
		const MercatorCoordinates corner = MercatorCoordinates::fromTile(AKey.column, AKey.row, AKey.zoom);
		const MapCoordinates coordinates(AKey.column, AKey.row, quint16(AKey.zoom), corner.x(), corner.y());
		return source->getQuery(coordinates, static_cast<signed char>(AKey.mode));
	}, shown);
}

void MapView::ensureLayout()
{
	// Lays out only after changeView has marked the layout dirty. Stopping the timer keeps a
	// layout done during a paint from running again.
	if (!FLayoutDirty)
		return;
	FLayoutDirty = false;
	FLayoutTimer.stop();
	layoutTiles();
}

void MapView::placeItems()
{
	// Moves each placed item to its point's position on the current view.
	for (auto it = FItems.cbegin(); it != FItems.cend(); ++it)
		it.key()->setPos(viewPointOf(it.value()));
}

void MapView::onTileArrived(const TileKey &AKey)
{
	// A tile of another zoom may stand in for those of the view.
	if (FSource && AKey.source == FSourceName && AKey.zoom <= tileZoom())
		viewport()->update();
}

void MapView::onMapCalled(const QString &ACall)
{
	// Only the two cursor calls concern the view; the cursor shape comes from the map service.
	if (ACall == QLatin1String("cursor") || ACall == QLatin1String("restore-cursor"))
		viewport()->setCursor(FMap->cursorShape());
}

void MapView::drawBackground(QPainter *APainter, const QRectF &ARect)
{
	// Lays out any pending change first, so the tiles drawn match the current view.
	ensureLayout();
	// The background shows only beyond the world's north and south edges
	// (or a shifted grid's): every tile of the world paints its own place,
	// loaded or not.
	const double pixels = MapProjection::worldPixels(FView.zoom);
	const double top = FView.worldToView(QPointF(0, 0)).y();
	// Whether the world's rows reach from the rectangle's top to its bottom at this zoom.
	const bool coversAll = top <= ARect.top() && top + pixels >= ARect.bottom();
	if (FLayers.isEmpty() || FLayers.first().grid.shiftX != 0 || FLayers.first().grid.shiftY != 0 || !coversAll)
		APainter->fillRect(ARect, BackgroundColour);
	for (const Layer &layer : qAsConst(FLayers))
		drawLayer(APainter, ARect, layer);
}

// The tiles of one layer: each tile's image, else a lower zoom's standing
// in, else (but over photographs) a placeholder. A failed tile is marked
// over what stands in for it.
void MapView::drawLayer(QPainter *APainter, const QRectF &ARect, const Layer &ALayer) const
{
	for (const TilePlacement &tile : ALayer.tiles)
	{
		// Tiles outside the rectangle being painted are skipped.
		if (!tile.target.intersects(ARect))
			continue;
		const TileKey key = keyOf(ALayer, tile);
		const QImage image = FLoader->image(key);
		// A tile counts as failed only while it has no image.
		const bool failed = image.isNull() && FLoader->hasFailed(key);
		if (!image.isNull())
			APainter->drawImage(tile.target, image);
		else if (drawFallback(APainter, key, tile.target))
		{
			if (failed)
				drawFailedMark(APainter, tile.target);
		}
		else if (!ALayer.overlay || failed)
			drawPlaceholder(APainter, tile.target, failed);
	}
}

QImage MapView::standIn(const TileKey &AKey, int &ALevels) const
{
	TileKey key = AKey;
	// Walks up to six parents, stopping at zoom 0, and returns the first one in memory together
	// with how many levels up it lies.
	for (int level = 1; level <= FallbackLevels && key.zoom > 0; ++level)
	{
		key = key.parent();
		const QImage image = FLoader->image(key);
		if (!image.isNull())
		{
			ALevels = level;
			return image;
		}
	}
	return QImage();
}

// A tile of a lower zoom in memory, the part of it that covers AKey's tile
// drawn over ATarget.
bool MapView::drawFallback(QPainter *APainter, const TileKey &AKey, const QRectF &ATarget) const
{
	int level = 0;
	const QImage image = standIn(AKey, level);
	if (image.isNull())
		return false;
	// At level 2 a 256-pixel parent covers 4 by 4 tiles, each 64 pixels of it. Column 13 sits at
	// 13 - 12 = 1 within the parent, so its part starts at x 64.
	const qreal part = qreal(image.width()) / (1 << level);
	const qreal partHeight = qreal(image.height()) / (1 << level);
	// The shift back is done in qint64.
	const qint64 left = qint64(AKey.column) - (qint64(AKey.column >> level) << level);
	const qint64 top = qint64(AKey.row) - (qint64(AKey.row >> level) << level);
	APainter->drawImage(ATarget, image, QRectF(left * part, top * partHeight, part, partHeight));
	return true;
}

int MapView::blankTiles()
{
	// Laid out as the next paint will be.
	ensureLayout();
	int blank = 0;
	for (const Layer &layer : qAsConst(FLayers))
	{
		if (layer.overlay)
			continue;
		for (const TilePlacement &tile : layer.tiles)
		{
			const TileKey key = keyOf(layer, tile);
			int level = 0;
			if (!FLoader->image(key).isNull() || !standIn(key, level).isNull())
				continue;
			++blank;
		}
	}
	return blank;
}

void MapView::drawPlaceholder(QPainter *APainter, const QRectF &ATarget, bool AFailed) const
{
	// A tile still loading gets a plain fill, while a failed one gets the failed fill and the
	// mark.
	if (!AFailed)
	{
		APainter->fillRect(ATarget, LoadingColour);
		return;
	}
	APainter->fillRect(ATarget, FailedColour);
	drawFailedMark(APainter, ATarget);
}

// A failed tile's mark: a tint and a cross, over whatever stands in.
void MapView::drawFailedMark(QPainter *APainter, const QRectF &ATarget) const
{
	// The painter's state is saved here, since the view does not save it around drawing and this
	// pen would otherwise carry into later tiles.
	APainter->save();
	APainter->fillRect(ATarget, FailedTint);
	APainter->setPen(QPen(FailedMark, 2));
	const QPointF middle = ATarget.center();
	// The arms are 16 pixels long, or a quarter of the tile's width when the tile is narrower than
	// 64 pixels.
	const qreal arm = qMin<qreal>(16, ATarget.width() / 4);
	APainter->drawLine(middle + QPointF(-arm, -arm), middle + QPointF(arm, arm));
	APainter->drawLine(middle + QPointF(-arm, arm), middle + QPointF(arm, -arm));
	APainter->restore();
}

void MapView::resizeEvent(QResizeEvent *AEvent)
{
	QGraphicsView::resizeEvent(AEvent);
	const QRect rect = viewport()->rect();
	// The scene rect equals the viewport, so scene coordinates are view pixels. The new size then
	// reaches FView through changeView.
	setSceneRect(rect);
	FMap->setVisibleRect(rect);
	changeView(FView.centre, FView.zoom);
}

void MapView::mousePressEvent(QMouseEvent *AEvent)
{
	if (IMapMouseGrabber *grabber = FMap->mouseGrabber())
	{
		// A mouse grabber sees every press except a right one first, and a press it takes goes no
		// further. Right presses are left for the context menu.
		if (AEvent->button() != Qt::RightButton && grabber->mapMouseClicked(coordinatesAt(AEvent->pos()), AEvent->button()))
			return;
	}
	if (AEvent->button() == Qt::LeftButton)
	{
		// The press point is where a drag would start; FDragging stays false until the threshold
		// is passed.
		FDragFrom = AEvent->pos();
		FDragging = false;
	}
	QGraphicsView::mousePressEvent(AEvent);
}

void MapView::mouseMoveEvent(QMouseEvent *AEvent)
{
	// Each move reports its place, whether on the map or not, before any grabber sees it.
	emit pointerMoved(latLonAt(AEvent->pos()), isOnMap(AEvent->pos()));
	if (IMapMouseGrabber *grabber = FMap->mouseGrabber())
	{
		if (grabber->mapMouseMoved(AEvent->pos(), mapToScene(AEvent->pos()), coordinatesAt(AEvent->pos()), AEvent->buttons()))
			return;
	}
	if (AEvent->buttons() & Qt::LeftButton)
	{
		const QPoint delta = AEvent->pos() - FDragFrom;
		// A move of 3 or more pixels by Manhattan length starts the drag, e.g. 2 right and 1 down.
		// After that, every move pans.
		if (FDragging || delta.manhattanLength() >= DragThreshold)
		{
			FDragging = true;
			// The start point moves with each step, so panBy gets only this step's delta. The
			// delta is negated so the map follows the pointer.
			FDragFrom = AEvent->pos();
			panBy(-QPointF(delta));
			return;
		}
	}
	QGraphicsView::mouseMoveEvent(AEvent);
}

void MapView::mouseReleaseEvent(QMouseEvent *AEvent)
{
	FDragging = false;
	QGraphicsView::mouseReleaseEvent(AEvent);
}

void MapView::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
	if (IMapMouseGrabber *grabber = FMap->mouseGrabber())
	{
		if (grabber->mapMouseDoubleClicked(coordinatesAt(AEvent->pos()), AEvent->button()))
			return;
	}
	// A left double click that no grabber took zooms in one level around the pointer.
	if (AEvent->button() == Qt::LeftButton)
		zoomAt(AEvent->pos(), FView.zoom + 1);
}

void MapView::wheelEvent(QWheelEvent *AEvent)
{
	const QPointF position = AEvent->position();
	const int delta = AEvent->angleDelta().y();
	if (IMapMouseGrabber *grabber = FMap->mouseGrabber())
	{
		if (grabber->mapMouseWheelMoved(position, delta))
			return;
	}
	// Only the sign of the delta counts: each wheel event steps one level, whatever its size. The
	// event is accepted so it goes no further.
	if (delta != 0)
		zoomAt(position, FView.zoom + (delta > 0 ? 1 : -1));
	AEvent->accept();
}

void MapView::keyPressEvent(QKeyEvent *AEvent)
{
	const QSizeF size = FView.size;
	switch (AEvent->key())
	{
	// Arrow keys pan by a quarter of the view; plus, equals and minus zoom around the view's
	// middle.
	case Qt::Key_Left:
		panBy(QPointF(-size.width() * KeyPanPart, 0));
		break;
	case Qt::Key_Right:
		panBy(QPointF(size.width() * KeyPanPart, 0));
		break;
	case Qt::Key_Up:
		panBy(QPointF(0, -size.height() * KeyPanPart));
		break;
	case Qt::Key_Down:
		panBy(QPointF(0, size.height() * KeyPanPart));
		break;
	case Qt::Key_Plus:
	case Qt::Key_Equal:
		zoomAt(QPointF(size.width() / 2, size.height() / 2), FView.zoom + 1);
		break;
	case Qt::Key_Minus:
		zoomAt(QPointF(size.width() / 2, size.height() / 2), FView.zoom - 1);
		break;
	default:
		QGraphicsView::keyPressEvent(AEvent);
	}
}

void MapView::contextMenuEvent(QContextMenuEvent *AEvent)
{
	if (IMapMouseGrabber *grabber = FMap->mouseGrabber())
	{
		// The grabber is given no menu to fill.
		if (grabber->mapContextMenu(coordinatesAt(AEvent->pos()), nullptr))
			return;
	}
	// An object on the map with a menu of its own has it first.
	QGraphicsView::contextMenuEvent(AEvent);
	// A menu event that nothing took, landing on the world itself, asks the window for its menu at
	// the place under the pointer.
	if (!AEvent->isAccepted() && isOnMap(AEvent->pos()))
	{
		emit contextMenuWanted(AEvent->globalPos(), latLonAt(AEvent->pos()));
		AEvent->accept();
	}
}
