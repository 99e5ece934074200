// SPDX-License-Identifier: GPL-3.0-or-later
#include "tilefetcher.h"

#include <QAbstractNetworkCache>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <replyguard.h>
#include "mapprojection.h"
#include "picturereader.h"
#include "services/passwordmask.h"

namespace {

// A tile server that sends nothing for this long is as good as gone; the
// whole transfer has the fetcher's own, longer limit.
const int TileInactivityMsecs = 10000;
// A tile server answers its headers within a second; an endless header
// costs memory as fast as the link brings it until this time (some 70 MB a
// second on the loopback interface, for all the window's requests
// together, as they are read by one thread). A slow server costs a retry,
// not the tile.
const int TileHeaderDeadlineMsecs = 3000;

}

TileFetcher::TileFetcher(QNetworkAccessManager *ANetwork, QObject *AParent) : QObject(AParent), FNetwork(ANetwork)
{
}

TileFetcher::~TileFetcher()
{
	const QList<ReplyGuard *> guards = FReplies.values();
	FReplies.clear();
	for (ReplyGuard *guard : guards)
		drop(guard);
}

void TileFetcher::drop(ReplyGuard *AGuard)
{
	QNetworkReply *reply = AGuard->reply();
	AGuard->disconnect(this);
	reply->disconnect(this);
	reply->abort();
	reply->deleteLater();
}

void TileFetcher::fetch(const TileKey &AKey, const QString &AUrl)
{
	if (FReplies.contains(AKey))
		return;
	ReplyGuard::Limits limits;
	limits.deadlineMsecs = FLimits.transferTimeoutMsecs;
	limits.inactivityMsecs = TileInactivityMsecs;
	limits.headerDeadlineMsecs = TileHeaderDeadlineMsecs;
	limits.maxReplyBytes = FLimits.maxReplyBytes;
	ReplyGuard *guard = ReplyGuard::get(FNetwork, QUrl(AUrl), limits, FUserAgent);
	FReplies.insert(AKey, guard);
	connect(guard, &ReplyGuard::finished, this, [this, AKey, guard] { onReplyFinished(AKey, guard); });
}

void TileFetcher::abandon(const TileKey &AKey)
{
	if (ReplyGuard *guard = FReplies.take(AKey))
		drop(guard);
}

void TileFetcher::onReplyFinished(const TileKey &AKey, ReplyGuard *AGuard)
{
	QNetworkReply *reply = AGuard->reply();
	reply->deleteLater();
	const auto it = FReplies.constFind(AKey);
	if (it == FReplies.cend() || *it != AGuard)
		return;
	FReplies.erase(it);

	const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
	if (AGuard->reason() == ReplyGuard::TooLarge)
		emit failed(AKey, tr("The tile is too large"));
	else if (AGuard->reason() != ReplyGuard::NoReason)
		emit failed(AKey, AGuard->reasonText());
	else if (status == 407 || reply->error() == QNetworkReply::ProxyAuthenticationRequiredError)
		emit failed(AKey, tr("The proxy refused the request"));
	else if (status >= 400)
		emit failed(AKey, tr("The server answered %1").arg(status));
	else if (reply->error() != QNetworkReply::NoError)
		emit failed(AKey, PasswordMask::masked(reply->errorString()));
	else
	{
		const QSize tileSize(MapProjection::TileSide, MapProjection::TileSide);
		PictureReader reader(PictureReader::tileLimits(tileSize));
		const QImage image = reader.read(AGuard->body());
		if (image.isNull())
		{
			// What is no picture, or one refused, came with the headers of a
			// tile: kept, it would stand for the tile at every later start
			// (and a picture bomb would be read again each time), and the
			// tile would never be asked for again.
			if (QAbstractNetworkCache *cache = FNetwork->cache())
				cache->remove(reply->url());
			emit failed(AKey, reader.error() == PictureReader::NotPicture ? tr("The tile is not an image") : reader.errorString());
		}
		else
			emit loaded(AKey, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
	}
}
