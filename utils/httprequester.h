// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef HTTPREQUESTER_H
#define HTTPREQUESTER_H

/// \file
/// The utility library's asynchronous HTTP GET.

#include <functional>
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include "replyguard.h"
#include "utilsexport.h"

class QNetworkAccessManager;
class QNetworkReply;

/// One GET in flight. While the receiver's slot runs, sender() is this
/// object, so the receiver can ask which URL was fetched.
class UTILS_EXPORT HttpRequest : public QObject
{
	Q_OBJECT
public:
	/// Why a request failed; NoFailure until it has, and when it succeeded.
	enum Failure
	{
		NoFailure,
		NoNetwork,      ///< no network access manager, or it went away
		NetworkError,   ///< the transfer failed: errorString() tells why
		HttpError,      ///< the server answered with a status outside 2xx
		TimedOut,       ///< the whole transfer took longer than the time-out
		TooLarge,       ///< past the size cap or the requester's budget
		Encoded,        ///< sent with a Content-Encoding other than identity
		CutShort,       ///< a body short of its Content-Length
		HeadersTooLarge ///< header fields past their cap
	};
	/// A server's reason phrase is kept up to this many characters.
	static const int MaxReasonLength = 200;

	/// The URL the request fetched (the first one, before any redirect).
	QUrl url() const;
	/// The id given to HttpRequester::request().
	QString id() const;
	/// Why the request failed; NoFailure while it has not.
	Failure failure() const { return FFailure; }
	/// The HTTP status of the reply, 0 while none came; with its reason
	/// phrase, as the server sent it, and the network layer's own message.
	int httpStatus() const { return FHttpStatus; }
	/// The reason phrase of the reply's status line, at most MaxReasonLength
	/// characters.
	QString reasonPhrase() const { return FReasonPhrase; }
	/// The network layer's message on a failed transfer.
	QString errorString() const { return FErrorString; }
signals:
	/// The GET went out (for a spaced host, when its turn came).
	void started();
	/// A null AResult means the request failed. It is delivered to the
	/// receiver given to HttpRequester::request() first.
	void finished(const QByteArray &AResult, const QString &AId);
private:
	friend class HttpRequester;
	HttpRequest(const QUrl &AUrl, const QString &AId, QObject *AParent);
	QUrl FUrl;
	QString FId;
	Failure FFailure = NoFailure;
	int FHttpStatus = 0;
	QString FReasonPhrase;
	QString FErrorString;
	qint64 FHeld = 0;             ///< bytes of this request counted in the requester's budget
	ReplyGuard::Reason FGuardReason = ReplyGuard::NoReason;
	bool FDone = false;
};

/// The time source that spaces the requests to a host. The default one
/// follows the system's monotonic clock; a test can drive one of its own.
class UTILS_EXPORT HttpRequestClock : public QObject
{
	Q_OBJECT
public:
	/// A clock of QElapsedTimer and a single-shot QTimer.
	explicit HttpRequestClock(QObject *AParent = nullptr);
	/// Milliseconds of a clock that never goes back.
	virtual qint64 now() const;
	/// Asks for wake() at or after ATime; a later call replaces an earlier one.
	virtual void wakeAt(qint64 ATime);
signals:
	/// The time asked for by wakeAt() came.
	void wake();
private:
	QElapsedTimer FElapsed;
	QTimer FTimer;
};

/// Asynchronous HTTP GET for the plug-ins. request() starts a GET and later
/// invokes ASlot(QByteArray body, QString id) on AReceiver; the body is null
/// on any failure (transport error, HTTP error status, timeout, reply larger
/// than maxReplySize(), a reply that would take the bytes held for all
/// requests past replyBudget(), a body sent with a Content-Encoding other than
/// identity, header fields past their cap, a body short of its
/// Content-Length, a network access manager deleted before the reply came);
/// every reply is held to these bounds by a ReplyGuard. Qt's HTTP layer takes a reply in chunked
/// transfer coding that the server cuts short, or whose chunk sizes are
/// malformed, for complete and gives no sign of it: such a body arrives as it
/// came, and what reads it cannot take it to be whole. Redirects are
/// followed. Every request names this plug-in set in its User-Agent. Requests
/// to a host with a minimum interval (the public Nominatim host: one a
/// second) wait their turn in order.
class UTILS_EXPORT HttpRequester : public QObject
{
	Q_OBJECT
public:
	/// Without a manager the requester makes its own when it first needs one.
	explicit HttpRequester(QNetworkAccessManager *ANetworkAccessManager = nullptr, QObject *AParent = nullptr);
	/// Gives the network access manager when the requester first needs it.
	using ManagerSource = std::function<QNetworkAccessManager *()>;
	/// The manager is asked of AManagerSource when it is first needed (the
	/// first request, or networkAccessManager()), so that a requester that
	/// sends nothing costs no manager. It is not owned.
	explicit HttpRequester(const ManagerSource &AManagerSource, QObject *AParent = nullptr);
	~HttpRequester() override;

	/// ASlot is a slot signature as SLOT() writes it (a bare signature is
	/// taken as a slot); the slot may take fewer arguments. False when the
	/// request cannot be started (no receiver, no such slot or one whose
	/// arguments do not fit, a URL that is invalid, has no host, or is not
	/// http or https).
	bool request(const QUrl &AUrl, const QString &AId, QObject *AReceiver, const char *ASlot);

	/// The manager the requests go through, made or asked for now if need be.
	QNetworkAccessManager *networkAccessManager() const;
	int timeout() const;                    ///< milliseconds, from the start of the transfer
	/// Sets timeout().
	void setTimeout(int AMsecs);
	qint64 maxReplySize() const;            ///< bytes
	/// Sets maxReplySize().
	void setMaxReplySize(qint64 ABytes);
	/// The most bytes held at once for all requests in flight: the bodies
	/// received so far and what the network stack may buffer for them.
	qint64 replyBudget() const;
	/// Sets replyBudget().
	void setReplyBudget(qint64 ABytes);
	/// The bytes held now for all requests in flight.
	qint64 bytesHeld() const;

	/// The least time between the starts of two requests to AHost (0: none).
	int minimumInterval(const QString &AHost) const;
	/// Sets minimumInterval() of AHost, in milliseconds.
	void setMinimumInterval(const QString &AHost, int AMsecs);
	/// Requests waiting for their turn.
	int queuedCount() const;
	/// The clock that spaces requests; not owned; null restores the default.
	void setClock(HttpRequestClock *AClock);

	/// The User-Agent every request carries.
	static QByteArray userAgent();
signals:
	/// A request was made, from inside request(): a client that asked a
	/// plug-in for a request learns which one it is, before it starts.
	void requestMade(HttpRequest *ARequest);
	/// The GET went out (for a spaced host, when its turn came).
	void requestStarted(const QUrl &AUrl, const QString &AId);
	/// A request ended, AOk when its body was delivered.
	void requestFinished(const QUrl &AUrl, const QString &AId, bool AOk);
private:
	void startTransfer(HttpRequest *ARequest);
	void finishTransfer(HttpRequest *ARequest, QNetworkReply *AReply, bool AOk, const QByteArray &ABody);
	bool hold(HttpRequest *ARequest, qint64 ABytes);
	void release(HttpRequest *ARequest);
	void onClockWake();
	void scheduleWake();
	HttpRequestClock *clock() const;
	QNetworkAccessManager *manager() const;
private:
	/// Once the source has given the manager it is dropped: a manager
	/// deleted later is not made again.
	mutable ManagerSource FManagerSource;
	mutable QPointer<QNetworkAccessManager> FManager;
	int FTimeout;
	qint64 FMaxReplySize;
	qint64 FReplyBudget;
	qint64 FBytesHeld;
	HttpRequestClock *FDefaultClock;
	QPointer<HttpRequestClock> FClock;
	QHash<QString, int> FIntervals;              ///< host in lower case -> msecs
	QHash<QString, qint64> FNextStart;           ///< host -> earliest next start on the clock
	QHash<QString, QList<QPointer<HttpRequest>>> FWaiting;
	QList<QPointer<QNetworkReply>> FReplies;
};

#endif // HTTPREQUESTER_H
