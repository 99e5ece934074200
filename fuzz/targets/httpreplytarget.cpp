// SPDX-License-Identifier: GPL-3.0-or-later
// The HTTP requester's handling of a reply: status, headers and body as the
// network layer hands them over, to one to three requests at once.
//
// Input:
//   byte 0   flags: bits 0-1 the number of requests at once (1 + value,
//            at most 3); bit 2 a small size cap (byte 1 times 8 bytes);
//            bit 3 a small budget for all requests (byte 2 times 64
//            bytes); bits 4-5 how the reply ends: 0 and 1 finished, 2 a
//            network error after the body, 3 never (the requester's
//            time-out ends it)
//   byte 1   the small size cap
//   byte 2   the small budget
//   then     the status line ("HTTP/1.1 200 OK" or "200"; a line with no
//            status makes a reply from outside HTTP), header lines
//            ("Name: value"), an empty line, and the body, split into the
//            chunks that come one at a time at form feeds ('\f')
//
// Every request must end with exactly one result; a result that is not null
// is the whole body; a lone request for a clean reply (finished, status 2xx
// or none, no Content-Encoding, within the size cap and the budget, and
// the length it announces, if any, that of its body)
// succeeds; when all have ended no byte is held. A reply whose body differs
// from the length it announces is not clean: over HTTP, Qt stops at the
// announced length, and a body short of it was cut off.
#include <QCoreApplication>
#include <QNetworkRequest>
#include <QTimer>
#include <httprequester.h>
#include "fuzznetwork.h"
#include "fuzzsupport.h"
#include "fuzztargets.h"

namespace {

// The longest an input may take; libFuzzer's own time-out is a second.
const int MaxMsecs = 500;
const int StallTimeout = 5;
const int FinishingTimeout = 60000;

FuzzReplyScript readScript(const QByteArray &AText, int AEnding)
{
	FuzzReplyScript script;
	script.ending = AEnding == 2 ? FuzzReplyScript::NetworkError
	              : AEnding == 3 ? FuzzReplyScript::Never : FuzzReplyScript::Finished;
	int headEnd = AText.indexOf("\n\n");
	int bodyStart = headEnd + 2;
	const int crlf = AText.indexOf("\r\n\r\n");
	if (crlf >= 0 && (headEnd < 0 || crlf < headEnd))
	{
		headEnd = crlf;
		bodyStart = crlf + 4;
	}
	const QByteArray head = headEnd < 0 ? AText : AText.left(headEnd);
	if (headEnd >= 0)
		script.chunks = AText.mid(bodyStart).split('\f');

	QList<QByteArray> lines = head.split('\n');
	for (QByteArray &line : lines)
		if (line.endsWith('\r'))
			line.chop(1);
	const QByteArray statusLine = lines.takeFirst();
	QList<QByteArray> parts = statusLine.split(' ');
	if (parts.first().startsWith("HTTP/") && parts.size() > 1)
		parts.removeFirst();
	bool ok = false;
	const int status = parts.first().toInt(&ok);
	if (ok && status >= 0)
	{
		script.status = status;
		script.reason = statusLine.mid(statusLine.indexOf(parts.first()) + parts.first().size()).trimmed();
	}
	for (const QByteArray &line : qAsConst(lines))
	{
		const int colon = line.indexOf(':');
		if (colon > 0)
			script.headers.append(qMakePair(line.left(colon).trimmed(), line.mid(colon + 1).trimmed()));
	}
	return script;
}

bool hasHeader(const FuzzReplyScript &AScript, const char *AName)
{
	for (const auto &header : AScript.headers)
		if (header.first.compare(AName, Qt::CaseInsensitive) == 0)
			return true;
	return false;
}

}

int fuzzHttpReply(const uint8_t *AData, size_t ASize)
{
	ensureFuzzApplication();
	const QByteArray input = fuzzBytes(AData, ASize);
	const uchar flags = input.size() > 0 ? uchar(input.at(0)) : 0;
	const int requests = qMin(1 + (flags & 3), 3);
	const bool smallCap = flags & 4;
	const bool smallBudget = flags & 8;
	const int ending = (flags >> 4) & 3;
	const qint64 cap = input.size() > 1 ? uchar(input.at(1)) * 8 : 0;
	const qint64 budget = input.size() > 2 ? uchar(input.at(2)) * 64 : 0;
	const FuzzReplyScript script = readScript(input.mid(3), ending);
	const QByteArray body = script.body();

	FuzzNetworkAccessManager manager(script);
	FuzzResultCounter counter;
	HttpRequester *requester = new HttpRequester(&manager);
	requester->setTimeout(script.ending == FuzzReplyScript::Never ? StallTimeout : FinishingTimeout);
	if (smallCap)
		requester->setMaxReplySize(cap);
	if (smallBudget)
		requester->setReplyBudget(budget);
	const qint64 maxSize = requester->maxReplySize();

	QStringList ids;
	for (int i = 0; i < requests; ++i)
	{
		const QString id = QStringLiteral("r%1").arg(i);
		if (!requester->request(QUrl(QStringLiteral("http://fuzz.example/") + id), id, &counter, SLOT(onResult(QByteArray,QString))))
		{
			fuzzFailure(QStringLiteral("httpreply: the requester refused request %1").arg(id));
			delete requester;
			return 0;
		}
		ids.append(id);
	}

	bool expired = false;
	QTimer deadline;
	deadline.setSingleShot(true);
	QObject::connect(&deadline, &QTimer::timeout, [&expired]() { expired = true; });
	deadline.start(MaxMsecs);
	while (counter.total < requests && !expired)
		QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
	// Whatever is still queued (a second result would come now).
	QCoreApplication::processEvents();
	const qint64 held = requester->bytesHeld();
	delete requester;
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

	for (const QString &id : qAsConst(ids))
	{
		const QList<QByteArray> results = counter.results.value(id);
		if (results.size() != 1)
		{
			fuzzFailure(QStringLiteral("httpreply: request %1 of %2 ended with %3 results").arg(id).arg(requests).arg(results.size()));
			continue;
		}
		const QByteArray &result = results.first();
		if (!result.isNull() && result != body)
			fuzzFailure(QStringLiteral("httpreply: request %1 got %2 bytes, not the body of %3").arg(id).arg(result.size()).arg(body.size()));
	}
	if (counter.total != requests)
		fuzzFailure(QStringLiteral("httpreply: %1 results for %2 requests").arg(counter.total).arg(requests));
	if (held != 0)
		fuzzFailure(QStringLiteral("httpreply: %1 bytes still held when every request has ended").arg(held));

	// A lone request for a clean reply succeeds.
	const bool cleanStatus = script.status < 0 || (script.status >= 200 && script.status < 300);
	// The length the reply announces, read by Qt's own parser of the header.
	QNetworkRequest announcing;
	for (const auto &header : script.joinedHeaders())
		if (header.first.compare("Content-Length", Qt::CaseInsensitive) == 0)
			announcing.setRawHeader("Content-Length", header.second);
	bool lengthKnown = false;
	const qint64 announced = announcing.header(QNetworkRequest::ContentLengthHeader).toLongLong(&lengthKnown);
	const bool clean = requests == 1 && !smallCap && !smallBudget && script.ending == FuzzReplyScript::Finished
		&& cleanStatus && !hasHeader(script, "Content-Encoding") && body.size() <= maxSize
		&& !(lengthKnown && announced != body.size());
	if (clean && counter.results.value(ids.first()).value(0).isNull())
		fuzzFailure(QStringLiteral("httpreply: a clean reply of %1 bytes (status %2) failed").arg(body.size()).arg(script.status));
	return 0;
}
