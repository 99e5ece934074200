// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapprojection.h"

#include <QtMath>
#include <cmath>

namespace MapProjection {

namespace {

// WGS 84: semi-major axis in metres and first eccentricity.
const double EarthRadius = 6378137.0;
const double Eccentricity = 0.0818191908426215;

const double SphericalMaxLatitude = 85.0511287798066;
// Where the ellipsoidal grid's y reaches 0.
const double EllipsoidalMaxLatitude = 85.0840590501104;

double clampUnit(double AValue)
{
	return qBound(0.0, AValue, 1.0);
}

// The isometric latitude: ln tan(pi/4 + phi/2), less the ellipsoid's term.
double isometricLatitude(double APhi, int AType)
{
	const double spherical = std::log(std::tan(M_PI / 4 + APhi / 2));
	if (AType != Ellipsoidal)
		return spherical;
	const double esin = Eccentricity * std::sin(APhi);
	return spherical - Eccentricity * std::atanh(esin);
}

double latitudeOfIsometric(double APsi, int AType)
{
	double phi = 2 * std::atan(std::exp(APsi)) - M_PI / 2;
	if (AType != Ellipsoidal)
		return phi;
	// Fixed-point iteration; it gains about three digits a step.
	for (int i = 0; i < 16; ++i)
	{
		const double esin = Eccentricity * std::sin(phi);
		const double next = 2 * std::atan(std::exp(APsi) * std::pow((1 + esin) / (1 - esin), Eccentricity / 2)) - M_PI / 2;
		if (std::abs(next - phi) < 1e-15)
			return next;
		phi = next;
	}
	return phi;
}

}

double maxLatitude(int AType)
{
	return AType == Ellipsoidal ? EllipsoidalMaxLatitude : SphericalMaxLatitude;
}

QPointF toWorld(const LatLon &APoint, int AType)
{
	const double lat = std::isfinite(APoint.lat) ? qBound(-maxLatitude(AType), APoint.lat, maxLatitude(AType)) : 0.0;
	const double lon = std::isfinite(APoint.lon) ? qBound(-180.0, APoint.lon, 180.0) : 0.0;
	const double psi = isometricLatitude(qDegreesToRadians(lat), AType);
	return QPointF((lon + 180) / 360, clampUnit(0.5 - psi / (2 * M_PI)));
}

LatLon fromWorld(const QPointF &AWorld, int AType)
{
	const double x = std::isfinite(AWorld.x()) ? clampUnit(AWorld.x()) : 0.5;
	const double y = std::isfinite(AWorld.y()) ? clampUnit(AWorld.y()) : 0.5;
	LatLon point;
	point.lon = x * 360 - 180;
	point.lat = qRadiansToDegrees(latitudeOfIsometric((0.5 - y) * 2 * M_PI, AType));
	return point;
}

double yToGrid(double ASphericalY, int AType)
{
	if (AType != Ellipsoidal)
		return ASphericalY;
	return toWorld(fromWorld(QPointF(0.5, ASphericalY), Spherical), AType).y();
}

double yFromGrid(double AGridY, int AType)
{
	if (AType != Ellipsoidal)
		return AGridY;
	return toWorld(fromWorld(QPointF(0.5, AGridY), AType), Spherical).y();
}

double worldPixels(int AZoom)
{
	return std::ldexp(256.0, AZoom);
}

double metresPerPixel(double ALat, int AZoom)
{
	return 2 * M_PI * EarthRadius * std::cos(qDegreesToRadians(ALat)) / worldPixels(AZoom);
}

}
