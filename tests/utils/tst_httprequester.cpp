// SPDX-License-Identifier: GPL-3.0-or-later
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSharedPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <httprequester.h>
#include <replaynetworkaccessmanager.h>

// A small HTTP/1.1 server on 127.0.0.1 whose answers are chosen by path:
//   /ok  /empty  /missing (404)  /error (500)  /loop
//   /redirect?to=URL (302 to URL, /ok by default; "to=" with nothing sends no Location)
//   /hang (never answers)  /close (closes without a word)
//   /trickle?every=MS (Content-Length of 100 kB, then one byte every MS ms, 20 by default)
//   /trickle-head?every=MS (the status line and headers, one byte every MS ms)
//   /sized?n=N&length=0|1 (N bytes, with or without Content-Length)
//   /short?n=N&length=L&pause=MS (Content-Length L, N bytes, closed MS ms later)
//   /announced (Content-Length of 1 GB, then silence)  /endless (no length, never ends)
//   /endless-head (a header line every 5 ms, never the last)
//   /deflated (20 MB of zeros, deflated, sent whatever the client accepts)
//   /coded?as=C ("hello" in the coding C: gzip, deflate, identity, none for no
//   header, anything else sent as given on a plain body)
class LocalHttpServer : public QObject
{
	Q_OBJECT
public:
	// Listens on a port of the loopback address chosen by the system, so each instance has its own
	// host:port pair; isListening() reports whether binding succeeded.
	LocalHttpServer()
	{
		FServer.listen(QHostAddress::LocalHost);
		connect(&FServer, &QTcpServer::newConnection, this, &LocalHttpServer::onNewConnection);
	}
	bool isListening() const { return FServer.isListening(); }
	QUrl url(const QString &APathAndQuery) const
	{
		// The path and query are appended as given, so a caller's query string reaches the server
		// unchanged.
		return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(FServer.serverPort()).arg(APathAndQuery));
	}
	static QByteArray deflated()
	{
		// qCompress puts a 4-byte length before a zlib stream; mid(4) strips it, leaving the
		// zlib-wrapped data that HTTP's deflate coding carries. It is built once and kept for
		// every later call.
		static const QByteArray body = qCompress(QByteArray(20 * 1024 * 1024, '\0')).mid(4);
		return body;
	}
	static QByteArray gzipped()
	{
		// "hello", as gzip writes it with no name and no time.
		static const char bytes[] = "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xcb\x48\xcd\xc9\xc9\x07\x00"
		                            "\x86\xa6\x10\x36\x05\x00\x00\x00";
		// sizeof counts the closing NUL of the string literal, which is not part of the body.
		return QByteArray(bytes, sizeof(bytes) - 1);
	}
	// Filled by onReadyRead() from every connection of this server, so a test reads its own entry
	// from the index the list had before its request.
	QStringList paths;                       // in the order the requests came
	QList<QByteArray> heads;                 // the raw request heads
private:
	void onNewConnection()
	{
		// Drains every pending connection, since one newConnection signal may stand for several.
		while (QTcpSocket *socket = FServer.nextPendingConnection())
		{
			// Each socket deletes itself once the client or the server disconnects, and with it
			// any timer made its child in answer().
			connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
			connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { onReadyRead(socket); });
		}
	}
	void onReadyRead(QTcpSocket *ASocket)
	{
		// A head that arrives in pieces is kept in a dynamic property of the socket until the
		// blank line that ends it is in.
		QByteArray buffer = ASocket->property("buffer").toByteArray() + ASocket->readAll();
		const int end = buffer.indexOf("\r\n\r\n");
		if (end < 0)
		{
			ASocket->setProperty("buffer", buffer);
			return;
		}
		// Everything after the head is dropped, a request body included; the answer depends on the
		// head alone.
		ASocket->setProperty("buffer", QByteArray());
		const QByteArray head = buffer.left(end);
		heads.append(head);
		// The target is the second space-separated word of the request line: "GET /ok?n=1
		// HTTP/1.1" gives "/ok?n=1".
		const QUrl target(QString::fromLatin1(head.split(' ').value(1)));
		paths.append(target.toString());
		answer(ASocket, target);
	}
	static void reply(QTcpSocket *ASocket, const QByteArray &AStatus, const QByteArray &ABody,
	                  const QByteArray &AExtra = QByteArray())
	{
		// Each full reply carries Content-Length and Connection: close; disconnectFromHost() waits
		// until the written bytes have gone out before it closes.
		ASocket->write("HTTP/1.1 " + AStatus + "\r\nContent-Length: " + QByteArray::number(ABody.size())
		               + "\r\nConnection: close\r\n" + AExtra + "\r\n" + ABody);
		ASocket->disconnectFromHost();
	}
	void answer(QTcpSocket *ASocket, const QUrl &ATarget)
	{
		const QString path = ATarget.path();
		const QUrlQuery query(ATarget);
		if (path == QLatin1String("/ok"))
			reply(ASocket, "200 OK", "hello");
		else if (path == QLatin1String("/empty"))
			reply(ASocket, "200 OK", QByteArray());
		else if (path == QLatin1String("/missing"))
			reply(ASocket, "404 Not Found", "not here");
		else if (path == QLatin1String("/error"))
			reply(ASocket, "500 Internal Server Error", "broken");
		else if (path == QLatin1String("/redirect"))
		{
			// hasQueryItem() tells an absent "to" from an empty one; only the empty one leads to a
			// reply without a Location header.
			const QByteArray to = query.hasQueryItem(QStringLiteral("to"))
				? query.queryItemValue(QStringLiteral("to"), QUrl::FullyDecoded).toUtf8() : QByteArray("/ok");
			reply(ASocket, "302 Found", QByteArray(), to.isEmpty() ? QByteArray() : "Location: " + to + "\r\n");
		}
		else if (path == QLatin1String("/close"))
			ASocket->disconnectFromHost();
		else if (path == QLatin1String("/short"))
		{
			// length goes into the header as given and n bytes are sent, so the two can differ;
			// with pause=0 the socket closes on the next pass of the event loop.
			ASocket->write("HTTP/1.1 200 OK\r\nContent-Length: " + query.queryItemValue(QStringLiteral("length")).toLatin1()
			               + "\r\n\r\n" + QByteArray(query.queryItemValue(QStringLiteral("n")).toInt(), 'x'));
			QTimer::singleShot(query.queryItemValue(QStringLiteral("pause")).toInt(), ASocket, &QTcpSocket::disconnectFromHost);
		}
		else if (path == QLatin1String("/loop"))
			reply(ASocket, "302 Found", QByteArray(), "Location: /loop\r\n");
		else if (path == QLatin1String("/sized"))
		{
			const QByteArray body(query.queryItemValue(QStringLiteral("n")).toInt(), 'x');
			if (query.queryItemValue(QStringLiteral("length")) == QLatin1String("1"))
				reply(ASocket, "200 OK", body);
			else
			{
				// With no Content-Length, the body ends only when the connection closes.
				ASocket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body);
				ASocket->disconnectFromHost();
			}
		}
		else if (path == QLatin1String("/deflated"))
			reply(ASocket, "200 OK", deflated(), "Content-Encoding: deflate\r\n");
		else if (path == QLatin1String("/coded"))
		{
			const QByteArray coding = query.queryItemValue(QStringLiteral("as")).toLatin1();
			if (coding == "gzip")
				reply(ASocket, "200 OK", gzipped(), "Content-Encoding: gzip\r\n");
			else if (coding == "deflate")
				reply(ASocket, "200 OK", qCompress(QByteArray("hello")).mid(4), "Content-Encoding: deflate\r\n");
			else if (coding == "none")
				reply(ASocket, "200 OK", "hello");
			else
				reply(ASocket, "200 OK", "hello", "Content-Encoding: " + coding + "\r\n");
		}
		else if (path == QLatin1String("/announced"))
			ASocket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000000000\r\n\r\n");
		else if (path == QLatin1String("/trickle") || path == QLatin1String("/trickle-head"))
		{
			QByteArray pending = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
			if (path == QLatin1String("/trickle"))
			{
				ASocket->write(pending);
				pending.clear();
			}
			const int every = query.hasQueryItem(QStringLiteral("every")) ? query.queryItemValue(QStringLiteral("every")).toInt() : 20;
			QTimer *timer = new QTimer(ASocket);
			// The lambda owns its copy of pending and sends one byte of it per tick; once the head
			// is spent, each tick sends one 'x'. The timer is a child of the socket and goes with
			// it.
			connect(timer, &QTimer::timeout, ASocket, [ASocket, pending]() mutable {
				ASocket->write(pending.isEmpty() ? QByteArray("x") : pending.left(1));
				pending.remove(0, 1);
			});
			timer->start(every);
		}
		else if (path == QLatin1String("/endless"))
		{
			ASocket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
			// Refills after every write, topping the queue up by 64 KiB whenever less than 256 KiB
			// waits, so the client sees a body without end while the server holds only a bounded
			// amount.
			auto more = [ASocket]() {
				if (ASocket->bytesToWrite() < 256 * 1024)
					ASocket->write(QByteArray(64 * 1024, 'y'));
			};
			connect(ASocket, &QTcpSocket::bytesWritten, ASocket, more);
			more();
		}
		else if (path == QLatin1String("/endless-head"))
		{
			// A new header line every 5 ms, but never the blank line that would end the head.
			ASocket->write("HTTP/1.1 200 OK\r\n");
			QTimer *timer = new QTimer(ASocket);
			connect(timer, &QTimer::timeout, ASocket, [ASocket]() {
				ASocket->write("X-Padding: " + QByteArray(1000, 'y') + "\r\n");
			});
			timer->start(5);
		}
		// "/hang" and anything else: no answer.
	}
	QTcpServer FServer;
};

// Records each delivery in parallel lists, one entry per call, so index i of every list describes
// the same delivery.
class Receiver : public QObject
{
	Q_OBJECT
public:
	QList<QByteArray> results;
	QStringList ids;
	QList<QUrl> senderUrls;
	// What the request told of its failure, as its receiver sees it.
	QList<HttpRequest::Failure> failures;
	QList<int> statuses;
	QStringList phrases;
signals:
	void resultTaken();
public slots:
	void onResultReceived(const QByteArray &AResult, const QString &AId)
	{
		// sender() is the HttpRequest that delivers the result; when it is not one, default values
		// are recorded in its place.
		HttpRequest *request = qobject_cast<HttpRequest *>(sender());
		senderUrls.append(request ? request->url() : QUrl());
		failures.append(request ? request->failure() : HttpRequest::NoFailure);
		statuses.append(request ? request->httpStatus() : -1);
		phrases.append(request ? request->reasonPhrase() : QString());
		results.append(AResult);
		ids.append(AId);
		// Emitted after every list is updated, so a handler finds this delivery at the end of each
		// list.
		emit resultTaken();
	}
	// Takes the body alone, to show that a slot with fewer arguments than the signal is accepted.
	void onBodyOnly(const QByteArray &AResult)
	{
		results.append(AResult);
	}
	// Exists only so that a slot with unrelated arguments can be named in refusals().
	void onNumber(int) {}
};

// A clock the test moves by hand. It wakes the requester on every move,
// due or not, so the requester must check the time itself.
class ManualClock : public HttpRequestClock
{
	Q_OBJECT
public:
	qint64 now() const override { return FNow; }
	// Only records the time asked for; nothing wakes the requester until advance() is called.
	void wakeAt(qint64 ATime) override { wakeRequestedFor = ATime; }
	void advance(qint64 AMsecs)
	{
		FNow += AMsecs;
		emit wake();
	}
	qint64 wakeRequestedFor = -1;
private:
	qint64 FNow = 100000;
};

class tst_HttpRequester : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void answers_data();
	void answers();
	void failureIsNamed_data();
	void failureIsNamed();
	void bodyShortOfItsLength_data();
	void bodyShortOfItsLength();
	void userAgentNamesThePlugins();
	void refusals_data();
	void refusals();
	void slotWithFewerArguments();
	void timeout_data();
	void timeout();
	void sizeCap_data();
	void sizeCap();
	void compressedReplyIsNotInflated();
	void contentEncoding_data();
	void contentEncoding();
	void budgetHoldsForAllRequests_data();
	void budgetHoldsForAllRequests();
	void hostileRepliesAtOnce();
	void receiverDeletedBeforeReply();
	void requesterDeletedWithRequestInFlight();
	void managerDeletedWithRequestsInFlight();
	void managerMadeOnFirstNeed();
	void requesterDeletedByTheReceiver_data();
	void requesterDeletedByTheReceiver();
	void nominatimRequestsAreSpaced();
	void otherHostsAreNotDelayed();
	void spacingIsPerRequesterSetting();
	void systemClockSpacesToo();
private:
	// The shared server made in initTestCase(); tests that need several servers make their own.
	LocalHttpServer *FServer = nullptr;
};

void tst_HttpRequester::initTestCase()
{
	// Points standard paths at test locations for the whole run.
	QStandardPaths::setTestModeEnabled(true);
	FServer = new LocalHttpServer;
	QVERIFY(FServer->isListening());
}

void tst_HttpRequester::answers_data()
{
	QTest::addColumn<QString>("path");
	QTest::addColumn<QByteArray>("expected");

	QTest::newRow("200 with a body") << "/ok" << QByteArray("hello");
	QTest::newRow("200 with an empty body is empty, not null") << "/empty" << QByteArray("");
	QTest::newRow("404 is null") << "/missing" << QByteArray();
	QTest::newRow("500 is null") << "/error" << QByteArray();
	QTest::newRow("redirect is followed") << "/redirect" << QByteArray("hello");
	QTest::newRow("endless redirects are null") << "/loop" << QByteArray();
	QTest::newRow("redirect to a file URL is null") << "/redirect?to=file:///etc/passwd" << QByteArray();
	QTest::newRow("redirect without a Location is null") << "/redirect?to=" << QByteArray();
	QTest::newRow("closed without an answer is null") << "/close" << QByteArray();
}

void tst_HttpRequester::answers()
{
	QFETCH(QString, path);
	QFETCH(QByteArray, expected);
	HttpRequester requester;
	Receiver receiver;
	QSignalSpy finished(&requester, &HttpRequester::requestFinished);
	const QUrl url = FServer->url(path);
	QVERIFY(requester.request(url, QStringLiteral("request"), &receiver, SLOT(onResultReceived(QByteArray,QString))));
	// Nothing is delivered from inside request(); the result arrives later through the event loop.
	QVERIFY(receiver.results.isEmpty());
	QTRY_COMPARE(receiver.results.size(), 1);
	QCOMPARE(receiver.results.at(0), expected);
	// QByteArray compares a null array equal to an empty one, so nullness is checked on its own to
	// tell a failure from an empty success.
	QCOMPARE(receiver.results.at(0).isNull(), expected.isNull());
	QCOMPARE(receiver.ids.at(0), QStringLiteral("request"));
	// sender() is the request, which names the URL asked for, not the one redirected to.
	QCOMPARE(receiver.senderUrls.at(0), url);
	QCOMPARE(finished.count(), 1);
	// The third argument of requestFinished is expected to be true exactly when the body is not
	// null.
	QCOMPARE(finished.at(0).at(2).toBool(), !expected.isNull());
}

// Lets the enum be used as a column type of the data table and fetched with QFETCH.
Q_DECLARE_METATYPE(HttpRequest::Failure)

// A client tells the user why a request failed from what the request
// names; the request made is announced before it goes out.
void tst_HttpRequester::failureIsNamed_data()
{
	QTest::addColumn<QString>("path");
	QTest::addColumn<int>("timeout");
	QTest::addColumn<qint64>("maxSize");
	QTest::addColumn<HttpRequest::Failure>("failure");
	QTest::addColumn<int>("status");
	QTest::addColumn<QString>("phrase");
	QTest::newRow("success") << "/ok" << 10000 << qint64(1000) << HttpRequest::NoFailure << 200 << "OK";
	QTest::newRow("404 with its phrase") << "/missing" << 10000 << qint64(1000) << HttpRequest::HttpError << 404 << "Not Found";
	QTest::newRow("500 with its phrase") << "/error" << 10000 << qint64(1000) << HttpRequest::HttpError << 500 << "Internal Server Error";
	// After a redirect loop, the status and phrase are those of the last 302 reply.
	QTest::newRow("endless redirects") << "/loop" << 10000 << qint64(1000) << HttpRequest::HttpError << 302 << "Found";
	QTest::newRow("closed without an answer") << "/close" << 10000 << qint64(1000) << HttpRequest::NetworkError << 0 << "";
	QTest::newRow("announced past the cap") << "/announced" << 10000 << qint64(1000) << HttpRequest::TooLarge << 200 << "OK";
	// A cap of 1,000,000 bytes leaves the 100,000-byte body within bounds, so only the 300 ms
	// time-out can end this row.
	QTest::newRow("trickling past the time-out") << "/trickle" << 300 << qint64(1000000) << HttpRequest::TimedOut << 200 << "OK";
	QTest::newRow("gzip although identity was asked for") << "/coded?as=gzip" << 10000 << qint64(1000) << HttpRequest::Encoded << 200 << "OK";
}

void tst_HttpRequester::failureIsNamed()
{
	QFETCH(QString, path);
	QFETCH(int, timeout);
	QFETCH(qint64, maxSize);
	QFETCH(HttpRequest::Failure, failure);
	QFETCH(int, status);
	QFETCH(QString, phrase);
	HttpRequester requester;
	requester.setTimeout(timeout);
	requester.setMaxReplySize(maxSize);
	Receiver receiver;
	QList<QPointer<HttpRequest>> made;
	// Collected through QPointer, so a request deleted before it is checked shows up as null.
	connect(&requester, &HttpRequester::requestMade, this, [&made](HttpRequest *ARequest) { made.append(ARequest); });
	QVERIFY(requester.request(FServer->url(path), QStringLiteral("named"), &receiver, SLOT(onResultReceived(QByteArray,QString))));
	// requestMade is expected during request() itself, before the call returns.
	QCOMPARE(made.size(), 1);
	QVERIFY(made.first());
	QCOMPARE(made.first()->url(), FServer->url(path));
	QTRY_COMPARE_WITH_TIMEOUT(receiver.results.size(), 1, 10000);
	QCOMPARE(receiver.results.first().isNull(), failure != HttpRequest::NoFailure);
	QCOMPARE(receiver.failures.first(), failure);
	QCOMPARE(receiver.statuses.first(), status);
	QCOMPARE(receiver.phrases.first(), phrase);
}

void tst_HttpRequester::bodyShortOfItsLength_data()
{
	QTest::addColumn<QString>("path");
	QTest::addColumn<QByteArray>("expected");
	QTest::newRow("closed at once") << "/short?n=3&length=1000&pause=0" << QByteArray();
	QTest::newRow("closed after a pause") << "/short?n=3&length=1000&pause=50" << QByteArray();
	QTest::newRow("no body at all, closed after a pause") << "/short?n=0&length=10&pause=50" << QByteArray();
	QTest::newRow("the whole body, closed after a pause") << "/short?n=5&length=5&pause=50" << QByteArray("xxxxx");
}

// A server that closes the connection before the body has reached its
// Content-Length cut the reply off: that is a failure, not a short body.
// Qt's HTTP layer reports such a reply now as an error, now as complete,
// depending on which of the socket's last events it handles first, so each
// case is asked several times over.
void tst_HttpRequester::bodyShortOfItsLength()
{
	QFETCH(QString, path);
	QFETCH(QByteArray, expected);
	HttpRequester requester;
	QSignalSpy finished(&requester, &HttpRequester::requestFinished);
	Receiver receiver;
	// Repeated so that both possible orders of the socket's last events are likely to be hit.
	const int attempts = 5;
	for (int i = 0; i < attempts; ++i)
	{
		QVERIFY(requester.request(FServer->url(path), QString::number(i), &receiver, SLOT(onResultReceived(QByteArray,QString))));
		QVERIFY(finished.wait(10000));
		QCOMPARE(finished.count(), i + 1);
		QCOMPARE(receiver.results.size(), i + 1);
		QCOMPARE(receiver.results.at(i), expected);
		QCOMPARE(receiver.results.at(i).isNull(), expected.isNull());
	}
	// After every attempt, the requester holds no bytes of any reply.
	QCOMPARE(requester.bytesHeld(), 0);
}

void tst_HttpRequester::userAgentNamesThePlugins()
{
	HttpRequester requester;
	Receiver receiver;
	// heads is shared with all tests, so the head of this request sits at index before.
	const int before = FServer->heads.size();
	QVERIFY(requester.request(FServer->url(QStringLiteral("/ok")), QString(), &receiver,
	                          SLOT(onResultReceived(QByteArray,QString))));
	QTRY_COMPARE(receiver.results.size(), 1);
	QByteArray agent;
	// Header names are compared in lower case; mid(11) skips the 11 characters of "user-agent:",
	// and trimmed() removes the '\r' left by splitting at '\n'.
	for (const QByteArray &line : FServer->heads.at(before).split('\n'))
		if (line.toLower().startsWith("user-agent:"))
			agent = line.mid(11).trimmed();
	QCOMPARE(agent, HttpRequester::userAgent());
	// SELTRA_TEST_VERSION is a string macro pasted into the literal, so the agent must begin with
	// the plugin name, that version and a blank.
	QVERIFY(agent.startsWith("SeltraPlugins/" SELTRA_TEST_VERSION " "));
}

void tst_HttpRequester::refusals_data()
{
	QTest::addColumn<QUrl>("url");
	QTest::addColumn<bool>("withReceiver");
	QTest::addColumn<QByteArray>("slot");

	// A well-formed http URL, so each row differs from an accepted call only in the part under
	// test.
	const QUrl ok(QStringLiteral("http://127.0.0.1:1/x"));
	const QByteArray slot(SLOT(onResultReceived(QByteArray,QString)));
	QTest::newRow("null receiver") << ok << false << slot;
	QTest::newRow("unknown slot") << ok << true << QByteArray(SLOT(onNothing(QByteArray,QString)));
	QTest::newRow("slot with other arguments") << ok << true << QByteArray(SLOT(onNumber(int)));
	QTest::newRow("empty slot") << ok << true << QByteArray("");
	QTest::newRow("invalid URL") << QUrl(QStringLiteral("http://exa mple.org/"), QUrl::StrictMode) << true << slot;
	QTest::newRow("empty URL") << QUrl() << true << slot;
	QTest::newRow("no host") << QUrl(QStringLiteral("http:///path")) << true << slot;
	QTest::newRow("ftp") << QUrl(QStringLiteral("ftp://127.0.0.1/file")) << true << slot;
	QTest::newRow("file") << QUrl(QStringLiteral("file:///etc/passwd")) << true << slot;
	QTest::newRow("data") << QUrl(QStringLiteral("data:text/plain,hello")) << true << slot;
}

void tst_HttpRequester::refusals()
{
	QFETCH(QUrl, url);
	QFETCH(bool, withReceiver);
	QFETCH(QByteArray, slot);
	HttpRequester requester;
	Receiver receiver;
	QSignalSpy started(&requester, &HttpRequester::requestStarted);
	// A refused call returns false and must neither start a request nor leave an HttpRequest child
	// behind.
	QVERIFY(!requester.request(url, QStringLiteral("request"), withReceiver ? &receiver : nullptr, slot.constData()));
	QCOMPARE(started.count(), 0);
	QCOMPARE(requester.findChildren<HttpRequest *>().size(), 0);
}

void tst_HttpRequester::slotWithFewerArguments()
{
	HttpRequester requester;
	Receiver receiver;
	QVERIFY(requester.request(FServer->url(QStringLiteral("/ok")), QString(), &receiver, SLOT(onBodyOnly(QByteArray))));
	// A bare signature, without SLOT(), is taken as a slot too.
	QVERIFY(requester.request(FServer->url(QStringLiteral("/ok")), QString(), &receiver, "onBodyOnly(QByteArray)"));
	QTRY_COMPARE(receiver.results.size(), 2);
	QCOMPARE(receiver.results.at(0), QByteArray("hello"));
}

void tst_HttpRequester::timeout_data()
{
	QTest::addColumn<QString>("path");
	QTest::addColumn<int>("timeout");
	QTest::newRow("no answer at all") << "/hang" << 300;
	QTest::newRow("a body that trickles in, a byte every 20 ms") << "/trickle" << 300;
	// Each byte comes well within the time-out, so only a bound on the whole
	// transfer ends this one.
	QTest::newRow("a body that trickles in, a byte a second") << "/trickle?every=1000" << 1500;
	QTest::newRow("headers that trickle in") << "/trickle-head?every=20" << 300;
	// Qt holds the header lines it has read until the last one comes, so
	// only the time-out bounds them.
	QTest::newRow("headers that never end") << "/endless-head" << 300;
}

// The whole transfer is bounded: a reply that keeps sending a byte now and
// then must end too, and leaves nothing held.
void tst_HttpRequester::timeout()
{
	QFETCH(QString, path);
	QFETCH(int, timeout);
	HttpRequester requester;
	requester.setTimeout(timeout);
	Receiver receiver;
	QSignalSpy finished(&requester, &HttpRequester::requestFinished);
	QVERIFY(requester.request(FServer->url(path), QStringLiteral("t"), &receiver, SLOT(onResultReceived(QByteArray,QString))));
	QTRY_COMPARE_WITH_TIMEOUT(receiver.results.size(), 1, 10000);
	QVERIFY(receiver.results.at(0).isNull());
	QCOMPARE(finished.count(), 1);
	QCOMPARE(requester.bytesHeld(), 0);
}

void tst_HttpRequester::sizeCap_data()
{
	QTest::addColumn<QString>("path");
	QTest::addColumn<bool>("ok");
	// Rows at the cap and one byte past it, with and without Content-Length, so the cap is checked
	// both on the announced length and on the bytes counted.
	const int cap = 100000;
	QTest::newRow("at the cap, with length") << QStringLiteral("/sized?n=%1&length=1").arg(cap) << true;
	QTest::newRow("past the cap, with length") << QStringLiteral("/sized?n=%1&length=1").arg(cap + 1) << false;
	QTest::newRow("at the cap, no length") << QStringLiteral("/sized?n=%1&length=0").arg(cap) << true;
	QTest::newRow("past the cap, no length") << QStringLiteral("/sized?n=%1&length=0").arg(cap + 1) << false;
	// These two end only if the requester gives up as soon as the cap is passed.
	QTest::newRow("huge announced length, body never sent") << QStringLiteral("/announced") << false;
	QTest::newRow("endless body without length") << QStringLiteral("/endless") << false;
}

void tst_HttpRequester::sizeCap()
{
	QFETCH(QString, path);
	QFETCH(bool, ok);
	HttpRequester requester;
	requester.setMaxReplySize(100000);
	// The time-out is far above the wait below, so only the size cap can end the last two rows.
	requester.setTimeout(120000);
	Receiver receiver;
	QVERIFY(requester.request(FServer->url(path), QString(), &receiver, SLOT(onResultReceived(QByteArray,QString))));
	QTRY_COMPARE_WITH_TIMEOUT(receiver.results.size(), 1, 20000);
	QCOMPARE(!receiver.results.at(0).isNull(), ok);
	if (ok)
		QCOMPARE(receiver.results.at(0).size(), 100000);
}

// A compressed reply is neither inflated, which could take far more memory
// than the cap allows, nor passed on still compressed as if it were the body.
void tst_HttpRequester::compressedReplyIsNotInflated()
{
	HttpRequester requester;
	requester.setMaxReplySize(100000);
	Receiver receiver;
	const int before = FServer->heads.size();
	QVERIFY(requester.request(FServer->url(QStringLiteral("/deflated")), QString(), &receiver,
	                          SLOT(onResultReceived(QByteArray,QString))));
	QTRY_COMPARE(receiver.results.size(), 1);
	QVERIFY(receiver.results.at(0).isNull());
	// The CRLF before the header name makes sure this is a header line of its own.
	QVERIFY(FServer->heads.at(before).toLower().contains("\r\naccept-encoding: identity"));
}

void tst_HttpRequester::contentEncoding_data()
{
	QTest::addColumn<QString>("coding");
	QTest::addColumn<QByteArray>("expected");
	QTest::newRow("no Content-Encoding succeeds") << "none" << QByteArray("hello");
	QTest::newRow("identity succeeds") << "identity" << QByteArray("hello");
	QTest::newRow("Identity in capitals succeeds") << "Identity" << QByteArray("hello");
	QTest::newRow("gzip is null") << "gzip" << QByteArray();
	QTest::newRow("deflate is null") << "deflate" << QByteArray();
	QTest::newRow("unknown coding is null") << "x-squeezed" << QByteArray();
	QTest::newRow("gzip after identity is null") << "identity, gzip" << QByteArray();
}

// Only identity is asked for; a body in another coding must not reach a
// parser as if it were the reply.
void tst_HttpRequester::contentEncoding()
{
	QFETCH(QString, coding);
	QFETCH(QByteArray, expected);
	HttpRequester requester;
	Receiver receiver;
	QSignalSpy finished(&requester, &HttpRequester::requestFinished);
	QUrl url = FServer->url(QStringLiteral("/coded"));
	// QUrlQuery encodes the value, so a coding with a blank and a comma, such as "identity, gzip",
	// arrives whole.
	url.setQuery(QUrlQuery({ { QStringLiteral("as"), coding } }));
	QVERIFY(requester.request(url, QString(), &receiver, SLOT(onResultReceived(QByteArray,QString))));
	QTRY_COMPARE(receiver.results.size(), 1);
	QCOMPARE(receiver.results.at(0), expected);
	QCOMPARE(receiver.results.at(0).isNull(), expected.isNull());
	QCOMPARE(finished.count(), 1);
	QCOMPARE(finished.at(0).at(2).toBool(), !expected.isNull());
}

void tst_HttpRequester::budgetHoldsForAllRequests_data()
{
	QTest::addColumn<int>("servers");
	QTest::newRow("thirty endless replies from one host:port") << 1;
	QTest::newRow("thirty endless replies over five host:port pairs") << 5;
}

// The size cap holds per request; the budget bounds what all requests hold
// together, so many endless replies at once cannot grow the process.
void tst_HttpRequester::budgetHoldsForAllRequests()
{
	QFETCH(int, servers);
	// A cap of 256 KiB and a budget of 1 MiB: four requests at their cap would fill the budget.
	const qint64 cap = 256 * 1024;
	const qint64 budget = 1024 * 1024;
	QList<QSharedPointer<LocalHttpServer>> hosts;
	for (int i = 0; i < servers; ++i)
	{
		hosts.append(QSharedPointer<LocalHttpServer>::create());
		QVERIFY(hosts.last()->isListening());
	}
	HttpRequester requester;
	requester.setMaxReplySize(cap);
	requester.setReplyBudget(budget);
	requester.setTimeout(120000);
	QCOMPARE(requester.replyBudget(), budget);
	Receiver before, endless, after;
	const char *slot = SLOT(onResultReceived(QByteArray,QString));

	// One small request per server first, to show that each host answers and that a finished
	// request leaves nothing held.
	for (const auto &host : qAsConst(hosts))
		QVERIFY(requester.request(host->url(QStringLiteral("/ok")), QString(), &before, slot));
	QTRY_COMPARE(before.results.size(), servers);
	for (const QByteArray &result : qAsConst(before.results))
		QCOMPARE(result, QByteArray("hello"));
	QCOMPARE(requester.bytesHeld(), 0);

	// Between any two events, what the requester holds stays within the budget.
	qint64 mostHeld = 0;
	QTimer sampler;
	// A 0 ms timer fires on every pass of the event loop, so the highest value of bytesHeld() is
	// sampled between any two events.
	connect(&sampler, &QTimer::timeout, &requester, [&requester, &mostHeld]() {
		mostHeld = qMax(mostHeld, requester.bytesHeld());
	});
	sampler.start(0);
	QSignalSpy finished(&requester, &HttpRequester::requestFinished);
	// Also samples as each request finishes.
	connect(&requester, &HttpRequester::requestFinished, &requester, [&requester, &mostHeld]() {
		mostHeld = qMax(mostHeld, requester.bytesHeld());
	});
	// Thirty endless replies of up to 256 KiB each would come to 7.5 MiB, far above the 1 MiB
	// budget, so only the budget keeps the total down.
	const int count = 30;
	for (int i = 0; i < count; ++i)
		QVERIFY(requester.request(hosts.at(i % servers)->url(QStringLiteral("/endless")), QString(), &endless, slot));
	QTRY_COMPARE_WITH_TIMEOUT(endless.results.size(), count, 60000);
	sampler.stop();
	QCOMPARE(finished.count(), count);
	for (const QByteArray &result : qAsConst(endless.results))
		QVERIFY(result.isNull());
	QVERIFY2(mostHeld <= budget, qPrintable(QStringLiteral("held %1 bytes").arg(mostHeld)));
	// The replies did fill the budget, beyond what one request may hold.
	QVERIFY2(mostHeld > cap, qPrintable(QStringLiteral("held at most %1 bytes").arg(mostHeld)));
	QCOMPARE(requester.bytesHeld(), 0);

	// Once the endless replies are over, requests still succeed: 100,000 bytes fit under the 256
	// KiB cap.
	for (const auto &host : qAsConst(hosts))
		QVERIFY(requester.request(host->url(QStringLiteral("/sized?n=100000&length=0")), QString(), &after, slot));
	QTRY_COMPARE(after.results.size(), servers);
	for (const QByteArray &result : qAsConst(after.results))
		QCOMPARE(result, QByteArray(100000, 'x'));
	QCOMPARE(requester.bytesHeld(), 0);
}

// Thirty requests at once, most of them to hostile servers, each kind on a
// server of its own so that none waits for a connection behind another
// kind: every request ends with its documented result, exactly once, and
// the bytes held stay within the budget.
void tst_HttpRequester::hostileRepliesAtOnce()
{
	const struct
	{
		const char *path;
		QByteArray expected;
	} Kinds[] = {
		{ "/ok", QByteArray("hello") },
		{ "/sized?n=100000&length=0", QByteArray(100000, 'x') },
		{ "/trickle?every=1000", QByteArray() },
		{ "/trickle-head?every=20", QByteArray() },
		{ "/endless", QByteArray() },
		{ "/announced", QByteArray() },
		{ "/deflated", QByteArray() },
		{ "/loop", QByteArray() },
		{ "/short?n=3&length=1000&pause=50", QByteArray() },
		{ "/close", QByteArray() },
	};
	// Ten kinds and thirty requests: request i goes to server i % 10 with path i % 10, so each
	// kind runs three times on its own server.
	const int kinds = int(sizeof(Kinds) / sizeof(Kinds[0]));
	const int count = 30;
	const qint64 budget = 4 * 1024 * 1024;
	QList<QSharedPointer<LocalHttpServer>> servers;
	for (int i = 0; i < kinds; ++i)
	{
		servers.append(QSharedPointer<LocalHttpServer>::create());
		QVERIFY(servers.last()->isListening());
	}
	HttpRequester requester;
	// A 1500 ms time-out ends the kinds that trickle or hang, as the trickle at one byte a second
	// never gets far.
	requester.setTimeout(1500);
	requester.setMaxReplySize(256 * 1024);
	requester.setReplyBudget(budget);
	QSignalSpy finished(&requester, &HttpRequester::requestFinished);
	qint64 mostHeld = 0;
	QTimer sampler;
	connect(&sampler, &QTimer::timeout, &requester, [&requester, &mostHeld]() {
		mostHeld = qMax(mostHeld, requester.bytesHeld());
	});
	sampler.start(0);

	QHash<QString, int> deliveries;
	QHash<QString, QByteArray> results;
	Receiver receiver;
	// Counts deliveries per id, so a request delivered twice or not at all shows up in the loop
	// below.
	connect(&receiver, &Receiver::resultTaken, &receiver, [&receiver, &deliveries, &results, &requester, &mostHeld]() {
		mostHeld = qMax(mostHeld, requester.bytesHeld());
		deliveries[receiver.ids.last()] += 1;
		results.insert(receiver.ids.last(), receiver.results.last());
	});
	for (int i = 0; i < count; ++i)
		QVERIFY(requester.request(servers.at(i % kinds)->url(QLatin1String(Kinds[i % kinds].path)), QString::number(i),
		                          &receiver, SLOT(onResultReceived(QByteArray,QString))));
	QTRY_COMPARE_WITH_TIMEOUT(receiver.results.size(), count, 20000);
	// Once no request is left, nothing more can be delivered.
	QTRY_COMPARE(requester.findChildren<HttpRequest *>().size(), 0);
	sampler.stop();

	QCOMPARE(receiver.results.size(), count);
	QCOMPARE(finished.count(), count);
	for (int i = 0; i < count; ++i)
	{
		const QString id = QString::number(i);
		const QByteArray expected = Kinds[i % kinds].expected;
		// Each id must be delivered exactly once, with the result its kind expects, a null result
		// included.
		QVERIFY2(deliveries.value(id) == 1, qPrintable(QStringLiteral("%1 delivered %2 times").arg(Kinds[i % kinds].path).arg(deliveries.value(id))));
		QVERIFY2(results.value(id) == expected && results.value(id).isNull() == expected.isNull(),
		         qPrintable(QStringLiteral("%1 gave %2 bytes").arg(Kinds[i % kinds].path).arg(results.value(id).size())));
	}
	QVERIFY2(mostHeld <= budget, qPrintable(QStringLiteral("held %1 bytes").arg(mostHeld)));
	QCOMPARE(requester.bytesHeld(), 0);
	// The manager's replies are expected to be gone once all requests have ended.
	QTRY_COMPARE(requester.networkAccessManager()->findChildren<QNetworkReply *>().size(), 0);
}

void tst_HttpRequester::receiverDeletedBeforeReply()
{
	HttpRequester requester;
	QSignalSpy finished(&requester, &HttpRequester::requestFinished);
	// The receiver is deleted right after the request goes out; the request must still finish and
	// remove itself without reaching the deleted object.
	QPointer<Receiver> receiver = new Receiver;
	QVERIFY(requester.request(FServer->url(QStringLiteral("/ok")), QString(), receiver, SLOT(onResultReceived(QByteArray,QString))));
	delete receiver;
	QTRY_COMPARE(finished.count(), 1);
	QTRY_COMPARE(requester.findChildren<HttpRequest *>().size(), 0);
}

void tst_HttpRequester::requesterDeletedWithRequestInFlight()
{
	QNetworkAccessManager manager;
	Receiver receiver;
	HttpRequester *requester = new HttpRequester(&manager);
	QVERIFY(requester->request(FServer->url(QStringLiteral("/hang")), QString(), &receiver,
	                           SLOT(onResultReceived(QByteArray,QString))));
	// Waits until the reply exists before the requester is deleted.
	QTRY_VERIFY(manager.findChildren<QNetworkReply *>().size() == 1);
	delete requester;
	// Deleting the requester must end its reply, and no result may reach the receiver.
	QTRY_COMPARE(manager.findChildren<QNetworkReply *>().size(), 0);
	QVERIFY(receiver.results.isEmpty());
}

// The replies belong to the manager: when it goes first, each request
// still ends, as a failure, once.
void tst_HttpRequester::managerDeletedWithRequestsInFlight()
{
	QNetworkAccessManager *manager = new QNetworkAccessManager;
	HttpRequester requester(manager);
	requester.setTimeout(60000);
	Receiver receiver;
	QSignalSpy finished(&requester, &HttpRequester::requestFinished);
	QVERIFY(requester.request(FServer->url(QStringLiteral("/hang")), QStringLiteral("hang"), &receiver,
	                          SLOT(onResultReceived(QByteArray,QString))));
	QVERIFY(requester.request(FServer->url(QStringLiteral("/trickle")), QStringLiteral("trickle"), &receiver,
	                          SLOT(onResultReceived(QByteArray,QString))));
	QTRY_COMPARE(manager->findChildren<QNetworkReply *>().size(), 2);
	// Held bytes above zero show that the trickled body has started to arrive before the manager
	// goes.
	QTRY_VERIFY(requester.bytesHeld() > 0);
	delete manager;
	QVERIFY(requester.networkAccessManager() == nullptr);
	QTRY_COMPARE_WITH_TIMEOUT(receiver.results.size(), 2, 5000);
	QVERIFY(receiver.results.at(0).isNull() && receiver.results.at(1).isNull());
	QStringList ids = receiver.ids;
	ids.sort();
	// The two failures may arrive in either order, so the ids are sorted before they are compared.
	QCOMPARE(ids, QStringList({ "hang", "trickle" }));
	QCOMPARE(finished.count(), 2);
	QCOMPARE(requester.bytesHeld(), 0);
	QTRY_COMPARE(requester.findChildren<HttpRequest *>().size(), 0);

	// Without a manager, a request fails at once rather than never.
	QVERIFY(requester.request(FServer->url(QStringLiteral("/ok")), QStringLiteral("late"), &receiver,
	                          SLOT(onResultReceived(QByteArray,QString))));
	QTRY_COMPARE(receiver.results.size(), 3);
	QVERIFY(receiver.results.at(2).isNull());
}

// A requester given a source of its manager asks for it once, when the first
// request goes out; a manager deleted later is not asked for again, and the
// requests then fail as with any manager gone.
void tst_HttpRequester::managerMadeOnFirstNeed()
{
	int made = 0;
	QPointer<QNetworkAccessManager> manager;
	// The factory counts its calls and keeps the manager it makes in a QPointer, so the test can
	// see both when it is called and when the manager is deleted.
	HttpRequester requester([&made, &manager]() -> QNetworkAccessManager * {
		++made;
		manager = new QNetworkAccessManager;
		return manager;
	});
	// Making the requester does not call the factory.
	QCOMPARE(made, 0);
	Receiver receiver;
	QVERIFY(requester.request(FServer->url(QStringLiteral("/ok")), QStringLiteral("first"), &receiver,
	                          SLOT(onResultReceived(QByteArray,QString))));
	QVERIFY(requester.request(FServer->url(QStringLiteral("/ok")), QStringLiteral("second"), &receiver,
	                          SLOT(onResultReceived(QByteArray,QString))));
	QTRY_COMPARE(receiver.results.size(), 2);
	QVERIFY(!receiver.results.at(0).isNull() && !receiver.results.at(1).isNull());
	QCOMPARE(made, 1);
	QCOMPARE(requester.networkAccessManager(), manager.data());

	delete manager;
	QVERIFY(requester.request(FServer->url(QStringLiteral("/ok")), QStringLiteral("late"), &receiver,
	                          SLOT(onResultReceived(QByteArray,QString))));
	QTRY_COMPARE(receiver.results.size(), 3);
	QVERIFY(receiver.results.at(2).isNull());
	QCOMPARE(made, 1);
	QVERIFY(requester.networkAccessManager() == nullptr);
}

void tst_HttpRequester::requesterDeletedByTheReceiver_data()
{
	QTest::addColumn<QString>("path");
	QTest::newRow("after a reply") << "/ok";
	QTest::newRow("after a failure") << "/missing";
	QTest::newRow("after a reply past the cap") << "/endless";
}

// The receiver's slot may be the last thing the requester does.
void tst_HttpRequester::requesterDeletedByTheReceiver()
{
	QFETCH(QString, path);
	QNetworkAccessManager manager;
	QPointer<HttpRequester> requester = new HttpRequester(&manager);
	requester->setMaxReplySize(1000);
	Receiver receiver;
	// The requester is the context of the connection and the lambda deletes it during the delivery
	// of the result.
	connect(&receiver, &Receiver::resultTaken, requester, [requester]() { delete requester; });
	QVERIFY(requester->request(FServer->url(path), QString(), &receiver, SLOT(onResultReceived(QByteArray,QString))));
	// Passes once the QPointer sees the requester gone, with the single result delivered before
	// it.
	QTRY_VERIFY(requester.isNull());
	QCOMPARE(receiver.results.size(), 1);
}

// Requests to the public Nominatim host go out one a second, in order, and
// none is dropped.
void tst_HttpRequester::nominatimRequestsAreSpaced()
{
	ReplayNetworkAccessManager network;
	network.setUnmatched(ReplayNetworkAccessManager::Fail);
	// Three queued bodies, "0", "1" and "2"; the test expects them back in the order of the
	// requests.
	for (int i = 0; i < 3; ++i)
		network.enqueueReply(QByteArray::number(i));
	HttpRequester requester(&network);
	ManualClock clock;
	requester.setClock(&clock);
	// The requester is expected to space this host to 1000 ms without any setting made.
	QCOMPARE(requester.minimumInterval(QStringLiteral("nominatim.openstreetmap.org")), 1000);
	Receiver receiver;
	QList<QUrl> urls;
	for (int i = 0; i < 3; ++i)
	{
		urls.append(QUrl(QStringLiteral("https://nominatim.openstreetmap.org/search?q=%1").arg(i)));
		QVERIFY(requester.request(urls.last(), QString(), &receiver, SLOT(onResultReceived(QByteArray,QString))));
	}
	// Only the first request goes out at once; the other two wait in the queue.
	QCOMPARE(network.requestedUrls(), urls.mid(0, 1));
	QCOMPARE(requester.queuedCount(), 2);
	// The wake is asked for exactly 1000 ms after the first request.
	QCOMPARE(clock.wakeRequestedFor, clock.now() + 1000);

	// 999 ms is not enough; one more ms releases the second request, and the third waits a further
	// full 1000 ms, not merely until the next whole second.
	clock.advance(999);
	QCOMPARE(network.requestedUrls(), urls.mid(0, 1));
	clock.advance(1);
	QCOMPARE(network.requestedUrls(), urls.mid(0, 2));
	clock.advance(500);
	QCOMPARE(network.requestedUrls(), urls.mid(0, 2));
	clock.advance(500);
	QCOMPARE(network.requestedUrls(), urls);
	QCOMPARE(requester.queuedCount(), 0);

	QTRY_COMPARE(receiver.results.size(), 3);
	QCOMPARE(receiver.senderUrls, urls);
	QCOMPARE(receiver.results, QList<QByteArray>({ "0", "1", "2" }));

	// After a pause, the next request goes out at once.
	clock.advance(5000);
	// Sent after a 5000 ms pause, and with the host in other letter case, the fourth request goes
	// out at once as the fourth URL asked for.
	QVERIFY(requester.request(QUrl(QStringLiteral("https://Nominatim.OpenStreetMap.org/search?q=late")), QString(),
	                          &receiver, SLOT(onResultReceived(QByteArray,QString))));
	QCOMPARE(network.requestedUrls().size(), 4);
}

void tst_HttpRequester::otherHostsAreNotDelayed()
{
	ReplayNetworkAccessManager network;
	network.setUnmatched(ReplayNetworkAccessManager::Fail);
	HttpRequester requester(&network);
	ManualClock clock;
	requester.setClock(&clock);
	Receiver receiver;
	const QUrl nominatim(QStringLiteral("https://nominatim.openstreetmap.org/search?q=a"));
	const QUrl other(QStringLiteral("https://geocode-maps.example.org/1.x/?geocode=a"));
	QVERIFY(requester.request(nominatim, QString(), &receiver, SLOT(onResultReceived(QByteArray,QString))));
	QVERIFY(requester.request(nominatim, QString(), &receiver, SLOT(onResultReceived(QByteArray,QString))));
	QVERIFY(requester.request(other, QString(), &receiver, SLOT(onResultReceived(QByteArray,QString))));
	QVERIFY(requester.request(other, QString(), &receiver, SLOT(onResultReceived(QByteArray,QString))));
	// Both requests to the other host go out at once; only the second Nominatim request is held.
	QCOMPARE(network.requestedUrls(), QList<QUrl>({ nominatim, other, other }));
	QCOMPARE(requester.queuedCount(), 1);
	QTRY_COMPARE(receiver.results.size(), 3);
	clock.advance(1000);
	QCOMPARE(network.requestedUrls(), QList<QUrl>({ nominatim, other, other, nominatim }));
}

void tst_HttpRequester::spacingIsPerRequesterSetting()
{
	HttpRequester requester;
	ManualClock clock;
	requester.setClock(&clock);
	// Spacing applies to any host given a minimum interval: here 200 ms for the local server.
	requester.setMinimumInterval(QStringLiteral("127.0.0.1"), 200);
	Receiver receiver;
	const QUrl first = FServer->url(QStringLiteral("/ok?n=1"));
	const QUrl second = FServer->url(QStringLiteral("/ok?n=2"));
	QVERIFY(requester.request(first, QString(), &receiver, SLOT(onResultReceived(QByteArray,QString))));
	QVERIFY(requester.request(second, QString(), &receiver, SLOT(onResultReceived(QByteArray,QString))));
	// The first reply arrives while the clock stands still, and the second request stays queued
	// until the clock moves.
	QTRY_COMPARE(receiver.results.size(), 1);
	QCOMPARE(requester.queuedCount(), 1);
	clock.advance(200);
	QTRY_COMPARE(receiver.results.size(), 2);
	QCOMPARE(receiver.senderUrls, QList<QUrl>({ first, second }));

	// An interval of 0 turns spacing off for the host, so both requests go out at once.
	requester.setMinimumInterval(QStringLiteral("127.0.0.1"), 0);
	QVERIFY(requester.request(first, QString(), &receiver, SLOT(onResultReceived(QByteArray,QString))));
	QVERIFY(requester.request(second, QString(), &receiver, SLOT(onResultReceived(QByteArray,QString))));
	QCOMPARE(requester.queuedCount(), 0);
	QTRY_COMPARE(receiver.results.size(), 4);
}

// With the default clock the queue moves on by itself, never before its time.
void tst_HttpRequester::systemClockSpacesToo()
{
	HttpRequestClock clock;
	QSignalSpy wake(&clock, &HttpRequestClock::wake);
	// The real clock must not wake before the time asked for: here 30 ms ahead.
	const qint64 target = clock.now() + 30;
	clock.wakeAt(target);
	QVERIFY(wake.wait(5000));
	QVERIFY(clock.now() >= target);

	ReplayNetworkAccessManager network;
	network.setUnmatched(ReplayNetworkAccessManager::Fail);
	HttpRequester requester(&network);
	// With 50 ms between requests and the real clock, the queue empties without any manual
	// advance.
	requester.setMinimumInterval(QStringLiteral("nominatim.openstreetmap.org"), 50);
	Receiver receiver;
	QList<QUrl> urls;
	for (int i = 0; i < 3; ++i)
	{
		urls.append(QUrl(QStringLiteral("https://nominatim.openstreetmap.org/search?q=%1").arg(i)));
		// Replies are matched by URL, so each body must come back for the request that asked for
		// it, and in order.
		network.addReply(urls.last(), QByteArray::number(i));
		QVERIFY(requester.request(urls.last(), QString(), &receiver, SLOT(onResultReceived(QByteArray,QString))));
	}
	QTRY_COMPARE(receiver.results.size(), 3);
	QCOMPARE(network.requestedUrls(), urls);
	QCOMPARE(receiver.results, QList<QByteArray>({ "0", "1", "2" }));
}

QTEST_GUILESS_MAIN(tst_HttpRequester)
#include "tst_httprequester.moc"
