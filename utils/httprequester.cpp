// SPDX-License-Identifier: GPL-3.0-or-later
#include "httprequester.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <limits>
#include "replyguard.h"

// Replies that take longer or grow larger are given up as failures.
static const int DefaultTimeout = 30000;
static const qint64 DefaultMaxReplySize = 16 * 1024 * 1024;
// What a reply may hold unread inside the network stack; its guard moves it
// out as it comes.
static const qint64 ReadBufferSize = 64 * 1024;
// The size cap holds per request only; thirty endless replies at once would
// each be allowed the whole cap. This bounds them all together while still
// letting a few replies of the largest allowed size come in at the same time.
static const qint64 DefaultReplyBudget = 4 * DefaultMaxReplySize;
static const int MaxRedirects = 10;
// Until the final answer's headers have come. A service answers a search
// within a few seconds; an endless header costs memory as fast as the link
// brings it, and only time bounds that.
static const int HeaderDeadline = 10000;
// The public Nominatim service allows one request a second from a client.
static const char NominatimHost[] = "nominatim.openstreetmap.org";
static const int NominatimInterval = 1000;

// Why a request that did not succeed failed: what the requester gave it up
// for first, then what the reply says.
static HttpRequest::Failure failureOf(const HttpRequest *ARequest, const QNetworkReply *AReply,
                                      ReplyGuard::Reason AReason)
{
	if (!AReply)
		return HttpRequest::NoNetwork;
	switch (AReason)
	{
	case ReplyGuard::TimedOut:
	case ReplyGuard::Stalled:
		return HttpRequest::TimedOut;
	case ReplyGuard::TooLarge:
	case ReplyGuard::OverBudget:
		return HttpRequest::TooLarge;
	case ReplyGuard::Encoded:
		return HttpRequest::Encoded;
	case ReplyGuard::HeadersTooLarge:
		return HttpRequest::HeadersTooLarge;
	case ReplyGuard::Unreadable:
		return HttpRequest::NetworkError;
	case ReplyGuard::CutShort:
	case ReplyGuard::NoReason:
		break;
	}
	const int status = ARequest->httpStatus();
	if (status != 0 && (status < 200 || status >= 300))
		return HttpRequest::HttpError;
	if (AReply->error() != QNetworkReply::NoError)
		return HttpRequest::NetworkError;
	return HttpRequest::CutShort;
}

HttpRequest::HttpRequest(const QUrl &AUrl, const QString &AId, QObject *AParent)
	: QObject(AParent), FUrl(AUrl), FId(AId)
{
}

QUrl HttpRequest::url() const
{
	return FUrl;
}

QString HttpRequest::id() const
{
	return FId;
}

HttpRequestClock::HttpRequestClock(QObject *AParent) : QObject(AParent)
{
	FElapsed.start();
	FTimer.setSingleShot(true);
	// A coarse timer may fire up to 5 % early.
	FTimer.setTimerType(Qt::PreciseTimer);
	connect(&FTimer, &QTimer::timeout, this, &HttpRequestClock::wake);
}

qint64 HttpRequestClock::now() const
{
	return FElapsed.elapsed();
}

void HttpRequestClock::wakeAt(qint64 ATime)
{
	FTimer.start(int(qBound(qint64(0), ATime - now(), qint64(std::numeric_limits<int>::max()))));
}

HttpRequester::HttpRequester(QNetworkAccessManager *ANetworkAccessManager, QObject *AParent)
	: HttpRequester(ManagerSource(), AParent)
{
	if (ANetworkAccessManager)
		FManager = ANetworkAccessManager;
	else
		FManagerSource = [this]() { return new QNetworkAccessManager(this); };
}

HttpRequester::HttpRequester(const ManagerSource &AManagerSource, QObject *AParent)
	: QObject(AParent),
	  FManagerSource(AManagerSource),
	  FTimeout(DefaultTimeout),
	  FMaxReplySize(DefaultMaxReplySize),
	  FReplyBudget(DefaultReplyBudget),
	  FBytesHeld(0),
	  FDefaultClock(new HttpRequestClock(this))
{
	FIntervals.insert(QLatin1String(NominatimHost), NominatimInterval);
	setClock(nullptr);
}

HttpRequester::~HttpRequester()
{
	// Replies belong to the manager, which may outlive the requester: stop
	// them without letting their last signals reach receivers.
	for (const QPointer<QNetworkReply> &reply : qAsConst(FReplies))
	{
		if (reply)
		{
			reply->disconnect();
			reply->abort();
			reply->deleteLater();
		}
	}
}

QByteArray HttpRequester::userAgent()
{
	return QByteArrayLiteral("SeltraPlugins/" SELTRA_VERSION " (Seltra messenger plug-ins; +https://seltra.example.org/plugins)");
}

QNetworkAccessManager *HttpRequester::networkAccessManager() const
{
	return manager();
}

QNetworkAccessManager *HttpRequester::manager() const
{
	if (FManagerSource)
	{
		FManager = FManagerSource();
		FManagerSource = nullptr;
	}
	return FManager;
}

int HttpRequester::timeout() const
{
	return FTimeout;
}

void HttpRequester::setTimeout(int AMsecs)
{
	FTimeout = qMax(1, AMsecs);
}

qint64 HttpRequester::maxReplySize() const
{
	return FMaxReplySize;
}

void HttpRequester::setMaxReplySize(qint64 ABytes)
{
	FMaxReplySize = qMax<qint64>(0, ABytes);
}

qint64 HttpRequester::replyBudget() const
{
	return FReplyBudget;
}

void HttpRequester::setReplyBudget(qint64 ABytes)
{
	FReplyBudget = qMax<qint64>(0, ABytes);
}

qint64 HttpRequester::bytesHeld() const
{
	return FBytesHeld;
}

bool HttpRequester::hold(HttpRequest *ARequest, qint64 ABytes)
{
	if (FBytesHeld + ABytes > FReplyBudget)
		return false;
	FBytesHeld += ABytes;
	ARequest->FHeld += ABytes;
	return true;
}

void HttpRequester::release(HttpRequest *ARequest)
{
	FBytesHeld -= ARequest->FHeld;
	ARequest->FHeld = 0;
}

int HttpRequester::minimumInterval(const QString &AHost) const
{
	return FIntervals.value(AHost.toLower());
}

void HttpRequester::setMinimumInterval(const QString &AHost, int AMsecs)
{
	if (AMsecs > 0)
		FIntervals.insert(AHost.toLower(), AMsecs);
	else
		FIntervals.remove(AHost.toLower());
}

int HttpRequester::queuedCount() const
{
	int count = 0;
	for (const auto &queue : FWaiting)
		for (const QPointer<HttpRequest> &request : queue)
			count += request ? 1 : 0;
	return count;
}

void HttpRequester::setClock(HttpRequestClock *AClock)
{
	if (FClock)
		disconnect(FClock, &HttpRequestClock::wake, this, &HttpRequester::onClockWake);
	FClock = AClock ? AClock : FDefaultClock;
	connect(FClock, &HttpRequestClock::wake, this, &HttpRequester::onClockWake);
	// Times of one clock mean nothing on another.
	FNextStart.clear();
	scheduleWake();
}

HttpRequestClock *HttpRequester::clock() const
{
	return FClock ? FClock.data() : FDefaultClock;
}

bool HttpRequester::request(const QUrl &AUrl, const QString &AId, QObject *AReceiver, const char *ASlot)
{
	if (!AReceiver || !ASlot || !*ASlot || !AUrl.isValid() || AUrl.host().isEmpty())
		return false;
	const QString scheme = AUrl.scheme().toLower();
	if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
		return false;

	// Look the slot up first, so that a wrong one is a refusal rather than a
	// warning from connect(). A bare signature is taken as a slot.
	QByteArray member(ASlot);
	char code = member.at(0);
	if (code == '1' || code == '2')
		member.remove(0, 1);
	else
		code = '1';
	member = QMetaObject::normalizedSignature(member.constData());
	const QMetaObject *meta = AReceiver->metaObject();
	const int index = code == '1' ? meta->indexOfSlot(member.constData()) : meta->indexOfSignal(member.constData());
	if (index < 0 || !QMetaObject::checkConnectArgs("finished(QByteArray,QString)", member.constData()))
		return false;

	HttpRequest *request = new HttpRequest(AUrl, AId, this);
	if (!connect(request, SIGNAL(finished(QByteArray,QString)), AReceiver, (code + member).constData()))
	{
		delete request;
		return false;
	}

	emit requestMade(request);

	const QString host = AUrl.host().toLower();
	const int interval = FIntervals.value(host);
	if (interval > 0)
	{
		QList<QPointer<HttpRequest>> &waiting = FWaiting[host];
		const qint64 now = clock()->now();
		const auto next = FNextStart.constFind(host);
		if (waiting.isEmpty() && (next == FNextStart.constEnd() || now >= next.value()))
		{
			FNextStart.insert(host, now + interval);
			startTransfer(request);
		}
		else
		{
			waiting.append(request);
			scheduleWake();
		}
	}
	else
	{
		startTransfer(request);
	}
	return true;
}

void HttpRequester::onClockWake()
{
	const qint64 now = clock()->now();
	for (auto it = FWaiting.begin(); it != FWaiting.end(); ++it)
	{
		QList<QPointer<HttpRequest>> &waiting = it.value();
		while (!waiting.isEmpty() && waiting.first().isNull())
			waiting.removeFirst();
		if (waiting.isEmpty() || now < FNextStart.value(it.key()))
			continue;
		HttpRequest *request = waiting.takeFirst();
		FNextStart.insert(it.key(), now + FIntervals.value(it.key()));
		startTransfer(request);
	}
	scheduleWake();
}

void HttpRequester::scheduleWake()
{
	bool any = false;
	qint64 earliest = 0;
	for (auto it = FWaiting.constBegin(); it != FWaiting.constEnd(); ++it)
	{
		if (it.value().isEmpty())
			continue;
		const qint64 next = FNextStart.value(it.key());
		earliest = any ? qMin(earliest, next) : next;
		any = true;
	}
	if (any)
		clock()->wakeAt(earliest);
}

void HttpRequester::startTransfer(HttpRequest *ARequest)
{
	QNetworkAccessManager *network = manager();
	if (!network)
	{
		QTimer::singleShot(0, ARequest, [this, ARequest]() { finishTransfer(ARequest, nullptr, false, QByteArray()); });
		return;
	}

	ReplyGuard::Limits limits;
	limits.deadlineMsecs = FTimeout;
	limits.inactivityMsecs = FTimeout;
	limits.headerDeadlineMsecs = HeaderDeadline;
	limits.maxReplyBytes = FMaxReplySize;
	limits.readBufferBytes = ReadBufferSize;
	limits.maxRedirects = MaxRedirects;
	ReplyGuard *guard = ReplyGuard::get(network, ARequest->url(), limits, userAgent());
	QNetworkReply *reply = guard->reply();
	FReplies.append(reply);
	// The budget counts what the guard keeps of every reply in flight, and
	// the room the network stack takes for each.
	guard->setAdmission([this, ARequest](qint64 ABytes) { return hold(ARequest, ABytes); });
	// The reply belongs to the manager, which may be deleted with the reply
	// still running; the request then fails, once the manager is gone.
	connect(reply, &QObject::destroyed, ARequest, [this, ARequest]() {
		QTimer::singleShot(0, ARequest, [this, ARequest]() { finishTransfer(ARequest, nullptr, false, QByteArray()); });
	});
	connect(guard, &ReplyGuard::finished, ARequest, [this, ARequest, guard, reply]() {
		if (ARequest->FDone)
			return;
		ARequest->FGuardReason = guard->reason();
		const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
		const bool ok = guard->reason() == ReplyGuard::NoReason && reply->error() == QNetworkReply::NoError
			&& (status == 0 || (status >= 200 && status < 300));
		finishTransfer(ARequest, reply, ok, guard->body());
	});
	emit requestStarted(ARequest->url(), ARequest->id());
	emit ARequest->started();
}

void HttpRequester::finishTransfer(HttpRequest *ARequest, QNetworkReply *AReply, bool AOk, const QByteArray &ABody)
{
	if (ARequest->FDone)
		return;
	ARequest->FDone = true;
	if (AReply)
	{
		ARequest->FHttpStatus = AReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
		ARequest->FReasonPhrase = AReply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()
			.left(HttpRequest::MaxReasonLength);
		if (AReply->error() != QNetworkReply::NoError)
			ARequest->FErrorString = AReply->errorString().left(HttpRequest::MaxReasonLength);
		FReplies.removeAll(AReply);
		AReply->disconnect(ARequest);
		AReply->deleteLater();
	}
	else
	{
		FReplies.removeAll(nullptr);
	}
	QByteArray result;
	if (AOk)
		result = ABody.isNull() ? QByteArray("") : ABody;    // an empty reply is a success: not null
	else
		ARequest->FFailure = failureOf(ARequest, AReply, ARequest->FGuardReason);
	release(ARequest);
	// A receiver may delete the requester, and so the request, from its slot.
	QPointer<HttpRequest> request(ARequest);
	const QUrl url = ARequest->url();
	const QString id = ARequest->id();
	emit requestFinished(url, id, AOk);
	if (request)
		emit request->finished(result, id);
	if (request)
		request->deleteLater();
}
