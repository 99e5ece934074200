// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef REPLAYNETWORKACCESSMANAGER_H
#define REPLAYNETWORKACCESSMANAGER_H

/// \file
/// A network access manager that answers requests from recorded replies.

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QUrl>
#include "utilsexport.h"

/// A network access manager that answers GET requests from recorded replies
/// instead of the network, so that everything built on a manager can run
/// offline. A request is answered, in this order of preference, by a reply
/// recorded for its exact URL, by one recorded for the longest beginning of
/// its URL, by the next queued answer, or, when none exists, by the network
/// (PassThrough) or by a failure (Fail).
class UTILS_EXPORT ReplayNetworkAccessManager : public QNetworkAccessManager
{
	Q_OBJECT
public:
	/// What becomes of a request with no recorded answer.
	enum Unmatched {
		PassThrough,  ///< it goes to the network
		Fail          ///< it fails
	};
	/// The most of a recorded reply file that is read (64 MiB); a longer file
	/// is served cut one byte past it, so it still counts as too large.
	static const qint64 MaxRecordedReplySize = 64 * 1024 * 1024;

	/// A manager with no recorded answers that passes unmatched requests
	/// through.
	explicit ReplayNetworkAccessManager(QObject *AParent = nullptr);

	/// What becomes of a request with no recorded answer.
	Unmatched unmatched() const;
	/// Sets unmatched().
	void setUnmatched(Unmatched AUnmatched);

	/// Answers for one URL, served every time it is asked for.
	void addReply(const QUrl &AUrl, const QByteArray &ABody, int AStatus = 200);
	/// Answers AUrl with the bytes of the file AFileName; false when it cannot
	/// be read.
	bool addReplyFile(const QUrl &AUrl, const QString &AFileName, int AStatus = 200);
	/// Fails every request for AUrl.
	void addFailure(const QUrl &AUrl);
	/// Answers every URL that begins with APrefix (as encoded), every time,
	/// unless a reply for the exact URL or a longer prefix was added: for
	/// requests that carry what varies, such as a search's text and area.
	void addPrefixReply(const QString &APrefix, const QByteArray &ABody, int AStatus = 200);

	/// Answers for the next requests that have no reply of their own, in order.
	void enqueueReply(const QByteArray &ABody, int AStatus = 200);
	/// Queues the bytes of the file AFileName; false when it cannot be read.
	bool enqueueReplyFile(const QString &AFileName, int AStatus = 200);
	/// Queues a failure.
	void enqueueFailure();

	/// Loads replies recorded in a folder (see the implementation for the
	/// format of its index); false with AError when it cannot be read.
	bool loadRecording(const QString &ADirectory, QString *AError = nullptr);

	/// Every URL asked for, answered from a recording or not, in order.
	QList<QUrl> requestedUrls() const;
signals:
	/// A request for AUrl was made, answered from a recording or not.
	void requestSeen(const QUrl &AUrl);
protected:
	/// Answers a GET from the recorded answers, or hands it to the network.
	QNetworkReply *createRequest(Operation AOperation, const QNetworkRequest &ARequest,
	                             QIODevice *AOutgoingData) override;
private:
	struct Answer { bool failure; QByteArray body; int status; };
	Unmatched FUnmatched;
	QList<QPair<QUrl, Answer>> FByUrl;
	QList<QPair<QString, Answer>> FByPrefix;
	QList<Answer> FQueue;
	QList<QUrl> FRequested;
};

#endif // REPLAYNETWORKACCESSMANAGER_H
