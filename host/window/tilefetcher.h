// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TILEFETCHER_H
#define TILEFETCHER_H

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include "tilekey.h"

class QNetworkAccessManager;
class ReplyGuard;

// Fetches tile images: one GET a tile through the given network access
// manager, with the user agent, held by a ReplyGuard to a bound on the
// reply's bytes, its header and the whole transfer's time (tile URLs are
// plain http: anyone on the path may answer), each reply decoded to an
// image. Tells of every
// fetch that was not abandoned once: loaded, or failed with a reason the
// window can show.
class TileFetcher : public QObject
{
	Q_OBJECT
public:
	struct Limits
	{
		qint64 maxReplyBytes = 4 * 1024 * 1024;
		int transferTimeoutMsecs = 20000;
	};

	explicit TileFetcher(QNetworkAccessManager *ANetwork, QObject *AParent = nullptr);
	~TileFetcher() override;

	void setUserAgent(const QByteArray &AUserAgent) { FUserAgent = AUserAgent; }
	void setLimits(const Limits &ALimits) { FLimits = ALimits; }

	// Starts fetching the tile from AUrl; a tile already being fetched is
	// left as it is.
	void fetch(const TileKey &AKey, const QString &AUrl);
	// Stops fetching the tile; nothing is told of it.
	void abandon(const TileKey &AKey);
	bool isFetching(const TileKey &AKey) const { return FReplies.contains(AKey); }
	int fetchingCount() const { return FReplies.size(); }
signals:
	// The image, converted to premultiplied ARGB32 for drawing.
	void loaded(const TileKey &AKey, const QImage &AImage);
	void failed(const TileKey &AKey, const QString &AReason);
private:
	void onReplyFinished(const TileKey &AKey, ReplyGuard *AGuard);
	void drop(ReplyGuard *AGuard);

	QNetworkAccessManager *FNetwork;
	QByteArray FUserAgent;
	Limits FLimits;
	QHash<TileKey, ReplyGuard *> FReplies;
};

#endif // TILEFETCHER_H
