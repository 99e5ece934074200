// SPDX-License-Identifier: GPL-3.0-or-later
#include "replaynetworkaccessmanager.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTimer>

namespace {

// A finished reply made from a recorded answer. Its signals come from the
// event loop, as those of a network reply do.
class ReplayReply : public QNetworkReply
{
public:
	// Builds a reply that is already open and complete. A failure carries no body and a
	// host-not-found error. A status of 400 or more sets an error but keeps the body, so it can
	// still be read.
	ReplayReply(QNetworkAccessManager::Operation AOperation, const QNetworkRequest &ARequest, bool AFailure,
	            const QByteArray &ABody, int AStatus, QObject *AParent)
		: QNetworkReply(AParent), FBody(ABody)
	{
		setRequest(ARequest);
		setUrl(ARequest.url());
		setOperation(AOperation);
		// Unbuffered sends each read straight to readData(), which serves FBody from FOffset.
		open(QIODevice::ReadOnly | QIODevice::Unbuffered);
		if (AFailure)
		{
			setError(QNetworkReply::HostNotFoundError, QStringLiteral("recorded failure"));
			FBody.clear();
		}
		else
		{
			setAttribute(QNetworkRequest::HttpStatusCodeAttribute, AStatus);
			// The length matches the body, so a reader that compares the announced length with the
			// bytes it got finds them equal.
			setHeader(QNetworkRequest::ContentLengthHeader, FBody.size());
			if (AStatus >= 400)
				setError(QNetworkReply::ProtocolInvalidOperationError, QStringLiteral("HTTP status %1").arg(AStatus));
		}
		// The signals wait for the event loop because the caller connects to the reply only after
		// createRequest() returns; anything emitted here would reach nobody. After each signal a
		// slot may have called abort(), which already emitted finished(), so each check stops a
		// second finished().
		QTimer::singleShot(0, this, [this, AFailure]() {
			if (isFinished())
				return;
			if (AFailure)
				emit errorOccurred(error());
			else
			{
				emit metaDataChanged();
				if (isFinished())
					return;
				emit downloadProgress(FBody.size(), FBody.size());
				if (isFinished())
					return;
				emit readyRead();
				if (isFinished())
					return;
				// For a status of 400 or more, the error follows the data and comes before
				// finished().
				if (error() != QNetworkReply::NoError)
					emit errorOccurred(error());
			}
			// The reply is marked finished before finished() is emitted, so its slots see
			// isFinished() as true.
			setFinished(true);
			emit finished();
		});
	}
	// Stops the reply as abort() of a network reply does: what was not read
	// is dropped and finished() follows at once.
	void abort() override
	{
		if (isFinished())
			return;
		// Dropping the body makes readData() return -1 from now on.
		FBody.clear();
		FOffset = 0;
		setError(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
		setFinished(true);
		emit errorOccurred(error());
		emit finished();
	}
	qint64 bytesAvailable() const override
	{
		// The unread part of the body, e.g. 6 for a 10-byte body with FOffset 4.
		return FBody.size() - FOffset + QIODevice::bytesAvailable();
	}
	bool isSequential() const override
	{
		return true;
	}
protected:
	// Copies at most AMaxSize bytes from FOffset. Example: a 10-byte body, FOffset 8 and AMaxSize
	// 5 give count 2 and FOffset 10; the next call has count 0 and returns -1, the end of data. A
	// zero AMaxSize before the end returns 0.
	qint64 readData(char *AData, qint64 AMaxSize) override
	{
		const qint64 count = qMin(AMaxSize, qint64(FBody.size()) - FOffset);
		if (count <= 0)
			return FOffset >= FBody.size() ? -1 : 0;
		memcpy(AData, FBody.constData() + FOffset, size_t(count));
		FOffset += count;
		return count;
	}
private:
	QByteArray FBody;
	qint64 FOffset = 0;
};

}

ReplayNetworkAccessManager::ReplayNetworkAccessManager(QObject *AParent)
	: QNetworkAccessManager(AParent), FUnmatched(PassThrough)
{
}

ReplayNetworkAccessManager::Unmatched ReplayNetworkAccessManager::unmatched() const
{
	return FUnmatched;
}

void ReplayNetworkAccessManager::setUnmatched(Unmatched AUnmatched)
{
	FUnmatched = AUnmatched;
}

void ReplayNetworkAccessManager::addReply(const QUrl &AUrl, const QByteArray &ABody, int AStatus)
{
	// createRequest() serves the first entry that matches, so a later reply or failure for the
	// same URL is never used.
	FByUrl.append(qMakePair(AUrl, Answer{ false, ABody, AStatus }));
}

// Reads a recorded reply from a regular file (a device may never end), at
// most one byte more than MaxRecordedReplySize: a longer file is still served
// as larger than any cap a requester sensibly sets, without reading all of it.
static bool readReplyFile(const QString &AFileName, QByteArray &ABody)
{
	// The isFile() check turns away folders and devices, which a bounded read could otherwise wait
	// on.
	QFile file(AFileName);
	if (!QFileInfo(AFileName).isFile() || !file.open(QIODevice::ReadOnly))
		return false;
	ABody = file.read(ReplayNetworkAccessManager::MaxRecordedReplySize + 1);
	// A null read result becomes an empty, non-null array, so an empty file is served as an empty
	// body.
	if (ABody.isNull())
		ABody = QByteArray("");
	// Success is judged by the file's error state and not by the length, so an empty file is
	// accepted.
	return file.error() == QFileDevice::NoError;
}

bool ReplayNetworkAccessManager::addReplyFile(const QUrl &AUrl, const QString &AFileName, int AStatus)
{
	QByteArray body;
	if (!readReplyFile(AFileName, body))
		return false;
	addReply(AUrl, body, AStatus);
	return true;
}

void ReplayNetworkAccessManager::addPrefixReply(const QString &APrefix, const QByteArray &ABody, int AStatus)
{
	// Among matching prefixes the longest wins; with equal lengths, the one added first wins,
	// since only a strictly longer prefix replaces it.
	FByPrefix.append(qMakePair(APrefix, Answer{ false, ABody, AStatus }));
}

void ReplayNetworkAccessManager::addFailure(const QUrl &AUrl)
{
	FByUrl.append(qMakePair(AUrl, Answer{ true, QByteArray(), 0 }));
}

void ReplayNetworkAccessManager::enqueueReply(const QByteArray &ABody, int AStatus)
{
	// Each queued answer is used once, in order, and only by a GET that matches no URL or prefix.
	FQueue.append(Answer{ false, ABody, AStatus });
}

bool ReplayNetworkAccessManager::enqueueReplyFile(const QString &AFileName, int AStatus)
{
	QByteArray body;
	if (!readReplyFile(AFileName, body))
		return false;
	enqueueReply(body, AStatus);
	return true;
}

void ReplayNetworkAccessManager::enqueueFailure()
{
	FQueue.append(Answer{ true, QByteArray(), 0 });
}

/* A recording is a folder with an index file "replies.json":
 *   [ {"url": "http://...", "file": "answer.xml", "status": 200},
 *     {"prefix": "http://.../search?", "file": "answer.xml"},
 *     {"url": "http://...", "failure": true} ]
 * "file" is relative to the folder and stays inside it; "status" defaults
 * to 200. An entry with "prefix" instead of "url" answers every URL that
 * begins with it (as encoded). Nothing of a recording is taken unless all
 * of it can be read.
 */
bool ReplayNetworkAccessManager::loadRecording(const QString &ADirectory, QString *AError)
{
	auto fail = [AError](const QString &AMessage) {
		if (AError)
			*AError = AMessage;
		return false;
	};
	const QDir dir(ADirectory);
	QFile index(dir.filePath(QStringLiteral("replies.json")));
	if (!index.open(QIODevice::ReadOnly))
		return fail(index.fileName() + QStringLiteral(": ") + index.errorString());
	QJsonParseError parseError;
	// The index is read only up to the cap; a longer index is cut and then usually fails to parse.
	const QJsonDocument doc = QJsonDocument::fromJson(index.read(MaxRecordedReplySize), &parseError);
	if (!doc.isArray())
		return fail(parseError.error != QJsonParseError::NoError ? parseError.errorString()
		                                                         : QStringLiteral("the index is not a list"));
	// The trailing slash makes a sibling folder fail the check. Example: with root "/data/rec/",
	// "../rec2/a.xml" cleans to "/data/rec2/a.xml", which is rejected although it begins with
	// "/data/rec".
	const QString root = QDir::cleanPath(dir.absolutePath()) + QLatin1Char('/');
	// Entries are collected apart and added only after every entry has passed, so a failed load
	// leaves the manager unchanged.
	QList<QPair<QUrl, Answer>> answers;
	QList<QPair<QString, Answer>> prefixAnswers;
	int number = 0;
	for (const QJsonValue &entry : doc.array())
	{
		++number;
		const QJsonObject object = entry.toObject();
		const QString prefix = object.value(QLatin1String("prefix")).toString();
		const QUrl url(object.value(QLatin1String("url")).toString());
		// An entry that is not an object reads as an empty object and fails here.
		if (prefix.isEmpty() && (!url.isValid() || url.isEmpty()))
			return fail(QStringLiteral("entry %1: no valid url or prefix").arg(number));
		// Any "url" key counts here, even an empty one, so it cannot be combined with a prefix.
		if (!prefix.isEmpty() && object.contains(QLatin1String("url")))
			return fail(QStringLiteral("entry %1: both a url and a prefix").arg(number));
		if (object.value(QLatin1String("failure")).toBool())
		{
			if (prefix.isEmpty())
				answers.append(qMakePair(url, Answer{ true, QByteArray(), 0 }));
			else
				prefixAnswers.append(qMakePair(prefix, Answer{ true, QByteArray(), 0 }));
			continue;
		}
		const QString file = QDir::cleanPath(dir.absoluteFilePath(object.value(QLatin1String("file")).toString()));
		if (!file.startsWith(root))
			return fail(QStringLiteral("entry %1: the file is not inside the recording").arg(number));
		QByteArray body;
		if (!readReplyFile(file, body))
			return fail(QStringLiteral("entry %1: cannot read %2").arg(number).arg(file));
		// "status" falls back to 200 when it is missing or not a number.
		const Answer answer{ false, body, object.value(QLatin1String("status")).toInt(200) };
		if (prefix.isEmpty())
			answers.append(qMakePair(url, answer));
		else
			prefixAnswers.append(qMakePair(prefix, answer));
	}
	FByUrl.append(answers);
	FByPrefix.append(prefixAnswers);
	return true;
}

QList<QUrl> ReplayNetworkAccessManager::requestedUrls() const
{
	return FRequested;
}

QNetworkReply *ReplayNetworkAccessManager::createRequest(Operation AOperation, const QNetworkRequest &ARequest,
                                                         QIODevice *AOutgoingData)
{
	const QUrl url = ARequest.url();
	// Every request is recorded and signalled before any matching, including non-GET and
	// passed-through ones.
	FRequested.append(url);
	emit requestSeen(url);
	if (AOperation == GetOperation)
	{
		for (const auto &entry : qAsConst(FByUrl))
			if (entry.first == url)
				return new ReplayReply(AOperation, ARequest, entry.second.failure, entry.second.body, entry.second.status, this);
		// Prefixes are compared with the encoded URL, so they must be written encoded, e.g. "%20"
		// for a space.
		const QString encoded = QString::fromLatin1(url.toEncoded());
		// Pointing into FByPrefix is possible because the list does not change during the loop.
		const QPair<QString, Answer> *longest = nullptr;
		for (const auto &entry : qAsConst(FByPrefix))
			if (encoded.startsWith(entry.first) && (!longest || entry.first.size() > longest->first.size()))
				longest = &entry;
		if (longest)
			return new ReplayReply(AOperation, ARequest, longest->second.failure, longest->second.body, longest->second.status, this);
		if (!FQueue.isEmpty())
		{
			const Answer answer = FQueue.takeFirst();
			return new ReplayReply(AOperation, ARequest, answer.failure, answer.body, answer.status, this);
		}
	}
	// Fail also covers every operation other than GET, since those are never matched.
	if (FUnmatched == Fail)
		return new ReplayReply(AOperation, ARequest, true, QByteArray(), 0, this);
	return QNetworkAccessManager::createRequest(AOperation, ARequest, AOutgoingData);
}
