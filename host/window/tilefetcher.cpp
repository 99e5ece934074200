// SPDX-License-Identifier: GPL-3.0-or-later
#include "tilefetcher.h"

#include <QAbstractNetworkCache>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Set on a reply cut off for its size.
const char TooLargeProperty[] = "seltraTileTooLarge";

}

TileFetcher::TileFetcher(QNetworkAccessManager *ANetwork, QObject *AParent) : QObject(AParent), FNetwork(ANetwork)
{
}

TileFetcher::~TileFetcher()
{
	const QList<QNetworkReply *> replies = FReplies.values();
	FReplies.clear();
	for (QNetworkReply *reply : replies)
		drop(reply);
}

void TileFetcher::drop(QNetworkReply *AReply)
{
	AReply->disconnect(this);
	AReply->abort();
	AReply->deleteLater();
}

void TileFetcher::fetch(const TileKey &AKey, const QString &AUrl)
{
	if (FReplies.contains(AKey))
		return;
	QNetworkRequest request((QUrl(AUrl)));
	if (!FUserAgent.isEmpty())
		request.setHeader(QNetworkRequest::UserAgentHeader, FUserAgent);
	request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
	request.setTransferTimeout(FLimits.transferTimeoutMsecs);
	QNetworkReply *reply = FNetwork->get(request);
	FReplies.insert(AKey, reply);
	connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 AReceived, qint64) {
		if (AReceived > FLimits.maxReplyBytes)
		{
			reply->setProperty(TooLargeProperty, true);
			reply->abort();
		}
	});
	connect(reply, &QNetworkReply::finished, this, [this, AKey, reply] { onReplyFinished(AKey, reply); });
}

void TileFetcher::abandon(const TileKey &AKey)
{
	if (QNetworkReply *reply = FReplies.take(AKey))
		drop(reply);
}

void TileFetcher::onReplyFinished(const TileKey &AKey, QNetworkReply *AReply)
{
	AReply->deleteLater();
	const auto it = FReplies.constFind(AKey);
	if (it == FReplies.cend() || *it != AReply)
		return;
	FReplies.erase(it);

	if (AReply->error() != QNetworkReply::NoError)
	{
		const int status = AReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
		if (AReply->property(TooLargeProperty).toBool())
			emit failed(AKey, tr("The tile is too large"));
		else if (status == 407 || AReply->error() == QNetworkReply::ProxyAuthenticationRequiredError)
			emit failed(AKey, tr("The proxy refused the request"));
		else if (status >= 400)
			emit failed(AKey, tr("The server answered %1").arg(status));
		else if (AReply->error() == QNetworkReply::OperationCanceledError)
			emit failed(AKey, tr("The server did not answer in time"));
		else
			emit failed(AKey, AReply->errorString());
		return;
	}
	const QByteArray body = AReply->read(FLimits.maxReplyBytes + 1);
	QImage image;
	if (body.size() > FLimits.maxReplyBytes)
		emit failed(AKey, tr("The tile is too large"));
	else if (!image.loadFromData(body))
	{
		// A server may send what is no picture with the headers of a tile:
		// kept, it would stand for the tile at every later start, and the
		// tile would never be asked for again.
		if (QAbstractNetworkCache *cache = FNetwork->cache())
			cache->remove(AReply->url());
		emit failed(AKey, tr("The tile is not an image"));
	}
	else
		emit loaded(AKey, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}
