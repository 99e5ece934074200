// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef FUZZNETWORK_H
#define FUZZNETWORK_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPair>
#include <QString>

// A reply as the network layer would hand it over: its status line and
// headers, then its body in chunks, then its end.
struct FuzzReplyScript
{
	enum Ending { Finished, NetworkError, Never };
	int status = -1;                                     // none: a reply from outside HTTP
	QByteArray reason;
	QList<QPair<QByteArray, QByteArray>> headers;        // in the order sent, names repeated
	QList<QByteArray> chunks;
	Ending ending = Finished;

	QByteArray body() const;
	// The headers as a reply presents them: the values of a name sent more
	// than once (in any case) joined as Qt joins them.
	QList<QPair<QByteArray, QByteArray>> joinedHeaders() const;
};

// A network reply that plays a script, one step an event loop turn: the
// headers (metaDataChanged), each chunk (readyRead), then the end (an error
// and finished, or nothing at all). abort() ends it at once, as abort() of
// a network reply does.
class FuzzReply : public QNetworkReply
{
	Q_OBJECT
public:
	FuzzReply(QNetworkAccessManager::Operation AOperation, const QNetworkRequest &ARequest,
	          const FuzzReplyScript &AScript, QObject *AParent);
	void abort() override;
	qint64 bytesAvailable() const override;
	bool isSequential() const override;
protected:
	qint64 readData(char *AData, qint64 AMaxSize) override;
private:
	void step();
	void scheduleStep();
	FuzzReplyScript FScript;
	int FStep = 0;
	QByteArray FBuffer;
	qint64 FOffset = 0;
};

// Answers every request with a reply that plays the same script.
class FuzzNetworkAccessManager : public QNetworkAccessManager
{
	Q_OBJECT
public:
	explicit FuzzNetworkAccessManager(const FuzzReplyScript &AScript, QObject *AParent = nullptr);
	int requestCount() const { return FRequests; }
protected:
	QNetworkReply *createRequest(Operation AOperation, const QNetworkRequest &ARequest, QIODevice *AOutgoingData) override;
private:
	FuzzReplyScript FScript;
	int FRequests = 0;
};

// Counts what the requester delivers, by request id.
class FuzzResultCounter : public QObject
{
	Q_OBJECT
public:
	QMap<QString, QList<QByteArray>> results;
	int total = 0;
public slots:
	void onResult(const QByteArray &AResult, const QString &AId);
};

#endif // FUZZNETWORK_H
