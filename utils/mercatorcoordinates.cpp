// SPDX-License-Identifier: GPL-3.0-or-later
#include "mercatorcoordinates.h"

#include <QtMath>
#include <cmath>

class MercatorCoordinatesData : public QSharedData
{
public:
	quint32 x = 0;
	quint32 y = 0;
};

namespace {

// The projection stops at the latitude where the square world map ends.
const double SphericalMaxLatitude = 85.0511287798066;
// Where the ellipsoidal grid's y reaches 0.
const double EllipsoidalMaxLatitude = 85.0840590501104;
// WGS 84: the first eccentricity.
const double Eccentricity = 0.0818191908426215;

const double WorldUnits = 2.0 * MercatorCoordinates::BM1;

quint32 unitsOf(double AWorld)
{
	return quint32(qBound(0.0, AWorld * WorldUnits, WorldUnits - 1.0));
}

double heldUnit(double AWorld)
{
	return std::isfinite(AWorld) ? qBound(0.0, AWorld, 1.0) : 0.5;
}

// The latitude and longitude of world units, not held within the world:
// integer positions beyond 2*BM1 have always been read this way.
double latitudeAt(double AWorldY, int AMercatorType)
{
	const double psi = M_PI * (1.0 - 2.0 * AWorldY);
	double phi = std::atan(std::sinh(psi));
	if (AMercatorType == MercatorCoordinates::Ellipsoidal)
	{
		// Fixed-point iteration from the spherical latitude; it gains about
		// three digits a step.
		for (int step = 0; step < 16; ++step)
		{
			const double esin = Eccentricity * std::sin(phi);
			const double next = 2 * std::atan(std::exp(psi) * std::pow((1 + esin) / (1 - esin), Eccentricity / 2)) - M_PI / 2;
			const bool settled = std::abs(next - phi) < 1e-15;
			phi = next;
			if (settled)
				break;
		}
	}
	return qRadiansToDegrees(phi);
}

double longitudeAt(double AWorldX)
{
	return AWorldX * 360.0 - 180.0;
}

}

MercatorCoordinates::MercatorCoordinates() : d(new MercatorCoordinatesData)
{
}

MercatorCoordinates::MercatorCoordinates(quint32 AX, quint32 AY) : d(new MercatorCoordinatesData)
{
	d->x = AX;
	d->y = AY;
}

MercatorCoordinates::MercatorCoordinates(const MercatorCoordinates &AOther) = default;
MercatorCoordinates &MercatorCoordinates::operator=(const MercatorCoordinates &AOther) = default;
MercatorCoordinates::~MercatorCoordinates() = default;

MercatorCoordinates MercatorCoordinates::fromLatLon(double ALat, double ALon)
{
	return fromWorld(worldOf(ALat, ALon, Spherical));
}

MercatorCoordinates MercatorCoordinates::fromWorld(const QPointF &AWorld)
{
	return MercatorCoordinates(unitsOf(AWorld.x()), unitsOf(AWorld.y()));
}

quint32 MercatorCoordinates::tileCorner(qint64 ATile, int AZoom)
{
	if (AZoom < 0 || AZoom > 62)
		return 0;
	// Columns and rows within 32 bits keep the product within 63 bits.
	const qint64 tile = qint32(ATile);
	return quint32((tile * 2 * qint64(BM1)) / (qint64(1) << AZoom));
}

MercatorCoordinates MercatorCoordinates::fromTile(qint64 AColumn, qint64 ARow, int AZoom)
{
	return MercatorCoordinates(tileCorner(AColumn, AZoom), tileCorner(ARow, AZoom));
}

double MercatorCoordinates::maxLatitude(int AMercatorType)
{
	return AMercatorType == Ellipsoidal ? EllipsoidalMaxLatitude : SphericalMaxLatitude;
}

QPointF MercatorCoordinates::worldOf(double ALat, double ALon, int AMercatorType)
{
	const double edge = maxLatitude(AMercatorType);
	const double phi = qDegreesToRadians(std::isfinite(ALat) ? qBound(-edge, ALat, edge) : 0.0);
	const double lon = std::isfinite(ALon) ? qBound(-180.0, ALon, 180.0) : 0.0;
	// The isometric latitude, less the ellipsoid's term on the WGS 84 grid.
	double psi = std::log(std::tan(phi) + 1.0 / std::cos(phi));
	if (AMercatorType == Ellipsoidal)
		psi -= Eccentricity * std::atanh(Eccentricity * std::sin(phi));
	return QPointF((lon + 180.0) / 360.0, qBound(0.0, (1.0 - psi / M_PI) / 2.0, 1.0));
}

double MercatorCoordinates::latitudeOf(double AWorldY, int AMercatorType)
{
	return latitudeAt(heldUnit(AWorldY), AMercatorType);
}

double MercatorCoordinates::longitudeOf(double AWorldX)
{
	return longitudeAt(heldUnit(AWorldX));
}

quint32 MercatorCoordinates::x() const { return d->x; }
quint32 MercatorCoordinates::y() const { return d->y; }

QPointF MercatorCoordinates::world() const
{
	return QPointF(double(d->x) / WorldUnits, double(d->y) / WorldUnits);
}

double MercatorCoordinates::longitude() const
{
	return longitudeAt(world().x());
}

double MercatorCoordinates::latitude() const
{
	return latitudeAt(world().y(), Spherical);
}

bool MercatorCoordinates::operator==(const MercatorCoordinates &AOther) const
{
	return d->x == AOther.d->x && d->y == AOther.d->y;
}
