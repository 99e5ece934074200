// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzznetwork.h"

#include <QTimer>
#include <algorithm>
#include <cstring>

// The chunks are joined in order; with no chunks the body is empty.
QByteArray FuzzReplyScript::body() const
{
	QByteArray result;
	for (const QByteArray &chunk : chunks)
		result += chunk;
	return result;
}

// Names are matched case-insensitively, keep the spelling first seen and the order of first
// appearance: "A: 1", "a: 2" give ("A", "1, 2").
QList<QPair<QByteArray, QByteArray>> FuzzReplyScript::joinedHeaders() const
{
	QList<QPair<QByteArray, QByteArray>> joined;
	for (const auto &header : headers)
	{
		auto same = std::find_if(joined.begin(), joined.end(), [&header](const QPair<QByteArray, QByteArray> &AJoined) {
			return AJoined.first.compare(header.first, Qt::CaseInsensitive) == 0;
		});
		if (same == joined.end())
		{
			joined.append(header);
			continue;
		}
		// No separator is added after an empty value, so "X:" then "x: 2" gives "2"; Set-Cookie
		// values are joined by a newline.
		if (!same->second.isEmpty())
			same->second += same->first.compare("Set-Cookie", Qt::CaseInsensitive) == 0 ? "\n" : ", ";
		same->second += header.second;
	}
	return joined;
}

FuzzReply::FuzzReply(QNetworkAccessManager::Operation AOperation, const QNetworkRequest &ARequest,
                     const FuzzReplyScript &AScript, QObject *AParent)
	: QNetworkReply(AParent), FScript(AScript)
{
	setRequest(ARequest);
	setUrl(ARequest.url());
	setOperation(AOperation);
	// The reply is opened before any step so that reads succeed; readData() serves the bytes from
	// FBuffer.
	open(QIODevice::ReadOnly | QIODevice::Unbuffered);
	// The first step is scheduled, not run, so the caller can connect to the reply's signals after
	// get() returns.
	scheduleStep();
}

void FuzzReply::scheduleStep()
{
	QTimer::singleShot(0, this, &FuzzReply::step);
}

void FuzzReply::step()
{
	// A pending single shot still fires after abort(), which has already finished the reply.
	if (isFinished())
		return;
	// Steps run in order: 0 sets the headers, 1 to n deliver chunk n, and n+1 ends the reply.
	const int step = FStep++;
	if (step == 0)
	{
		if (FScript.status >= 0)
		{
			setAttribute(QNetworkRequest::HttpStatusCodeAttribute, FScript.status);
			setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, FScript.reason);
		}
		for (const auto &header : FScript.joinedHeaders())
			setRawHeader(header.first, header.second);
		emit metaDataChanged();
		scheduleStep();
		return;
	}
	if (step <= FScript.chunks.size())
	{
		const QByteArray &chunk = FScript.chunks.at(step - 1);
		// An empty chunk still takes one turn but emits nothing.
		if (!chunk.isEmpty())
		{
			FBuffer += chunk;
			emit downloadProgress(FBuffer.size(), -1);
			// A slot on downloadProgress may have aborted the reply; readyRead is then skipped.
			if (isFinished())
				return;
			emit readyRead();
		}
		scheduleStep();
		return;
	}
	switch (FScript.ending)
	{
	// Nothing more is scheduled, so the reply stays open until abort().
	case FuzzReplyScript::Never:
		return;
	case FuzzReplyScript::NetworkError:
		setError(QNetworkReply::RemoteHostClosedError, QStringLiteral("the connection closed"));
		emit errorOccurred(error());
		break;
	case FuzzReplyScript::Finished:
		// A status of 400 or more fails even a finished script, such as 404, which gives
		// ProtocolInvalidOperationError.
		if (FScript.status >= 400)
		{
			setError(QNetworkReply::ProtocolInvalidOperationError, QStringLiteral("HTTP status %1").arg(FScript.status));
			emit errorOccurred(error());
		}
		break;
	}
	// A slot on errorOccurred may have aborted, which already emitted finished; this keeps it from
	// coming twice.
	if (isFinished())
		return;
	setFinished(true);
	emit finished();
}

void FuzzReply::abort()
{
	if (isFinished())
		return;
	// Unread bytes are dropped, so a read after abort() finds nothing and returns -1.
	FBuffer.clear();
	FOffset = 0;
	setError(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
	setFinished(true);
	emit errorOccurred(error());
	emit finished();
}

qint64 FuzzReply::bytesAvailable() const
{
	return FBuffer.size() - FOffset + QIODevice::bytesAvailable();
}

bool FuzzReply::isSequential() const
{
	return true;
}

qint64 FuzzReply::readData(char *AData, qint64 AMaxSize)
{
	// With 10 bytes buffered, FOffset 4 and AMaxSize 100, count is 6.
	const qint64 count = qMin(AMaxSize, qint64(FBuffer.size()) - FOffset);
	if (count <= 0)
		return isFinished() ? -1 : 0;
	memcpy(AData, FBuffer.constData() + FOffset, size_t(count));
	FOffset += count;
	return count;
}

FuzzNetworkAccessManager::FuzzNetworkAccessManager(const FuzzReplyScript &AScript, QObject *AParent)
	: QNetworkAccessManager(AParent), FScript(AScript)
{
}

// The outgoing data is ignored; every request, of any operation, plays its own copy of the one
// script, and the reply is a child of the manager.
QNetworkReply *FuzzNetworkAccessManager::createRequest(Operation AOperation, const QNetworkRequest &ARequest, QIODevice *)
{
	++FRequests;
	return new FuzzReply(AOperation, ARequest, FScript, this);
}

void FuzzResultCounter::onResult(const QByteArray &AResult, const QString &AId)
{
	// Results are grouped by id in arrival order, while total counts them all.
	results[AId].append(AResult);
	++total;
}
