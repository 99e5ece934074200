// SPDX-License-Identifier: GPL-3.0-or-later
#include "searchmarker.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QTextDocument>

namespace {

// Above the tiles' own objects, the chosen pin above the other pins.
const qreal MarkerZ = 1000;
const qreal ChosenZ = 1001;
const qreal OutlineWidth = 1.5;
// A press and release further apart than this is a drag of the map.
const int ClickSlop = 4;

}

SearchMarker::SearchMarker(const QString &AText, QGraphicsItem *AParent) : QGraphicsObject(AParent)
{
	const QPointF head(0, -HeadHeight);
	QPainterPath round;
	round.addEllipse(head, HeadRadius, HeadRadius);
	// The point's sides meet the head a little below its widest part.
	QPainterPath point;
	point.moveTo(0, 0);
	point.lineTo(-HeadRadius * 0.7, -HeadHeight + HeadRadius * 0.7);
	point.lineTo(HeadRadius * 0.7, -HeadHeight + HeadRadius * 0.7);
	point.closeSubpath();
	FShape = round.united(point);
	setZValue(MarkerZ);
	setAcceptedMouseButtons(Qt::LeftButton);
	setCursor(Qt::PointingHandCursor);
	// Plain text: a place's name from a reply must not be read as markup.
	setToolTip(Qt::convertFromPlainText(AText));
}

void SearchMarker::setChosen(bool AChosen)
{
	if (FChosen == AChosen)
		return;
	FChosen = AChosen;
	setZValue(AChosen ? ChosenZ : MarkerZ);
	update();
}

QColor SearchMarker::fillColour(bool AChosen)
{
	return AChosen ? QColor(0x1e, 0x6c, 0xd6) : QColor(0xd8, 0x36, 0x2a);
}

QRectF SearchMarker::boundingRect() const
{
	const qreal margin = OutlineWidth;
	return FShape.boundingRect().adjusted(-margin, -margin, margin, margin);
}

QPainterPath SearchMarker::shape() const
{
	return FShape;
}

void SearchMarker::paint(QPainter *APainter, const QStyleOptionGraphicsItem *AOption, QWidget *AWidget)
{
	Q_UNUSED(AOption)
	Q_UNUSED(AWidget)
	const QColor fill = fillColour(FChosen);
	APainter->setRenderHint(QPainter::Antialiasing);
	APainter->setPen(QPen(fill.darker(160), OutlineWidth));
	APainter->setBrush(fill);
	APainter->drawPath(FShape);
}

void SearchMarker::mousePressEvent(QGraphicsSceneMouseEvent *AEvent)
{
	// Accepted, so that the release comes here too.
	AEvent->accept();
}

void SearchMarker::mouseReleaseEvent(QGraphicsSceneMouseEvent *AEvent)
{
	const QPoint moved = AEvent->screenPos() - AEvent->buttonDownScreenPos(Qt::LeftButton);
	if (AEvent->button() == Qt::LeftButton && moved.manhattanLength() < ClickSlop)
		emit clicked();
}
