// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef MAPSOURCETEST_H
#define MAPSOURCETEST_H

#include <QObject>
#include <QtTest>
#include <imapsource.h>
#include <mercatorcoordinates.h>
#include <testlib.h>

// What the map source tests share: a fresh source, and tiles given the way
// the host gives them.
namespace MapSourceTest {

inline MapCoordinates tile(int AZoom, qint32 AX, qint32 AY)
{
	const MercatorCoordinates corner = MercatorCoordinates::fromTile(AX, AY, AZoom);
	return MapCoordinates(AX, AY, quint16(AZoom), corner.x(), corner.y());
}

// Loads the plug-in and takes its root object as a map source. The library
// makes a new root object once the previous one is deleted, so a test that
// deletes it in cleanup() starts every function from the initial state.
inline IMapSource *load(const char *ADeliverable, QObject *&ARoot)
{
	ARoot = TestLib::loadPlugin(QLatin1String(ADeliverable));
	return ARoot ? qobject_cast<IMapSource *>(ARoot) : nullptr;
}

}

#endif // MAPSOURCETEST_H
