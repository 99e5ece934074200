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
// Qt's CONNECT request, and a SOCKS proxy's answers, each.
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

// SOCKS 5 (RFC 1928, with the login of RFC 1929), as the relay's client
// speaks it to a proxy behind it.
namespace Socks {
const char IPv4 = 1;
const char Domain = 3;
const char IPv6 = 4;
enum ReplyCode : char
{
	Succeeded = 0,
	HostUnreachable = 4,
	ConnectionRefused = 5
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
	// True for "user:password" of the relay's own login.
	bool isLogin(const QByteArray &AGiven) const
	{
		// Every byte compared, whatever the first difference.
		const QByteArray wanted = FUser + ':' + FPassword;
		const bool same = wanted.size() == AGiven.size();
		const int length = qMin(wanted.size(), AGiven.size());
		char difference = 0;
		for (int i = 0; i < length; ++i)
			difference |= char(wanted.at(i) ^ AGiven.at(i));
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

// One connection of Qt's through the relay: Qt's CONNECT, the connection
// to the server (through the SOCKS proxy of the settings, where there is
// one, by the relay's own handshake), then the bytes both ways, the
// server's answers read through an HttpStream.
//
// Qt's tunnel through an HTTP proxy reads no faster than its reader, so the
// relay's backlog bounds what waits in the process; its SOCKS 5 client
// reads all the proxy sends into memory as it comes, which is why Qt
// reaches the relay by CONNECT and why the relay speaks SOCKS itself.
class RelayLink : public QObject
{
public:
	RelayLink(QTcpSocket *AClient, RelayServer *AServer);

private:
	enum Stage { Tunnel, Connecting, SocksGreeting, SocksLogin, SocksConnect, Relaying, Closing };

	void onClientReadyRead();
	void readTunnelRequest();
	void connectUpstream(const QString &AHost, quint16 APort);
	void onUpstreamConnected();
	void onUpstreamReadyRead();
	void readSocksAnswer();
	void onUpstreamError(QAbstractSocket::SocketError AError);
	void onUpstreamDisconnected();
	void sendSocksConnect();
	void startRelaying();
	void pump();
	void refuseAnswer();
	// Answers Qt's CONNECT with AStatus; anything but 200 closes the link.
	void answerTunnel(int AStatus, const QByteArray &AReason);
	void close();

	RelayServer *const FServer;
	QTcpSocket *const FClient;
	QTcpSocket *FUpstream = nullptr;
	Stage FStage = Tunnel;
	QByteArray FHandshake;
	int FLoginsRefused = 0;
	QNetworkProxy FSocksProxy;
	HttpStream FRequests { HttpStream::Requests, MaxRequestHeadBytes };
	HttpStream FAnswers { HttpStream::Answers, HeaderCapProxy::MaxHeadBytes };
	QTimer FConnectTimer;
	bool FUpstreamClosed = false;
	QString FServerName;    // the server asked for, whatever the route
	quint16 FServerPort = 0;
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
	else if (FStage == Tunnel)
		readTunnelRequest();
}

void RelayLink::readTunnelRequest()
{
	while (FStage == Tunnel)
	{
		FHandshake += FClient->read(MaxHandshakeBytes + 1 - FHandshake.size());
		const int end = FHandshake.indexOf("\r\n\r\n");
		if (end < 0)
		{
			if (FHandshake.size() > MaxHandshakeBytes)
				answerTunnel(400, "Bad Request");
			return;
		}
		const QByteArray head = FHandshake.left(end);
		FHandshake.remove(0, end + 4);
		const QList<QByteArray> lines = head.split('\n');
		const QList<QByteArray> request = lines.first().trimmed().split(' ');
		if (request.size() != 3 || request.at(0) != "CONNECT")
			return answerTunnel(405, "Method Not Allowed");

		QByteArray login;
		for (const QByteArray &line : lines.mid(1))
		{
			const int colon = line.indexOf(':');
			if (colon > 0 && line.left(colon).trimmed().toLower() == "proxy-authorization")
				login = line.mid(colon + 1).trimmed();
		}
		if (!login.startsWith("Basic ") || !FServer->isLogin(QByteArray::fromBase64(login.mid(6).trimmed())))
		{
			// Qt sends the login once it is asked for it: the first CONNECT
			// of each connection comes without.
			if (++FLoginsRefused > 2)
				return answerTunnel(403, "Forbidden");
			FClient->write("HTTP/1.1 407 Proxy Authentication Required\r\n"
			               "Proxy-Authenticate: Basic realm=\"seltra\"\r\nContent-Length: 0\r\n\r\n");
			continue;
		}

		QUrl authority;
		authority.setAuthority(QString::fromLatin1(request.at(1)));
		const int port = authority.port();
		if (authority.host().isEmpty() || port <= 0)
			return answerTunnel(400, "Bad Request");
		connectUpstream(authority.host(), quint16(port));
	}
}

void RelayLink::connectUpstream(const QString &AHost, quint16 APort)
{
	FStage = Connecting;
	FServerName = AHost;
	FServerPort = APort;
	FUpstream = new QTcpSocket(this);
	FUpstream->setReadBufferSize(ReadBufferBytes);
	// Never the application's proxy, which is this relay; a proxy behind
	// it is the relay's to speak to.
	FUpstream->setProxy(QNetworkProxy::NoProxy);
	const QNetworkProxy route = FServer->route(AHost, APort);
	QString host = AHost;
	quint16 port = APort;
	if (route.type() == QNetworkProxy::HttpProxy || route.type() == QNetworkProxy::HttpCachingProxy)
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
	else if (route.type() == QNetworkProxy::Socks5Proxy)
	{
		FSocksProxy = route;
		host = route.hostName();
		port = route.port();
	}
	connect(FUpstream, &QTcpSocket::connected, this, &RelayLink::onUpstreamConnected);
	connect(FUpstream, &QTcpSocket::errorOccurred, this, &RelayLink::onUpstreamError);
	connect(FUpstream, &QTcpSocket::disconnected, this, &RelayLink::onUpstreamDisconnected);
	connect(FUpstream, &QTcpSocket::readyRead, this, &RelayLink::onUpstreamReadyRead);
	connect(FUpstream, &QTcpSocket::bytesWritten, this, &RelayLink::pump);
	FConnectTimer.start(ConnectMsecs);
	FUpstream->connectToHost(host, port);
}

void RelayLink::onUpstreamConnected()
{
	if (FSocksProxy.type() != QNetworkProxy::Socks5Proxy)
		return startRelaying();
	// The methods: none, and a login where the proxy has one.
	const bool login = !FSocksProxy.user().isEmpty();
	FUpstream->write(login ? QByteArray("\x05\x02\x00\x02", 4) : QByteArray("\x05\x01\x00", 3));
	FStage = SocksGreeting;
}

void RelayLink::onUpstreamReadyRead()
{
	if (FStage >= SocksGreeting && FStage <= SocksConnect)
		readSocksAnswer();
	else
		pump();
}

void RelayLink::readSocksAnswer()
{
	FHandshake += FUpstream->read(MaxHandshakeBytes + 1 - FHandshake.size());
	const auto byte = [this](int AIndex) { return int(quint8(FHandshake.at(AIndex))); };
	while (FStage >= SocksGreeting && FStage <= SocksConnect)
	{
		if (FStage == SocksGreeting)
		{
			if (FHandshake.size() < 2)
				return;
			const int method = byte(1);
			FHandshake.remove(0, 2);
			if (method == 0)
			{
				sendSocksConnect();
			}
			else if (method == 2 && !FSocksProxy.user().isEmpty())
			{
				const QByteArray user = FSocksProxy.user().toUtf8().left(255);
				const QByteArray password = FSocksProxy.password().toUtf8().left(255);
				FUpstream->write(QByteArray(1, 1) + char(user.size()) + user + char(password.size()) + password);
				FStage = SocksLogin;
			}
			else
			{
				return answerTunnel(502, "Bad Gateway");
			}
		}
		else if (FStage == SocksLogin)
		{
			if (FHandshake.size() < 2)
				return;
			if (byte(1) != 0)
				return answerTunnel(502, "Bad Gateway");
			FHandshake.remove(0, 2);
			sendSocksConnect();
		}
		else
		{
			if (FHandshake.size() < 5)
				return;
			int length = 0;
			switch (FHandshake.at(3))
			{
			case Socks::IPv4: length = 4 + 4 + 2; break;
			case Socks::IPv6: length = 4 + 16 + 2; break;
			case Socks::Domain: length = 4 + 1 + byte(4) + 2; break;
			default: return answerTunnel(502, "Bad Gateway");
			}
			if (FHandshake.size() < length)
				return;
			switch (FHandshake.at(1))
			{
			case Socks::Succeeded:
				FHandshake.remove(0, length);
				return startRelaying();
			case Socks::ConnectionRefused: return answerTunnel(503, "Service Unavailable");
			case Socks::HostUnreachable: return answerTunnel(404, "Not Found");
			default: return answerTunnel(502, "Bad Gateway");
			}
		}
	}
}

void RelayLink::sendSocksConnect()
{
	QByteArray request("\x05\x01\x00", 3);
	const QHostAddress address(FServerName);
	if (address.protocol() == QAbstractSocket::IPv4Protocol)
	{
		request += Socks::IPv4;
		const quint32 ip = qToBigEndian(address.toIPv4Address());
		request += QByteArray(reinterpret_cast<const char *>(&ip), 4);
	}
	else if (address.protocol() == QAbstractSocket::IPv6Protocol)
	{
		request += Socks::IPv6;
		const Q_IPV6ADDR ip = address.toIPv6Address();
		request += QByteArray(reinterpret_cast<const char *>(ip.c), 16);
	}
	else
	{
		// The proxy looks the name up, as Qt has it do.
		const QByteArray name = QUrl::toAce(FServerName).left(255);
		request += Socks::Domain;
		request += char(name.size());
		request += name;
	}
	const quint16 port = qToBigEndian(FServerPort);
	request += QByteArray(reinterpret_cast<const char *>(&port), 2);
	FUpstream->write(request);
	FStage = SocksConnect;
}

void RelayLink::startRelaying()
{
	FConnectTimer.stop();
	// What came after the proxy's answer is the server's.
	const QByteArray early = FHandshake;
	FHandshake.clear();
	FClient->write("HTTP/1.1 200 Connection established\r\n\r\n");
	FStage = Relaying;
	if (!early.isEmpty())
	{
		QByteArray out;
		const bool read = FAnswers.read(early.constData(), early.size(), &out);
		FClient->write(out);
		if (!read)
			return refuseAnswer();
	}
	pump();
}

void RelayLink::onUpstreamError(QAbstractSocket::SocketError AError)
{
	if (FStage >= Connecting && FStage <= SocksConnect)
	{
		// As Qt reads an HTTP proxy's refusal of a tunnel: 503 for a
		// refused connection, 404 for a host not found.
		switch (AError)
		{
		case QAbstractSocket::ConnectionRefusedError: answerTunnel(503, "Service Unavailable"); break;
		case QAbstractSocket::HostNotFoundError: answerTunnel(404, "Not Found"); break;
		case QAbstractSocket::SocketTimeoutError: answerTunnel(504, "Gateway Timeout"); break;
		default: answerTunnel(502, "Bad Gateway"); break;
		}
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
	else if (FStage >= Connecting && FStage <= SocksConnect)
		answerTunnel(502, "Bad Gateway");
}

void RelayLink::answerTunnel(int AStatus, const QByteArray &AReason)
{
	FClient->write("HTTP/1.1 " + QByteArray::number(AStatus) + ' ' + AReason
	               + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
	close();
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
	// A proxy Qt tunnels through, never one it would ask for whole URLs.
	QNetworkProxy relay(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), FPort, QString::fromLatin1(user),
	                    QString::fromLatin1(password));
	relay.setCapabilities(QNetworkProxy::TunnelingCapability | QNetworkProxy::HostNameLookupCapability);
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
