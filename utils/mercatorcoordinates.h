// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef MERCATORCOORDINATES_H
#define MERCATORCOORDINATES_H

/// \file
/// A position on the map in the host's projection units.

#include <QMetaType>
#include <QPointF>
#include <QSharedDataPointer>
#include "utilsexport.h"

class MercatorCoordinatesData;

/// A map position in the integer Mercator projection: the world spans 0 to
/// 2*BM1 along both axes, x eastward from 180 degrees west, y southward from
/// the north edge of the projection. Implicitly shared.
///
/// The static functions of world positions work in floating point: 0 to 1
/// across the world, the integer units divided by 2*BM1. They serve both
/// grids the map sources name by their mercator type; the integer positions
/// are always of the spherical grid.
class UTILS_EXPORT MercatorCoordinates
{
public:
	/// Half the width of the world in the integer units.
	static const qint32 BM1 = 1 << 30;

	/// Type 0 is the spherical Mercator grid of nearly every tile service,
	/// type 1 the ellipsoidal (WGS 84) one. A point keeps its latitude and
	/// longitude on both: only the rows fall at other latitudes.
	enum MercatorType
	{
		Spherical = 0,   ///< the spherical Mercator grid
		Ellipsoidal = 1  ///< the ellipsoidal (WGS 84) grid
	};

	/// The north-west corner of the world.
	MercatorCoordinates();
	/// The position AX, AY in the integer units.
	MercatorCoordinates(quint32 AX, quint32 AY);
	/// A copy of AOther, sharing its data.
	MercatorCoordinates(const MercatorCoordinates &AOther);
	/// Makes this a copy of AOther, sharing its data.
	MercatorCoordinates &operator=(const MercatorCoordinates &AOther);
	/// Releases the shared data.
	~MercatorCoordinates();

	/// The position of latitude ALat and longitude ALon (degrees) on the
	/// spherical grid.
	static MercatorCoordinates fromLatLon(double ALat, double ALon);
	/// The position of world units, rounded down and held within the world;
	/// NaN counts as the west or north edge.
	static MercatorCoordinates fromWorld(const QPointF &AWorld);
	/// The north-west corner of a tile along one axis: ATile * 2 * BM1 / 2^AZoom,
	/// cut to 32 bits as MapCoordinates carries it. Exact for a zoom of 0 to
	/// 31, whatever the tile; 0 for a zoom outside 0 to 62.
	static quint32 tileCorner(qint64 ATile, int AZoom);
	/// The north-west corner of the tile at AColumn, ARow of zoom AZoom.
	static MercatorCoordinates fromTile(qint64 AColumn, qint64 ARow, int AZoom);

	/// The latitude at the north edge of the grid of a mercator type (its
	/// negative at the south edge).
	static double maxLatitude(int AMercatorType = Spherical);
	/// The world units of a latitude and longitude on the grid of a mercator
	/// type. Latitudes beyond the grid are held at its edge, longitudes beyond
	/// 180 degrees at the world's side; NaN and infinity count as 0.
	static QPointF worldOf(double ALat, double ALon, int AMercatorType = Spherical);
	/// The latitude of the world unit AWorldY on the grid of a mercator type;
	/// units beyond 0..1 are held at the edge, NaN counts as the middle.
	static double latitudeOf(double AWorldY, int AMercatorType = Spherical);
	/// The longitude of the world unit AWorldX, as latitudeOf() reads units.
	static double longitudeOf(double AWorldX);

	/// The position from the west edge, in the integer units.
	quint32 x() const;
	/// The position from the north edge, in the integer units.
	quint32 y() const;
	/// The position in world units.
	QPointF world() const;
	/// The latitude in degrees, on the spherical grid.
	double latitude() const;
	/// The longitude in degrees.
	double longitude() const;
	/// Whether both positions are the same in the integer units.
	bool operator==(const MercatorCoordinates &AOther) const;
	/// The opposite of operator==().
	bool operator!=(const MercatorCoordinates &AOther) const { return !operator==(AOther); }
private:
	QSharedDataPointer<MercatorCoordinatesData> d;
};

Q_DECLARE_METATYPE(MercatorCoordinates)

#endif // MERCATORCOORDINATES_H
