// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TILEREQUESTQUEUE_H
#define TILEREQUESTQUEUE_H

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVector>
#include <functional>
#include "tilekey.h"

// Decides which tiles to request and when: the wanted tiles in the order
// given (the nearest to the view's centre first), at most a few requests
// at once per server host, each tile once. A failed tile waits before it
// is asked for again, each time twice as long, and after the last retry
// it has failed for good. Tiles in flight that are no longer wanted are
// handed back to be abandoned. A tile's URL is asked for once, when the
// tile is first wanted, since the sources move their server rotation on
// every query. Sends nothing itself: the caller takes the requests and
// reports how each ended.
class TileRequestQueue : public QObject
{
	Q_OBJECT
public:
	using UrlFunction = std::function<QString(const TileKey &)>;
	using HaveFunction = std::function<bool(const TileKey &)>;
	// Milliseconds on any steady scale.
	using Clock = std::function<qint64()>;

	struct Limits
	{
		int requestsPerHost = 6;
		int retries = 3;
		int firstRetryMsecs = 1000;
	};

	struct Request
	{
		TileKey key;
		QString url;
	};

	explicit TileRequestQueue(QObject *AParent = nullptr);

	void setLimits(const Limits &ALimits) { FLimits = ALimits; }
	// The clock of the retry pauses; the system's by default.
	void setClock(const Clock &AClock) { FClock = AClock; }

	// The tiles wanted now, most wanted first. AUrlOf gives the URL of a
	// tile whose URL is not known yet; a null URL fails the tile for good.
	// Returns the tiles in flight that are no longer wanted: they count as
	// abandoned, and no report of them is expected.
	QVector<TileKey> setWanted(const QVector<TileKey> &AKeys, const UrlFunction &AUrlOf);
	const QVector<TileKey> &wanted() const { return FWanted; }

	// The requests to send now, in the order of the wanted tiles, each in
	// flight from now on: tiles that AHave has not, not in flight, not
	// failed for good nor pausing, whose server has a request to spare.
	// When a pausing tile is left, retryDue() follows at the end of its
	// pause.
	QVector<Request> takeReady(const HaveFunction &AHave);
	// The request of a tile in flight brought the tile.
	void succeeded(const TileKey &AKey);
	// The request of a tile in flight failed; true when the tile has now
	// failed for good.
	bool failed(const TileKey &AKey, const QString &AReason);

	// The URL asked for the tile; null before it was wanted.
	QString url(const TileKey &AKey) const { return FUrls.value(AKey).url; }
	bool hasFailed(const TileKey &AKey) const;
	// Why the tile failed last, for good or not.
	QString failure(const TileKey &AKey) const { return FFailures.value(AKey).reason; }
	// Wanted tiles failed for good, and the reason of one of them.
	int failedCount() const;
	QString failureOfWanted() const;
	int inFlightCount() const { return FInFlight.size(); }
	// Requests abandoned since the queue was made.
	int abandonedCount() const { return FAbandoned; }
signals:
	// A paused tile may be asked for again.
	void retryDue();
private:
	struct Failure
	{
		int attempts = 0;
		qint64 retryAt = 0;
		bool final = false;
		QString reason;
	};
	struct TileUrl
	{
		QString url;
		QString host;    // the server the per-host limit counts
	};

	void release(const TileKey &AKey);
	void forgetUrlsBeyondBound();
	QString hostOf(const QString &AUrl);

	Limits FLimits;
	Clock FClock;
	QVector<TileKey> FWanted;
	QSet<TileKey> FWantedSet;
	QHash<TileKey, TileUrl> FUrls;
	QVector<QString> FHosts;
	QHash<TileKey, Failure> FFailures;
	QHash<TileKey, QString> FInFlight;    // the tile and its server
	QHash<QString, int> FPerHost;
	QTimer FRetryTimer;
	int FAbandoned = 0;
};

#endif // TILEREQUESTQUEUE_H
