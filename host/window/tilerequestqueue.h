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
// is asked for again, each time twice as long up to a few minutes, for as
// long as it is wanted; after the retries of the limits it shows as
// failed. Its pause is cut short, to the first retry's, when it comes
// back into view or another tile from its server arrives: a server that
// was down heals the tiles it failed. Tiles in flight that are no longer
// wanted are handed back to be abandoned. A tile's URL is asked for once,
// when the tile is first wanted, since the sources move their server
// rotation on every query. Sends nothing itself: the caller takes the
// requests and reports how each ended.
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

	// The longest pause between two tries of a failed tile.
	static const int MaxRetryPauseMsecs = 5 * 60 * 1000;

	// The tiles wanted now, most wanted first. AUrlOf gives the URL of a
	// tile whose URL is not known yet; a null URL fails the tile for good.
	// Returns the tiles in flight that are no longer wanted: they count as
	// abandoned, and no report of them is expected.
	// The first AFirst (all when negative) come first in full: none of the
	// others is asked for while one of them is still to come.
	QVector<TileKey> setWanted(const QVector<TileKey> &AKeys, const UrlFunction &AUrlOf, int AFirst = -1);
	const QVector<TileKey> &wanted() const { return FWanted; }
	// Every wanted tile that failed is asked for again at once, with its
	// retries anew (a reload).
	void retryFailed();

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
	// Whether the tile shows as failed: its retries are spent (it is still
	// tried again now and then), or it has no URL.
	bool hasFailed(const TileKey &AKey) const;
	// Why the tile failed last, for good or not.
	QString failure(const TileKey &AKey) const { return FFailures.value(AKey).reason; }
	// Of the first AOf wanted tiles (all when negative), those shown as
	// failed, and the reason of the one that failed last.
	int failedCount(int AOf = -1) const;
	QString failureOfWanted(int AOf = -1) const;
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
		qint64 failedAt = 0;
		quint64 order = 0;       // which failed last
		bool final = false;      // shown as failed
		bool noUrl = false;      // never asked for
		QString reason;
	};
	struct TileUrl
	{
		QString url;
		QString host;    // the server the per-host limit counts
	};

	void release(const TileKey &AKey);
	// Brings the tile's next try forward to the first retry's pause after
	// its last failure.
	void hasten(Failure &AFailure, qint64 ANow) const;
	void forgetUrlsBeyondBound();
	QString hostOf(const QString &AUrl);

	Limits FLimits;
	Clock FClock;
	QVector<TileKey> FWanted;
	int FFirst = 0;
	QSet<TileKey> FWantedSet;
	QHash<TileKey, TileUrl> FUrls;
	QVector<QString> FHosts;
	QHash<TileKey, Failure> FFailures;
	QHash<TileKey, QString> FInFlight;    // the tile and its server
	QHash<QString, int> FPerHost;
	QTimer FRetryTimer;
	int FAbandoned = 0;
	quint64 FFailureOrder = 0;
};

#endif // TILEREQUESTQUEUE_H
