// SPDX-License-Identifier: GPL-3.0-or-later
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>
#include <memory>
#include <tilecolour.h>
#include <tileserver.h>
#include <zlib.h>

using TestLib::TileServer;

namespace {

// The timeout in milliseconds for connecting, for each read wait in exchange() and for a reply to
// finish; manyParallelRequestsShareConnections waits three times this, and
// gzipInflatesFarBeyondItsSize uses it as its whole read window.
const int WaitMs = 10000;

// The mask drops alpha and the number is zero-padded to six hex digits, so 0xff00a0ff becomes
// "#00a0ff"; alpha is compared on its own, and a failed comparison prints both colours readably.
QString hex(QRgb AColour)
{
	return QStringLiteral("#%1").arg(AColour & 0xffffffu, 6, 16, QLatin1Char('0'));
}

// The server's statistics are keyed by this request target, so tests look up a URL's entry through
// the same TileColour function the colour comes from.
QString key(const QUrl &AUrl)
{
	return QString::fromLatin1(TileColour::requestTarget(AUrl));
}

// Sends one raw request text and reads until the server closes.
QByteArray exchange(quint16 APort, const QByteArray &ARequest)
{
	// Returns an empty array if no connection is made within WaitMs; a server that keeps the
	// connection open makes this call last until a read wait runs out.
	QTcpSocket socket;
	socket.connectToHost(QStringLiteral("127.0.0.1"), APort);
	if (!socket.waitForConnected(WaitMs))
		return QByteArray();
	socket.write(ARequest);
	QByteArray answer;
	// The loop ends when the server closes or no byte arrives for WaitMs; the last readAll() picks
	// up bytes that came in together with the close.
	while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(WaitMs))
		answer += socket.readAll();
	return answer + socket.readAll();
}

// Sends one tile request through the proxy and reads what comes for AMsecs
// or until AMaxBytes came; whether the server still held the connection.
QByteArray readFor(quint16 APort, const QByteArray &AUrl, int AMsecs, int AMaxBytes, bool *AStillOpen)
{
	// AStillOpen is cleared before the connect, so the early return also reports the connection as
	// not held.
	QTcpSocket socket;
	socket.connectToHost(QStringLiteral("127.0.0.1"), APort);
	*AStillOpen = false;
	if (!socket.waitForConnected(WaitMs))
		return QByteArray();
	// The request line carries the absolute URL, as a client talking to a proxy sends it, and
	// gives no Connection header, so the server may keep the connection open.
	socket.write("GET " + AUrl + " HTTP/1.1\r\nHost: tile.example.org\r\n\r\n");
	QByteArray answer;
	QElapsedTimer elapsed;
	elapsed.start();
	// The loop stops at the first of three events: the server closes, AMaxBytes have come, or
	// AMsecs have passed.
	while (socket.state() == QAbstractSocket::ConnectedState && answer.size() < AMaxBytes
	       && elapsed.elapsed() < AMsecs)
	{
		// The remaining time is clamped to at least 1 ms, because a negative timeout would make
		// waitForReadyRead wait with no limit once the window has run out.
		socket.waitForReadyRead(int(qMax<qint64>(1, AMsecs - elapsed.elapsed())));
		// Reading only the remaining budget keeps the answer at AMaxBytes or less, so an endless
		// body stops at exactly the cap.
		answer += socket.read(AMaxBytes - answer.size());
	}
	*AStillOpen = socket.state() == QAbstractSocket::ConnectedState;
	return answer;
}

// The responses in a stream of them, as (head, body) pairs.
QList<QPair<QByteArray, QByteArray>> splitResponses(QByteArray AStream)
{
	// Bodies are framed only by Content-Length, so chunked bodies are not split out. A response
	// without that header gets an empty body, which fits a 304.
	QList<QPair<QByteArray, QByteArray>> responses;
	while (!AStream.isEmpty())
	{
		// Once the rest holds no complete head, any trailing bytes are dropped.
		const int headEnd = AStream.indexOf("\r\n\r\n");
		if (headEnd < 0)
			break;
		const QByteArray head = AStream.left(headEnd);
		int length = 0;
		// The header name is matched in any letter case. mid(15) skips the 15 characters of
		// "content-length:", so "Content-Length: 1234\r" yields " 1234\r", which trims to 1234.
		for (const QByteArray &line : head.split('\n'))
			if (line.toLower().startsWith("content-length:"))
				length = line.mid(15).trimmed().toInt();
		// If fewer bytes remain than the length announces, mid() returns what is there and
		// remove() empties the stream, which ends the loop.
		responses.append(qMakePair(head, AStream.mid(headEnd + 4, length)));
		AStream.remove(0, headEnd + 4 + length);
	}
	return responses;
}

}

// One shared TileServer serves all tests and is reset before each one. Tests that need
// command-line options start a TileServer of their own with its own manager.
class tst_TileServer : public QObject
{
	Q_OBJECT
private slots:
	// Qt Test calls initTestCase once before all tests, init before each test and cleanupTestCase
	// after the last one.
	void initTestCase();
	void init();
	void cleanupTestCase();

	void hashIsFnv1a_data();
	void hashIsFnv1a();
	void colourIsOpaqueAndNeverNearGrey();
	void tileHasTheColourOfItsUrl_data();
	void tileHasTheColourOfItsUrl();
	void originFormTakesTheHostHeader();
	void keepAliveUntilConnectionClose_data();
	void keepAliveUntilConnectionClose();
	void countsAndArrivalOrder();
	void manyParallelRequestsShareConnections();
	void abandonedWhileDelayed();
	void delayHoldsTheAnswer();
	void hangNeverAnswers();
	void immediateFaults_data();
	void immediateFaults();
	void faultAppliesTheGivenTimes();
	void faultFromTheCommandLineSurvivesReset();
	void badFaultQuery_data();
	void badFaultQuery();
	void conditionalRequest_data();
	void conditionalRequest();
	void cacheHeaders();
	void refusingProxy_data();
	void refusingProxy();
	void controlThroughTheProxy();
	void decoratedTile();
	void streamedFaults_data();
	void streamedFaults();
	void gzipInflatesFarBeyondItsSize();
	void pictureFaults_data();
	void pictureFaults();

private:
	QNetworkReply *fetch(QNetworkAccessManager &AManager, const QUrl &AUrl,
	                     const QList<QPair<QByteArray, QByteArray>> &AHeaders = {});
	QNetworkReply *start(QNetworkAccessManager &AManager, const QUrl &AUrl,
	                     const QList<QPair<QByteArray, QByteArray>> &AHeaders = {});
	void verifyTile(QNetworkReply *AReply, const QUrl &AUrl);

	// This server is started once in initTestCase and lives until cleanupTestCase.
	std::unique_ptr<TileServer> FServer;
	// This manager is replaced in init before every test, and replies are parented to it, so each
	// test's replies are freed with it.
	std::unique_ptr<QNetworkAccessManager> FManager;
};

void tst_TileServer::initTestCase()
{
	// Without a program to start, every later test would fail on a dead server, so this aborts the
	// run with a clear message.
	QVERIFY2(!TileServer::programPath().isEmpty(), "SELTRA_TILE_SERVER is not set");
	FServer.reset(new TileServer());
	// errorString() explains why the server did not come up, for instance a rejected option.
	QVERIFY2(FServer->isRunning(), qPrintable(FServer->errorString()));
}

void tst_TileServer::init()
{
	// reset() clears the statistics and the faults set at run time.
	// faultFromTheCommandLineSurvivesReset and cacheHeaders show that faults and max-age given on
	// the command line come back.
	QVERIFY(FServer->reset());
	// A fresh manager per test: no connection of an earlier test is reused.
	FManager.reset(new QNetworkAccessManager);
	// Every request of the test then goes to the tile server as an HTTP proxy, whatever host the
	// URL names.
	FManager->setProxy(FServer->proxy());
}

void tst_TileServer::cleanupTestCase()
{
	// The manager goes first, taking its replies with it, while the server they talked to still
	// exists.
	FManager.reset();
	FServer.reset();
}

// Starts a GET with the given raw headers and returns at once. The reply is parented to the
// manager, so callers need not delete it.
QNetworkReply *tst_TileServer::start(QNetworkAccessManager &AManager, const QUrl &AUrl,
                                     const QList<QPair<QByteArray, QByteArray>> &AHeaders)
{
	QNetworkRequest request(AUrl);
	for (const auto &header : AHeaders)
		request.setRawHeader(header.first, header.second);
	QNetworkReply *reply = AManager.get(request);
	reply->setParent(&AManager);
	return reply;
}

// Waits up to WaitMs for the reply to finish. On a timeout it only warns and returns the
// unfinished reply, so callers check isFinished() themselves.
QNetworkReply *tst_TileServer::fetch(QNetworkAccessManager &AManager, const QUrl &AUrl,
                                     const QList<QPair<QByteArray, QByteArray>> &AHeaders)
{
	QNetworkReply *reply = start(AManager, AUrl, AHeaders);
	// A reply that already finished has emitted finished before the spy exists, so waiting on it
	// would always run into the timeout.
	if (!reply->isFinished())
	{
		QSignalSpy finished(reply, &QNetworkReply::finished);
		if (!finished.wait(WaitMs))
			qWarning("no answer for %s", qPrintable(AUrl.toString()));
	}
	return reply;
}

// Checks that the reply is a 256×256 opaque PNG whose corners and centre all have the colour
// TileServer::colour gives for AUrl, and that Content-Length equals the body's size.
void tst_TileServer::verifyTile(QNetworkReply *AReply, const QUrl &AUrl)
{
	QVERIFY(AReply->isFinished());
	QCOMPARE(AReply->error(), QNetworkReply::NoError);
	QCOMPARE(AReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
	QCOMPARE(AReply->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("image/png"));
	// readAll() consumes the body, so it runs once and its result serves both the length check and
	// the decoding.
	const QByteArray body = AReply->readAll();
	QCOMPARE(AReply->header(QNetworkRequest::ContentLengthHeader).toLongLong(), qint64(body.size()));
	const QImage image = QImage::fromData(body, "PNG");
	QCOMPARE(image.size(), QSize(256, 256));
	const QString expected = hex(TileServer::colour(AUrl));
	for (const QPoint &point : { QPoint(0, 0), QPoint(255, 0), QPoint(0, 255), QPoint(255, 255), QPoint(128, 128) })
	{
		QCOMPARE(qAlpha(image.pixel(point)), 255);
		QCOMPARE(hex(image.pixel(point)), expected);
	}
}

void tst_TileServer::hashIsFnv1a_data()
{
	QTest::addColumn<QByteArray>("bytes");
	QTest::addColumn<quint32>("hash");
	// The reference vectors of 32-bit FNV-1a.
	QTest::newRow("empty") << QByteArray("") << quint32(0x811c9dc5u);
	QTest::newRow("a") << QByteArray("a") << quint32(0xe40c292cu);
	QTest::newRow("foobar") << QByteArray("foobar") << quint32(0xbf9cf968u);
}

// Checks TileColour::fnv1a against each reference row of the data table.
void tst_TileServer::hashIsFnv1a()
{
	QFETCH(QByteArray, bytes);
	QFETCH(quint32, hash);
	QCOMPARE(TileColour::fnv1a(bytes), hash);
}

// Hashes all 4096 tile URLs of zoom 6. It counts how many raw hashes would make a near-grey
// colour, and requires every colour actually produced to be opaque with a channel spread of at
// least 64.
void tst_TileServer::colourIsOpaqueAndNeverNearGrey()
{
	int greyHashes = 0;
	for (int x = 0; x < 64; ++x)
	{
		for (int y = 0; y < 64; ++y)
		{
			const QByteArray target = "http://tile.example.org/6/" + QByteArray::number(x) + '/' + QByteArray::number(y) + ".png";
			const quint32 hash = TileColour::fnv1a(target);
			// Red is the lowest byte, green the next and blue the third; the top byte is not used.
			// So 0x00405060 gives r 0x60, g 0x50 and b 0x40, a spread of 32, which counts as
			// near-grey.
			const int r = hash & 0xff, g = (hash >> 8) & 0xff, b = (hash >> 16) & 0xff;
			if (qMax(r, qMax(g, b)) - qMin(r, qMin(g, b)) < 64)
				++greyHashes;
			// For a near-grey hash like the one above, forRequestTarget must still return a colour
			// whose spread is at least 64, which the check below requires.
			const QRgb colour = TileColour::forRequestTarget(target);
			const int chroma = qMax(qRed(colour), qMax(qGreen(colour), qBlue(colour)))
				- qMin(qRed(colour), qMin(qGreen(colour), qBlue(colour)));
			QVERIFY2(chroma >= 64, target.constData());
			QCOMPARE(qAlpha(colour), 255);
		}
	}
	// The tiles above must have met the near-grey case, or it went untested.
	QVERIFY(greyHashes > 0);
}

// The rows cover the same tile on two server names, targets with '@', '&' and query strings, an
// explicit port, a percent-encoded path and a URL with no path.
void tst_TileServer::tileHasTheColourOfItsUrl_data()
{
	QTest::addColumn<QUrl>("url");
	QTest::newRow("openstreetmap, server a") << QUrl(QStringLiteral("http://a.tile.openstreetmap.org/5/17/9.png"));
	QTest::newRow("openstreetmap, same tile on server b") << QUrl(QStringLiteral("http://b.tile.openstreetmap.org/5/17/9.png"));
	QTest::newRow("google, query with @ and &")
		<< QUrl(QStringLiteral("http://mt1.google.com/vt/lyrs=m@176000000&hl=ru&x=17&y=9&z=5&s=Galil"));
	QTest::newRow("bing, quadkey and query")
		<< QUrl(QStringLiteral("http://ecn.t2.tiles.virtualearth.net/tiles/r0231213.png?g=587&mkt=ru-RU"));
	QTest::newRow("yandex, tiles with parameters")
		<< QUrl(QStringLiteral("http://vec02.maps.yandex.net/tiles?l=map&v=2.26.0&x=17&y=9&z=5&lang=ru-RU"));
	QTest::newRow("explicit port") << QUrl(QStringLiteral("http://tile.example.org:8080/5/17/9.png"));
	QTest::newRow("percent-encoded path") << QUrl(QStringLiteral("http://tile.example.org/a%20b/5/17/9.png"));
	QTest::newRow("no path") << QUrl(QStringLiteral("http://tile.example.org"));
}

// fetch() goes through the proxy, and verifyTile derives the expected colour from the very URL
// requested.
void tst_TileServer::tileHasTheColourOfItsUrl()
{
	QFETCH(QUrl, url);
	QNetworkReply *reply = fetch(*FManager, url);
	verifyTile(reply, url);
	// The server saw the very target the colour was computed from.
	const QJsonObject entry = FServer->tileStats(url);
	QCOMPARE(entry.value(QStringLiteral("received")).toInt(), 1);
	QCOMPARE(entry.value(QStringLiteral("answered")).toInt(), 1);
}

// The request line holds only a path, so the server has to take the host from the Host header. The
// colour must then equal that of the full http URL. Connection: close lets exchange() return as
// soon as the answer is sent.
void tst_TileServer::originFormTakesTheHostHeader()
{
	const QByteArray answer = exchange(FServer->port(),
		"GET /5/17/9.png HTTP/1.1\r\nHost: tile.example.org\r\nConnection: close\r\n\r\n");
	const auto responses = splitResponses(answer);
	QCOMPARE(responses.size(), 1);
	QVERIFY(responses.first().first.startsWith("HTTP/1.1 200 "));
	const QImage image = QImage::fromData(responses.first().second, "PNG");
	QCOMPARE(image.size(), QSize(256, 256));
	const QUrl url(QStringLiteral("http://tile.example.org/5/17/9.png"));
	QCOMPARE(hex(image.pixel(100, 100)), hex(TileServer::colour(url)));
	QCOMPARE(FServer->tileStats(url).value(QStringLiteral("answered")).toInt(), 1);
}

// Each row pairs raw pipelined requests with the number of answers the server must send before it
// closes.
void tst_TileServer::keepAliveUntilConnectionClose_data()
{
	QTest::addColumn<QByteArray>("requests");
	QTest::addColumn<int>("answers");
	const QByteArray first = "GET http://tile.example.org/1/0/0.png HTTP/1.1\r\nHost: tile.example.org\r\n\r\n";
	const QByteArray closing = "GET http://tile.example.org/1/1/0.png HTTP/1.1\r\nHost: tile.example.org\r\nConnection: close\r\n\r\n";
	const QByteArray after = "GET http://tile.example.org/1/1/1.png HTTP/1.1\r\nHost: tile.example.org\r\n\r\n";
	QTest::newRow("two requests, the second closes") << first + closing << 2;
	// The second request is already in the server's buffer, yet it must be neither answered nor
	// counted, since the first one asked to close.
	QTest::newRow("nothing after Connection: close is answered") << closing + after << 1;
	QTest::newRow("proxy-connection close") << QByteArray(
		"GET http://tile.example.org/1/0/0.png HTTP/1.1\r\nProxy-Connection: close\r\n\r\n") + after << 1;
	// An HTTP/1.0 request with no keep-alive ends the connection after one answer; the status line
	// still reads HTTP/1.1, as the loop below requires.
	QTest::newRow("HTTP/1.0 closes by default") << QByteArray(
		"GET http://tile.example.org/1/0/0.png HTTP/1.0\r\n\r\n") + after << 1;
	QTest::newRow("HTTP/1.0 with keep-alive stays open") << QByteArray(
		"GET http://tile.example.org/1/0/0.png HTTP/1.0\r\nConnection: keep-alive\r\n\r\n") + closing << 2;
}

void tst_TileServer::keepAliveUntilConnectionClose()
{
	QFETCH(QByteArray, requests);
	QFETCH(int, answers);
	// exchange() reads until the server closes: it must close after the last answer.
	const auto responses = splitResponses(exchange(FServer->port(), requests));
	QCOMPARE(responses.size(), answers);
	for (int i = 0; i < responses.size(); ++i)
	{
		QVERIFY(responses.at(i).first.startsWith("HTTP/1.1 200 "));
		QVERIFY(!QImage::fromData(responses.at(i).second, "PNG").isNull());
		const bool last = i == responses.size() - 1;
		// Only the last answer on the connection announces the close, so an earlier Connection:
		// close would fail this check.
		QCOMPARE(responses.at(i).first.contains("Connection: close"), last);
	}
	// Unanswered requests after a close are never read, so the arrival order holds exactly as many
	// entries as there were answers. The connections count shows they all came over one socket.
	QCOMPARE(FServer->stats().value(QStringLiteral("order")).toArray().size(), answers);
	QCOMPARE(FServer->stats().value(QStringLiteral("connections")).toInt(), 1);
}

// The two URLs differ only in host, so they have separate keys. The first is fetched twice with
// different User-Agents to see which headers the server keeps.
void tst_TileServer::countsAndArrivalOrder()
{
	const QUrl first(QStringLiteral("http://a.tile.example.org/3/1/2.png"));
	const QUrl second(QStringLiteral("http://b.tile.example.org/3/1/2.png"));
	verifyTile(fetch(*FManager, first, { { "User-Agent", "Seltra/0.9" } }), first);
	verifyTile(fetch(*FManager, second), second);
	verifyTile(fetch(*FManager, first, { { "User-Agent", "Seltra/1.0 (test)" } }), first);

	const QJsonObject stats = FServer->stats();
	// The order lists every arrival, repeats included, while the tiles object has one entry per
	// distinct target.
	QCOMPARE(stats.value(QStringLiteral("order")).toArray(), QJsonArray({ key(first), key(second), key(first) }));
	QCOMPARE(stats.value(QStringLiteral("abandoned")).toArray(), QJsonArray());
	const QJsonObject tiles = stats.value(QStringLiteral("tiles")).toObject();
	QCOMPARE(tiles.size(), 2);
	const QJsonObject firstStats = tiles.value(key(first)).toObject();
	QCOMPARE(firstStats.value(QStringLiteral("received")).toInt(), 2);
	QCOMPARE(firstStats.value(QStringLiteral("answered")).toInt(), 2);
	QCOMPARE(firstStats.value(QStringLiteral("abandoned")).toInt(), 0);
	const QJsonObject headers = firstStats.value(QStringLiteral("headers")).toObject();
	// The stored headers are those of the latest request, not the first.
	QCOMPARE(headers.value(QStringLiteral("User-Agent")).toString(), QStringLiteral("Seltra/1.0 (test)"));
	QCOMPARE(tiles.value(key(second)).toObject().value(QStringLiteral("received")).toInt(), 1);
}

// Every tile is delayed by 200 ms, so requests stay in flight long enough for the client's
// parallel connections to overlap.
void tst_TileServer::manyParallelRequestsShareConnections()
{
	// Held answers pile up, so the server sees the client's parallelism.
	QVERIFY(FServer->setFault({ QString(), QString(), TileServer::Delay, 200, 503, 0 }));
	QList<QUrl> urls;
	QList<QNetworkReply *> replies;
	for (int i = 0; i < 36; ++i)
	{
		// The 36 URLs form a 6×6 grid at zoom 6: i = 13 gives /6/1/2.png.
		urls.append(QUrl(QStringLiteral("http://tile.example.org/6/%1/%2.png").arg(i % 6).arg(i / 6)));
		replies.append(start(*FManager, urls.last()));
	}
	for (int i = 0; i < replies.size(); ++i)
	{
		if (!replies.at(i)->isFinished())
			QVERIFY(QSignalSpy(replies.at(i), &QNetworkReply::finished).wait(WaitMs * 3));
		verifyTile(replies.at(i), urls.at(i));
	}
	const QJsonObject stats = FServer->stats();
	QCOMPARE(stats.value(QStringLiteral("order")).toArray().size(), urls.size());
	for (const QUrl &url : urls)
		QCOMPARE(stats.value(QStringLiteral("tiles")).toObject().value(key(url)).toObject()
			.value(QStringLiteral("received")).toInt(), 1);
	const int connections = stats.value(QStringLiteral("connections")).toInt();
	// Fewer connections than requests proves the client reused connections; at least one proves
	// the counter moved.
	QVERIFY2(connections >= 1 && connections < urls.size(), qPrintable(QString::number(connections)));
	// The peak is counted per host. At least 2 shows requests overlapping; it cannot exceed the
	// connection count, as each connection holds one request at a time.
	const int peak = stats.value(QStringLiteral("peakInFlight")).toObject().value(QStringLiteral("tile.example.org")).toInt();
	QVERIFY2(peak >= 2 && peak <= connections, qPrintable(QString::number(peak)));
}

// The 60 s delay outlasts the test, so the only way the request ends is the client's abort.
void tst_TileServer::abandonedWhileDelayed()
{
	const QUrl url(QStringLiteral("http://tile.example.org/4/3/2.png"));
	QVERIFY(FServer->setFault({ QStringLiteral("/4/3/2.png"), QString(), TileServer::Delay, 60000, 503, 0 }));
	QNetworkReply *reply = start(*FManager, url);
	// Waiting until the server has received the request keeps the abort from landing before the
	// request arrives, when nothing could be counted as abandoned.
	QTRY_COMPARE_WITH_TIMEOUT(FServer->tileStats(url).value(QStringLiteral("received")).toInt(), 1, WaitMs);
	reply->abort();
	// The abandoned list takes the target's key once the server notices the disconnect, which
	// happens some time after abort().
	QTRY_COMPARE_WITH_TIMEOUT(FServer->stats().value(QStringLiteral("abandoned")).toArray(), QJsonArray({ key(url) }), WaitMs);
	const QJsonObject entry = FServer->tileStats(url);
	QCOMPARE(entry.value(QStringLiteral("answered")).toInt(), 0);
	QCOMPARE(entry.value(QStringLiteral("abandoned")).toInt(), 1);
}

void tst_TileServer::delayHoldsTheAnswer()
{
	const QUrl url(QStringLiteral("http://tile.example.org/4/3/3.png"));
	// The regex is anchored to the end of the target and its dot is escaped, so it matches only
	// this tile.
	QVERIFY(FServer->setFault({ QString(), QStringLiteral("/4/3/3\\.png$"), TileServer::Delay, 3000, 503, 0 }));
	QNetworkReply *reply = start(*FManager, url);
	QTRY_COMPARE_WITH_TIMEOUT(FServer->tileStats(url).value(QStringLiteral("received")).toInt(), 1, WaitMs);
	// Right after arrival the answer is held for 3 s: the request counts as received, not yet as
	// answered.
	QCOMPARE(FServer->tileStats(url).value(QStringLiteral("answered")).toInt(), 0);
	QVERIFY(!reply->isFinished());
	// WaitMs (10 s) comfortably covers the 3 s delay.
	QVERIFY(QSignalSpy(reply, &QNetworkReply::finished).wait(WaitMs));
	verifyTile(reply, url);
	QCOMPARE(FServer->tileStats(url).value(QStringLiteral("answered")).toInt(), 1);
}

void tst_TileServer::hangNeverAnswers()
{
	const QUrl url(QStringLiteral("http://tile.example.org/4/3/4.png"));
	QVERIFY(FServer->setFault({ QStringLiteral("/4/3/4"), QString(), TileServer::Hang, 0, 503, 0 }));
	QNetworkReply *reply = start(*FManager, url);
	QTRY_COMPARE_WITH_TIMEOUT(FServer->tileStats(url).value(QStringLiteral("received")).toInt(), 1, WaitMs);
	// Half a second without an answer is what can be observed of a hang; the abort below is what
	// ends it.
	QVERIFY(!QSignalSpy(reply, &QNetworkReply::finished).wait(500));
	QCOMPARE(FServer->tileStats(url).value(QStringLiteral("answered")).toInt(), 0);
	reply->abort();
	// The server counts a hung request as abandoned once the client goes away.
	QTRY_COMPARE_WITH_TIMEOUT(FServer->tileStats(url).value(QStringLiteral("abandoned")).toInt(), 1, WaitMs);
}

// Each row sets one fault by substring or by regex and requests /5/17/9.png. The last four columns
// give the network error, the HTTP status (0 when none came), whether a real tile arrives and
// whether the server counts the request as answered.
void tst_TileServer::immediateFaults_data()
{
	QTest::addColumn<QString>("pattern");
	QTest::addColumn<QString>("regex");
	QTest::addColumn<int>("kind");
	QTest::addColumn<int>("faultStatus");
	QTest::addColumn<QNetworkReply::NetworkError>("error");
	QTest::addColumn<int>("httpStatus");
	QTest::addColumn<bool>("image");
	QTest::addColumn<bool>("answered");
	QTest::newRow("503 by substring") << QStringLiteral("/5/17/") << QString() << int(TileServer::Status) << 503
		<< QNetworkReply::ServiceUnavailableError << 503 << false << true;
	QTest::newRow("404 by regex") << QString() << QStringLiteral("/5/\\d+/9\\.png$") << int(TileServer::Status) << 404
		<< QNetworkReply::ContentNotFoundError << 404 << false << true;
	// A fault whose pattern misses leaves the tile untouched, so these rows expect a normal 200
	// tile.
	QTest::newRow("regex that does not match") << QString() << QStringLiteral("^http://other\\.") << int(TileServer::Status) << 500
		<< QNetworkReply::NoError << 200 << true << true;
	QTest::newRow("substring that does not match") << QStringLiteral("/6/") << QString() << int(TileServer::Status) << 500
		<< QNetworkReply::NoError << 200 << true << true;
	QTest::newRow("not an image") << QStringLiteral("9.png") << QString() << int(TileServer::NotImage) << 0
		<< QNetworkReply::NoError << 200 << false << true;
	// The fault closes the connection without a response, so the client sees no HTTP status and
	// the server answers nothing.
	QTest::newRow("close without answer") << QStringLiteral("tile.example.org") << QString() << int(TileServer::Close) << 0
		<< QNetworkReply::RemoteHostClosedError << 0 << false << false;
}

void tst_TileServer::immediateFaults()
{
	QFETCH(QString, pattern);
	QFETCH(QString, regex);
	QFETCH(int, kind);
	QFETCH(int, faultStatus);
	QFETCH(QNetworkReply::NetworkError, error);
	QFETCH(int, httpStatus);
	QFETCH(bool, image);
	QFETCH(bool, answered);
	// The fault is filled field by field; fields not set here keep their defaults.
	TileServer::Fault fault;
	fault.pattern = pattern;
	fault.regex = regex;
	fault.kind = TileServer::FaultKind(kind);
	fault.status = faultStatus;
	QVERIFY(FServer->setFault(fault));

	const QUrl url(QStringLiteral("http://tile.example.org/5/17/9.png"));
	QNetworkReply *reply = fetch(*FManager, url);
	QVERIFY(reply->isFinished());
	QCOMPARE(reply->error(), error);
	QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), httpStatus);
	if (image)
		verifyTile(reply, url);
	else
		QVERIFY(QImage::fromData(reply->readAll()).isNull());
	const QJsonObject entry = FServer->tileStats(url);
	// At least one, not exactly one, so a repeated request from the client is tolerated. Answered
	// must then match every received request, or stay zero for the close row.
	QVERIFY(entry.value(QStringLiteral("received")).toInt() >= 1);
	if (answered)
		QCOMPARE(entry.value(QStringLiteral("answered")).toInt(), entry.value(QStringLiteral("received")).toInt());
	else
		QCOMPARE(entry.value(QStringLiteral("answered")).toInt(), 0);
	// The server chose to close: the client did not abandon anything.
	QCOMPARE(entry.value(QStringLiteral("abandoned")).toInt(), 0);
}

void tst_TileServer::faultAppliesTheGivenTimes()
{
	// The fault applies twice: two 502 answers, then a normal tile, and the used-up fault no
	// longer appears in the list.
	QVERIFY(FServer->setFault({ QStringLiteral("/2/"), QString(), TileServer::Status, 0, 502, 2 }));
	const QUrl url(QStringLiteral("http://tile.example.org/2/1/1.png"));
	for (int i = 0; i < 2; ++i)
		QCOMPARE(fetch(*FManager, url)->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 502);
	verifyTile(fetch(*FManager, url), url);
	QCOMPARE(FServer->stats().value(QStringLiteral("faults")).toArray(), QJsonArray());
}

void tst_TileServer::faultFromTheCommandLineSurvivesReset()
{
	// The --fault value uses the same query syntax as the /fault control request.
	TileServer server({ QStringLiteral("--fault"), QStringLiteral("pattern=/7/&kind=status&status=404") });
	QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
	QNetworkAccessManager manager;
	manager.setProxy(server.proxy());
	const QUrl faulty(QStringLiteral("http://tile.example.org/7/1/1.png"));
	const QUrl runtimeFaulty(QStringLiteral("http://tile.example.org/8/1/1.png"));
	QVERIFY(server.setFault({ QStringLiteral("/8/"), QString(), TileServer::Status, 0, 500, 0 }));
	QCOMPARE(fetch(manager, faulty)->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
	QCOMPARE(fetch(manager, runtimeFaulty)->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 500);

	// Reset empties the statistics and drops the fault on /8/, set at run time, but the fault from
	// the command line still answers /7/ with 404.
	QVERIFY(server.reset());
	QCOMPARE(server.stats().value(QStringLiteral("tiles")).toObject(), QJsonObject());
	QCOMPARE(fetch(manager, faulty)->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
	verifyTile(fetch(manager, runtimeFaulty), runtimeFaulty);
}

// Each query is wrong in one way; all must be refused both as a control request and as a
// command-line option.
void tst_TileServer::badFaultQuery_data()
{
	QTest::addColumn<QString>("query");
	QTest::newRow("no kind") << QStringLiteral("pattern=/5/");
	QTest::newRow("unknown kind") << QStringLiteral("pattern=/5/&kind=explode");
	QTest::newRow("neither pattern nor regex") << QStringLiteral("kind=hang");
	QTest::newRow("both pattern and regex") << QStringLiteral("pattern=/5/&regex=/5/&kind=hang");
	// %28 is a percent-encoded '(', which leaves a group unclosed.
	QTest::newRow("invalid regex") << QStringLiteral("regex=%28unclosed&kind=hang");
	QTest::newRow("delay without ms") << QStringLiteral("pattern=/5/&kind=delay");
	QTest::newRow("picture without a name") << QStringLiteral("pattern=/5/&kind=picture");
	QTest::newRow("picture of an unknown name") << QStringLiteral("pattern=/5/&kind=picture&picture=bmp-huge");
	QTest::newRow("picture name on another kind") << QStringLiteral("pattern=/5/&kind=trickle&picture=png-huge");
	QTest::newRow("negative interval") << QStringLiteral("pattern=/5/&kind=trickle&every=-1");
	QTest::newRow("ms that is no number") << QStringLiteral("pattern=/5/&kind=delay&ms=soon");
	QTest::newRow("status out of range") << QStringLiteral("pattern=/5/&kind=status&status=999");
	QTest::newRow("negative times") << QStringLiteral("pattern=/5/&kind=close&times=-1");
	QTest::newRow("unknown parameter") << QStringLiteral("pattern=/5/&kind=close&often=yes");
}

void tst_TileServer::badFaultQuery()
{
	QFETCH(QString, query);
	int status = 0;
	// control() returns the response body and stores the HTTP status through the pointer.
	const QJsonObject answer = QJsonDocument::fromJson(FServer->control(QStringLiteral("/fault?") + query, &status)).object();
	QCOMPARE(status, 400);
	QVERIFY(!answer.value(QStringLiteral("error")).toString().isEmpty());
	// A refused query adds no fault.
	QCOMPARE(FServer->stats().value(QStringLiteral("faults")).toArray(), QJsonArray());

	// The same query on the command line stops the server from starting.
	const TileServer refused({ QStringLiteral("--fault"), query });
	// The same query given as a command-line option must keep the server from starting at all.
	QVERIFY(!refused.isRunning());
}

// Each row sends one conditional header on a second request for the same tile and gives the status
// expected.
void tst_TileServer::conditionalRequest_data()
{
	QTest::addColumn<QByteArray>("header");
	// The value; "ETAG" and "LAST-MODIFIED" stand for the tile's own.
	QTest::addColumn<QByteArray>("value");
	QTest::addColumn<int>("status");
	QTest::newRow("If-None-Match with the tile's tag") << QByteArray("If-None-Match") << QByteArray("ETAG") << 304;
	QTest::newRow("If-None-Match with another tag") << QByteArray("If-None-Match") << QByteArray("\"0\"") << 200;
	QTest::newRow("If-None-Match *") << QByteArray("If-None-Match") << QByteArray("*") << 304;
	// The list holds a tag that does not match and the tile's tag marked weak; the weak form must
	// still count as a match.
	QTest::newRow("If-None-Match list with the weak tag")
		<< QByteArray("If-None-Match") << QByteArray("\"0\", W/ETAG") << 304;
	QTest::newRow("If-Modified-Since at Last-Modified")
		<< QByteArray("If-Modified-Since") << QByteArray("LAST-MODIFIED") << 304;
	// A date one day before Last-Modified means the tile changed since, so the full tile comes
	// back.
	QTest::newRow("If-Modified-Since a day before") << QByteArray("If-Modified-Since") << QByteArray("DAY-BEFORE") << 200;
	QTest::newRow("If-Modified-Since that is no date") << QByteArray("If-Modified-Since") << QByteArray("yesterday") << 200;
}

// The first fetch takes the tile's ETag and Last-Modified; the row's placeholders are then
// replaced by them, or by a date one day earlier, before the second request.
void tst_TileServer::conditionalRequest()
{
	QFETCH(QByteArray, header);
	QFETCH(QByteArray, value);
	QFETCH(int, status);
	const QUrl url(QStringLiteral("http://tile.example.org/9/260/170.png"));
	QNetworkReply *first = fetch(*FManager, url);
	verifyTile(first, url);
	const QByteArray etag = first->rawHeader("ETag");
	const QByteArray lastModified = first->rawHeader("Last-Modified");
	QVERIFY(etag.startsWith('"') && etag.endsWith('"') && etag.size() > 2);
	const QDateTime modified = first->header(QNetworkRequest::LastModifiedHeader).toDateTime();
	QVERIFY(modified.isValid());
	// The C locale gives English day and month names, so the date follows the HTTP format "ddd, dd
	// MMM yyyy hh:mm:ss GMT" whatever the system locale is.
	const QByteArray dayBefore = QLocale::c().toString(modified.toUTC().addDays(-1),
		QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() + " GMT";
	value.replace("ETAG", etag).replace("LAST-MODIFIED", lastModified).replace("DAY-BEFORE", dayBefore);

	QNetworkReply *second = fetch(*FManager, url, { { header, value } });
	QVERIFY(second->isFinished());
	QCOMPARE(second->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
	// A 304 has an empty body but carries the same ETag as the full answer.
	if (status == 304)
	{
		QVERIFY(second->readAll().isEmpty());
		QCOMPARE(second->rawHeader("ETag"), etag);
	}
	else
	{
		verifyTile(second, url);
	}
	const QJsonObject entry = FServer->tileStats(url);
	// Both requests count as received and answered, a 304 included.
	QCOMPARE(entry.value(QStringLiteral("received")).toInt(), 2);
	QCOMPARE(entry.value(QStringLiteral("answered")).toInt(), 2);
}

// --max-age sets Cache-Control. setMaxAge changes it at run time, and reset() restores the
// command-line value rather than the default.
void tst_TileServer::cacheHeaders()
{
	TileServer server({ QStringLiteral("--max-age"), QStringLiteral("120") });
	QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
	QNetworkAccessManager manager;
	manager.setProxy(server.proxy());
	const QUrl url(QStringLiteral("http://tile.example.org/1/0/1.png"));
	QNetworkReply *reply = fetch(manager, url);
	verifyTile(reply, url);
	QCOMPARE(reply->rawHeader("Cache-Control"), QByteArray("max-age=120"));
	const QDateTime modified = reply->header(QNetworkRequest::LastModifiedHeader).toDateTime();
	QVERIFY(modified.isValid());
	// Last-Modified must not lie in the future, or clients could treat the tile as not yet valid.
	QVERIFY(modified <= QDateTime::currentDateTimeUtc());
	QVERIFY(!reply->rawHeader("Date").isEmpty());

	QVERIFY(server.setMaxAge(5));
	QCOMPARE(fetch(manager, url)->rawHeader("Cache-Control"), QByteArray("max-age=5"));
	QVERIFY(server.reset());
	QCOMPARE(fetch(manager, url)->rawHeader("Cache-Control"), QByteArray("max-age=120"));
}

void tst_TileServer::refusingProxy_data()
{
	QTest::addColumn<int>("mode");
	QTest::addColumn<QList<QNetworkReply::NetworkError>>("errors");
	QTest::newRow("407") << int(TileServer::Refuse)
		<< QList<QNetworkReply::NetworkError>{ QNetworkReply::ProxyAuthenticationRequiredError };
	// A proxy that closes at once can show up as either of these errors, so both are accepted.
	QTest::newRow("close at once") << int(TileServer::CloseAtOnce)
		<< QList<QNetworkReply::NetworkError>{ QNetworkReply::RemoteHostClosedError, QNetworkReply::ProxyConnectionClosedError };
}

void tst_TileServer::refusingProxy()
{
	QFETCH(int, mode);
	QFETCH(QList<QNetworkReply::NetworkError>, errors);
	QVERIFY(FServer->setProxyMode(TileServer::ProxyMode(mode)));
	const QUrl url(QStringLiteral("http://tile.example.org/3/3/3.png"));
	QNetworkReply *refused = fetch(*FManager, url);
	QVERIFY(refused->isFinished());
	QVERIFY2(errors.contains(refused->error()), qPrintable(refused->errorString()));
	QVERIFY(QImage::fromData(refused->readAll()).isNull());
	const QJsonObject stats = FServer->stats();
	QVERIFY(stats.value(QStringLiteral("refused")).toInt() >= 1);
	// A refused request leaves no tile statistics, only the refused counter moves.
	QCOMPARE(stats.value(QStringLiteral("tiles")).toObject(), QJsonObject());

	QVERIFY(FServer->setProxyMode(TileServer::Open));
	// A new manager makes sure nothing left from the refused attempt is reused for the tile that
	// must now come through.
	QNetworkAccessManager manager;
	manager.setProxy(FServer->proxy());
	verifyTile(fetch(manager, url), url);
}

// A request to the control host goes through the same proxy port but returns JSON. An unknown
// control path gets 404, and neither control request enters the tile order.
void tst_TileServer::controlThroughTheProxy()
{
	const QUrl tile(QStringLiteral("http://tile.example.org/2/2/2.png"));
	verifyTile(fetch(*FManager, tile), tile);
	QNetworkReply *reply = fetch(*FManager, QUrl(QStringLiteral("http://tileserver.control/stats")));
	QCOMPARE(reply->error(), QNetworkReply::NoError);
	QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("application/json"));
	const QJsonObject stats = QJsonDocument::fromJson(reply->readAll()).object();
	QCOMPARE(stats.value(QStringLiteral("order")).toArray(), QJsonArray({ key(tile) }));

	QCOMPARE(fetch(*FManager, QUrl(QStringLiteral("http://tileserver.control/no-such-thing")))
		->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
	// Control requests are not tiles.
	QCOMPARE(FServer->stats().value(QStringLiteral("order")).toArray(), QJsonArray({ key(tile) }));
}

// With --decorate the tile gets a border no lighter than the base colour in any channel but
// different from it. Pixel (3,3) still has the base colour, and something other than the base is
// drawn inside the 8-pixel margin.
void tst_TileServer::decoratedTile()
{
	TileServer server({ QStringLiteral("--decorate") });
	QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
	QNetworkAccessManager manager;
	manager.setProxy(server.proxy());
	const QUrl url(QStringLiteral("http://tile.example.org/12/2200/1343.png"));
	const QImage image = QImage::fromData(fetch(manager, url)->readAll(), "PNG");
	QCOMPARE(image.size(), QSize(256, 256));
	const QRgb base = TileServer::colour(url);
	const QRgb border = image.pixel(0, 0);
	QVERIFY2(qRed(border) <= qRed(base) && qGreen(border) <= qGreen(base) && qBlue(border) <= qBlue(base)
		&& border != base, qPrintable(hex(border) + QLatin1String(" for ") + hex(base)));
	// The border colour on the right edge's midpoint must equal the one at the top-left corner.
	QCOMPARE(hex(image.pixel(255, 128)), hex(border));
	QCOMPARE(hex(image.pixel(3, 3)), hex(base));
	int inked = 0;
	for (int y = 8; y < 248; ++y)
		for (int x = 8; x < 248; ++x)
			inked += image.pixel(x, y) != base;
	QVERIFY2(inked > 0, "the path is drawn");
}

// Runs the tests with an event loop but no GUI. The slots below are defined after it, which works
// because the class declares them. The moc include is needed because the Q_OBJECT class lives in
// this .cpp file.
QTEST_GUILESS_MAIN(tst_TileServer)
#include "tst_tileserver.moc"

// The streamed faults hold their connection: a body that trickles, a head
// that never ends, a body that never ends.
void tst_TileServer::streamedFaults_data()
{
	// every is the interval in ms, or -1 for kinds that do not take one. readMsecs and maxBytes
	// bound the read. headHas must appear in the head, headEnds says whether a blank line ends it,
	// and minBody and maxBody bound the body bytes received.
	QTest::addColumn<int>("kind");
	QTest::addColumn<int>("every");
	QTest::addColumn<int>("readMsecs");
	QTest::addColumn<int>("maxBytes");
	QTest::addColumn<QByteArray>("headHas");
	QTest::addColumn<bool>("headEnds");
	QTest::addColumn<int>("minBody");
	QTest::addColumn<int>("maxBody");
	// One byte every 50 ms over a 600 ms window gives about 12 body bytes; 4 to 20 allows for
	// timing. The head announces 1048576 bytes (1 MiB), far more than ever arrives.
	QTest::newRow("trickle, a byte every 50 ms") << int(TileServer::Trickle) << 50 << 600 << 1000000
		<< QByteArray("Content-Length: 1048576") << true << 4 << 20;
	// The head never ends, so no body is counted; the read stops at 512 KiB.
	QTest::newRow("header flood") << int(TileServer::HeaderFlood) << -1 << 5000 << 512 * 1024
		<< QByteArray("X-Flood: ffff") << false << 0 << 0;
	// The read stops at 2 MiB in all, so the body is 2 MiB minus a head of under 1000 bytes.
	QTest::newRow("endless body") << int(TileServer::Endless) << -1 << 5000 << 2 * 1024 * 1024
		<< QByteArray("Content-Type: image/png") << true << 2 * 1024 * 1024 - 1000 << 2 * 1024 * 1024;
}

void tst_TileServer::streamedFaults()
{
	QFETCH(int, kind);
	QFETCH(int, every);
	QFETCH(int, readMsecs);
	QFETCH(int, maxBytes);
	QFETCH(QByteArray, headHas);
	QFETCH(bool, headEnds);
	QFETCH(int, minBody);
	QFETCH(int, maxBody);
	TileServer::Fault fault{ QStringLiteral("/5/17/"), QString(), TileServer::FaultKind(kind), 0, 503, 0 };
	fault.every = every;
	QVERIFY(FServer->setFault(fault));
	bool stillOpen = false;
	// The request goes straight to the proxy port, so the test sees raw bytes, including a head
	// that never ends.
	const QByteArray answer = readFor(FServer->port(), "http://tile.example.org/5/17/9.png", readMsecs, maxBytes, &stillOpen);
	QVERIFY2(answer.startsWith("HTTP/1.1 200 OK\r\n"), answer.left(100).constData());
	QVERIFY2(answer.contains(headHas), answer.left(300).constData());
	const int headEnd = answer.indexOf("\r\n\r\n");
	QCOMPARE(headEnd >= 0, headEnds);
	// With no end of head, no bytes count as body.
	const int body = headEnd >= 0 ? answer.size() - headEnd - 4 : 0;
	QVERIFY2(body >= minBody && body <= maxBody, qPrintable(QString::number(body)));
	// The server was still holding the connection when reading stopped, which shows the answer was
	// streamed and not closed early.
	QVERIFY(stillOpen);
	// The client went away in the middle of the answer.
	QTRY_COMPARE_WITH_TIMEOUT(FServer->stats()[QLatin1String("abandoned")].toArray().size(), 1, WaitMs);
}

// About a megabyte that announces gzip and inflates to a gibibyte of zeros,
// with a trailer whose CRC and length are right.
void tst_TileServer::gzipInflatesFarBeyondItsSize()
{
	QVERIFY(FServer->setFault({ QStringLiteral("/5/17/"), QString(), TileServer::Gzip, 0, 503, 0 }));
	bool stillOpen = false;
	// The body should be under 2 MiB, so a 4 MiB cap lets it arrive whole within WaitMs.
	const QByteArray answer = readFor(FServer->port(), "http://tile.example.org/5/17/9.png", WaitMs, 4 * 1024 * 1024, &stillOpen);
	const int headEnd = answer.indexOf("\r\n\r\n");
	QVERIFY(headEnd > 0);
	const QByteArray head = answer.left(headEnd);
	QVERIFY2(head.contains("Content-Encoding: gzip"), head.constData());
	const QByteArray body = answer.mid(headEnd + 4);
	// Content-Length equal to the bytes read shows the body came complete.
	QVERIFY2(head.contains("Content-Length: " + QByteArray::number(body.size())), head.constData());
	QVERIFY2(body.size() < 2 * 1024 * 1024, qPrintable(QString::number(body.size())));

	z_stream stream = {};
	// In zlib's convention 15 is the largest window and adding 16 expects a gzip wrapper, so
	// inflate checks the trailer's CRC and length.
	QCOMPARE(inflateInit2(&stream, 16 + 15), Z_OK);
	stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.constData()));
	stream.avail_in = uInt(body.size());
	// One 1 MiB buffer is reused on every pass, so the gibibyte is checked without ever being held
	// in memory.
	QByteArray out(1024 * 1024, '\0');
	qint64 inflated = 0;
	bool allZero = true;
	int result = Z_OK;
	// inflate returns Z_OK while it makes progress and Z_STREAM_END after a valid trailer; any
	// error also ends the loop and fails the comparison below.
	while (result == Z_OK)
	{
		stream.next_out = reinterpret_cast<Bytef *>(out.data());
		stream.avail_out = uInt(out.size());
		result = inflate(&stream, Z_NO_FLUSH);
		const int produced = out.size() - int(stream.avail_out);
		// Only the bytes produced in this pass are checked, since the rest of the buffer still
		// holds earlier output.
		allZero = allZero && out.left(produced).count('\0') == produced;
		inflated += produced;
	}
	inflateEnd(&stream);
	QCOMPARE(result, Z_STREAM_END);
	// 1 << 30 is 1073741824 bytes, the gibibyte the body must inflate to.
	QCOMPARE(inflated, qint64(1) << 30);
	QVERIFY(allZero);
}

// Picture bombs come as tiles: a few hundred bytes that declare sides of
// 16000 pixels and more, and an honest picture of 4096 pixels a side.
void tst_TileServer::pictureFaults_data()
{
	QTest::addColumn<QString>("picture");
	QTest::addColumn<QByteArray>("format");
	QTest::addColumn<QSize>("declared");
	QTest::addColumn<int>("maxBytes");
	// Each row gives a picture name, the format to read it with, the size its data must declare
	// and the most bytes the body may have.
	QTest::newRow("png-huge") << "png-huge" << QByteArray("png") << QSize(20000, 20000) << 4096;
	QTest::newRow("jpeg-huge") << "jpeg-huge" << QByteArray("jpeg") << QSize(16000, 16000) << 4096;
	QTest::newRow("svg-huge") << "svg-huge" << QByteArray("svg") << QSize(20000, 20000) << 4096;
	QTest::newRow("gif-anim") << "gif-anim" << QByteArray("gif") << QSize(16000, 16000) << 8192;
	QTest::newRow("png-4096") << "png-4096" << QByteArray("png") << QSize(4096, 4096) << 4 * 1024 * 1024;
}

void tst_TileServer::pictureFaults()
{
	QFETCH(QString, picture);
	QFETCH(QByteArray, format);
	QFETCH(QSize, declared);
	QFETCH(int, maxBytes);
	TileServer::Fault fault{ QStringLiteral("/5/17/"), QString(), TileServer::Picture, 0, 503, 0 };
	fault.picture = picture;
	QVERIFY(FServer->setFault(fault));
	// The reply is owned here and deleted at the end of the test, which also removes it from the
	// manager's children.
	std::unique_ptr<QNetworkReply> reply(fetch(*FManager, QUrl(QStringLiteral("http://tile.example.org/5/17/9.png"))));
	QCOMPARE(reply->error(), QNetworkReply::NoError);
	const QByteArray body = reply->readAll();
	// The size limit is checked before the format check, so it also holds where no plug-in can
	// read the format.
	QVERIFY2(body.size() <= maxBytes, qPrintable(QString::number(body.size())));
	if (!QImageReader::supportedImageFormats().contains(format))
		QSKIP("no image plug-in reads this format here");
	QBuffer buffer;
	buffer.setData(body);
	buffer.open(QIODevice::ReadOnly);
	QImageReader reader(&buffer, format);
	if (format == "gif")
	{
		// The reader tells the first frame's size; the screen every frame
		// is painted on is in the logical screen descriptor.
		QCOMPARE(QSize(qFromLittleEndian<quint16>(body.constData() + 6), qFromLittleEndian<quint16>(body.constData() + 8)), declared);
		// The picture must hold 200 frames.
		QCOMPARE(reader.imageCount(), 200);
	}
	else
	{
		// QImageReader::size() reads only the header, so the declared size is checked without
		// decoding the whole picture.
		QCOMPARE(reader.size(), declared);
	}
}
