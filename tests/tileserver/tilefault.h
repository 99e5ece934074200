// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TILEFAULT_H
#define TILEFAULT_H

#include <QByteArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

class QUrlQuery;

// One misbehaviour of the tile server, for the requests whose URL matches.
struct TileFault
{
	enum Kind { Delay, Status, NotImage, Hang, Close, Trickle, HeaderFlood, Gzip, Endless, Picture };

	QString pattern;                // a substring of the URL, or
	QRegularExpression regex;       // a pattern the URL matches (when valid)
	Kind kind = Delay;
	int ms = 0;                     // wait before acting (the delay itself for Delay)
	int status = 503;               // for Status
	int times = 0;                  // uses left; 0 is no limit
	int every = -1;                 // Trickle, HeaderFlood: ms between pieces (-1: the kind's own)
	QString picture;                // for Picture: one of pictureNames()

	// Parses "pattern=TEXT|regex=RE&kind=K[&ms=N][&status=N][&times=N]
	// [&every=N][&picture=NAME]";
	// false with AError set when the query is wrong.
	static bool fromQuery(const QUrlQuery &AQuery, TileFault *AFault, QString *AError);

	bool matches(const QByteArray &AUrl) const;
	// The interval of a streamed kind, its own default when not given.
	int interval() const;
	static QStringList pictureNames();
	QJsonObject toJson() const;
};

#endif // TILEFAULT_H
