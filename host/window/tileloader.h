// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TILELOADER_H
#define TILELOADER_H

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QVector>
#include <QSet>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <qtcompat.h>

class QNetworkAccessManager;
class QNetworkReply;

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

// Fetches the tile images the map view wants, through the host's network
// access manager: the wanted tiles in the order given (the nearest to the
// view's centre first), at most a few requests at once per server host,
// each tile once; requests for tiles no longer wanted are abandoned. A
// failed tile is tried again a few times, each time after a longer pause,
// and then shown as failed. The decoded images of the wanted tiles are
// kept while they are wanted; the others stay in a memory cache of bounded
// size, so that going back or zooming out finds them. A tile's URL is asked for once, when the tile is first
// wanted, since the sources move their server rotation on every query.
class TileLoader : public QObject
{
	Q_OBJECT
public:
	using UrlFunction = std::function<QString(const TileKey &)>;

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
	~TileLoader() override;

	void setUserAgent(const QByteArray &AUserAgent) { FUserAgent = AUserAgent; }
	void setLimits(const Limits &ALimits);
	Limits limits() const { return FLimits; }

	// The tiles the view shows now, most wanted first. AUrlOf gives the URL
	// of a tile whose URL is not known yet; a null URL marks the tile failed.
	void setWanted(const QVector<TileKey> &AKeys, const UrlFunction &AUrlOf);

	// The image of a tile in memory; null when there is none.
	QImage image(const TileKey &AKey) const;
	bool hasFailed(const TileKey &AKey) const;
	// Why the tile failed, for the view to tell.
	QString failure(const TileKey &AKey) const;
	// The URL asked for the tile; null before it was wanted.
	QString url(const TileKey &AKey) const { return FUrls.value(AKey).url; }

	int wantedCount() const { return FWanted.size(); }
	// Wanted tiles in memory or failed for good.
	int loadedCount() const;
	// Wanted tiles failed for good, and the reason of one of them.
	int failedCount() const;
	QString failureOfWanted() const;
	int inFlightCount() const { return FInFlight.size(); }
	// Bytes of decoded images held: the wanted tiles' and the cache's.
	qint64 memoryUsed() const { return FWantedBytes + FMemory.totalCost(); }
	// Requests abandoned since the loader was made.
	int abandonedCount() const { return FAbandoned; }
signals:
	void tileLoaded(const TileKey &AKey);
	void tileFailed(const TileKey &AKey, const QString &AReason);
	// How many of the wanted tiles are there (in memory or failed for good).
	void progress(int ADone, int AWanted);
private:
	struct Failure
	{
		int attempts = 0;
		qint64 retryAt = 0;      // msecs since the loader's clock started
		bool final = false;
		QString reason;
	};
	struct Flight
	{
		TileKey key;
		QString host;
	};

	void pump();
	void start(const TileKey &AKey);
	void onReplyFinished(QNetworkReply *AReply);
	void fail(const TileKey &AKey, const QString &AReason);
	void scheduleRetry();
	void emitProgress();
	void forgetUrlsBeyondBound();
	bool holds(const TileKey &AKey) const;
	void keepWantedImages(const QSet<TileKey> &AWanted);
	qint64 now() const;
	QString hostOf(const QString &AUrl);

	QNetworkAccessManager *FNetwork;
	QByteArray FUserAgent;
	Limits FLimits;
	QVector<TileKey> FWanted;
	QSet<TileKey> FWantedSet;
	struct TileUrl
	{
		QString url;
		QString host;    // the server the per-host limit counts
	};
	QHash<TileKey, TileUrl> FUrls;
	QVector<QString> FHosts;
	QHash<TileKey, QImage> FWantedImages;
	qint64 FWantedBytes = 0;
	QCache<TileKey, QImage> FMemory;
	QHash<TileKey, Failure> FFailures;
	QHash<QNetworkReply *, Flight> FInFlight;
	QHash<QString, int> FPerHost;
	QTimer FRetryTimer;
	qint64 FClockStart;
	int FAbandoned = 0;
};

#endif // TILELOADER_H
