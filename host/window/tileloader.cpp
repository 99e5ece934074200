// SPDX-License-Identifier: GPL-3.0-or-later
#include "tileloader.h"

#include <QSet>

// FLimits is declared before FCache, so it already holds its defaults here.
TileLoader::TileLoader(QNetworkAccessManager *ANetwork, QObject *AParent)
	: QObject(AParent), FCache(FLimits.memoryBytes), FFetcher(ANetwork)
{
	// Hands the default limits on to the queue and the fetcher, which keep their own.
	setLimits(FLimits);
	// The end of a retry pause sends whatever became ready.
	connect(&FQueue, &TileRequestQueue::retryDue, this, &TileLoader::pump);
	connect(&FFetcher, &TileFetcher::loaded, this, &TileLoader::onLoaded);
	connect(&FFetcher, &TileFetcher::failed, this, &TileLoader::onFailed);
}

void TileLoader::setLimits(const Limits &ALimits)
{
	FLimits = ALimits;
	FQueue.setLimits(TileRequestQueue::Limits{ FLimits.requestsPerHost, FLimits.retries, FLimits.firstRetryMsecs });
	FFetcher.setLimits(TileFetcher::Limits{ FLimits.maxReplyBytes, FLimits.transferTimeoutMsecs });
	FCache.setMemoryBytes(FLimits.memoryBytes);
	pump();
}

void TileLoader::setWanted(const QVector<TileKey> &AKeys, const UrlFunction &AUrlOf, int AShown)
{
	FShown = AShown < 0 ? AKeys.size() : qMin(AShown, AKeys.size());
	// Tiles the queue abandons are abandoned in the fetcher too, so neither loaded nor failed
	// comes for them.
	const QVector<TileKey> abandoned = FQueue.setWanted(AKeys, AUrlOf, FShown);
	for (const TileKey &key : abandoned)
		FFetcher.abandon(key);
	FCache.setWanted(QSet<TileKey>(AKeys.cbegin(), AKeys.cend()));
	pump();
	emitProgress();
}

void TileLoader::retryFailed()
{
	FQueue.retryFailed();
	pump();
	emitProgress();
}

bool TileLoader::isSettled() const
{
	// Unlike loadedCount, this checks every wanted tile, not just the shown ones.
	for (const TileKey &key : FQueue.wanted())
		if (!FCache.contains(key) && !FQueue.hasFailed(key))
			return false;
	return true;
}

int TileLoader::loadedCount() const
{
	int done = 0;
	const QVector<TileKey> &wanted = FQueue.wanted();
	for (int i = 0; i < FShown && i < wanted.size(); ++i)
		if (FCache.contains(wanted.at(i)) || FQueue.hasFailed(wanted.at(i)))
			++done;
	return done;
}

void TileLoader::pump()
{
	// Tiles the cache holds are skipped; each request returned is in flight in the queue from now
	// on.
	const QVector<TileRequestQueue::Request> requests = FQueue.takeReady([this](const TileKey &AKey) { return FCache.contains(AKey); });
	for (const TileRequestQueue::Request &request : requests)
		FFetcher.fetch(request.key, request.url);
}

void TileLoader::onLoaded(const TileKey &AKey, const QImage &AImage)
{
	// Releasing the tile's host slot first lets the pump below use it.
	FQueue.succeeded(AKey);
	FCache.insert(AKey, AImage);
	emit tileLoaded(AKey);
	pump();
	emitProgress();
}

void TileLoader::onFailed(const TileKey &AKey, const QString &AReason)
{
	// tileFailed is emitted only when the tile has just failed for good; earlier failures wait for
	// a retry.
	if (FQueue.failed(AKey, AReason))
		emit tileFailed(AKey, AReason);
	pump();
	emitProgress();
}

void TileLoader::emitProgress()
{
	emit progress(loadedCount(), wantedCount());
}
