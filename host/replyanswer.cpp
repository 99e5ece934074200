// SPDX-License-Identifier: GPL-3.0-or-later
#include "replyanswer.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonValue>
#include <replaynetworkaccessmanager.h>
#include "host.h"

ReplyAnswer ReplyAnswer::failure()
{
	ReplyAnswer answer;
	answer.FKind = Failure;
	return answer;
}

ReplyAnswer ReplyAnswer::recorded(const QByteArray &ABody)
{
	ReplyAnswer answer;
	answer.FKind = Recorded;
	answer.FBody = ABody;
	return answer;
}

// Kind Recorded with no bytes yet: FBody stays empty until load() reads the file.
ReplyAnswer ReplyAnswer::file(const QString &AFileName)
{
	ReplyAnswer answer;
	answer.FKind = Recorded;
	answer.FFileName = AFileName;
	return answer;
}

bool ReplyAnswer::fromCommand(Host &AHost, const QJsonObject &ACommand, ReplyAnswer &AAnswer)
{
	const QJsonValue reply = ACommand.value(QLatin1String("reply"));
	// Left out keeps the default answer, kind Network.
	if (reply.isUndefined())
		AAnswer = ReplyAnswer();
	else if (reply.isNull())
		AAnswer = failure();
	else if (reply.isString())
		AAnswer = file(reply.toString());
	else
	{
		AHost.error(QStringLiteral("\"reply\" must be a file name or null"));
		return false;
	}
	return true;
}

bool ReplyAnswer::load(QString *AError)
{
	if (FFileName.isEmpty())
		return true;
	// A regular file only (a device may never end), read as far as the
	// network layer serves a recorded reply.
	QFile file(FFileName);
	// The isFile() check comes before open(), so a device or directory is never opened.
	bool read = QFileInfo(FFileName).isFile() && file.open(QIODevice::ReadOnly);
	if (read)
	{
		// One byte past the maximum, so a file over the bound still arrives larger than the bound
		// rather than cut down to fit it.
		FBody = file.read(ReplayNetworkAccessManager::MaxRecordedReplySize + 1);
		read = file.error() == QFileDevice::NoError;
	}
	if (!read)
	{
		*AError = QStringLiteral("cannot read the reply file %1").arg(FFileName);
		return false;
	}
	// An empty file reads as a null array; it becomes an empty, non-null body.
	if (FBody.isNull())
		FBody = QByteArray("");
	// With the name cleared, a second load() returns true at once.
	FFileName.clear();
	return true;
}

QMetaObject::Connection ReplyAnswer::answerNextRequest(Host &AHost, const std::function<void(const QUrl &)> &AOnRequest) const
{
	ReplayNetworkAccessManager *network = AHost.network();
	// Copied by value, so the watcher needs nothing of this answer once it has gone.
	const Kind kind = FKind;
	const QByteArray body = FBody;
	return AHost.watchNextRequest([network, kind, body, AOnRequest](const QUrl &AUrl) {
		if (AOnRequest)
			AOnRequest(AUrl);
		// Kind Network queues nothing, leaving the request to the network layer.
		if (kind == Failure)
			network->enqueueFailure();
		else if (kind == Recorded)
			network->enqueueReply(body);
	});
}
