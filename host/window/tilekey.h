// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TILEKEY_H
#define TILEKEY_H

#include <QMetaType>
#include <QString>
#include <qtcompat.h>

// One tile of one mode of one source.
struct TileKey
{
	QString source;
	int mode = 0;
	int zoom = 0;
	qint32 column = 0;
	qint32 row = 0;

	bool operator==(const TileKey &AOther) const
	{
		return column == AOther.column && row == AOther.row && zoom == AOther.zoom && mode == AOther.mode && source == AOther.source;
	}
	bool operator!=(const TileKey &AOther) const { return !operator==(AOther); }
	// The tile of the zoom above that covers this one.
	TileKey parent() const;
};

QtCompat::HashValue qHash(const TileKey &AKey, QtCompat::HashValue ASeed = 0);

Q_DECLARE_METATYPE(TileKey)

#endif // TILEKEY_H
