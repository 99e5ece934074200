// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef MAPPROJECTION_H
#define MAPPROJECTION_H

#include <QPointF>
#include <mercatorcoordinates.h>

// The map window's world units, as MercatorCoordinates gives them: x and y
// run from 0 to 1 across the world, x eastward from 180 degrees west, y
// southward from the top edge of the grid of a mercator type
// (MercatorCoordinates::Spherical or ::Ellipsoidal). The view works on the
// spherical grid; a source's rows may lie on the other.
namespace MapProjection {

struct LatLon
{
	double lat = 0;
	double lon = 0;
};

QPointF toWorld(const LatLon &APoint, int AType);
LatLon fromWorld(const QPointF &AWorld, int AType);

// The row position ASphericalY (world units of the spherical grid) on the
// grid of type AType, and back: the same latitude on both.
double yToGrid(double ASphericalY, int AType);
double yFromGrid(double AGridY, int AType);

// The side of a tile in pixels, as every map source serves it.
constexpr int TileSide = 256;

// The width of the world in pixels at a zoom: TileSide pixels a tile.
double worldPixels(int AZoom);

// Metres on the ground per pixel of the spherical grid at a latitude and
// zoom.
double metresPerPixel(double ALat, int AZoom);

}

#endif // MAPPROJECTION_H
