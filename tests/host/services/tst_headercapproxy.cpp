// SPDX-License-Identifier: GPL-3.0-or-later
#include <QElapsedTimer>
#include <QImage>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>
#include <replyguard.h>
#include <tileserver.h>
#include "services/headercapproxy.h"

using TestLib::TileServer;

namespace {

// The path starts with /5/17/, the prefix the fault rules below match. The tile server derives the
// tile's colour from this URL.
const QString TileUrl = QStringLiteral("http://tile.example.org/5/17/9.png");

// The deadline is 10 s, below the 15 s that fetch waits, so a stalled reply ends through the guard
// and not through the wait. The 1 MiB cap is what ends the body without end.
ReplyGuard::Limits testLimits()
{
	ReplyGuard::Limits limits;
	limits.deadlineMsecs = 10000;
	limits.maxReplyBytes = 1024 * 1024;
	return limits;
}

// More than a tunnel's request may hold.
const int MaxHandshakeProbe = 2048;

}

// Registers the guard's reason so it can be a data column and be compared by QCOMPARE.
Q_DECLARE_METATYPE(ReplyGuard::Reason)

// The host's relay for plain HTTP, in this process as in the host's: which
// requests it takes, that honest answers pass whole, that a header without
// end comes back as the relay's own bounded answer naming why, and that no
// other program can use it.
class tst_HeaderCapProxy : public QObject
{
	Q_OBJECT
private slots:
	// One tile server and one relay serve every test. While the relay exists it is
	// HeaderCapProxy::current(), and after its reset current() is null again.
	void initTestCase();
	void cleanupTestCase();
	void init();
	void cleanup();
	void routes_data();
	void routes();
	void throughHttpProxy_data();
	void throughHttpProxy();
	void throughSocksProxy_data();
	void throughSocksProxy();
	void straightToServer();
	void refusedConnection();
	void onlyThisProcessLogsIn_data();
	void onlyThisProcessLogsIn();
private:
	// Starts a guarded GET and returns once it has finished or 15 s have passed.
	ReplyGuard *fetch(const QString &AUrl);

	// The tile server is the origin, or the HTTP or SOCKS proxy the relay goes through, as each
	// test sets it.
	std::unique_ptr<TileServer> FServer;
	std::unique_ptr<HeaderCapProxy> FRelay;
	// A new network manager for each test, so no connection kept open by Qt carries from one test
	// to the next.
	std::unique_ptr<QNetworkAccessManager> FNetwork;
};

void tst_HeaderCapProxy::initTestCase()
{
	FServer.reset(new TileServer());
	QVERIFY2(FServer->isRunning(), qPrintable(FServer->errorString()));
	FRelay.reset(new HeaderCapProxy);
	QVERIFY(FRelay->isRunning());
	QCOMPARE(HeaderCapProxy::current(), FRelay.get());
}

void tst_HeaderCapProxy::cleanupTestCase()
{
	FRelay.reset();
	QCOMPARE(HeaderCapProxy::current(), nullptr);
}

// straightToServer counts connections at the server and expects exactly one. That count holds only
// if the server is reset and the manager is new for each test.
void tst_HeaderCapProxy::init()
{
	QVERIFY(FServer->reset());
	FNetwork.reset(new QNetworkAccessManager);
}

void tst_HeaderCapProxy::cleanup()
{
	FNetwork.reset();
}

// The user agent "relay-test/1.0" is what throughSocksProxy expects the server to have received.
// The spy is made before the finished check, so a reply that is not yet done is waited for. A
// timeout leaves the guard unfinished, and each caller then fails on isFinished.
ReplyGuard *tst_HeaderCapProxy::fetch(const QString &AUrl)
{
	ReplyGuard *guard = ReplyGuard::get(FNetwork.get(), QUrl(AUrl), testLimits(), "relay-test/1.0");
	QSignalSpy finished(guard, &ReplyGuard::finished);
	if (!guard->isFinished())
		finished.wait(15000);
	return guard;
}

void tst_HeaderCapProxy::routes_data()
{
	QTest::addColumn<QNetworkProxy>("upstream");
	QTest::addColumn<QString>("url");
	QTest::addColumn<bool>("relayed");
	// The proxy type is held as an int so it can be compared without registering
	// QNetworkProxy::ProxyType.
	QTest::addColumn<int>("otherwise");    // the proxy type given when not relayed

	const QNetworkProxy none(QNetworkProxy::NoProxy);
	const QNetworkProxy socks(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), 1080);
	const QNetworkProxy http(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 3128);
	// Plain http goes to the relay whatever proxy stands behind it. https keeps the upstream
	// proxy's type and port unchanged.
	QTest::newRow("http, straight") << none << TileUrl << true << 0;
	QTest::newRow("http, a port of its own") << none << QStringLiteral("http://tile.example.org:8080/1.png") << true << 0;
	QTest::newRow("http, through SOCKS") << socks << TileUrl << true << 0;
	QTest::newRow("http, through an HTTP proxy") << http << TileUrl << true << 0;
	QTest::newRow("https, through an HTTP proxy") << http << QStringLiteral("https://tile.example.org/1.png") << false << int(QNetworkProxy::HttpProxy);
	QTest::newRow("https, straight") << none << QStringLiteral("https://tile.example.org/1.png") << false << int(QNetworkProxy::NoProxy);
	QTest::newRow("https, through SOCKS") << socks << QStringLiteral("https://tile.example.org/1.png") << false << int(QNetworkProxy::Socks5Proxy);
}

void tst_HeaderCapProxy::routes()
{
	QFETCH(QNetworkProxy, upstream);
	QFETCH(QString, url);
	QFETCH(bool, relayed);
	QFETCH(int, otherwise);

	// proxyForQuery asks the application-wide factory, so the answer is what every network manager
	// in the process gets for that URL.
	HeaderCapProxy::useProxy(&upstream);
	const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(QUrl(url)));
	QVERIFY(!proxies.isEmpty());
	const QNetworkProxy given = proxies.first();
	// The relay is recognised by the loopback address together with its own port. Any other answer
	// is the upstream proxy passed through.
	const bool toRelay = given.hostName() == QLatin1String("127.0.0.1") && given.port() == FRelay->port();
	QCOMPARE(toRelay, relayed);
	if (relayed)
	{
		// A tunnel, never a proxy Qt asks for whole URLs; a login made for
		// this process.
		QCOMPARE(given.type(), QNetworkProxy::HttpProxy);
		QVERIFY(given.capabilities() & QNetworkProxy::TunnelingCapability);
		QVERIFY(!(given.capabilities() & QNetworkProxy::CachingCapability));
		QVERIFY(!given.user().isEmpty());
		QVERIFY(given.password().size() >= 16);
	}
	else
	{
		QCOMPARE(int(given.type()), otherwise);
		// A request not relayed keeps the upstream proxy's own port: 1080, 3128, or 0 for NoProxy.
		QCOMPARE(given.port(), upstream.port());
	}
}

void tst_HeaderCapProxy::throughHttpProxy_data()
{
	QTest::addColumn<bool>("login");
	QTest::addColumn<int>("fault");
	QTest::addColumn<int>("status");
	QTest::addColumn<ReplyGuard::Reason>("reason");

	// The fault column holds -1 for no fault. In the flood row, 502 is the relay's own answer, and
	// HeadersTooLarge is how the guard reads it.
	QTest::newRow("honest") << false << -1 << 200 << ReplyGuard::NoReason;
	QTest::newRow("honest, with a login") << true << -1 << 200 << ReplyGuard::NoReason;
	QTest::newRow("header without end") << false << int(TileServer::HeaderFlood) << 502 << ReplyGuard::HeadersTooLarge;
}

void tst_HeaderCapProxy::throughHttpProxy()
{
	QFETCH(bool, login);
	QFETCH(int, fault);
	QFETCH(int, status);
	QFETCH(ReplyGuard::Reason, reason);

	// The relay asks the HTTP proxy for the whole URL, with the proxy's
	// login, as Qt would have; the tile server answers 407 to any other.
	QNetworkProxy upstream = FServer->proxy();
	// The server requires this login, so a relay that dropped or changed it would get 407 instead
	// of the tile.
	if (login)
	{
		upstream.setUser(QStringLiteral("joe"));
		upstream.setPassword(QStringLiteral("s3cret:x"));
		QVERIFY(FServer->requireLogin(upstream.user(), upstream.password()));
	}
	HeaderCapProxy::useProxy(&upstream);
	if (fault >= 0)
	{
		// The fault applies to paths under /5/17/, which the requested URL matches.
		TileServer::Fault hostile(QStringLiteral("/5/17/"), {}, TileServer::FaultKind(fault));
		hostile.every = 0;
		QVERIFY(FServer->setFault(hostile));
	}
	// The URL's host and port 8080 are never connected to. The HTTP proxy, here the tile server,
	// receives the whole URL and answers for it.
	const QString url = QStringLiteral("http://tile.example.org:8080/5/17/9.png");
	ReplyGuard *guard = fetch(url);
	QVERIFY(guard->isFinished());
	QCOMPARE(guard->reason(), reason);
	QCOMPARE(guard->reply()->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
	if (fault < 0)
	{
		QImage tile;
		QVERIFY(tile.loadFromData(guard->body(), "PNG"));
		// Pixel (10, 10) must have the colour the server derives from this URL, which shows that
		// the tile for this URL came back whole.
		QCOMPARE(tile.pixel(10, 10), TileServer::colour(QUrl(url)));
		// No refused request at the server means the login arrived with the first request.
		QCOMPARE(FServer->stats().value(QLatin1String("refused")).toInt(), 0);
	}
}

void tst_HeaderCapProxy::throughSocksProxy_data()
{
	QTest::addColumn<int>("fault");          // -1 for none
	QTest::addColumn<int>("status");
	QTest::addColumn<ReplyGuard::Reason>("reason");

	QTest::newRow("honest") << -1 << 200 << ReplyGuard::NoReason;
	// The fault's last argument is the 404 this row expects. The server's answer passes through
	// the relay as it is, so the guard records no reason.
	QTest::newRow("not found") << int(TileServer::Status) << 404 << ReplyGuard::NoReason;
	QTest::newRow("header without end") << int(TileServer::HeaderFlood) << 502 << ReplyGuard::HeadersTooLarge;
	// A body without end passes the relay; the guard's cap ends it.
	QTest::newRow("body without end") << int(TileServer::Endless) << 200 << ReplyGuard::TooLarge;
}

void tst_HeaderCapProxy::throughSocksProxy()
{
	QFETCH(int, fault);
	QFETCH(int, status);
	QFETCH(ReplyGuard::Reason, reason);

	// Behind the relay is the server's SOCKS proxy, so the relay tunnels its request to the origin
	// through it.
	const QNetworkProxy upstream = FServer->socksProxy();
	HeaderCapProxy::useProxy(&upstream);
	if (fault >= 0)
	{
		TileServer::Fault hostile(QStringLiteral("/5/17/"), {}, TileServer::FaultKind(fault), 0, 404);
		hostile.every = 0;
		QVERIFY(FServer->setFault(hostile));
	}

	ReplyGuard *guard = fetch(TileUrl);
	QVERIFY(guard->isFinished());
	QCOMPARE(guard->reason(), reason);
	QCOMPARE(guard->reply()->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
	// On 502 the relay adds its refusal header with the reason, so a caller can tell the relay's
	// refusal from an origin's own 502.
	if (status == 502)
		QCOMPARE(guard->reply()->rawHeader(ReplyGuard::relayRefusalHeader()), ReplyGuard::relayRefusedHeadersTooLarge());
	if (fault < 0)
	{
		// The bytes came through untouched: the server's tile, and the
		// request's own fields at the server.
		QImage tile;
		QVERIFY(tile.loadFromData(guard->body(), "PNG"));
		QCOMPARE(tile.pixel(10, 10), TileServer::colour(QUrl(TileUrl)));
		// The server recorded the request's headers for this tile. The user agent set by fetch
		// must arrive unchanged after passing the relay.
		const QJsonObject headers = FServer->tileStats(QUrl(TileUrl)).value(QLatin1String("headers")).toObject();
		QCOMPARE(headers.value(QLatin1String("User-Agent")).toString(), QStringLiteral("relay-test/1.0"));
	}
}

void tst_HeaderCapProxy::straightToServer()
{
	// No proxy behind the relay: it connects to the server itself, here the
	// tile server as the origin, and keeps the connection for the next
	// request.
	const QNetworkProxy none(QNetworkProxy::NoProxy);
	HeaderCapProxy::useProxy(&none);
	// The URL names the tile server by loopback address and port, so the relay, with no proxy
	// behind it, connects there itself.
	const QString base = QStringLiteral("http://127.0.0.1:%1/5/").arg(FServer->port());
	for (const QString &path : { QStringLiteral("17/9.png"), QStringLiteral("17/10.png") })
	{
		ReplyGuard *guard = fetch(base + path);
		QVERIFY(guard->isFinished());
		QCOMPARE(guard->reason(), ReplyGuard::NoReason);
		QCOMPARE(guard->reply()->error(), QNetworkReply::NoError);
		QImage tile;
		QVERIFY(tile.loadFromData(guard->body(), "PNG"));
		QCOMPARE(tile.pixel(10, 10), TileServer::colour(QUrl(base + path)));
	}
	// Two requests over one connection show that the relay kept the first connection for the
	// second.
	QCOMPARE(FServer->stats().value(QLatin1String("connections")).toInt(), 1);
}

void tst_HeaderCapProxy::refusedConnection()
{
	// Listening and then closing gives a port known to have nothing listening on it.
	QTcpServer closed;
	QVERIFY(closed.listen(QHostAddress::LocalHost));
	const quint16 port = closed.serverPort();
	closed.close();
	const QNetworkProxy none(QNetworkProxy::NoProxy);
	HeaderCapProxy::useProxy(&none);

	ReplyGuard *guard = fetch(QStringLiteral("http://127.0.0.1:%1/5/17/9.png").arg(port));
	QVERIFY(guard->isFinished());
	// A failed connect by the relay must reach Qt as ConnectionRefusedError, not as an HTTP answer
	// from the relay.
	QCOMPARE(guard->reply()->error(), QNetworkReply::ConnectionRefusedError);
}

void tst_HeaderCapProxy::onlyThisProcessLogsIn_data()
{
	// The raw requests are written one after another on the same socket, and each is paired by
	// index with the status its answer must start with.
	QTest::addColumn<QByteArrayList>("requests");
	QTest::addColumn<QByteArrayList>("statuses");

	const QByteArray bare("CONNECT tile.example.org:80 HTTP/1.1\r\nHost: tile.example.org:80\r\n\r\n");
	const QByteArray wrong("CONNECT tile.example.org:80 HTTP/1.1\r\nProxy-Authorization: Basic "
	                       + QByteArray("seltra:wrong").toBase64() + "\r\n\r\n");
	// Without a login, the relay asks for one twice with 407. The third try gets 403, and the
	// connection is then closed.
	QTest::newRow("no login, three times") << QByteArrayList{ bare, bare, bare } << QByteArrayList{ "407", "407", "403" };
	QTest::newRow("a wrong password") << QByteArrayList{ wrong, wrong, wrong } << QByteArrayList{ "407", "407", "403" };
	// The relay only tunnels, so a request for a whole URL gets 405.
	QTest::newRow("a request for a URL") << QByteArrayList{ "GET http://tile.example.org/ HTTP/1.1\r\n\r\n" }
		<< QByteArrayList{ "405" };
	// The opening of a SOCKS 5 handshake is followed by MaxHandshakeProbe bytes of filler. The
	// relay answers it as a bad request, with 400.
	QTest::newRow("SOCKS 5") << QByteArrayList{ QByteArray("\x05\x01\x00", 3) + QByteArray(MaxHandshakeProbe, 'x') }
		<< QByteArrayList{ "400" };
}

void tst_HeaderCapProxy::onlyThisProcessLogsIn()
{
	QFETCH(QByteArrayList, requests);
	QFETCH(QByteArrayList, statuses);

	QTcpSocket socket;
	// The relay's port is reached directly, without the login the process uses, as another program
	// would reach it.
	socket.connectToHost(QHostAddress::LocalHost, FRelay->port());
	QVERIFY(socket.waitForConnected(5000));
	for (int i = 0; i < requests.size(); ++i)
	{
		socket.write(requests.at(i));
		QByteArray answer;
		QElapsedTimer waiting;
		waiting.start();
		// Reading one byte at a time stops at the end of this answer's head, so no bytes of the
		// next answer are taken. The loop also ends after 10 s, or once the socket has no data and
		// is no longer connected.
		while (!answer.contains("\r\n\r\n") && waiting.elapsed() < 10000
		       && (socket.bytesAvailable() > 0 || socket.waitForReadyRead(200) || socket.state() == QAbstractSocket::ConnectedState))
			answer += socket.read(1);
		// The space after the code makes the match exact, so "407" can't match a longer code.
		QVERIFY2(answer.startsWith("HTTP/1.1 " + statuses.at(i) + ' '), answer.constData());
		// No request in these rows may open a tunnel.
		QVERIFY(!answer.contains("200 Connection established"));
	}
	// The last refusal closes the connection.
	if (socket.state() == QAbstractSocket::ConnectedState)
		QVERIFY(socket.waitForDisconnected(5000));
}

QTEST_MAIN(tst_HeaderCapProxy)
#include "tst_headercapproxy.moc"
