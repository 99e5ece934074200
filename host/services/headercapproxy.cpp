// SPDX-License-Identifier: GPL-3.0-or-later
#include "headercapproxy.h"

#include <QHash>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkProxyFactory>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QtEndian>
#include <memory>
#include <replyguard.h>
#include "httpstream.h"

Q_LOGGING_CATEGORY(relayLog, "seltra.host.relay", QtWarningMsg)

namespace {

// What one side may hold unread, and the other unsent, before the relay
// stops reading from the first: a connection holds a few hundred KiB at most.
const qint64 ReadBufferBytes = 64 * 1024;
const qint64 MaxUnsentBytes = 256 * 1024;
// A request's head comes from Qt, not from a server; Qt's own requests
// are a few KiB.
const int MaxRequestHeadBytes = 1024 * 1024;
// The SOCKS greeting, login and request together.
const int MaxHandshakeBytes = 1024;
const int ConnectMsecs = 60000;

HeaderCapProxy *s_current = nullptr;

// A request's head as an HTTP proxy takes it: the target as a whole URL of
// AOrigin, and the proxy's login when there is one.
QByteArray toProxyForm(const QByteArray &AHead, const QByteArray &AOrigin, const QByteArray &ALogin)
{
	const int lineEnd = AHead.indexOf('\n');
	const int first = AHead.indexOf(' ');
	const int second = first < 0 ? -1 : AHead.indexOf(' ', first + 1);
	if (lineEnd < 0 || second < 0 || second > lineEnd)
		return AHead;
	QByteArray head = AHead;
	if (head.at(first + 1) == '/')
		head.insert(first + 1, "http://" + AOrigin);
	if (!ALogin.isEmpty())
		head.insert(head.indexOf('\n') + 1, "Proxy-Authorization: " + ALogin + "\r\n");
	return head;
}

QString routeKey(const QString &AHost, quint16 APort)
{
	return AHost.toLower() + QLatin1Char(':') + QString::number(APort);
}

// SOCKS 5 (RFC 1928, with the login of RFC 1929), as much as Qt uses.
namespace Socks {
const char Version = 5;
const char LoginMethod = 2;
const char NoMethod = char(0xFF);
const char Connect = 1;
const char IPv4 = 1;
const char Domain = 3;
const char IPv6 = 4;
enum ReplyCode : char
{
	Succeeded = 0,
	GeneralFailure = 1,
	NetworkUnreachable = 3,
	HostUnreachable = 4,
	ConnectionRefused = 5,
	TtlExpired = 6,
	CommandNotSupported = 7,
	AddressNotSupported = 8
};
}

}

// Where each relayed connection goes behind the relay, as the factory
// found it for the request's host, and the proxy the settings give. Shared
// by the application's threads and the relay's.
class RelayRoutes
{
public:
	void setUpstream(const QNetworkProxy *AProxy)
	{
		QMutexLocker locker(&FMutex);
		FHasUpstream = AProxy != nullptr;
		FUpstream = AProxy ? *AProxy : QNetworkProxy();
	}
	bool upstream(QNetworkProxy *AProxy) const
	{
		QMutexLocker locker(&FMutex);
		*AProxy = FUpstream;
		return FHasUpstream;
	}
	void setRoute(const QString &AKey, const QNetworkProxy &AProxy)
	{
		QMutexLocker locker(&FMutex);
		FRoutes.insert(AKey, AProxy);
	}
	QNetworkProxy route(const QString &AKey) const
	{
		QMutexLocker locker(&FMutex);
		return FRoutes.value(AKey, QNetworkProxy(QNetworkProxy::NoProxy));
	}

private:
	mutable QMutex FMutex;
	bool FHasUpstream = false;
	QNetworkProxy FUpstream;
	QHash<QString, QNetworkProxy> FRoutes;
};

// Sends every http:// request to the relay, noting where it would have
// gone, and every other request where it went.
class RelayProxyFactory : public QNetworkProxyFactory
{
public:
	RelayProxyFactory(const QNetworkProxy &ARelay, RelayRoutes *ARoutes)
		: FRelay(ARelay), FRoutes(ARoutes)
	{
	}

	QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &AQuery) override
	{
		QNetworkProxy given;
		QList<QNetworkProxy> upstream;
		if (FRoutes->upstream(&given))
			upstream.append(given);
		else
			upstream = systemProxyForQuery(AQuery);
		if (upstream.isEmpty())
			upstream.append(QNetworkProxy(QNetworkProxy::NoProxy));

		const QNetworkProxy first = upstream.first();
		const QNetworkProxy::ProxyType type = first.type();
		const bool plainHttp = AQuery.queryType() == QNetworkProxyQuery::UrlRequest
		                       && AQuery.url().scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
		if (!plainHttp || type == QNetworkProxy::FtpCachingProxy)
			return upstream;
		const QString host = QString::fromLatin1(QUrl::toAce(AQuery.url().host()));
		const bool straight = type == QNetworkProxy::NoProxy || type == QNetworkProxy::DefaultProxy;
		FRoutes->setRoute(routeKey(host, quint16(AQuery.url().port(80))),
		                  straight ? QNetworkProxy(QNetworkProxy::NoProxy) : first);
		return { FRelay };
	}

private:
	const QNetworkProxy FRelay;
	RelayRoutes *const FRoutes;
};

// Listens on the loopback interface, in the relay's thread; each
// connection is a RelayLink, the server's child.
class RelayServer : public QTcpServer
{
public:
	RelayServer(const QByteArray &AUser, const QByteArray &APassword, RelayRoutes *ARoutes)
		: FUser(AUser), FPassword(APassword), FRoutes(ARoutes)
	{
	}
	bool isLogin(const QByteArray &AUser, const QByteArray &APassword) const
	{
		// Every byte compared, whatever the first difference.
		QByteArray wanted = FUser + '\0' + FPassword;
		QByteArray given = AUser + '\0' + APassword;
		bool same = wanted.size() == given.size();
		const int length = qMin(wanted.size(), given.size());
		char difference = 0;
		for (int i = 0; i < length; ++i)
			difference |= char(wanted.at(i) ^ given.at(i));
		return same && difference == 0;
	}
	QNetworkProxy route(const QString &AHost, quint16 APort) const
	{
		return FRoutes->route(routeKey(AHost, APort));
	}

protected:
	void incomingConnection(qintptr ADescriptor) override;

private:
	const QByteArray FUser;
	const QByteArray FPassword;
	RelayRoutes *const FRoutes;
};

// One connection of Qt's through the relay: the SOCKS handshake, the
// connection to the server, then the bytes both ways, the server's answers
// read through an HttpStream.
class RelayLink : public QObject
{
public:
	RelayLink(QTcpSocket *AClient, RelayServer *AServer);

private:
	enum Stage { Greeting, Login, Request, Connecting, Relaying, Closing };

	void onClientReadyRead();
	void readHandshake();
	void connectUpstream(const QString &AHost, quint16 APort);
	void onUpstreamConnected();
	void onUpstreamError(QAbstractSocket::SocketError AError);
	void onUpstreamDisconnected();
	void pump();
	void refuseAnswer();
	void answerSocks(char ACode);
	void close();

	RelayServer *const FServer;
	QTcpSocket *const FClient;
	QTcpSocket *FUpstream = nullptr;
	Stage FStage = Greeting;
	QByteArray FHandshake;
	HttpStream FRequests { HttpStream::Requests, MaxRequestHeadBytes };
	HttpStream FAnswers { HttpStream::Answers, HeaderCapProxy::MaxHeadBytes };
	QTimer FConnectTimer;
	bool FUpstreamClosed = false;
	QString FServerName;    // the server asked for, whatever the route
};

void RelayServer::incomingConnection(qintptr ADescriptor)
{
	QTcpSocket *client = new QTcpSocket;
	if (!client->setSocketDescriptor(ADescriptor))
	{
		delete client;
		return;
	}
	new RelayLink(client, this);
}

RelayLink::RelayLink(QTcpSocket *AClient, RelayServer *AServer)
	: QObject(AServer), FServer(AServer), FClient(AClient)
{
	FClient->setParent(this);
	FClient->setReadBufferSize(ReadBufferBytes);
	connect(FClient, &QTcpSocket::readyRead, this, &RelayLink::onClientReadyRead);
	connect(FClient, &QTcpSocket::bytesWritten, this, &RelayLink::pump);
	connect(FClient, &QTcpSocket::disconnected, this, [this]() {
		if (FUpstream)
			FUpstream->abort();
		deleteLater();
	});
	FConnectTimer.setSingleShot(true);
	connect(&FConnectTimer, &QTimer::timeout, this, [this]() { onUpstreamError(QAbstractSocket::SocketTimeoutError); });
}

void RelayLink::onClientReadyRead()
{
	if (FStage == Relaying)
		pump();
	else if (FStage < Connecting)
		readHandshake();
}

void RelayLink::readHandshake()
{
	FHandshake += FClient->read(MaxHandshakeBytes + 1 - FHandshake.size());
	if (FHandshake.size() > MaxHandshakeBytes)
		return close();
	const auto byte = [this](int AIndex) { return quint8(FHandshake.at(AIndex)); };
	while (FStage < Connecting)
	{
		if (FStage == Greeting)
		{
			if (FHandshake.size() < 2)
				return;
			if (FHandshake.at(0) != Socks::Version)
				return close();
			const int length = 2 + byte(1);
			if (FHandshake.size() < length)
				return;
			const bool login = FHandshake.mid(2, length - 2).contains(Socks::LoginMethod);
			FClient->write(QByteArray(1, Socks::Version) + (login ? Socks::LoginMethod : Socks::NoMethod));
			if (!login)
				return close();
			FHandshake.remove(0, length);
			FStage = Login;
		}
		else if (FStage == Login)
		{
			if (FHandshake.size() < 2)
				return;
			const int userLength = byte(1);
			if (FHandshake.size() < 3 + userLength)
				return;
			const int passwordLength = byte(2 + userLength);
			const int length = 3 + userLength + passwordLength;
			if (FHandshake.size() < length)
				return;
			const bool known = FHandshake.at(0) == 1
			                   && FServer->isLogin(FHandshake.mid(2, userLength), FHandshake.mid(3 + userLength, passwordLength));
			FClient->write(QByteArray(1, 1) + (known ? char(0) : char(1)));
			if (!known)
				return close();
			FHandshake.remove(0, length);
			FStage = Request;
		}
		else
		{
			if (FHandshake.size() < 5)
				return;
			int length = 0;
			QString host;
			switch (FHandshake.at(3))
			{
			case Socks::IPv4:
				length = 4 + 4 + 2;
				if (FHandshake.size() >= length)
					host = QHostAddress(qFromBigEndian<quint32>(FHandshake.constData() + 4)).toString();
				break;
			case Socks::IPv6:
				length = 4 + 16 + 2;
				if (FHandshake.size() >= length)
					host = QHostAddress(reinterpret_cast<const quint8 *>(FHandshake.constData() + 4)).toString();
				break;
			case Socks::Domain:
				length = 4 + 1 + byte(4) + 2;
				if (FHandshake.size() >= length)
					host = QString::fromLatin1(FHandshake.mid(5, byte(4)));
				break;
			default:
				answerSocks(Socks::AddressNotSupported);
				return close();
			}
			if (FHandshake.size() < length)
				return;
			if (FHandshake.at(0) != Socks::Version || FHandshake.at(1) != Socks::Connect)
			{
				answerSocks(Socks::CommandNotSupported);
				return close();
			}
			const quint16 port = qFromBigEndian<quint16>(FHandshake.constData() + length - 2);
			FHandshake.clear();
			connectUpstream(host, port);
		}
	}
}

void RelayLink::connectUpstream(const QString &AHost, quint16 APort)
{
	FStage = Connecting;
	FServerName = AHost;
	FUpstream = new QTcpSocket(this);
	FUpstream->setReadBufferSize(ReadBufferBytes);
	const QNetworkProxy route = FServer->route(AHost, APort);
	const bool httpProxy = route.type() == QNetworkProxy::HttpProxy || route.type() == QNetworkProxy::HttpCachingProxy;
	// Never the application's proxy: that is this relay.
	FUpstream->setProxy(httpProxy ? QNetworkProxy(QNetworkProxy::NoProxy) : route);
	QString host = AHost;
	quint16 port = APort;
	if (httpProxy)
	{
		// Qt asks as of the server itself; an HTTP proxy is asked for the
		// whole URL, with its login.
		QByteArray origin = QUrl::toAce(AHost);
		if (AHost.contains(QLatin1Char(':')))
			origin = '[' + AHost.toLatin1() + ']';
		if (APort != 80)
			origin += ':' + QByteArray::number(APort);
		QByteArray login;
		if (!route.user().isEmpty())
			login = "Basic " + (route.user() + QLatin1Char(':') + route.password()).toUtf8().toBase64();
		FRequests.setHeadRewrite([origin, login](const QByteArray &AHead) { return toProxyForm(AHead, origin, login); });
		host = route.hostName();
		port = route.port();
	}
	connect(FUpstream, &QTcpSocket::connected, this, &RelayLink::onUpstreamConnected);
	connect(FUpstream, &QTcpSocket::errorOccurred, this, &RelayLink::onUpstreamError);
	connect(FUpstream, &QTcpSocket::disconnected, this, &RelayLink::onUpstreamDisconnected);
	connect(FUpstream, &QTcpSocket::readyRead, this, &RelayLink::pump);
	connect(FUpstream, &QTcpSocket::bytesWritten, this, &RelayLink::pump);
	FConnectTimer.start(ConnectMsecs);
	FUpstream->connectToHost(host, port);
}

void RelayLink::onUpstreamConnected()
{
	FConnectTimer.stop();
	answerSocks(Socks::Succeeded);
	FStage = Relaying;
	pump();
}

void RelayLink::onUpstreamError(QAbstractSocket::SocketError AError)
{
	if (FStage == Connecting)
	{
		FConnectTimer.stop();
		switch (AError)
		{
		case QAbstractSocket::ConnectionRefusedError: answerSocks(Socks::ConnectionRefused); break;
		case QAbstractSocket::HostNotFoundError: answerSocks(Socks::HostUnreachable); break;
		case QAbstractSocket::NetworkError: answerSocks(Socks::NetworkUnreachable); break;
		case QAbstractSocket::SocketTimeoutError: answerSocks(Socks::TtlExpired); break;
		default: answerSocks(Socks::GeneralFailure); break;
		}
		close();
	}
	else if (FStage == Relaying && AError != QAbstractSocket::RemoteHostClosedError)
	{
		close();
	}
}

void RelayLink::onUpstreamDisconnected()
{
	FUpstreamClosed = true;
	if (FStage == Relaying)
		pump();
}

void RelayLink::answerSocks(char ACode)
{
	// The bound address is of no use to Qt: 0.0.0.0:0.
	QByteArray reply(10, '\0');
	reply[0] = Socks::Version;
	reply[1] = ACode;
	reply[3] = Socks::IPv4;
	FClient->write(reply);
}

void RelayLink::pump()
{
	if (FStage != Relaying)
		return;
	while (FClient->bytesAvailable() > 0 && FUpstream->bytesToWrite() < MaxUnsentBytes)
	{
		const QByteArray chunk = FClient->read(ReadBufferBytes);
		QByteArray out;
		const bool read = FRequests.read(chunk.constData(), chunk.size(), &out);
		for (const QByteArray &method : FRequests.takeMethods())
			FAnswers.expectAnswerTo(method);
		FUpstream->write(out);
		if (!read)
		{
			qCWarning(relayLog, "a request that is not HTTP: the connection is closed");
			return close();
		}
	}
	while (FUpstream->bytesAvailable() > 0 && FClient->bytesToWrite() < MaxUnsentBytes)
	{
		const QByteArray chunk = FUpstream->read(ReadBufferBytes);
		QByteArray out;
		const bool read = FAnswers.read(chunk.constData(), chunk.size(), &out);
		FClient->write(out);
		if (!read)
			return refuseAnswer();
	}
	if (FUpstreamClosed && FUpstream->bytesAvailable() == 0)
	{
		FStage = Closing;
		FClient->disconnectFromHost();
	}
}

void RelayLink::refuseAnswer()
{
	const bool large = FAnswers.error() == HttpStream::HeadTooLarge;
	qCInfo(relayLog, "an answer from %s refused: %s", qPrintable(FServerName),
	       large ? "its head is too large" : "it is not HTTP as Qt reads it");
	// Where the reader has had nothing of this answer yet, it gets one of
	// the relay's in its place, which names why; else the connection ends
	// in the middle of the answer.
	if (FAnswers.failedInHead())
	{
		const QByteArray reason = large ? ReplyGuard::relayRefusedHeadersTooLarge() : ReplyGuard::relayRefusedUnreadable();
		const QByteArray body = "The relay refused the server's answer: " + reason + "\n";
		FClient->write("HTTP/1.1 502 Bad Gateway\r\n" + ReplyGuard::relayRefusalHeader() + ": " + reason
		               + "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size())
		               + "\r\nConnection: close\r\n\r\n" + body);
	}
	close();
}

void RelayLink::close()
{
	FStage = Closing;
	FConnectTimer.stop();
	if (FUpstream)
		FUpstream->abort();
	// What was written still goes; then the link goes with its client.
	FClient->disconnectFromHost();
	if (FClient->state() == QAbstractSocket::UnconnectedState)
		deleteLater();
}

HeaderCapProxy::HeaderCapProxy()
	: FRoutes(new RelayRoutes)
{
	const QByteArray user = QByteArrayLiteral("seltra");
	QByteArray password(16, '\0');
	QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(password.data()), password.size() / 4);
	password = password.toHex();

	FServer = new RelayServer(user, password, FRoutes.get());
	FThread.setObjectName(QStringLiteral("seltra-relay"));
	FServer->moveToThread(&FThread);
	FThread.start();
	bool listening = false;
	RelayServer *server = FServer;
	QMetaObject::invokeMethod(FServer, [server, &listening]() { listening = server->listen(QHostAddress::LocalHost); },
	                          Qt::BlockingQueuedConnection);
	if (!listening)
	{
		qCWarning(relayLog, "the relay does not listen: %s; http:// requests go without it",
		          qPrintable(FServer->errorString()));
		stop();
		return;
	}
	FPort = FServer->serverPort();
	s_current = this;
	QNetworkProxy relay(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), FPort, QString::fromLatin1(user),
	                    QString::fromLatin1(password));
	QNetworkProxyFactory::setApplicationProxyFactory(new RelayProxyFactory(relay, FRoutes.get()));
}

HeaderCapProxy::~HeaderCapProxy()
{
	if (s_current == this)
	{
		s_current = nullptr;
		QNetworkProxy upstream;
		const bool given = FRoutes->upstream(&upstream);
		useProxy(given ? &upstream : nullptr);
	}
	stop();
}

void HeaderCapProxy::stop()
{
	if (FServer)
	{
		RelayServer *server = FServer;
		QMetaObject::invokeMethod(FServer, [server]() { delete server; }, Qt::BlockingQueuedConnection);
		FServer = nullptr;
	}
	FThread.quit();
	FThread.wait();
}

HeaderCapProxy *HeaderCapProxy::current()
{
	return s_current;
}

bool HeaderCapProxy::isRunning() const
{
	return s_current == this;
}

quint16 HeaderCapProxy::port() const
{
	return FPort;
}

void HeaderCapProxy::setUpstream(const QNetworkProxy *AProxy)
{
	FRoutes->setUpstream(AProxy);
}

void HeaderCapProxy::useProxy(const QNetworkProxy *AProxy)
{
	if (s_current)
		s_current->setUpstream(AProxy);
	else if (AProxy)
		QNetworkProxy::setApplicationProxy(*AProxy);
	else
		QNetworkProxyFactory::setUseSystemConfiguration(true);
}
