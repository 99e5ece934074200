// SPDX-License-Identifier: GPL-3.0-or-later
#include "scalebar.h"

#include <QPainter>
#include <cmath>

namespace {

// The most pixels the bar may span; sizeHint adds the width of the widest expected label and a gap
// after it.
const int BarWidth = 120;

}

ScaleBar::ScaleBar(QWidget *AParent) : QWidget(AParent)
{
	setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ScaleBar::setMetresPerPixel(double AMetres)
{
	FMetresPerPixel = AMetres;
	setToolTip(text());
	update();
}

QSize ScaleBar::sizeHint() const
{
	return QSize(BarWidth + fontMetrics().horizontalAdvance(QStringLiteral("5000 km")) + 12, fontMetrics().height() + 4);
}

double ScaleBar::roundDistance(double AMetresPerPixel, int AMaxPixels, int *APixels)
{
	// NaN fails the first test, so a zero, negative, NaN or infinite scale, or no room, gives 0
	// pixels and paintEvent draws nothing.
	if (!(AMetresPerPixel > 0) || !std::isfinite(AMetresPerPixel) || AMaxPixels <= 0)
	{
		*APixels = 0;
		return 0;
	}
	const double most = AMetresPerPixel * AMaxPixels;
	// Example: 3.7 m per pixel over 120 pixels allows 444 m; power is 100, 500 is too long, so 200
	// m is chosen, drawn as lround(200 / 3.7) = 54 pixels.
	const double power = std::pow(10.0, std::floor(std::log10(most)));
	double distance = power;
	for (double step : { 5.0, 2.0, 1.0 })
	{
		if (step * power <= most)
		{
			distance = step * power;
			break;
		}
	}
	*APixels = int(std::lround(distance / AMetresPerPixel));
	return distance;
}

QString ScaleBar::distanceText(double AMetres)
{
	// From 1000 m on the text is in kilometres, whole ones without a decimal: 2000 gives 2 km,
	// 1500 gives 1.5 km.
	if (AMetres >= 1000)
		return tr("%1 km").arg(AMetres / 1000, 0, 'f', AMetres >= 1000 && std::fmod(AMetres, 1000) == 0 ? 0 : 1);
	return tr("%1 m").arg(AMetres, 0, 'f', AMetres >= 1 ? 0 : 2);
}

QString ScaleBar::text() const
{
	int pixels = 0;
	return distanceText(roundDistance(FMetresPerPixel, BarWidth, &pixels));
}

void ScaleBar::paintEvent(QPaintEvent *)
{
	int pixels = 0;
	const double distance = roundDistance(FMetresPerPixel, BarWidth, &pixels);
	if (pixels <= 0)
		return;
	QPainter painter(this);
	const int base = height() - 3;
	painter.setPen(QPen(palette().color(QPalette::WindowText), 2));
	painter.drawLine(1, base, 1 + pixels, base);
	painter.drawLine(1, base - 5, 1, base);
	painter.drawLine(1 + pixels, base - 5, 1 + pixels, base);
	painter.drawText(QRect(pixels + 8, 0, width() - pixels - 8, height()), Qt::AlignVCenter | Qt::AlignLeft, distanceText(distance));
}
