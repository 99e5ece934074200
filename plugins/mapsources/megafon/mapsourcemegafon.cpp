// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsourcemegafon.h"

#include <mapmodes.h>
#include <pluginkit.h>
#include <readyurl.h>

#define MEGAFON_UUID "{2f4d6eba-3c81-5d4e-db6c-fb83dc90b0a7}"

// Values: inverted zoom, quadrant letter, then the distances to the centre
// of the world dx2, dy2, dx1, dy1, dx, dy in base 35.
static const PluginKit::ReadyUrl Url(PluginKit::UrlTemplate("http://85.26.154.92/Z%1/%2/L1%3Z%4/L2%5Z%6/%7Z%8.png"));

static const struct Mode
{
	const char *name;
	MapModeType type;
	int icon;
} Modes[] = {
	{ QT_TRANSLATE_NOOP("MapSourceMegafon", "Map"), Map, 3 },
};
static const int ZoomMin = 3;
static const int ZoomMax = 17;
// The service numbers its zoom levels downward from this one.
static const int ZoomInverse = 18;
// Tiles are filed in directories of divisor^2 and divisor tiles; the
// divisor is smaller at the coarse levels 3 and 4.
static const int DivisorCoarse = 15;
static const int DivisorFine = 16;
static const int FirstFineZoom = 5;

MapSourceMegafon::MapSourceMegafon()
{
}

QUuid MapSourceMegafon::pluginUuid() const
{
	return QUuid(QLatin1String(MEGAFON_UUID));
}

void MapSourceMegafon::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "MapSourceMegafon",
		QT_TRANSLATE_NOOP("MapSourceMegafon", "MegaFon Navigator map source"),
		QT_TRANSLATE_NOOP("MapSourceMegafon", "Allows Map plugin to use MegaFon Navigator as map source"),
		{ MAP_UUID });
}

QList<QString> MapSourceMegafon::getModeNames() const
{
	return PluginKit::modeNames(Modes, "MapSourceMegafon");
}

QList<int> MapSourceMegafon::getModeIcons() const
{
	return PluginKit::modeIcons(Modes);
}

QList<int> MapSourceMegafon::getModeTypes() const
{
	return PluginKit::modeTypes(Modes);
}

int MapSourceMegafon::getMercatorType(int AMode) const
{
	Q_UNUSED(AMode)
	return 1;
}

int MapSourceMegafon::getZoomMin(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMin;
}

int MapSourceMegafon::getZoomMax(int AMode) const
{
	Q_UNUSED(AMode)
	return ZoomMax;
}

QString MapSourceMegafon::getSourceName() const
{
	return QStringLiteral("megafon");
}

QString MapSourceMegafon::getFriendlyName() const
{
	return tr("MegaFon");
}

QString MapSourceMegafon::getIconId() const
{
	return QStringLiteral("megafon");
}

// The distance |AHalf - AValue| in the service's 32-bit arithmetic: the
// difference wraps for a tile far outside the world, and its magnitude is
// taken without sign, so that every distance stays non-negative.
static quint32 distanceTo(qint32 AHalf, qint32 AValue)
{
	const qint32 difference = qint32(quint32(AHalf) - quint32(AValue));
	return difference < 0 ? 0u - quint32(difference) : quint32(difference);
}

// Base 35, digits 0 to 9 then the capitals A to Y; without leading zeros.
static int writeBase35(char *AOut, quint32 AValue)
{
	static const char Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXY";
	char reversed[16];
	int count = 0;
	quint32 value = AValue;
	do
	{
		reversed[count++] = Digits[value % 35];
		value /= 35;
	} while (value > 0);
	for (int i = 0; i < count; ++i)
		AOut[i] = reversed[count - 1 - i];
	return count;
}

QString MapSourceMegafon::getQuery(const MapCoordinates &ACoordinates, signed char AMode) const
{
	if (!PluginKit::modeAt(Modes, AMode))
		return QString();
	const int zoom = ACoordinates.zoom();
	const qint32 half = qint32((quint32(1) << ((zoom - 1) & 31)));
	const bool east = quint32(ACoordinates.x()) >= quint32(half);
	const bool south = quint32(ACoordinates.y()) >= quint32(half);
	const char quadrant = south ? (east ? 'A' : 'B') : (east ? 'D' : 'C');

	const quint32 dx = distanceTo(half, ACoordinates.x());
	const quint32 dy = distanceTo(half, ACoordinates.y());
	quint32 dx1 = 0, dy1 = 0, dx2 = 0, dy2 = 0;
	// Each divisor is a constant of its own branch, so that no division
	// is left to the processor's slow divide.
	if (zoom >= FirstFineZoom)
	{
		dx1 = dx / quint32(DivisorFine);
		dy1 = dy / quint32(DivisorFine);
		dx2 = dx1 / quint32(DivisorFine);
		dy2 = dy1 / quint32(DivisorFine);
	}
	else if (zoom >= ZoomMin)
	{
		dx1 = dx / quint32(DivisorCoarse);
		dy1 = dy / quint32(DivisorCoarse);
		dx2 = dx1 / quint32(DivisorCoarse);
		dy2 = dy1 / quint32(DivisorCoarse);
	}

	char digits[6][16];
	const quint32 numbers[6] = { dx2, dy2, dx1, dy1, dx, dy };
	int sizes[6];
	for (int i = 0; i < 6; ++i)
		sizes[i] = writeBase35(digits[i], numbers[i]);
	return Url.fillOpen({ ZoomInverse - zoom, QLatin1Char(quadrant),
		QLatin1String(digits[0], sizes[0]), QLatin1String(digits[1], sizes[1]),
		QLatin1String(digits[2], sizes[2]), QLatin1String(digits[3], sizes[3]),
		QLatin1String(digits[4], sizes[4]), QLatin1String(digits[5], sizes[5]) });
}
