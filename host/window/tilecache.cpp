// SPDX-License-Identifier: GPL-3.0-or-later
#include "tilecache.h"

#include <QList>
#include <QPair>

namespace {

// QCache counts its cost in int.
int costOf(qint64 ABytes)
{
	return int(qBound(qint64(0), ABytes, qint64(INT_MAX)));
}

}

TileCache::TileCache(qint64 AMemoryBytes)
{
	setMemoryBytes(AMemoryBytes);
}

void TileCache::setMemoryBytes(qint64 ABytes)
{
	FMemoryBytes = ABytes;
	fitOthers();
}

void TileCache::fitOthers()
{
	FMemory.setMaxCost(costOf(FMemoryBytes - FWantedBytes));
}

void TileCache::keep(const TileKey &AKey, const QImage &AImage)
{
	FMemory.insert(AKey, new QImage(AImage), costOf(AImage.sizeInBytes()));
}

void TileCache::setWanted(const QSet<TileKey> &AWanted)
{
	FWanted = AWanted;
	// The tiles that leave go to the others only once the tiles wanted
	// again have left them and the others' share is known, so that none
	// is dropped for a share about to grow.
	QList<QPair<TileKey, QImage>> leaving;
	for (auto it = FWantedImages.begin(); it != FWantedImages.end();)
	{
		if (AWanted.contains(it.key()))
		{
			++it;
			continue;
		}
		FWantedBytes -= it->sizeInBytes();
		leaving.append(qMakePair(it.key(), *it));
		it = FWantedImages.erase(it);
	}
	for (const TileKey &key : AWanted)
	{
		if (FWantedImages.contains(key))
			continue;
		if (QImage *image = FMemory.take(key))
		{
			FWantedBytes += image->sizeInBytes();
			FWantedImages.insert(key, *image);
			delete image;
		}
	}
	fitOthers();
	for (const auto &tile : qAsConst(leaving))
		keep(tile.first, tile.second);
}

void TileCache::insert(const TileKey &AKey, const QImage &AImage)
{
	if (FWanted.contains(AKey))
	{
		const auto held = FWantedImages.constFind(AKey);
		if (held != FWantedImages.cend())
			FWantedBytes -= held->sizeInBytes();
		FWantedBytes += AImage.sizeInBytes();
		FWantedImages.insert(AKey, AImage);
		fitOthers();
	}
	else
	{
		keep(AKey, AImage);
	}
}

bool TileCache::contains(const TileKey &AKey) const
{
	return FWantedImages.contains(AKey) || FMemory.contains(AKey);
}

QImage TileCache::image(const TileKey &AKey) const
{
	const auto wanted = FWantedImages.constFind(AKey);
	if (wanted != FWantedImages.cend())
		return *wanted;
	const QImage *image = FMemory.object(AKey);
	return image ? *image : QImage();
}
