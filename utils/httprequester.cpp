#include "httprequester.h"

#include <QMetaMethod>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

// Replies that take longer or grow larger are given up as failures.
static const int DefaultTimeout = 30000;
static const qint64 DefaultMaxReplySize = 16 * 1024 * 1024;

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

HttpRequester::HttpRequester(QNetworkAccessManager *ANetworkAccessManager, QObject *AParent)
	: QObject(AParent),
	  FManager(ANetworkAccessManager ? ANetworkAccessManager : new QNetworkAccessManager(this)),
	  FOwnsManager(ANetworkAccessManager == nullptr),
	  FTimeout(DefaultTimeout),
	  FMaxReplySize(DefaultMaxReplySize)
{
}

HttpRequester::~HttpRequester() = default;

QByteArray HttpRequester::userAgent()
{
	return QByteArrayLiteral("SeltraPlugins/" SELTRA_VERSION " (Seltra messenger plug-ins; +https://seltra.example.org/plugins)");
}

QNetworkAccessManager *HttpRequester::networkAccessManager() const
{
	return FManager;
}

int HttpRequester::timeout() const
{
	return FTimeout;
}

void HttpRequester::setTimeout(int AMsecs)
{
	FTimeout = AMsecs;
}

qint64 HttpRequester::maxReplySize() const
{
	return FMaxReplySize;
}

void HttpRequester::setMaxReplySize(qint64 ABytes)
{
	FMaxReplySize = ABytes;
}

bool HttpRequester::request(const QUrl &AUrl, const QString &AId, QObject *AReceiver, const char *ASlot)
{
	if (!AReceiver || !ASlot || !AUrl.isValid())
		return false;
	const QString scheme = AUrl.scheme().toLower();
	if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
		return false;

	HttpRequest *request = new HttpRequest(AUrl, AId, this);
	if (!connect(request, SIGNAL(finished(QByteArray,QString)), AReceiver, ASlot))
	{
		delete request;
		return false;
	}

	QNetworkRequest networkRequest(AUrl);
	networkRequest.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
	networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
	networkRequest.setMaximumRedirectsAllowed(10);
	networkRequest.setTransferTimeout(FTimeout);
	QNetworkReply *reply = FManager->get(networkRequest);

	const qint64 maxSize = FMaxReplySize;
	auto tooLarge = std::make_shared<bool>(false);
	connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxSize, tooLarge](qint64 AReceived, qint64 ATotal) {
		if (AReceived > maxSize || ATotal > maxSize)
		{
			*tooLarge = true;
			reply->abort();
		}
	});
	connect(reply, &QNetworkReply::finished, this, [this, reply, request, tooLarge]() {
		QByteArray body;
		const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
		const bool ok = !*tooLarge && reply->error() == QNetworkReply::NoError && (status == 0 || (status >= 200 && status < 300));
		if (ok)
		{
			body = reply->readAll();
			if (body.isNull())
				body = QByteArray("");    // an empty reply is a success: not null
		}
		reply->deleteLater();
		emit requestFinished(request->url(), request->id(), ok);
		emit request->finished(body, request->id());
		request->deleteLater();
	});
	emit requestStarted(AUrl, AId);
	return true;
}
