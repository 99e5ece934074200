// SPDX-License-Identifier: GPL-3.0-or-later
#include "tilecache.h"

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
	FMemory.setMaxCost(costOf(ABytes));
}

void TileCache::keep(const TileKey &AKey, const QImage &AImage)
{
	FMemory.insert(AKey, new QImage(AImage), costOf(AImage.sizeInBytes()));
}

void TileCache::setWanted(const QSet<TileKey> &AWanted)
{
	FWanted = AWanted;
	for (auto it = FWantedImages.begin(); it != FWantedImages.end();)
	{
		if (AWanted.contains(it.key()))
		{
			++it;
			continue;
		}
		FWantedBytes -= it->sizeInBytes();
		keep(it.key(), *it);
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
