// SPDX-License-Identifier: GPL-3.0-or-later
#include "replyguard.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

// True when the Content-Encoding header leaves the body as sent. The request
// asks for identity, and Qt does not decode what it did not offer, so any
// other coding would reach the reader still encoded.
bool isIdentityEncoding(const QByteArray &AHeader)
{
	for (const QByteArray &coding : AHeader.split(','))
	{
		const QByteArray name = coding.trimmed().toLower();
		if (!name.isEmpty() && name != "identity")
			return false;
	}
	return true;
}

bool isRedirect(const QNetworkReply *AReply)
{
	const int status = AReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
	return status >= 300 && status < 400;
}

qint64 announcedLength(const QNetworkReply *AReply)
{
	bool known = false;
	const qint64 length = AReply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
	return known && length >= 0 ? length : -1;
}

}

void ReplyGuard::prepare(QNetworkRequest *ARequest, const Limits &ALimits, const QByteArray &AUserAgent)
{
	if (!AUserAgent.isEmpty())
		ARequest->setHeader(QNetworkRequest::UserAgentHeader, AUserAgent);
	// Qt inflates a compressed reply whole, before any cap can see it: a
	// small reply could inflate to gigabytes. Ask for the bytes as they are.
	ARequest->setRawHeader("Accept-Encoding", "identity");
	ARequest->setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
	ARequest->setMaximumRedirectsAllowed(ALimits.maxRedirects);
	if (ALimits.inactivityMsecs > 0 && ALimits.inactivityMsecs < ALimits.deadlineMsecs)
		ARequest->setTransferTimeout(ALimits.inactivityMsecs);
}

ReplyGuard *ReplyGuard::get(QNetworkAccessManager *ANetwork, const QUrl &AUrl, const Limits &ALimits,
                            const QByteArray &AUserAgent)
{
	QNetworkRequest request(AUrl);
	prepare(&request, ALimits, AUserAgent);
	return new ReplyGuard(ANetwork->get(request), ALimits);
}

ReplyGuard::ReplyGuard(QNetworkReply *AReply, const Limits &ALimits)
	: QObject(AReply), FReply(AReply), FLimits(ALimits)
{
	FReply->setReadBufferSize(FLimits.readBufferBytes);
	// The deadline covers the whole transfer: a reply that trickles in, and
	// headers that never end, which Qt reads without a bound.
	FDeadline.setSingleShot(true);
	connect(&FDeadline, &QTimer::timeout, this, [this]() {
		if (FReason == NoReason)
			giveUp(TimedOut);
		else if (!FFinished)
			FReply->abort();
	});
	FDeadline.start(qMax(1, FLimits.deadlineMsecs));
	if (FLimits.headerDeadlineMsecs > 0 && FLimits.headerDeadlineMsecs < FLimits.deadlineMsecs)
	{
		FHeaderDeadline.setSingleShot(true);
		connect(&FHeaderDeadline, &QTimer::timeout, this, [this]() { giveUp(TimedOut); });
		FHeaderDeadline.start(FLimits.headerDeadlineMsecs);
	}
	connect(FReply, &QNetworkReply::metaDataChanged, this, &ReplyGuard::onMetaDataChanged);
	connect(FReply, &QNetworkReply::redirected, this, &ReplyGuard::onRedirected);
	connect(FReply, &QNetworkReply::readyRead, this, &ReplyGuard::onReadyRead);
	connect(FReply, &QNetworkReply::finished, this, &ReplyGuard::onFinished);
}

QString ReplyGuard::reasonText(Reason AReason)
{
	switch (AReason)
	{
	case NoReason: return QString();
	case TimedOut: return tr("The server did not answer in time");
	case Stalled: return tr("The server stopped sending before its answer was complete");
	case HeadersTooLarge: return tr("The answer's header is too large");
	case Encoded: return tr("The answer is compressed although it was asked for as it is");
	case TooLarge: return tr("The answer is too large");
	case OverBudget: return tr("Too many bytes are held for the answers in flight");
	case CutShort: return tr("The answer is shorter than it said it would be");
	case Unreadable: return tr("The answer is not HTTP as it should be");
	}
	return QString();
}

void ReplyGuard::giveUp(Reason AReason)
{
	if (FFinished || FReason != NoReason)
		return;
	FReason = AReason;
	FBody.clear();
	FBody.squeeze();
	FDeadline.stop();
	FHeaderDeadline.stop();
	// abort() finishes the reply at once; what reacts to finished() may
	// delete the reply, and this guard with it, later only.
	FReply->abort();
}

bool ReplyGuard::checkHeaders()
{
	qint64 bytes = 0;
	for (const auto &field : FReply->rawHeaderPairs())
		bytes += field.first.size() + field.second.size() + 4;     // "name: value\r\n"
	FHeaderBytes = bytes;
	if (bytes > FLimits.maxHeaderBytes)
	{
		giveUp(HeadersTooLarge);
		return false;
	}
	return true;
}

bool ReplyGuard::admit(qint64 ABytes)
{
	if (!FAdmission)
		return true;
	// Qt holds up to the read buffer in the reply and as much again in its
	// connection before handing it over: that room is counted once the body
	// is about to come, or less when the body announced is shorter.
	if (!FStackAdmitted)
	{
		const qint64 length = announcedLength(FReply);
		const qint64 room = 2 * FLimits.readBufferBytes;
		if (!FAdmission(length >= 0 ? qMin(length, room) : room))
			return false;
		FStackAdmitted = true;
	}
	return ABytes == 0 || FAdmission(ABytes);
}

void ReplyGuard::onMetaDataChanged()
{
	if (FReason != NoReason || !checkHeaders())
		return;
	// The relay's own answer ends by itself, and Qt reports its status as
	// an error after this signal: aborting now would report a second one.
	const QByteArray refused = FReply->rawHeader(relayRefusalHeader());
	if (refused == relayRefusedHeadersTooLarge() || refused == relayRefusedUnreadable())
	{
		FReason = refused == relayRefusedUnreadable() ? Unreadable : HeadersTooLarge;
		FHeaderDeadline.stop();
		return;
	}
	// A redirect's own headers say nothing of the answer that follows.
	if (isRedirect(FReply))
		return;
	FHeaderDeadline.stop();
	if (!isIdentityEncoding(FReply->rawHeader("Content-Encoding")))
		return giveUp(Encoded);
	if (announcedLength(FReply) > FLimits.maxReplyBytes)
		return giveUp(TooLarge);
	if (!admit(0))
		return giveUp(OverBudget);
	emit headersReceived();
}

void ReplyGuard::onRedirected()
{
	if (FReason == NoReason)
		checkHeaders();
}

void ReplyGuard::onReadyRead()
{
	if (FReason != NoReason || FFinished)
		return;
	if (!admit(0))
		return giveUp(OverBudget);
	while (FReply->bytesAvailable() > 0)
	{
		const qint64 room = FLimits.maxReplyBytes - FBody.size() + 1;
		const QByteArray chunk = FReply->read(qMin(FReply->bytesAvailable(), room));
		if (chunk.isEmpty())
			break;
		if (FBody.size() + chunk.size() > FLimits.maxReplyBytes)
			return giveUp(TooLarge);
		if (!admit(chunk.size()))
			return giveUp(OverBudget);
		FBody.append(chunk);
	}
}

void ReplyGuard::onFinished()
{
	if (FFinished)
		return;
	FDeadline.stop();
	if (FReason == NoReason)
	{
		const QNetworkReply::NetworkError error = FReply->error();
		const int status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
		const bool success = status == 0 || (status >= 200 && status < 300);
		if (!isIdentityEncoding(FReply->rawHeader("Content-Encoding")))
		{
			FReason = Encoded;
			FBody.clear();
		}
		else if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
		{
			// Not aborted by the guard: Qt's inactivity timer ran out.
			FReason = Stalled;
		}
		else if (error == QNetworkReply::NoError && success)
		{
			onReadyRead();
			// Qt may take a connection closed in the middle of the body for
			// the end of the reply; a body short of its announced length was
			// cut off.
			const qint64 length = announcedLength(FReply);
			if (FReason == NoReason && length >= 0 && length != FBody.size())
				FReason = CutShort;
		}
	}
	FFinished = true;
	FHeaderDeadline.stop();
	if (FReason != NoReason)
	{
		FBody.clear();
		FBody.squeeze();
	}
	emit finished();
}
