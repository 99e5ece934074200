// SPDX-License-Identifier: GPL-3.0-or-later
#include "tilefault.h"

#include <QUrlQuery>

namespace {

// Maps each Kind to its query name. fromQuery reads kind=NAME through this table and toJson writes
// the name back, so a new Kind needs an entry here to be accepted or reported.
const struct { TileFault::Kind kind; const char *name; } KindNames[] = {
	{ TileFault::Delay, "delay" },
	{ TileFault::Status, "status" },
	{ TileFault::NotImage, "not-image" },
	{ TileFault::Hang, "hang" },
	{ TileFault::Close, "close" },
	{ TileFault::Trickle, "trickle" },
	{ TileFault::HeaderFlood, "header-flood" },
	{ TileFault::Gzip, "gzip" },
	{ TileFault::Endless, "endless" },
	{ TileFault::Picture, "picture" },
};

// A trickle of a byte a second outlasts any client's inactivity timer
// without ever finishing; a flood goes as fast as the client reads.
const int TrickleEvery = 1000;
// Zero means no timer: TileProxy::stream then writes the next piece each time the socket's backlog
// drains.
const int FloodEvery = 0;

// A delay longer than a test's timeout only hides the fault it was meant for.
const int MaxDelayMs = 10 * 60 * 1000;

// Leaves *AValue at its default when AKey is absent. A present value must parse as a whole integer
// within [AMin, AMax], so "ms=abc", "ms=" or ms=600001 each fail, and AError then names the range.
bool readNumber(const QUrlQuery &AQuery, const QString &AKey, int AMin, int AMax, int *AValue, QString *AError)
{
	if (!AQuery.hasQueryItem(AKey))
		return true;
	bool ok = false;
	const int value = AQuery.queryItemValue(AKey, QUrl::FullyDecoded).toInt(&ok);
	if (!ok || value < AMin || value > AMax)
	{
		*AError = QStringLiteral("%1 must be a number from %2 to %3").arg(AKey).arg(AMin).arg(AMax);
		return false;
	}
	*AValue = value;
	return true;
}

}

bool TileFault::fromQuery(const QUrlQuery &AQuery, TileFault *AFault, QString *AError)
{
	// Any other parameter fails, so a misspelt one such as "time=3" is reported rather than
	// ignored.
	static const QStringList known = { QStringLiteral("pattern"), QStringLiteral("regex"), QStringLiteral("kind"),
		QStringLiteral("ms"), QStringLiteral("status"), QStringLiteral("times"), QStringLiteral("every"),
		QStringLiteral("picture") };
	for (const auto &item : AQuery.queryItems())
	{
		if (!known.contains(item.first))
		{
			*AError = QStringLiteral("unknown fault parameter ") + item.first;
			return false;
		}
	}

	TileFault fault;
	const bool hasPattern = AQuery.hasQueryItem(QStringLiteral("pattern"));
	const bool hasRegex = AQuery.hasQueryItem(QStringLiteral("regex"));
	// Exactly one of the two must be present: both fail, and so does neither.
	if (hasPattern == hasRegex)
	{
		*AError = QStringLiteral("a fault needs either pattern or regex");
		return false;
	}
	if (hasPattern)
	{
		fault.pattern = AQuery.queryItemValue(QStringLiteral("pattern"), QUrl::FullyDecoded);
	}
	else
	{
		fault.regex.setPattern(AQuery.queryItemValue(QStringLiteral("regex"), QUrl::FullyDecoded));
		if (!fault.regex.isValid())
		{
			*AError = QStringLiteral("bad regex: ") + fault.regex.errorString();
			return false;
		}
	}

	// An absent kind gives an empty name, which matches no entry and fails below.
	const QString kindName = AQuery.queryItemValue(QStringLiteral("kind"), QUrl::FullyDecoded);
	bool kindKnown = false;
	for (const auto &entry : KindNames)
	{
		if (kindName == QLatin1String(entry.name))
		{
			fault.kind = entry.kind;
			kindKnown = true;
		}
	}
	if (!kindKnown)
	{
		*AError = QStringLiteral("kind must be delay, status, not-image, hang, close, trickle, header-flood, "
		                         "gzip, endless or picture");
		return false;
	}

	if (!readNumber(AQuery, QStringLiteral("ms"), 0, MaxDelayMs, &fault.ms, AError)
		|| !readNumber(AQuery, QStringLiteral("status"), 100, 599, &fault.status, AError)
		|| !readNumber(AQuery, QStringLiteral("times"), 0, 1000000, &fault.times, AError)
		|| !readNumber(AQuery, QStringLiteral("every"), 0, MaxDelayMs, &fault.every, AError))
		return false;
	fault.picture = AQuery.queryItemValue(QStringLiteral("picture"), QUrl::FullyDecoded);
	// A picture name is required for kind=picture and refused for every other kind, and it must be
	// one of pictureNames().
	if ((fault.kind == Picture) != !fault.picture.isEmpty() || (fault.kind == Picture && !pictureNames().contains(fault.picture)))
	{
		*AError = QStringLiteral("picture=%1 goes with kind=picture only").arg(pictureNames().join(QLatin1Char('|')));
		return false;
	}
	// A Delay with no wait would act like no fault at all.
	if (fault.kind == Delay && fault.ms == 0)
	{
		*AError = QStringLiteral("a delay needs ms");
		return false;
	}
	*AFault = fault;
	return true;
}

bool TileFault::matches(const QByteArray &AUrl) const
{
	const QString url = QString::fromLatin1(AUrl);
	// An empty regex pattern means the fault was built from pattern. An empty pattern string then
	// matches every URL.
	if (regex.pattern().isEmpty())
		return url.contains(pattern);
	return regex.match(url).hasMatch();
}

int TileFault::interval() const
{
	// An explicit every=0 turns even a trickle into a stream paced by the client's reads. The
	// default of -1 gives 1000 ms for Trickle and 0 for every other kind.
	if (every >= 0)
		return every;
	return kind == Trickle ? TrickleEvery : FloodEvery;
}

QStringList TileFault::pictureNames()
{
	return { QStringLiteral("png-huge"), QStringLiteral("jpeg-huge"), QStringLiteral("svg-huge"),
		QStringLiteral("gif-anim"), QStringLiteral("png-4096") };
}

QJsonObject TileFault::toJson() const
{
	QJsonObject object;
	if (regex.pattern().isEmpty())
		object.insert(QStringLiteral("pattern"), pattern);
	else
		object.insert(QStringLiteral("regex"), regex.pattern());
	for (const auto &entry : KindNames)
		if (entry.kind == kind)
			object.insert(QStringLiteral("kind"), QLatin1String(entry.name));
	object.insert(QStringLiteral("ms"), ms);
	if (kind == Status)
		object.insert(QStringLiteral("status"), status);
	object.insert(QStringLiteral("times"), times);
	// Only Trickle and HeaderFlood report every, and they report the interval actually used, not
	// the raw -1.
	if (kind == Trickle || kind == HeaderFlood)
		object.insert(QStringLiteral("every"), interval());
	if (kind == Picture)
		object.insert(QStringLiteral("picture"), picture);
	return object;
}
