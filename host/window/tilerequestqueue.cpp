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

QVector<TileKey> TileRequestQueue::setWanted(const QVector<TileKey> &AKeys, const UrlFunction &AUrlOf, int AFirst)
{
	FFirst = AFirst < 0 ? AKeys.size() : qMin(AFirst, AKeys.size());
	// A failed tile that comes back into view is tried again soon.
	const qint64 time = FClock();
	for (const TileKey &key : AKeys)
	{
		if (FWantedSet.contains(key))
			continue;
		const auto failure = FFailures.find(key);
		if (failure != FFailures.end())
			hasten(*failure, time);
	}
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
			failure.noUrl = true;
			failure.order = ++FFailureOrder;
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
	// The first tiles (those shown) still to come, which hold the rest
	// back: they would take connections and time from them.
	int firstToCome = 0;
	for (int i = 0; i < FWanted.size(); ++i)
	{
		const TileKey &key = FWanted.at(i);
		if (i >= FFirst && firstToCome > 0)
			break;
		if (AHave && AHave(key))
			continue;
		const auto failure = FFailures.constFind(key);
		if (i < FFirst && (failure == FFailures.cend() || !failure->final))
			++firstToCome;
		if (FInFlight.contains(key))
			continue;
		if (failure != FFailures.cend())
		{
			if (failure->noUrl)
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
	const QString host = FInFlight.value(AKey);
	release(AKey);
	FFailures.remove(AKey);
	// The server answers again: the tiles it failed need not wait long.
	if (FFailures.isEmpty() || host.isNull())
		return;
	const qint64 time = FClock();
	bool hastened = false;
	for (const TileKey &key : qAsConst(FWanted))
	{
		const auto failure = FFailures.find(key);
		if (failure == FFailures.end() || failure->noUrl || FUrls.value(key).host != host)
			continue;
		const qint64 before = failure->retryAt;
		hasten(*failure, time);
		hastened = hastened || failure->retryAt < before;
	}
	if (hastened)
		emit retryDue();
}

bool TileRequestQueue::failed(const TileKey &AKey, const QString &AReason)
{
	release(AKey);
	Failure &failure = FFailures[AKey];
	const bool wasFinal = failure.final;
	failure.reason = AReason;
	failure.failedAt = FClock();
	failure.order = ++FFailureOrder;
	failure.final = failure.attempts >= FLimits.retries;
	// The pause doubles with every attempt, up to its bound.
	const qint64 pause = qint64(FLimits.firstRetryMsecs) << qMin(failure.attempts, 20);
	failure.retryAt = failure.failedAt + qMin(pause, qint64(MaxRetryPauseMsecs));
	++failure.attempts;
	return failure.final && !wasFinal;
}

void TileRequestQueue::hasten(Failure &AFailure, qint64 ANow) const
{
	if (AFailure.noUrl)
		return;
	const qint64 soonest = qMax(ANow, AFailure.failedAt + FLimits.firstRetryMsecs);
	AFailure.retryAt = qMin(AFailure.retryAt, soonest);
}

void TileRequestQueue::retryFailed()
{
	const qint64 time = FClock();
	for (const TileKey &key : qAsConst(FWanted))
	{
		const auto failure = FFailures.find(key);
		if (failure == FFailures.end() || failure->noUrl)
			continue;
		failure->attempts = 0;
		failure->final = false;
		failure->retryAt = time;
	}
}

bool TileRequestQueue::hasFailed(const TileKey &AKey) const
{
	const auto it = FFailures.constFind(AKey);
	return it != FFailures.cend() && it->final;
}

int TileRequestQueue::failedCount(int AOf) const
{
	const int of = AOf < 0 ? FWanted.size() : qMin(AOf, FWanted.size());
	int failed = 0;
	for (int i = 0; i < of; ++i)
		if (hasFailed(FWanted.at(i)))
			++failed;
	return failed;
}

QString TileRequestQueue::failureOfWanted(int AOf) const
{
	const int of = AOf < 0 ? FWanted.size() : qMin(AOf, FWanted.size());
	const Failure *last = nullptr;
	for (int i = 0; i < of; ++i)
	{
		const auto it = FFailures.constFind(FWanted.at(i));
		if (it != FFailures.cend() && it->final && (!last || it->order > last->order))
			last = &*it;
	}
	return last ? last->reason : QString();
}
