// SPDX-License-Identifier: GPL-3.0-or-later
#include "tileloader.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// The URLs remembered for tiles no longer wanted, beyond which the oldest
// half is forgotten: a tile seen again then gets a new URL.
const int RememberedUrls = 20000;

// Server names kept to be shared between the tiles' URLs.
const int MaxSharedHosts = 64;

// Set on a reply cut off for its size.
const char TooLargeProperty[] = "seltraTileTooLarge";

}

TileKey TileKey::parent() const
{
	TileKey key = *this;
	key.zoom = zoom - 1;
	// Columns and rows halve rounding down, negative ones included.
	key.column = column >> 1;
	key.row = row >> 1;
	return key;
}

QtCompat::HashValue qHash(const TileKey &AKey, QtCompat::HashValue ASeed)
{
	QtCompat::HashValue hash = qHash(AKey.source, ASeed);
	for (int part : { AKey.mode, AKey.zoom, int(AKey.column), int(AKey.row) })
		hash = hash * 31 + qHash(part, ASeed);
	return hash;
}

TileLoader::TileLoader(QNetworkAccessManager *ANetwork, QObject *AParent)
	: QObject(AParent), FNetwork(ANetwork), FClockStart(QDateTime::currentMSecsSinceEpoch())
{
	FMemory.setMaxCost(int(qMin<qint64>(FLimits.memoryBytes, INT_MAX)));
	FRetryTimer.setSingleShot(true);
	connect(&FRetryTimer, &QTimer::timeout, this, &TileLoader::pump);
}

TileLoader::~TileLoader()
{
	const QList<QNetworkReply *> replies = FInFlight.keys();
	FInFlight.clear();
	for (QNetworkReply *reply : replies)
	{
		reply->disconnect(this);
		reply->abort();
		reply->deleteLater();
	}
}

void TileLoader::setLimits(const Limits &ALimits)
{
	FLimits = ALimits;
	FMemory.setMaxCost(int(qBound(qint64(0), FLimits.memoryBytes, qint64(INT_MAX))));
	pump();
}

// The host part of a URL, read without taking the whole URL apart: a view
// change asks for dozens of URLs, and only the host is needed before a
// request is sent. What the source gives is trusted no further: the
// request itself parses the URL in full.
QString TileLoader::hostOf(const QString &AUrl)
{
	const QChar *begin = AUrl.constData();
	const QChar *end = begin + AUrl.size();
	const QChar *from = begin;
	while (from + 2 < end && !(from[0] == QLatin1Char(':') && from[1] == QLatin1Char('/') && from[2] == QLatin1Char('/')))
		++from;
	if (from + 2 >= end)
		return QString();
	from += 3;
	const QChar *to = from;
	const QChar *colon = nullptr;
	while (to < end && *to != QLatin1Char('/') && *to != QLatin1Char('?') && *to != QLatin1Char('#'))
	{
		if (*to == QLatin1Char('@'))
			from = to + 1, colon = nullptr;
		else if (*to == QLatin1Char(':') && *from != QLatin1Char('['))
			colon = to;
		++to;
	}
	if (colon)
		to = colon;
	// A source spreads its tiles over a few servers: their names are kept
	// once and shared, rather than made anew for every tile.
	const QStringView host(from, to - from);
	for (const QString &known : qAsConst(FHosts))
		if (known == host)
			return known;
	const QString made = host.toString();
	if (FHosts.size() < MaxSharedHosts)
		FHosts.append(made);
	return made;
}

qint64 TileLoader::now() const
{
	return QDateTime::currentMSecsSinceEpoch() - FClockStart;
}

void TileLoader::setWanted(const QVector<TileKey> &AKeys, const UrlFunction &AUrlOf)
{
	FWanted = AKeys;
	FWantedSet = QSet<TileKey>(AKeys.cbegin(), AKeys.cend());
	const QSet<TileKey> &wanted = FWantedSet;
	// Abandon what left the view.
	const QList<QNetworkReply *> replies = FInFlight.keys();
	for (QNetworkReply *reply : replies)
	{
		if (wanted.contains(FInFlight.value(reply).key))
			continue;
		const Flight flight = FInFlight.take(reply);
		if (--FPerHost[flight.host] <= 0)
			FPerHost.remove(flight.host);
		reply->disconnect(this);
		reply->abort();
		reply->deleteLater();
		++FAbandoned;
	}
	for (const TileKey &key : AKeys)
	{
		if (FUrls.contains(key))
			continue;
		const QString url = AUrlOf ? AUrlOf(key) : QString();
		FUrls.insert(key, TileUrl{ url, hostOf(url) });
		if (url.isEmpty())
		{
			Failure &failure = FFailures[key];
			failure.final = true;
			failure.reason = tr("The source has no such tile");
		}
	}
	keepWantedImages(wanted);
	forgetUrlsBeyondBound();
	pump();
	emitProgress();
}

// Images of tiles that left the view go to the bounded cache; images of
// tiles that came into view leave it, so that the cache's bound never
// pushes out what the view shows.
void TileLoader::keepWantedImages(const QSet<TileKey> &AWanted)
{
	for (auto it = FWantedImages.begin(); it != FWantedImages.end();)
	{
		if (AWanted.contains(it.key()))
		{
			++it;
			continue;
		}
		const qint64 cost = it->sizeInBytes();
		FWantedBytes -= cost;
		FMemory.insert(it.key(), new QImage(*it), int(qMin<qint64>(cost, INT_MAX)));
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

bool TileLoader::holds(const TileKey &AKey) const
{
	return FWantedImages.contains(AKey) || FMemory.contains(AKey);
}

void TileLoader::forgetUrlsBeyondBound()
{
	if (FUrls.size() <= RememberedUrls)
		return;
	const QSet<TileKey> &wanted = FWantedSet;
	QSet<TileKey> busy;
	for (const Flight &flight : qAsConst(FInFlight))
		busy.insert(flight.key);
	for (auto it = FUrls.begin(); it != FUrls.end() && FUrls.size() > RememberedUrls / 2;)
	{
		if (wanted.contains(it.key()) || busy.contains(it.key()))
			++it;
		else
		{
			FFailures.remove(it.key());
			it = FUrls.erase(it);
		}
	}
}

QImage TileLoader::image(const TileKey &AKey) const
{
	const auto wanted = FWantedImages.constFind(AKey);
	if (wanted != FWantedImages.cend())
		return *wanted;
	const QImage *image = FMemory.object(AKey);
	return image ? *image : QImage();
}

bool TileLoader::hasFailed(const TileKey &AKey) const
{
	const auto it = FFailures.constFind(AKey);
	return it != FFailures.cend() && it->final;
}

QString TileLoader::failure(const TileKey &AKey) const
{
	return FFailures.value(AKey).reason;
}

int TileLoader::loadedCount() const
{
	int done = 0;
	for (const TileKey &key : FWanted)
		if (holds(key) || hasFailed(key))
			++done;
	return done;
}

int TileLoader::failedCount() const
{
	int failed = 0;
	for (const TileKey &key : FWanted)
		if (hasFailed(key))
			++failed;
	return failed;
}

QString TileLoader::failureOfWanted() const
{
	for (const TileKey &key : FWanted)
		if (hasFailed(key))
			return failure(key);
	return QString();
}

void TileLoader::pump()
{
	QSet<TileKey> busy;
	for (const Flight &flight : qAsConst(FInFlight))
		busy.insert(flight.key);
	const qint64 time = now();
	qint64 nextRetry = -1;
	for (const TileKey &key : qAsConst(FWanted))
	{
		if (busy.contains(key) || holds(key))
			continue;
		const auto failure = FFailures.constFind(key);
		if (failure != FFailures.cend())
		{
			if (failure->final)
				continue;
			if (failure->retryAt > time)
			{
				if (nextRetry < 0 || failure->retryAt < nextRetry)
					nextRetry = failure->retryAt;
				continue;
			}
		}
		const auto tileUrl = FUrls.constFind(key);
		if (tileUrl == FUrls.cend() || FPerHost.value(tileUrl->host) >= FLimits.requestsPerHost)
			continue;
		start(key);
		busy.insert(key);
	}
	if (nextRetry >= 0)
		FRetryTimer.start(int(qBound(qint64(0), nextRetry - time, qint64(INT_MAX))));
}

void TileLoader::start(const TileKey &AKey)
{
	const TileUrl tileUrl = FUrls.value(AKey);
	QNetworkRequest request((QUrl(tileUrl.url)));
	if (!FUserAgent.isEmpty())
		request.setHeader(QNetworkRequest::UserAgentHeader, FUserAgent);
	request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
	request.setTransferTimeout(FLimits.transferTimeoutMsecs);
	QNetworkReply *reply = FNetwork->get(request);
	FInFlight.insert(reply, Flight{ AKey, tileUrl.host });
	++FPerHost[tileUrl.host];
	connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 AReceived, qint64) {
		if (AReceived > FLimits.maxReplyBytes)
		{
			reply->setProperty(TooLargeProperty, true);
			reply->abort();
		}
	});
	connect(reply, &QNetworkReply::finished, this, [this, reply] { onReplyFinished(reply); });
}

void TileLoader::onReplyFinished(QNetworkReply *AReply)
{
	AReply->deleteLater();
	if (!FInFlight.contains(AReply))
		return;
	const Flight flight = FInFlight.take(AReply);
	if (--FPerHost[flight.host] <= 0)
		FPerHost.remove(flight.host);

	if (AReply->error() != QNetworkReply::NoError)
	{
		const int status = AReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
		if (AReply->property(TooLargeProperty).toBool())
			fail(flight.key, tr("The tile is too large"));
		else if (status == 407 || AReply->error() == QNetworkReply::ProxyAuthenticationRequiredError)
			fail(flight.key, tr("The proxy refused the request"));
		else if (status >= 400)
			fail(flight.key, tr("The server answered %1").arg(status));
		else if (AReply->error() == QNetworkReply::OperationCanceledError)
			fail(flight.key, tr("The server did not answer in time"));
		else
			fail(flight.key, AReply->errorString());
	}
	else
	{
		const QByteArray body = AReply->read(FLimits.maxReplyBytes + 1);
		QImage image;
		if (body.size() <= FLimits.maxReplyBytes && image.loadFromData(body))
		{
			FFailures.remove(flight.key);
			image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
			const qint64 cost = image.sizeInBytes();
			if (FWantedSet.contains(flight.key))
			{
				FWantedBytes += cost;
				FWantedImages.insert(flight.key, image);
			}
			else
			{
				FMemory.insert(flight.key, new QImage(image), int(qMin<qint64>(cost, INT_MAX)));
			}
			emit tileLoaded(flight.key);
		}
		else
		{
			fail(flight.key, body.size() > FLimits.maxReplyBytes ? tr("The tile is too large") : tr("The tile is not an image"));
		}
	}
	pump();
	emitProgress();
}

void TileLoader::fail(const TileKey &AKey, const QString &AReason)
{
	Failure &failure = FFailures[AKey];
	failure.reason = AReason;
	if (failure.attempts >= FLimits.retries)
	{
		failure.final = true;
		emit tileFailed(AKey, AReason);
		return;
	}
	// The pause doubles with every attempt.
	failure.retryAt = now() + (qint64(FLimits.firstRetryMsecs) << failure.attempts);
	++failure.attempts;
}

void TileLoader::emitProgress()
{
	emit progress(loadedCount(), FWanted.size());
}
