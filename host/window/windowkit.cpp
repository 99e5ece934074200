// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowkit.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>

namespace WindowKit {

QIcon badgeIcon(const QString &AText, const QColor &AColour, BadgeShape AShape)
{
	// The pixmap starts transparent, so the corners outside the disc or rounded square stay
	// see-through.
	QPixmap pixmap(16, 16);
	pixmap.fill(Qt::transparent);
	QPainter painter(&pixmap);
	painter.setRenderHint(QPainter::Antialiasing);
	painter.setBrush(AColour);
	painter.setPen(Qt::NoPen);
	// The 15-pixel shape is offset by half a pixel so that its antialiased edge falls within the
	// 16-pixel pixmap.
	const QRectF area(0.5, 0.5, 15, 15);
	if (AShape == BadgeShape::Disc)
		painter.drawEllipse(area);
	else
		painter.drawRoundedRect(area, 3, 3);
	// The shape was filled with no pen; the text is drawn with the pen, so the pen turns white
	// only after the shape.
	painter.setPen(Qt::white);
	QFont font = painter.font();
	font.setPixelSize(10);
	font.setBold(true);
	painter.setFont(font);
	painter.drawText(pixmap.rect(), Qt::AlignCenter, AText);
	return QIcon(pixmap);
}

QIcon initialIcon(const QString &AName, const QColor &AColour)
{
	// Only the first character is used, upper-cased; an empty name gives a plain disc with no
	// letter.
	return badgeIcon(AName.left(1).toUpper(), AColour, BadgeShape::Disc);
}

QString pointText(const MapProjection::LatLon &APoint, int ADecimals)
{
	// The letters are translated in the "MapWindow" context, and QT_TRANSLATE_NOOP marks them for
	// extraction.
	const auto hemisphere = [](const char *AText) { return QCoreApplication::translate("MapWindow", AText); };
	// The hemisphere letter carries the sign, and zero counts as N or E: a latitude of -33.5 and a
	// longitude of 151.25 with 2 decimals give "33.50°S 151.25°E".
	return QStringLiteral("%1°%2 %3°%4")
		.arg(qAbs(APoint.lat), 0, 'f', ADecimals).arg(APoint.lat < 0 ? hemisphere(QT_TRANSLATE_NOOP("MapWindow", "S"))
		                                                 : hemisphere(QT_TRANSLATE_NOOP("MapWindow", "N")))
		.arg(qAbs(APoint.lon), 0, 'f', ADecimals).arg(APoint.lon < 0 ? hemisphere(QT_TRANSLATE_NOOP("MapWindow", "W"))
		                                                 : hemisphere(QT_TRANSLATE_NOOP("MapWindow", "E")));
}

}
