// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef MERCATORCOORDINATES_H
#define MERCATORCOORDINATES_H

#include <QMetaType>
#include <QSharedDataPointer>
#include "utilsexport.h"

class MercatorCoordinatesData;

// A map position in the integer Mercator projection: the world spans 0 to
// 2*BM1 along both axes, x eastward from 180 degrees west, y southward from
// the north edge of the projection. Implicitly shared.
class UTILS_EXPORT MercatorCoordinates
{
public:
	static const qint32 BM1 = 1 << 30;

	MercatorCoordinates();
	MercatorCoordinates(quint32 AX, quint32 AY);
	MercatorCoordinates(const MercatorCoordinates &AOther);
	MercatorCoordinates &operator=(const MercatorCoordinates &AOther);
	~MercatorCoordinates();

	static MercatorCoordinates fromLatLon(double ALat, double ALon);
	// The north-west corner of a tile along one axis: ATile * 2 * BM1 / 2^AZoom,
	// cut to 32 bits as MapCoordinates carries it. Exact for a zoom of 0 to
	// 31, whatever the tile; 0 for a zoom outside 0 to 62.
	static quint32 tileCorner(qint64 ATile, int AZoom);
	// The north-west corner of the tile at AColumn, ARow of zoom AZoom.
	static MercatorCoordinates fromTile(qint64 AColumn, qint64 ARow, int AZoom);
	quint32 x() const;
	quint32 y() const;
	double latitude() const;
	double longitude() const;
	bool operator==(const MercatorCoordinates &AOther) const;
	bool operator!=(const MercatorCoordinates &AOther) const { return !operator==(AOther); }
private:
	QSharedDataPointer<MercatorCoordinatesData> d;
};

Q_DECLARE_METATYPE(MercatorCoordinates)

#endif // MERCATORCOORDINATES_H
