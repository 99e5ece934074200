// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef MAPPROJECTION_H
#define MAPPROJECTION_H

#include <QPointF>

// The two Mercator grids the map sources name by their mercator type, in
// world units: x and y run from 0 to 1 across the world, x eastward from
// 180 degrees west, y southward from the top edge of the grid. Type 0 is
// the spherical Mercator grid of nearly every tile service; type 1 the
// ellipsoidal (WGS 84) Mercator grid. A point keeps its latitude and
// longitude on both: only the rows fall at other latitudes.
namespace MapProjection {

enum Type
{
	Spherical = 0,
	Ellipsoidal = 1
};

struct LatLon
{
	double lat = 0;
	double lon = 0;
};

// The latitude at the top edge of each grid (its negative at the bottom).
double maxLatitude(int AType);

// World units of a latitude and longitude; latitudes beyond the grid are
// held at its edge, longitudes beyond 180 degrees at the world's side.
QPointF toWorld(const LatLon &APoint, int AType);
// The latitude and longitude of world units; units beyond 0..1 are held at
// the edge.
LatLon fromWorld(const QPointF &AWorld, int AType);

// The row position ASphericalY (world units of type 0) on the grid of type
// AType, and back: the same latitude on both.
double yToGrid(double ASphericalY, int AType);
double yFromGrid(double AGridY, int AType);

// The width of the world in pixels at a zoom: 256 pixels a tile.
double worldPixels(int AZoom);

// Metres on the ground per pixel of type-0 world at a latitude and zoom.
double metresPerPixel(double ALat, int AZoom);

}

#endif // MAPPROJECTION_H
