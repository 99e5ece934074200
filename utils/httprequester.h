#ifndef HTTPREQUESTER_H
#define HTTPREQUESTER_H

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include "utilsexport.h"

class QNetworkAccessManager;
class QNetworkReply;

// One GET in flight. While the receiver's slot runs, sender() is this
// object, so the receiver can ask which URL was fetched.
class UTILS_EXPORT HttpRequest : public QObject
{
	Q_OBJECT
public:
	QUrl url() const;
	QString id() const;
signals:
	// A null AResult means the request failed.
	void finished(const QByteArray &AResult, const QString &AId);
private:
	friend class HttpRequester;
	HttpRequest(const QUrl &AUrl, const QString &AId, QObject *AParent);
	QUrl FUrl;
	QString FId;
};

// Asynchronous HTTP GET for the plug-ins. request() starts a GET and later
// invokes ASlot(QByteArray body, QString id) on AReceiver; the body is null
// on any failure (transport error, HTTP error status, timeout, reply larger
// than maxReplySize()). Redirects are followed. Every request names this
// plug-in set in its User-Agent.
class UTILS_EXPORT HttpRequester : public QObject
{
	Q_OBJECT
public:
	// Without a manager the requester makes its own.
	explicit HttpRequester(QNetworkAccessManager *ANetworkAccessManager = nullptr, QObject *AParent = nullptr);
	~HttpRequester() override;

	// ASlot is a slot signature as SLOT() writes it. False when the request
	// cannot be started (no receiver, no such slot, a URL that is not http
	// or https).
	bool request(const QUrl &AUrl, const QString &AId, QObject *AReceiver, const char *ASlot);

	QNetworkAccessManager *networkAccessManager() const;
	int timeout() const;                    // milliseconds
	void setTimeout(int AMsecs);
	qint64 maxReplySize() const;            // bytes
	void setMaxReplySize(qint64 ABytes);

	static QByteArray userAgent();
signals:
	void requestStarted(const QUrl &AUrl, const QString &AId);
	void requestFinished(const QUrl &AUrl, const QString &AId, bool AOk);
private:
	QNetworkAccessManager *FManager;
	bool FOwnsManager;
	int FTimeout;
	qint64 FMaxReplySize;
};

#endif // HTTPREQUESTER_H
