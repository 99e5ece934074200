// SPDX-License-Identifier: GPL-3.0-or-later
#include "tilekey.h"

#include <QHash>

TileKey TileKey::parent() const
{
	TileKey key = *this;
	key.zoom = zoom - 1;
	// Columns and rows halve rounding down, negative ones included.
	key.column = column >> 1;
	key.row = row >> 1;
	return key;
}

QtCompat::HashValue qHash(const TileKey &AKey, QtCompat::HashValue ASeed)
{
	QtCompat::HashValue hash = qHash(AKey.source, ASeed);
	for (int part : { AKey.mode, AKey.zoom, int(AKey.column), int(AKey.row) })
		hash = hash * 31 + qHash(part, ASeed);
	return hash;
}
