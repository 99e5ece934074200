// SPDX-License-Identifier: GPL-3.0-or-later
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>
#include <tilefetcher.h>
#include <tileserver.h>

namespace {

const QString TileUrl = QStringLiteral("http://a.tile.example.org/5/17/9.png");

// Builds the key of a zoom-5 tile in the "test" source that differs only by column, so two calls
// with the same column give equal keys, which the spies' key checks rely on.
TileKey tile(int AColumn)
{
	TileKey key;
	key.source = QStringLiteral("test");
	key.zoom = 5;
	key.column = AColumn;
	return key;
}

}

// One GET a tile through a network access manager whose proxy is the test
// tile server: the image, or the reason it failed.
class TestTileFetcher : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void init();
	void cleanup();
	void loadsTheImageWithTheUserAgent();
	void failureHasItsReason_data();
	void failureHasItsReason();
	void abandonedFetchTellsNothing();
	void tileThatTrickledIsFetchedAgain();
	void tileBeingFetchedIsAskedOnce();
private:
	// Created afresh in init and deleted in cleanup, so each test function starts with a server
	// that has no faults, proxy mode or stats left from the one before.
	TestLib::TileServer *FServer = nullptr;
	QNetworkAccessManager *FNetwork = nullptr;
};

void TestTileFetcher::initTestCase()
{
	// Registers TileKey as a metatype so QSignalSpy can record the loaded and failed arguments and
	// value<TileKey>() can read them back.
	qRegisterMetaType<TileKey>();
}

void TestTileFetcher::init()
{
	FServer = new TestLib::TileServer;
	// If the server did not start, every later wait would just time out; stopping here prints its
	// own error instead.
	QVERIFY2(FServer->isRunning(), qPrintable(FServer->errorString()));
	FNetwork = new QNetworkAccessManager;
	// Every request of this manager goes to the test server as its proxy, so the server answers
	// for any host in the URL and records what it received.
	FNetwork->setProxy(FServer->proxy());
}

void TestTileFetcher::cleanup()
{
	// The two are deleted in the reverse order of their creation, and the pointers are reset so
	// that no test reaches a deleted object.
	delete FNetwork;
	FNetwork = nullptr;
	delete FServer;
	FServer = nullptr;
}

void TestTileFetcher::loadsTheImageWithTheUserAgent()
{
	TileFetcher fetcher(FNetwork);
	fetcher.setUserAgent("SeltraTest/1.0");
	QSignalSpy loaded(&fetcher, &TileFetcher::loaded);
	QSignalSpy failed(&fetcher, &TileFetcher::failed);
	fetcher.fetch(tile(17), TileUrl);
	// fetch() only starts the request: the tile counts as in flight right away, before any signal.
	QVERIFY(fetcher.isFetching(tile(17)));
	QVERIFY(loaded.wait(10000));
	QCOMPARE(failed.count(), 0);
	QCOMPARE(loaded.first().at(0).value<TileKey>(), tile(17));
	const QImage image = loaded.first().at(1).value<QImage>();
	// The decoded tile is 256 by 256 in premultiplied ARGB32, and a sample pixel has the colour
	// the test server gives this URL.
	QCOMPARE(image.size(), QSize(256, 256));
	QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
	QCOMPARE(image.pixel(100, 100), TestLib::TileServer::colour(QUrl(TileUrl)));
	// Once loaded has been emitted, the tile is no longer counted as in flight.
	QCOMPARE(fetcher.fetchingCount(), 0);
	// The server keeps the headers of the request for this URL, so this checks the user agent as
	// it arrived, not as it was set.
	const QJsonObject headers = FServer->tileStats(QUrl(TileUrl)).value(QLatin1String("headers")).toObject();
	QCOMPARE(headers.value(QLatin1String("User-Agent")).toString(), QStringLiteral("SeltraTest/1.0"));
}

void TestTileFetcher::failureHasItsReason_data()
{
	QTest::addColumn<int>("proxyMode");
	QTest::addColumn<int>("faultKind");
	QTest::addColumn<qint64>("maxReplyBytes");
	QTest::addColumn<QString>("reason");
	QTest::addColumn<int>("every");
	// A value of -1 leaves a column unused: no proxy mode, no fault, or no pacing for every.
	const int none = -1;
	// The default byte bound lets a normal tile through; only the row that tests the bound lowers
	// it, to 64.
	const qint64 enough = TileFetcher::Limits().maxReplyBytes;
	QTest::newRow("error status") << none << int(TestLib::TileServer::Status) << enough << "The server answered 503" << -1;
	QTest::newRow("HTML instead of an image") << none << int(TestLib::TileServer::NotImage) << enough << "The tile is not an image" << -1;
	QTest::newRow("server that never answers") << none << int(TestLib::TileServer::Hang) << enough << "The server did not answer in time" << -1;
	QTest::newRow("connection closed without an answer") << none << int(TestLib::TileServer::Close) << enough << "Connection closed" << -1;
	// No fault is set here: the ordinary tile fails only because of the 64-byte bound.
	QTest::newRow("reply beyond the byte bound") << none << none << qint64(64) << "The tile is too large" << -1;
	QTest::newRow("proxy that refuses") << int(TestLib::TileServer::Refuse) << none << enough << "The proxy refused the request" << -1;
	// Reasons are matched as substrings, ignoring case, so the rows that expect a timeout give
	// only the tail of the message.
	QTest::newRow("body that trickles, a byte every 50 ms") << none << int(TestLib::TileServer::Trickle) << enough << "did not answer in time" << 50;
	QTest::newRow("header that never ends") << none << int(TestLib::TileServer::HeaderFlood) << enough << "did not answer in time" << -1;
	QTest::newRow("header that never ends, a line every 10 ms") << none << int(TestLib::TileServer::HeaderFlood) << enough << "did not answer in time" << 10;
	QTest::newRow("gzip that inflates to a gibibyte") << none << int(TestLib::TileServer::Gzip) << enough << "compressed" << -1;
	QTest::newRow("body that never ends") << none << int(TestLib::TileServer::Endless) << enough << "The tile is too large" << -1;
}

void TestTileFetcher::failureHasItsReason()
{
	QFETCH(int, proxyMode);
	QFETCH(int, faultKind);
	QFETCH(qint64, maxReplyBytes);
	QFETCH(QString, reason);
	QFETCH(int, every);
	if (proxyMode >= 0)
		QVERIFY(FServer->setProxyMode(TestLib::TileServer::ProxyMode(proxyMode)));
	if (faultKind >= 0)
	{
		// The fault applies to paths under /5/17/, which includes TileUrl; every is set afterwards
		// from the row.
		TestLib::TileServer::Fault fault{ QStringLiteral("/5/17/"), QString(), TestLib::TileServer::FaultKind(faultKind), 0, 503, 0 };
		fault.every = every;
		QVERIFY(FServer->setFault(fault));
	}
	TileFetcher fetcher(FNetwork);
	// Only the byte bound changes between rows; the second member of Limits is the same 500 in all
	// of them.
	fetcher.setLimits({ maxReplyBytes, 500 });
	QSignalSpy loaded(&fetcher, &TileFetcher::loaded);
	QSignalSpy failed(&fetcher, &TileFetcher::failed);
	fetcher.fetch(tile(17), TileUrl);
	QVERIFY(failed.wait(10000));
	QCOMPARE(failed.count(), 1);
	QCOMPARE(failed.first().at(0).value<TileKey>(), tile(17));
	const QString told = failed.first().at(1).toString();
	// On a mismatch, qPrintable shows the reason that was actually given.
	QVERIFY2(told.contains(reason, Qt::CaseInsensitive), qPrintable(told));
	QCOMPARE(loaded.count(), 0);
	// A failed tile must also leave the in-flight count.
	QCOMPARE(fetcher.fetchingCount(), 0);
}

// The first answer trickles until the deadline gives it up; its connection
// is not kept, and the tile fetched again comes whole.
void TestTileFetcher::tileThatTrickledIsFetchedAgain()
{
	TestLib::TileServer::Fault fault{ QStringLiteral("/5/17/"), QString(), TestLib::TileServer::Trickle, 0, 503, 1 };
	fault.every = 50;
	QVERIFY(FServer->setFault(fault));
	TileFetcher fetcher(FNetwork);
	// The byte bound stays at its default, so only the trickling fault makes the first fetch fail.
	fetcher.setLimits({ TileFetcher::Limits().maxReplyBytes, 500 });
	QSignalSpy loaded(&fetcher, &TileFetcher::loaded);
	QSignalSpy failed(&fetcher, &TileFetcher::failed);
	fetcher.fetch(tile(17), TileUrl);
	QVERIFY(failed.wait(10000));
	QCOMPARE(loaded.count(), 0);
	// The failed tile is no longer in flight, so fetching it again starts a new request.
	fetcher.fetch(tile(17), TileUrl);
	QVERIFY(loaded.wait(10000));
	QCOMPARE(failed.count(), 1);
	QCOMPARE(loaded.first().at(1).value<QImage>().pixel(100, 100), TestLib::TileServer::colour(QUrl(TileUrl)));
	// The server counted two requests for the URL, so the second answer came from a new request
	// and did not continue the first.
	QCOMPARE(FServer->tileStats(QUrl(TileUrl)).value(QLatin1String("received")).toInt(), 2);
}

void TestTileFetcher::abandonedFetchTellsNothing()
{
	// The delay keeps the reply pending long enough for it to be abandoned while in flight.
	QVERIFY(FServer->setFault({ QStringLiteral("/5/17/"), QString(), TestLib::TileServer::Delay, 500, 0, 0 }));
	TileFetcher fetcher(FNetwork);
	QSignalSpy loaded(&fetcher, &TileFetcher::loaded);
	QSignalSpy failed(&fetcher, &TileFetcher::failed);
	fetcher.fetch(tile(17), TileUrl);
	// Waiting until the server has recorded the request means abandon() stops a request that was
	// sent, not one still queued in the client.
	QVERIFY(QTest::qWaitFor([this] { return FServer->stats().value(QLatin1String("order")).toArray().size() == 1; }, 5000));
	fetcher.abandon(tile(17));
	QVERIFY(!fetcher.isFetching(tile(17)));
	// The wait runs the event loop: a report of the aborted reply would have
	// come by the time the server saw the client go.
	QVERIFY(QTest::qWaitFor([this] { return FServer->stats().value(QLatin1String("abandoned")).toArray().size() == 1; }, 5000));
	QCOMPARE(loaded.count(), 0);
	QCOMPARE(failed.count(), 0);
	// The same tile can be fetched again.
	QVERIFY(FServer->clearFaults());
	// After being abandoned, the key can be fetched again, and this time it loads.
	fetcher.fetch(tile(17), TileUrl);
	QVERIFY(loaded.wait(10000));
	QCOMPARE(failed.count(), 0);
}

void TestTileFetcher::tileBeingFetchedIsAskedOnce()
{
	TileFetcher fetcher(FNetwork);
	QSignalSpy loaded(&fetcher, &TileFetcher::loaded);
	fetcher.fetch(tile(17), TileUrl);
	// A second fetch of a key already in flight adds nothing: the count stays at 1.
	fetcher.fetch(tile(17), TileUrl);
	QCOMPARE(fetcher.fetchingCount(), 1);
	QVERIFY(loaded.wait(10000));
	// Running the event loop 100 ms longer gives time for any duplicate reply to arrive before the
	// count is checked.
	QTest::qWait(100);
	QCOMPARE(loaded.count(), 1);
	// The server received a single request, so the two fetch calls were merged and not just
	// reported once.
	QCOMPARE(FServer->tileStats(QUrl(TileUrl)).value(QLatin1String("received")).toInt(), 1);
}

QTEST_MAIN(TestTileFetcher)
#include "tst_tilefetcher.moc"
