// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TILECACHE_H
#define TILECACHE_H

#include <QCache>
#include <QHash>
#include <QImage>
#include <QSet>
#include "tilekey.h"

// The decoded images of tiles, within one bound in bytes. The images of
// the wanted tiles (those the view shows) count first and are kept while
// they are wanted; the others fill what the wanted ones leave of the
// bound, the least recently used leaving first, so that going back or
// zooming out finds them. The wanted tiles alone pass the bound only when
// the view shows more than it holds: the picture reader keeps a tile at
// most at the tile size, 256 by 256 pixels of four bytes (256 KiB), and a
// view cuts at most one tile more than it spans each way, so a view of
// 3840 by 2160 pixels holds 16 by 10 tiles, 40 MiB, within the 64 MiB
// bound.
class TileCache
{
public:
	explicit TileCache(qint64 AMemoryBytes = 64 * 1024 * 1024);
	TileCache(const TileCache &) = delete;
	TileCache &operator=(const TileCache &) = delete;

	// The bound of all the images held, the wanted tiles' first.
	void setMemoryBytes(qint64 ABytes);

	// Images of tiles that are no longer wanted go to the cache of the
	// others; images of tiles wanted again leave it, so that the bound never
	// pushes out what the view shows.
	void setWanted(const QSet<TileKey> &AWanted);
	// Keeps the image of a tile, as wanted or among the others.
	void insert(const TileKey &AKey, const QImage &AImage);

	bool contains(const TileKey &AKey) const;
	// The image of a tile; null when there is none.
	QImage image(const TileKey &AKey) const;
	// Bytes of the images held: the wanted tiles' and the others'. At most
	// the bound, unless the wanted tiles alone take more.
	qint64 memoryUsed() const { return FWantedBytes + FMemory.totalCost(); }
private:
	void keep(const TileKey &AKey, const QImage &AImage);
	// Gives the others what the wanted tiles leave of the bound.
	void fitOthers();

	QSet<TileKey> FWanted;
	QHash<TileKey, QImage> FWantedImages;
	qint64 FWantedBytes = 0;
	qint64 FMemoryBytes = 0;
	QCache<TileKey, QImage> FMemory;
};

#endif // TILECACHE_H
