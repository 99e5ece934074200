// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef IMAPSOURCE_H
#define IMAPSOURCE_H

#include <QList>
#include <QObject>
#include <QSharedData>
#include <QString>

// The kind of picture a map mode delivers (values of getModeTypes()).
enum MapModeType
{
	Satellite = 0,  // photographs, and hybrids delivered as complete pictures
	Hybrid = 1,     // roads and labels delivered apart from the photographs
	Map = 2,        // drawn street or road maps
	Terrain = 3     // relief and other special-purpose maps
};

class MapCoordinatesData : public QSharedData
{
public:
	qint32 x = 0;           // tile column, from the west edge
	qint32 y = 0;           // tile row, from the north edge
	quint32 mercatorX = 0;  // host projection units, world = 0 .. 2*BM1
	quint32 mercatorY = 0;  // likewise, growing southward
	quint16 zoom = 0;       // the world is 2^zoom tiles wide
};

// The tile the host asks a URL for. Implicitly shared; sources only read it.
class MapCoordinates
{
public:
	MapCoordinates() : d(new MapCoordinatesData) {}
	MapCoordinates(qint32 AX, qint32 AY, quint16 AZoom, quint32 AMercatorX = 0, quint32 AMercatorY = 0)
		: d(new MapCoordinatesData)
	{
		d->x = AX; d->y = AY; d->zoom = AZoom;
		d->mercatorX = AMercatorX; d->mercatorY = AMercatorY;
	}
	qint32 x() const { return d->x; }
	qint32 y() const { return d->y; }
	quint32 mercatorX() const { return d->mercatorX; }
	quint32 mercatorY() const { return d->mercatorY; }
	quint16 zoom() const { return d->zoom; }
	void setX(qint32 AX) { d->x = AX; }
	void setY(qint32 AY) { d->y = AY; }
	void setMercatorX(quint32 AX) { d->mercatorX = AX; }
	void setMercatorY(quint32 AY) { d->mercatorY = AY; }
	void setZoom(quint16 AZoom) { d->zoom = AZoom; }
private:
	QSharedDataPointer<MapCoordinatesData> d;
};

// A web map tile service. Every mode argument is an index into the three
// mode lists, never a MapModeType.
class IMapSource
{
public:
	virtual QObject *instance() = 0;
	virtual QList<QString> getModeNames() const = 0;
	virtual QList<int> getModeIcons() const = 0;
	virtual QList<int> getModeTypes() const = 0;
	virtual int getMercatorType(int AMode) const = 0;
	virtual qint64 getShiftX() const = 0;
	virtual qint64 getShiftY() const = 0;
	virtual int getZoomMin(int AMode) const = 0;
	virtual int getZoomMax(int AMode) const = 0;
	virtual QString getSourceName() const = 0;
	virtual QString getFriendlyName() const = 0;
	virtual QString getIconId() const = 0;
	virtual QString getQuery(const MapCoordinates &ACoordinates, signed char AMode) const = 0;
};

Q_DECLARE_INTERFACE(IMapSource, "Brimo.Plugin.IMapSource/1.0")

#endif // IMAPSOURCE_H
