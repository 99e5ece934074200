// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TILECACHE_H
#define TILECACHE_H

#include <QCache>
#include <QHash>
#include <QImage>
#include <QSet>
#include "tilekey.h"

// The decoded images of tiles. The images of the wanted tiles are kept
// while they are wanted, whatever their size; the others stay in a memory
// cache bounded in bytes, the least recently used leaving first, so that
// going back or zooming out finds them.
class TileCache
{
public:
	explicit TileCache(qint64 AMemoryBytes = 64 * 1024 * 1024);
	TileCache(const TileCache &) = delete;
	TileCache &operator=(const TileCache &) = delete;

	// The bound of the images of tiles not wanted.
	void setMemoryBytes(qint64 ABytes);

	// Images of tiles that are no longer wanted go to the bounded cache;
	// images of tiles wanted again leave it, so that its bound never pushes
	// out what the view shows.
	void setWanted(const QSet<TileKey> &AWanted);
	// Keeps the image of a tile, as wanted or in the bounded cache.
	void insert(const TileKey &AKey, const QImage &AImage);

	bool contains(const TileKey &AKey) const;
	// The image of a tile; null when there is none.
	QImage image(const TileKey &AKey) const;
	// Bytes of the images held: the wanted tiles' and the bounded cache's.
	qint64 memoryUsed() const { return FWantedBytes + FMemory.totalCost(); }
private:
	void keep(const TileKey &AKey, const QImage &AImage);

	QSet<TileKey> FWanted;
	QHash<TileKey, QImage> FWantedImages;
	qint64 FWantedBytes = 0;
	QCache<TileKey, QImage> FMemory;
};

#endif // TILECACHE_H
