// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef WINDOWKIT_H
#define WINDOWKIT_H

#include <QColor>
#include <QIcon>
#include <QString>
#include "mapprojection.h"

// The little the map window's parts share in what they show.
namespace WindowKit {

// A 16-pixel disc or rounded square of AColour with AText, white and bold.
enum class BadgeShape { Disc, Square };
QIcon badgeIcon(const QString &AText, const QColor &AColour, BadgeShape AShape);

// A 16-pixel disc of AColour with the first letter of AName: the icon of a
// plug-in whose own icon the host has no picture for.
QIcon initialIcon(const QString &AName, const QColor &AColour);

// A point as "55.75220°N 37.62000°E": ADecimals decimals of a degree.
QString pointText(const MapProjection::LatLon &APoint, int ADecimals = 5);

}

#endif // WINDOWKIT_H
