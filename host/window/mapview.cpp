// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapview.h"

#include <QContextMenuEvent>
#include <QGraphicsItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <imaplocationselector.h>
#include <imapsource.h>
#include <mercatorcoordinates.h>
#include "services/mapservice.h"

namespace {

// How far up the zoom levels the view looks for a tile in memory to stand
// in, scaled, for one still loading.
const int FallbackLevels = 6;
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

}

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
	FLayoutTimer.setSingleShot(true);
	FLayoutTimer.setInterval(0);
	connect(&FLayoutTimer, &QTimer::timeout, this, &MapView::ensureLayout);
	connect(FMap, &MapService::called, this, &MapView::onMapCalled);
	connect(FLoader, &TileLoader::tileLoaded, this, &MapView::onTileArrived);
	connect(FLoader, &TileLoader::tileFailed, this, &MapView::onTileArrived);
}

void MapView::setSource(IMapSource *ASource, int AMode)
{
	FSource = ASource;
	FSourceName = FSource ? FSource->getSourceName() : QString();
	FMode = AMode;
	FGrid = TileGrid();
	if (FSource)
	{
		FGrid.mercatorType = FSource->getMercatorType(AMode);
		FGrid.shiftX = FSource->getShiftX();
		FGrid.shiftY = FSource->getShiftY();
	}
	changeView(FView.centre, FView.zoom);
	emit sourceChanged();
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
	const int zoom = qBound(zoomMin(), AZoom, zoomMax());
	changeView(FView.centreKeeping(AView, zoom), zoom);
}

void MapView::panBy(const QPointF &APixels)
{
	changeView(FView.centre + APixels / MapProjection::worldPixels(FView.zoom), FView.zoom);
}

MapProjection::LatLon MapView::latLonAt(const QPointF &AView) const
{
	return MapProjection::fromWorld(FView.viewToWorld(AView), MercatorCoordinates::Spherical);
}

QPointF MapView::viewPointOf(const MapProjection::LatLon &APoint) const
{
	return FView.worldToView(MapProjection::toWorld(APoint, MercatorCoordinates::Spherical));
}

MercatorCoordinates MapView::coordinatesAt(const QPointF &AView) const
{
	return MercatorCoordinates::fromWorld(FView.viewToWorld(AView));
}

void MapView::placeItem(QGraphicsItem *AItem, const MapProjection::LatLon &APoint)
{
	if (AItem->scene() != scene())
		scene()->addItem(AItem);
	FItems.insert(AItem, APoint);
	AItem->setPos(viewPointOf(APoint));
}

void MapView::removeItem(QGraphicsItem *AItem)
{
	FItems.remove(AItem);
	delete AItem;
}

void MapView::changeView(const QPointF &ACentre, int AZoom)
{
	FView.zoom = qBound(zoomMin(), AZoom, zoomMax());
	FView.centre = QPointF(qBound(0.0, ACentre.x(), 1.0), qBound(0.0, ACentre.y(), 1.0));
	FView.size = viewport()->size();
	FLayoutDirty = true;
	FLayoutTimer.start();
	placeItems();
	viewport()->update();
	emit viewChanged();
}

TileKey MapView::keyOf(int AZoom, qint32 AColumn, qint32 ARow) const
{
	TileKey key;
	key.source = FSourceName;
	key.mode = FMode;
	key.zoom = AZoom;
	key.column = AColumn;
	key.row = ARow;
	return key;
}

void MapView::layoutTiles()
{
	FTiles = FSource ? FGrid.visibleTiles(FView) : QVector<TilePlacement>();
	QVector<TileKey> wanted;
	wanted.reserve(FTiles.size());
	for (const TilePlacement &tile : qAsConst(FTiles))
		wanted.append(keyOf(tile.zoom, tile.column, tile.row));
	IMapSource *source = FSource;
	FLoader->setWanted(wanted, [source](const TileKey &AKey) {
		if (!source)
			return QString();
		const MercatorCoordinates corner = MercatorCoordinates::fromTile(AKey.column, AKey.row, AKey.zoom);
		const MapCoordinates coordinates(AKey.column, AKey.row, quint16(AKey.zoom), corner.x(), corner.y());
		return source->getQuery(coordinates, static_cast<signed char>(AKey.mode));
	});
}

void MapView::ensureLayout()
{
	if (!FLayoutDirty)
		return;
	FLayoutDirty = false;
	FLayoutTimer.stop();
	layoutTiles();
}

void MapView::placeItems()
{
	for (auto it = FItems.cbegin(); it != FItems.cend(); ++it)
		it.key()->setPos(viewPointOf(it.value()));
}

void MapView::onTileArrived(const TileKey &AKey)
{
	if (FSource && AKey.zoom == FView.zoom && AKey.mode == FMode && AKey.source == FSourceName)
		viewport()->update();
}

void MapView::onMapCalled(const QString &ACall)
{
	if (ACall == QLatin1String("cursor") || ACall == QLatin1String("restore-cursor"))
		viewport()->setCursor(FMap->cursorShape());
}

void MapView::drawBackground(QPainter *APainter, const QRectF &ARect)
{
	ensureLayout();
	// The background shows only beyond the world's edges: every tile of the
	// world paints its own place, loaded or not.
	const double pixels = MapProjection::worldPixels(FView.zoom);
	const QRectF world(FView.worldToView(QPointF(0, 0)), QSizeF(pixels, pixels));
	if (!FSource || FGrid.shiftX != 0 || FGrid.shiftY != 0 || !world.contains(ARect))
		APainter->fillRect(ARect, BackgroundColour);
	for (const TilePlacement &tile : qAsConst(FTiles))
	{
		if (!tile.target.intersects(ARect))
			continue;
		const TileKey key = keyOf(tile.zoom, tile.column, tile.row);
		const QImage image = FLoader->image(key);
		if (!image.isNull())
			APainter->drawImage(tile.target, image);
		else if (!drawFallback(APainter, tile))
			drawPlaceholder(APainter, tile.target, FLoader->hasFailed(key));
		else if (FLoader->hasFailed(key))
			drawPlaceholder(APainter, tile.target, true);
	}
}

// A tile of a lower zoom in memory, the part of it that covers ATile drawn
// over ATile's place.
bool MapView::drawFallback(QPainter *APainter, const TilePlacement &ATile) const
{
	TileKey key = keyOf(ATile.zoom, ATile.column, ATile.row);
	for (int level = 1; level <= FallbackLevels && key.zoom > 0; ++level)
	{
		key = key.parent();
		const QImage image = FLoader->image(key);
		if (image.isNull())
			continue;
		const qreal part = qreal(image.width()) / (1 << level);
		const qreal partHeight = qreal(image.height()) / (1 << level);
		const qint64 left = qint64(ATile.column) - (qint64(key.column) << level);
		const qint64 top = qint64(ATile.row) - (qint64(key.row) << level);
		APainter->drawImage(ATile.target, image, QRectF(left * part, top * partHeight, part, partHeight));
		return true;
	}
	return false;
}

void MapView::drawPlaceholder(QPainter *APainter, const QRectF &ATarget, bool AFailed) const
{
	if (!AFailed)
	{
		APainter->fillRect(ATarget, LoadingColour);
		return;
	}
	APainter->save();
	APainter->fillRect(ATarget, FailedColour);
	APainter->setPen(QPen(FailedMark, 2));
	const QPointF middle = ATarget.center();
	const qreal arm = qMin<qreal>(16, ATarget.width() / 4);
	APainter->drawLine(middle + QPointF(-arm, -arm), middle + QPointF(arm, arm));
	APainter->drawLine(middle + QPointF(-arm, arm), middle + QPointF(arm, -arm));
	APainter->restore();
}

void MapView::resizeEvent(QResizeEvent *AEvent)
{
	QGraphicsView::resizeEvent(AEvent);
	const QRect rect = viewport()->rect();
	setSceneRect(rect);
	FMap->setVisibleRect(rect);
	changeView(FView.centre, FView.zoom);
}

void MapView::mousePressEvent(QMouseEvent *AEvent)
{
	if (IMapMouseGrabber *grabber = FMap->mouseGrabber())
	{
		if (AEvent->button() != Qt::RightButton && grabber->mapMouseClicked(coordinatesAt(AEvent->pos()), AEvent->button()))
			return;
	}
	if (AEvent->button() == Qt::LeftButton)
	{
		FDragFrom = AEvent->pos();
		FDragging = false;
	}
	QGraphicsView::mousePressEvent(AEvent);
}

void MapView::mouseMoveEvent(QMouseEvent *AEvent)
{
	emit pointerMoved(latLonAt(AEvent->pos()));
	if (IMapMouseGrabber *grabber = FMap->mouseGrabber())
	{
		if (grabber->mapMouseMoved(AEvent->pos(), mapToScene(AEvent->pos()), coordinatesAt(AEvent->pos()), AEvent->buttons()))
			return;
	}
	if (AEvent->buttons() & Qt::LeftButton)
	{
		const QPoint delta = AEvent->pos() - FDragFrom;
		if (FDragging || delta.manhattanLength() >= DragThreshold)
		{
			FDragging = true;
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
	if (delta != 0)
		zoomAt(position, FView.zoom + (delta > 0 ? 1 : -1));
	AEvent->accept();
}

void MapView::keyPressEvent(QKeyEvent *AEvent)
{
	const QSizeF size = FView.size;
	switch (AEvent->key())
	{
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
		if (grabber->mapContextMenu(coordinatesAt(AEvent->pos()), nullptr))
			return;
	}
	QGraphicsView::contextMenuEvent(AEvent);
}
