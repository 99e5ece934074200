#include "replaynetworkaccessmanager.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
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
	ReplayReply(const QNetworkRequest &ARequest, bool AFailure, const QByteArray &ABody, int AStatus, QObject *AParent)
		: QNetworkReply(AParent), FBody(ABody)
	{
		setRequest(ARequest);
		setUrl(ARequest.url());
		setOperation(QNetworkAccessManager::GetOperation);
		open(QIODevice::ReadOnly | QIODevice::Unbuffered);
		if (AFailure)
		{
			setError(QNetworkReply::HostNotFoundError, QStringLiteral("recorded failure"));
			FBody.clear();
		}
		else
		{
			setAttribute(QNetworkRequest::HttpStatusCodeAttribute, AStatus);
			setHeader(QNetworkRequest::ContentLengthHeader, FBody.size());
			if (AStatus >= 400)
				setError(QNetworkReply::ProtocolInvalidOperationError, QStringLiteral("HTTP status %1").arg(AStatus));
		}
		QTimer::singleShot(0, this, [this, AFailure]() {
			if (AFailure)
				emit errorOccurred(error());
			else
			{
				emit metaDataChanged();
				emit downloadProgress(FBody.size(), FBody.size());
				emit readyRead();
			}
			setFinished(true);
			emit finished();
		});
	}
	void abort() override
	{
	}
	qint64 bytesAvailable() const override
	{
		return FBody.size() - FOffset + QIODevice::bytesAvailable();
	}
	bool isSequential() const override
	{
		return true;
	}
protected:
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
	FByUrl.append(qMakePair(AUrl, Answer{ false, ABody, AStatus }));
}

bool ReplayNetworkAccessManager::addReplyFile(const QUrl &AUrl, const QString &AFileName, int AStatus)
{
	QFile file(AFileName);
	if (!file.open(QIODevice::ReadOnly))
		return false;
	addReply(AUrl, file.readAll(), AStatus);
	return true;
}

void ReplayNetworkAccessManager::addFailure(const QUrl &AUrl)
{
	FByUrl.append(qMakePair(AUrl, Answer{ true, QByteArray(), 0 }));
}

void ReplayNetworkAccessManager::enqueueReply(const QByteArray &ABody, int AStatus)
{
	FQueue.append(Answer{ false, ABody, AStatus });
}

bool ReplayNetworkAccessManager::enqueueReplyFile(const QString &AFileName, int AStatus)
{
	QFile file(AFileName);
	if (!file.open(QIODevice::ReadOnly))
		return false;
	enqueueReply(file.readAll(), AStatus);
	return true;
}

void ReplayNetworkAccessManager::enqueueFailure()
{
	FQueue.append(Answer{ true, QByteArray(), 0 });
}

/* A recording is a folder with an index file "replies.json":
 *   [ {"url": "http://...", "file": "answer.xml", "status": 200},
 *     {"url": "http://...", "failure": true} ]
 * "file" is relative to the folder; "status" defaults to 200.
 */
bool ReplayNetworkAccessManager::loadRecording(const QString &ADirectory, QString *AError)
{
	const QDir dir(ADirectory);
	QFile index(dir.filePath(QStringLiteral("replies.json")));
	if (!index.open(QIODevice::ReadOnly))
	{
		if (AError)
			*AError = index.errorString();
		return false;
	}
	QJsonParseError parseError;
	const QJsonDocument doc = QJsonDocument::fromJson(index.readAll(), &parseError);
	if (!doc.isArray())
	{
		if (AError)
			*AError = parseError.error != QJsonParseError::NoError ? parseError.errorString()
			                                                       : QStringLiteral("the index is not a list");
		return false;
	}
	for (const QJsonValue &entry : doc.array())
	{
		const QJsonObject object = entry.toObject();
		const QUrl url(object.value(QLatin1String("url")).toString());
		if (!url.isValid() || url.isEmpty())
		{
			if (AError)
				*AError = QStringLiteral("an entry without a valid url");
			return false;
		}
		if (object.value(QLatin1String("failure")).toBool())
		{
			addFailure(url);
			continue;
		}
		const QString file = dir.filePath(object.value(QLatin1String("file")).toString());
		if (!addReplyFile(url, file, object.value(QLatin1String("status")).toInt(200)))
		{
			if (AError)
				*AError = QStringLiteral("cannot read %1").arg(file);
			return false;
		}
	}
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
	FRequested.append(url);
	emit requestSeen(url);
	if (AOperation == GetOperation)
	{
		for (const auto &entry : qAsConst(FByUrl))
			if (entry.first == url)
				return new ReplayReply(ARequest, entry.second.failure, entry.second.body, entry.second.status, this);
		if (!FQueue.isEmpty())
		{
			const Answer answer = FQueue.takeFirst();
			return new ReplayReply(ARequest, answer.failure, answer.body, answer.status, this);
		}
	}
	if (FUnmatched == Fail)
		return new ReplayReply(ARequest, true, QByteArray(), 0, this);
	return QNetworkAccessManager::createRequest(AOperation, ARequest, AOutgoingData);
}
