// SPDX-License-Identifier: GPL-3.0-or-later
#include "mercatorcoordinates.h"

#include <QtMath>

class MercatorCoordinatesData : public QSharedData
{
public:
	quint32 x = 0;
	quint32 y = 0;
};

// The projection stops at the latitude where the square world map ends.
static const double MaxLatitude = 85.0511287798066;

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

static quint32 clampUnit(double AValue)
{
	const double span = 2.0 * MercatorCoordinates::BM1;
	const double scaled = qBound(0.0, AValue * span, span - 1.0);
	return quint32(scaled);
}

MercatorCoordinates MercatorCoordinates::fromLatLon(double ALat, double ALon)
{
	if (!qIsFinite(ALat))
		ALat = 0;
	if (!qIsFinite(ALon))
		ALon = 0;
	const double lat = qDegreesToRadians(qBound(-MaxLatitude, ALat, MaxLatitude));
	const double ux = (qBound(-180.0, ALon, 180.0) + 180.0) / 360.0;
	const double uy = (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / M_PI) / 2.0;
	return MercatorCoordinates(clampUnit(ux), clampUnit(uy));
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

quint32 MercatorCoordinates::x() const { return d->x; }
quint32 MercatorCoordinates::y() const { return d->y; }

double MercatorCoordinates::longitude() const
{
	return double(d->x) / (2.0 * BM1) * 360.0 - 180.0;
}

double MercatorCoordinates::latitude() const
{
	const double n = M_PI * (1.0 - 2.0 * double(d->y) / (2.0 * BM1));
	return qRadiansToDegrees(std::atan(std::sinh(n)));
}

bool MercatorCoordinates::operator==(const MercatorCoordinates &AOther) const
{
	return d->x == AOther.d->x && d->y == AOther.d->y;
}
