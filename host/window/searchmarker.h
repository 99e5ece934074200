// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef SEARCHMARKER_H
#define SEARCHMARKER_H

#include <QColor>
#include <QGraphicsObject>
#include <QPainterPath>

// A search result on the map: a pin whose tip is at the item's position,
// so that it points at the place while the map moves under it. The chosen
// result's pin has a colour of its own and lies above the others. A click
// on the pin (a press and release without a drag) chooses it.
class SearchMarker : public QGraphicsObject
{
	Q_OBJECT
public:
	// Pixels from the tip up to the centre of the pin's round head.
	static const int HeadHeight = 22;
	static const int HeadRadius = 8;

	explicit SearchMarker(const QString &AText, QGraphicsItem *AParent = nullptr);

	bool isChosen() const { return FChosen; }
	void setChosen(bool AChosen);
	static QColor fillColour(bool AChosen);

	QRectF boundingRect() const override;
	QPainterPath shape() const override;
	void paint(QPainter *APainter, const QStyleOptionGraphicsItem *AOption, QWidget *AWidget) override;
signals:
	void clicked();
protected:
	void mousePressEvent(QGraphicsSceneMouseEvent *AEvent) override;
	void mouseReleaseEvent(QGraphicsSceneMouseEvent *AEvent) override;
private:
	QPainterPath FShape;
	bool FChosen = false;
};

#endif // SEARCHMARKER_H
