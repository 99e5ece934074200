// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef SCALEBAR_H
#define SCALEBAR_H

#include <QWidget>

// A scale bar: a round distance on the ground (1, 2 or 5 times a power of
// ten, in metres or kilometres) and the bar that spans it on the screen.
class ScaleBar : public QWidget
{
	Q_OBJECT
public:
	explicit ScaleBar(QWidget *AParent = nullptr);
	// Metres on the ground that one pixel of the map spans.
	void setMetresPerPixel(double AMetres);
	QSize sizeHint() const override;
	// The round distance shown and its length in pixels, for at most
	// AMaxPixels pixels.
	static double roundDistance(double AMetresPerPixel, int AMaxPixels, int *APixels);
	static QString distanceText(double AMetres);
	QString text() const;
protected:
	void paintEvent(QPaintEvent *AEvent) override;
private:
	double FMetresPerPixel = 0;
};

#endif // SCALEBAR_H
