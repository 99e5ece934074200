// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TILELOADER_H
#define TILELOADER_H

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QVector>
#include "tilecache.h"
#include "tilefetcher.h"
#include "tilekey.h"
#include "tilerequestqueue.h"

class QNetworkAccessManager;

// Brings the map view the tile images it wants, through the host's network
// access manager: the request queue decides what to fetch and when, the
// fetcher fetches and decodes, the cache keeps the images. A tile that
// failed for good is shown as failed.
class TileLoader : public QObject
{
	Q_OBJECT
public:
	using UrlFunction = TileRequestQueue::UrlFunction;

	struct Limits
	{
		int requestsPerHost = 6;
		qint64 memoryBytes = 64 * 1024 * 1024;
		qint64 maxReplyBytes = 4 * 1024 * 1024;
		int retries = 3;
		int firstRetryMsecs = 1000;
		int transferTimeoutMsecs = 20000;
	};

	explicit TileLoader(QNetworkAccessManager *ANetwork, QObject *AParent = nullptr);

	void setUserAgent(const QByteArray &AUserAgent) { FFetcher.setUserAgent(AUserAgent); }
	void setLimits(const Limits &ALimits);
	Limits limits() const { return FLimits; }

	// The tiles the view wants now, most wanted first: the first AShown
	// (all when negative) are those it shows, the rest stand in or come
	// next; the counts below are of the shown ones. AUrlOf gives the URL
	// of a tile whose URL is not known yet; a null URL marks the tile
	// failed.
	void setWanted(const QVector<TileKey> &AKeys, const UrlFunction &AUrlOf, int AShown = -1);
	// Asks again at once for every wanted tile that failed.
	void retryFailed();

	// The image of a tile in memory; null when there is none.
	QImage image(const TileKey &AKey) const { return FCache.image(AKey); }
	bool hasFailed(const TileKey &AKey) const { return FQueue.hasFailed(AKey); }
	// Why the tile failed, for the view to tell.
	QString failure(const TileKey &AKey) const { return FQueue.failure(AKey); }
	// The URL asked for the tile; null before it was wanted.
	QString url(const TileKey &AKey) const { return FQueue.url(AKey); }

	// Every tile wanted, the shown ones first.
	const QVector<TileKey> &wantedTiles() const { return FQueue.wanted(); }
	// Whether every wanted tile, shown or not, is in memory or shown as
	// failed.
	bool isSettled() const;
	// The tiles shown.
	int wantedCount() const { return FShown; }
	// Shown tiles in memory or shown as failed.
	int loadedCount() const;
	// Shown tiles shown as failed, and the reason of the one that failed
	// last.
	int failedCount() const { return FQueue.failedCount(FShown); }
	QString failureOfWanted() const { return FQueue.failureOfWanted(FShown); }
	int inFlightCount() const { return FQueue.inFlightCount(); }
	// Bytes of decoded images held: the wanted tiles' and the cache's.
	qint64 memoryUsed() const { return FCache.memoryUsed(); }
	// Requests abandoned since the loader was made.
	int abandonedCount() const { return FQueue.abandonedCount(); }
signals:
	void tileLoaded(const TileKey &AKey);
	void tileFailed(const TileKey &AKey, const QString &AReason);
	// How many of the wanted tiles are there (in memory or failed for good).
	void progress(int ADone, int AWanted);
private:
	void pump();
	void onLoaded(const TileKey &AKey, const QImage &AImage);
	void onFailed(const TileKey &AKey, const QString &AReason);
	void emitProgress();

	Limits FLimits;
	int FShown = 0;
	TileRequestQueue FQueue;
	TileCache FCache;
	// Last, so that its replies are abandoned before the rest goes.
	TileFetcher FFetcher;
};

#endif // TILELOADER_H
