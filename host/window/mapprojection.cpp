// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapprojection.h"

#include <QtMath>
#include <cmath>

namespace MapProjection {

namespace {

// WGS 84: the semi-major axis in metres.
const double EarthRadius = 6378137.0;

}

QPointF toWorld(const LatLon &APoint, int AType)
{
	return MercatorCoordinates::worldOf(APoint.lat, APoint.lon, AType);
}

LatLon fromWorld(const QPointF &AWorld, int AType)
{
	LatLon point;
	point.lat = MercatorCoordinates::latitudeOf(AWorld.y(), AType);
	point.lon = MercatorCoordinates::longitudeOf(AWorld.x());
	return point;
}

// On the spherical grid the row is unchanged. Otherwise the spherical y is turned into its
// latitude, and that latitude is placed on the AType grid.
double yToGrid(double ASphericalY, int AType)
{
	if (AType != MercatorCoordinates::Ellipsoidal)
		return ASphericalY;
	return MercatorCoordinates::worldOf(MercatorCoordinates::latitudeOf(ASphericalY), 0, AType).y();
}

// The reverse of yToGrid: the AType row gives a latitude, which is placed on the spherical grid.
double yFromGrid(double AGridY, int AType)
{
	if (AType != MercatorCoordinates::Ellipsoidal)
		return AGridY;
	return MercatorCoordinates::worldOf(MercatorCoordinates::latitudeOf(AGridY, AType), 0).y();
}

// TileSide times 2 to the power of the zoom, e.g. 2048 pixels at zoom 3.
double worldPixels(int AZoom)
{
	return std::ldexp(double(TileSide), AZoom);
}

// The equator's length, shrunk by the cosine of the latitude, divided by the world's width in
// pixels. At the equator and zoom 0 that is about 156543 metres a pixel.
double metresPerPixel(double ALat, int AZoom)
{
	return 2 * M_PI * EarthRadius * std::cos(qDegreesToRadians(ALat)) / worldPixels(AZoom);
}

}
