// SPDX-License-Identifier: GPL-3.0-or-later
#include "tilerequestqueue.h"

#include <QElapsedTimer>
#include <QList>
#include <memory>

namespace {

// The URLs remembered for tiles no longer wanted, beyond which the oldest
// half is forgotten: a tile seen again then gets a new URL.
const int RememberedUrls = 20000;

// Server names kept to be shared between the tiles' URLs.
const int MaxSharedHosts = 64;

}

TileRequestQueue::TileRequestQueue(QObject *AParent) : QObject(AParent)
{
	auto started = std::make_shared<QElapsedTimer>();
	started->start();
	FClock = [started] { return started->elapsed(); };
	FRetryTimer.setSingleShot(true);
	connect(&FRetryTimer, &QTimer::timeout, this, &TileRequestQueue::retryDue);
}

// The host part of a URL, read without taking the whole URL apart: a view
// change asks for dozens of URLs, and only the host is needed before a
// request is sent. What the source gives is trusted no further: the
// request itself parses the URL in full.
QString TileRequestQueue::hostOf(const QString &AUrl)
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

QVector<TileKey> TileRequestQueue::setWanted(const QVector<TileKey> &AKeys, const UrlFunction &AUrlOf)
{
	FWanted = AKeys;
	FWantedSet = QSet<TileKey>(AKeys.cbegin(), AKeys.cend());
	QVector<TileKey> abandoned;
	const QList<TileKey> inFlight = FInFlight.keys();
	for (const TileKey &key : inFlight)
	{
		if (FWantedSet.contains(key))
			continue;
		release(key);
		abandoned.append(key);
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
	forgetUrlsBeyondBound();
	return abandoned;
}

void TileRequestQueue::forgetUrlsBeyondBound()
{
	if (FUrls.size() <= RememberedUrls)
		return;
	for (auto it = FUrls.begin(); it != FUrls.end() && FUrls.size() > RememberedUrls / 2;)
	{
		if (FWantedSet.contains(it.key()) || FInFlight.contains(it.key()))
			++it;
		else
		{
			FFailures.remove(it.key());
			it = FUrls.erase(it);
		}
	}
}

QVector<TileRequestQueue::Request> TileRequestQueue::takeReady(const HaveFunction &AHave)
{
	QVector<Request> ready;
	const qint64 time = FClock();
	qint64 nextRetry = -1;
	for (const TileKey &key : qAsConst(FWanted))
	{
		if (FInFlight.contains(key) || (AHave && AHave(key)))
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
		FInFlight.insert(key, tileUrl->host);
		++FPerHost[tileUrl->host];
		ready.append(Request{ key, tileUrl->url });
	}
	if (nextRetry >= 0)
		FRetryTimer.start(int(qBound(qint64(0), nextRetry - time, qint64(INT_MAX))));
	return ready;
}

void TileRequestQueue::release(const TileKey &AKey)
{
	const auto flight = FInFlight.constFind(AKey);
	if (flight == FInFlight.cend())
		return;
	const QString host = *flight;
	FInFlight.erase(flight);
	if (--FPerHost[host] <= 0)
		FPerHost.remove(host);
}

void TileRequestQueue::succeeded(const TileKey &AKey)
{
	release(AKey);
	FFailures.remove(AKey);
}

bool TileRequestQueue::failed(const TileKey &AKey, const QString &AReason)
{
	release(AKey);
	Failure &failure = FFailures[AKey];
	failure.reason = AReason;
	if (failure.attempts >= FLimits.retries)
	{
		failure.final = true;
		return true;
	}
	// The pause doubles with every attempt, up to a million times the first.
	failure.retryAt = FClock() + (qint64(FLimits.firstRetryMsecs) << qMin(failure.attempts, 20));
	++failure.attempts;
	return false;
}

bool TileRequestQueue::hasFailed(const TileKey &AKey) const
{
	const auto it = FFailures.constFind(AKey);
	return it != FFailures.cend() && it->final;
}

int TileRequestQueue::failedCount() const
{
	int failed = 0;
	for (const TileKey &key : FWanted)
		if (hasFailed(key))
			++failed;
	return failed;
}

QString TileRequestQueue::failureOfWanted() const
{
	for (const TileKey &key : FWanted)
		if (hasFailed(key))
			return failure(key);
	return QString();
}
