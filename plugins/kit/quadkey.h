// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QUADKEY_H
#define QUADKEY_H

#include <QString>

namespace PluginKit {

inline void putQuadkeyDigit(char *AOut, char ADigit) { *AOut = ADigit; }
inline void putQuadkeyDigit(QChar *AOut, char ADigit) { *AOut = QLatin1Char(ADigit); }

// The quadkey of the tile whose corner lies at (AX, AY) in the host's
// projection units, where the world spans 0 .. 2 * ABM1: one base-4 digit
// per zoom level, the column bit plus twice the row bit, the coarsest level
// first. ABM1, half the world's width, is the weight of the first digit; a
// power of two no greater than 2^30, so that accumulator plus mask stays
// within 32 bits. Writes AZoom characters (none for zoom 0 or below) to
// AOut and returns how many.
template <typename Char>
inline int writeTileName(Char *AOut, qint64 AX, qint64 AY, int AZoom, qint32 ABM1)
{
	qint32 mask = ABM1;
	qint32 ax = 0;
	qint32 ay = 0;
	for (int level = 0; level < AZoom; ++level)
	{
		int digit = 0;
		if (qint64(ax + mask) <= AX)
		{
			digit += 1;
			ax += mask;
		}
		if (qint64(ay + mask) <= AY)
		{
			digit += 2;
			ay += mask;
		}
		putQuadkeyDigit(AOut + level, char('0' + digit));
		mask >>= 1;
	}
	return qMax(0, AZoom);
}

// The quadkey as writeTileName() writes it; zoom 0 or below gives the
// empty string.
inline QString calcTileName(qint64 AX, qint64 AY, int AZoom, qint32 ABM1)
{
	if (AZoom <= 0)
		return QString();
	QString name(AZoom, Qt::Uninitialized);
	writeTileName(name.data(), AX, AY, AZoom, ABM1);
	return name;
}

}

#endif // QUADKEY_H
