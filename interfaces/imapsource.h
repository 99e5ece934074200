// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef IMAPSOURCE_H
#define IMAPSOURCE_H

/// \file
/// The contract of a web map tile source, and the tile it is asked about.

#include <QList>
#include <QObject>
#include <QSharedData>
#include <QString>

/// The kind of picture a map mode delivers (values of getModeTypes()).
enum MapModeType
{
	Satellite = 0,  ///< photographs, and hybrids delivered as complete pictures
	Hybrid = 1,     ///< roads and labels delivered apart from the photographs
	Map = 2,        ///< drawn street or road maps
	Terrain = 3     ///< relief and other special-purpose maps
};

/// The shared values of a MapCoordinates.
class MapCoordinatesData : public QSharedData
{
public:
	qint32 x = 0;           ///< tile column, from the west edge
	qint32 y = 0;           ///< tile row, from the north edge
	quint32 mercatorX = 0;  ///< host projection units, world = 0 .. 2*BM1
	quint32 mercatorY = 0;  ///< likewise, growing southward
	quint16 zoom = 0;       ///< the world is 2^zoom tiles wide
};

/// The tile the host asks a URL for. Implicitly shared; sources only read it.
class MapCoordinates
{
public:
	MapCoordinates() : d(new MapCoordinatesData) {}
	/// The tile in column AX and row AY at AZoom, with its corner in the
	/// host's projection units.
	MapCoordinates(qint32 AX, qint32 AY, quint16 AZoom, quint32 AMercatorX = 0, quint32 AMercatorY = 0)
		: d(new MapCoordinatesData)
	{
		d->x = AX; d->y = AY; d->zoom = AZoom;
		d->mercatorX = AMercatorX; d->mercatorY = AMercatorY;
	}
	/// The tile's column, from the west edge.
	qint32 x() const { return d->x; }
	/// The tile's row, from the north edge.
	qint32 y() const { return d->y; }
	/// The tile's west edge in the host's projection units (0 to 2*BM1).
	quint32 mercatorX() const { return d->mercatorX; }
	/// The tile's north edge in the host's projection units, growing
	/// southward.
	quint32 mercatorY() const { return d->mercatorY; }
	/// The zoom: the world is 2^zoom tiles wide.
	quint16 zoom() const { return d->zoom; }
	/// Sets the column.
	void setX(qint32 AX) { d->x = AX; }
	/// Sets the row.
	void setY(qint32 AY) { d->y = AY; }
	/// Sets the west edge in projection units.
	void setMercatorX(quint32 AX) { d->mercatorX = AX; }
	/// Sets the north edge in projection units.
	void setMercatorY(quint32 AY) { d->mercatorY = AY; }
	/// Sets the zoom.
	void setZoom(quint16 AZoom) { d->zoom = AZoom; }
private:
	QSharedDataPointer<MapCoordinatesData> d;
};

/// A web map tile service. Every mode argument is an index into the three
/// mode lists, never a MapModeType.
class IMapSource
{
public:
	/// The source's root object.
	virtual QObject *instance() = 0;
	/// The translated names of the source's modes; a mode is an index into
	/// this list and the two below.
	virtual QList<QString> getModeNames() const = 0;
	/// The icon number of each mode.
	virtual QList<int> getModeIcons() const = 0;
	/// The MapModeType of each mode.
	virtual QList<int> getModeTypes() const = 0;
	/// The projection of mode AMode: 0 spherical Mercator, 1 ellipsoidal (WGS
	/// 84).
	virtual int getMercatorType(int AMode) const = 0;
	/// How far the source's grid is shifted east, in the host's projection
	/// units.
	virtual qint64 getShiftX() const = 0;
	/// How far the source's grid is shifted south, in the host's projection
	/// units.
	virtual qint64 getShiftY() const = 0;
	/// The least zoom of mode AMode.
	virtual int getZoomMin(int AMode) const = 0;
	/// The greatest zoom of mode AMode.
	virtual int getZoomMax(int AMode) const = 0;
	/// The source's key, never translated ("osm", "google").
	virtual QString getSourceName() const = 0;
	/// The source's name for people, translated.
	virtual QString getFriendlyName() const = 0;
	/// The key of the source's icon.
	virtual QString getIconId() const = 0;
	/// The URL of the tile ACoordinates in mode AMode; a null string when the
	/// source has none. Each call may name the next of the source's servers.
	virtual QString getQuery(const MapCoordinates &ACoordinates, signed char AMode) const = 0;
};

Q_DECLARE_INTERFACE(IMapSource, "Brimo.Plugin.IMapSource/1.0")

#endif // IMAPSOURCE_H
