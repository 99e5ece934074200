// SPDX-License-Identifier: GPL-3.0-or-later
#include "tileloader.h"

#include <QSet>

TileLoader::TileLoader(QNetworkAccessManager *ANetwork, QObject *AParent)
	: QObject(AParent), FCache(FLimits.memoryBytes), FFetcher(ANetwork)
{
	setLimits(FLimits);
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

void TileLoader::setWanted(const QVector<TileKey> &AKeys, const UrlFunction &AUrlOf)
{
	const QVector<TileKey> abandoned = FQueue.setWanted(AKeys, AUrlOf);
	for (const TileKey &key : abandoned)
		FFetcher.abandon(key);
	FCache.setWanted(QSet<TileKey>(AKeys.cbegin(), AKeys.cend()));
	pump();
	emitProgress();
}

int TileLoader::loadedCount() const
{
	int done = 0;
	for (const TileKey &key : FQueue.wanted())
		if (FCache.contains(key) || FQueue.hasFailed(key))
			++done;
	return done;
}

void TileLoader::pump()
{
	const QVector<TileRequestQueue::Request> requests = FQueue.takeReady([this](const TileKey &AKey) { return FCache.contains(AKey); });
	for (const TileRequestQueue::Request &request : requests)
		FFetcher.fetch(request.key, request.url);
}

void TileLoader::onLoaded(const TileKey &AKey, const QImage &AImage)
{
	FQueue.succeeded(AKey);
	FCache.insert(AKey, AImage);
	emit tileLoaded(AKey);
	pump();
	emitProgress();
}

void TileLoader::onFailed(const TileKey &AKey, const QString &AReason)
{
	if (FQueue.failed(AKey, AReason))
		emit tileFailed(AKey, AReason);
	pump();
	emitProgress();
}

void TileLoader::emitProgress()
{
	emit progress(loadedCount(), wantedCount());
}
