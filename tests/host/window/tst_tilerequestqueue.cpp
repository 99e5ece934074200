// SPDX-License-Identifier: GPL-3.0-or-later
#include <QSignalSpy>
#include <QtTest>
#include <tilerequestqueue.h>

namespace {

TileKey tile(int AColumn)
{
	TileKey key;
	key.source = QStringLiteral("test");
	key.zoom = 5;
	key.column = AColumn;
	return key;
}

QVector<TileKey> tiles(int AFirst, int ACount)
{
	QVector<TileKey> keys;
	for (int column = AFirst; column < AFirst + ACount; ++column)
		keys.append(tile(column));
	return keys;
}

QString urlOnHost(const TileKey &AKey, const QString &AHost)
{
	return QStringLiteral("http://%1/5/%2/0.png").arg(AHost).arg(AKey.column);
}

// The columns of the requests, in their order.
QList<int> columnsOf(const QVector<TileRequestQueue::Request> &ARequests)
{
	QList<int> columns;
	for (const TileRequestQueue::Request &request : ARequests)
		columns.append(request.key.column);
	return columns;
}

}

// The queue of tile requests, with no network: what is asked for, in
// which order, how many at once per server, when a failed tile is tried
// again, and what is abandoned.
class TestTileRequestQueue : public QObject
{
	Q_OBJECT
private slots:
	void readyRequests_data();
	void readyRequests();
	void finishedRequestFreesItsServer();
	void retryPausesDouble();
	void failedTileIsTriedSooner_data();
	void failedTileIsTriedSooner();
	void newestFailureIsTold();
	void restWaitForTheFirst();
	void successForgetsTheFailure();
	void retryIsDueAfterThePause();
	void tilesThatLeftAreAbandoned();
	void urlIsAskedOncePerTile();
	void tileWithoutUrlFailsAtOnce();
	void urlsOfTilesLongGoneAreForgotten();
};

void TestTileRequestQueue::readyRequests_data()
{
	QTest::addColumn<QStringList>("urls");
	QTest::addColumn<int>("perHost");
	QTest::addColumn<QList<int>>("atHand");
	QTest::addColumn<QList<int>>("requested");
	const QString a = QStringLiteral("http://a.example/%1.png");
	const QString b = QStringLiteral("http://b.example/%1.png");
	QTest::newRow("in the order wanted") << QStringList{ a.arg(0), a.arg(1), a.arg(2) } << 6 << QList<int>() << QList<int>{ 0, 1, 2 };
	QTest::newRow("one server held to its limit") << QStringList{ a.arg(0), a.arg(1), a.arg(2), a.arg(3) } << 2 << QList<int>()
	                                               << QList<int>{ 0, 1 };
	QTest::newRow("each server its own limit") << QStringList{ a.arg(0), a.arg(1), a.arg(2), b.arg(3), b.arg(4), b.arg(5) } << 2
	                                            << QList<int>() << QList<int>{ 0, 1, 3, 4 };
	QTest::newRow("tiles at hand are not asked for") << QStringList{ a.arg(0), a.arg(1), a.arg(2) } << 6 << QList<int>{ 1 }
	                                                  << QList<int>{ 0, 2 };
	QTest::newRow("tiles at hand take no place") << QStringList{ a.arg(0), a.arg(1), a.arg(2) } << 1 << QList<int>{ 0 } << QList<int>{ 1 };
	QTest::newRow("port and user name are the same server")
		<< QStringList{ QStringLiteral("http://a.example:8080/0.png"), QStringLiteral("https://me@a.example/1.png"), a.arg(2) } << 2
		<< QList<int>() << QList<int>{ 0, 1 };
	QTest::newRow("URL without a server: one server of no name") << QStringList{ QStringLiteral("tile-0"), QStringLiteral("tile-1") } << 1
	                                                              << QList<int>() << QList<int>{ 0 };
}

void TestTileRequestQueue::readyRequests()
{
	QFETCH(QStringList, urls);
	QFETCH(int, perHost);
	QFETCH(QList<int>, atHand);
	QFETCH(QList<int>, requested);
	TileRequestQueue queue;
	TileRequestQueue::Limits limits;
	limits.requestsPerHost = perHost;
	queue.setLimits(limits);
	queue.setWanted(tiles(0, urls.size()), [&urls](const TileKey &AKey) { return urls.at(AKey.column); });
	const auto have = [&atHand](const TileKey &AKey) { return atHand.contains(AKey.column); };
	const QVector<TileRequestQueue::Request> requests = queue.takeReady(have);
	QCOMPARE(columnsOf(requests), requested);
	for (const TileRequestQueue::Request &request : requests)
		QCOMPARE(request.url, urls.at(request.key.column));
	QCOMPARE(queue.inFlightCount(), requested.size());
	// What is in flight is not asked for twice.
	QVERIFY(queue.takeReady(have).isEmpty());
}

void TestTileRequestQueue::finishedRequestFreesItsServer()
{
	TileRequestQueue queue;
	queue.setLimits({ 1, 3, 1000 });
	queue.setWanted(tiles(0, 3), [](const TileKey &AKey) { return urlOnHost(AKey, QStringLiteral("a")); });
	QCOMPARE(columnsOf(queue.takeReady(nullptr)), QList<int>{ 0 });
	queue.succeeded(tile(0));
	const auto atHand = [](const TileKey &AKey) { return AKey.column == 0; };
	QCOMPARE(columnsOf(queue.takeReady(atHand)), QList<int>{ 1 });
	queue.failed(tile(1), QStringLiteral("broken"));
	QCOMPARE(columnsOf(queue.takeReady(atHand)), QList<int>{ 2 });
}

// A failed tile waits 100, 200 and 400 ms before its three retries, and
// then shows as failed; it is still asked for, each pause twice as long,
// up to a bound.
void TestTileRequestQueue::retryPausesDouble()
{
	qint64 now = 0;
	TileRequestQueue queue;
	queue.setClock([&now] { return now; });
	queue.setLimits({ 6, 3, 100 });
	queue.setWanted({ tile(0) }, [](const TileKey &AKey) { return urlOnHost(AKey, QStringLiteral("a")); });
	QCOMPARE(queue.takeReady(nullptr).size(), 1);
	for (int pause : { 100, 200, 400 })
	{
		QVERIFY(!queue.failed(tile(0), QStringLiteral("The server answered 503")));
		QVERIFY(!queue.hasFailed(tile(0)));
		now += pause - 1;
		QVERIFY2(queue.takeReady(nullptr).isEmpty(), qPrintable(QStringLiteral("asked again before %1 ms").arg(pause)));
		now += 1;
		QCOMPARE(queue.takeReady(nullptr).size(), 1);
	}
	QVERIFY(queue.failed(tile(0), QStringLiteral("The server answered 503")));
	QVERIFY(queue.hasFailed(tile(0)));
	QCOMPARE(queue.failure(tile(0)), QStringLiteral("The server answered 503"));
	QCOMPARE(queue.failedCount(), 1);
	QCOMPARE(queue.failureOfWanted(), QStringLiteral("The server answered 503"));
	// Shown as failed, the tile is asked for again after 800 ms, and told
	// as newly failed no more.
	now += 799;
	QVERIFY(queue.takeReady(nullptr).isEmpty());
	now += 1;
	QCOMPARE(queue.takeReady(nullptr).size(), 1);
	QVERIFY(!queue.failed(tile(0), QStringLiteral("The server answered 503")));
	QVERIFY(queue.hasFailed(tile(0)));
	// However often it fails, it waits no longer than the bound.
	for (int attempt = 0; attempt < 30; ++attempt)
	{
		now += TileRequestQueue::MaxRetryPauseMsecs;
		QCOMPARE(queue.takeReady(nullptr).size(), 1);
		queue.failed(tile(0), QStringLiteral("The server answered 503"));
	}
	now += TileRequestQueue::MaxRetryPauseMsecs - 1;
	QVERIFY(queue.takeReady(nullptr).isEmpty());
}

void TestTileRequestQueue::failedTileIsTriedSooner_data()
{
	QTest::addColumn<QString>("event");
	QTest::addColumn<QList<int>>("asked");
	// Tiles 0 (host a) and 1 (host b) failed at 0 ms with a pause of
	// 60 s ahead; the first retry's pause is 100 ms.
	QTest::newRow("a reload, at once") << "reload" << QList<int>{ 0, 1 };
	QTest::newRow("a tile of its server arrives") << "success a" << QList<int>{ 0 };
	QTest::newRow("a tile of another server arrives") << "success c" << QList<int>{};
	QTest::newRow("it comes back into view") << "back" << QList<int>{ 0, 1 };
	QTest::newRow("the view stays") << "stay" << QList<int>{};
}

// A failed tile need not wait out its pause: a reload asks for it at once,
// and a tile of its server arriving (the server works again) or the view
// coming back over it brings its retry to the first retry's pause.
void TestTileRequestQueue::failedTileIsTriedSooner()
{
	QFETCH(QString, event);
	QFETCH(QList<int>, asked);
	qint64 now = 0;
	TileRequestQueue queue;
	queue.setClock([&now] { return now; });
	queue.setLimits({ 6, 0, 100 });
	const auto urlOf = [](const TileKey &AKey) {
		return urlOnHost(AKey, AKey.column == 1 ? QStringLiteral("b") : AKey.column == 2 ? QStringLiteral("c") : QStringLiteral("a"));
	};
	queue.setWanted({ tile(0), tile(1), tile(2), tile(3) }, urlOf);
	QCOMPARE(queue.takeReady(nullptr).size(), 4);
	// Ten failures each, so that the next pause is long.
	for (int attempt = 0; attempt < 10; ++attempt)
	{
		for (int column : { 0, 1 })
			queue.failed(tile(column), QStringLiteral("The server answered 500"));
		now += TileRequestQueue::MaxRetryPauseMsecs;
		QCOMPARE(queue.takeReady(nullptr).size(), 2);
	}
	for (int column : { 0, 1 })
		queue.failed(tile(column), QStringLiteral("The server answered 500"));
	QVERIFY(queue.hasFailed(tile(0)) && queue.hasFailed(tile(1)));
	QSignalSpy due(&queue, &TileRequestQueue::retryDue);
	now += 50;
	if (event == QLatin1String("reload"))
	{
		queue.retryFailed();
		// A reload gives the tiles their retries anew.
		QVERIFY(!queue.hasFailed(tile(0)));
	}
	else if (event == QLatin1String("success a"))
	{
		queue.succeeded(tile(3));
		QCOMPARE(due.count(), 1);
	}
	else if (event == QLatin1String("success c"))
	{
		queue.succeeded(tile(2));
	}
	else if (event == QLatin1String("back"))
	{
		queue.setWanted({ tile(2), tile(3) }, urlOf);
		queue.setWanted({ tile(0), tile(1), tile(2), tile(3) }, urlOf);
	}
	else
	{
		queue.setWanted({ tile(0), tile(1), tile(2), tile(3) }, urlOf);
	}
	now += 50;
	QCOMPARE(columnsOf(queue.takeReady([](const TileKey &AKey) { return AKey.column >= 2; })), asked);
}

// The status tells the reason of the tile that failed last, among the
// first tiles (those shown).
void TestTileRequestQueue::newestFailureIsTold()
{
	qint64 now = 0;
	TileRequestQueue queue;
	queue.setClock([&now] { return now; });
	queue.setLimits({ 6, 0, 100 });
	queue.setWanted(tiles(0, 3), [](const TileKey &AKey) { return urlOnHost(AKey, QStringLiteral("a")); });
	queue.takeReady(nullptr);
	queue.failed(tile(1), QStringLiteral("older"));
	now += 10;
	queue.failed(tile(0), QStringLiteral("newer"));
	now += 10;
	queue.failed(tile(2), QStringLiteral("newest, not shown"));
	QCOMPARE(queue.failureOfWanted(2), QStringLiteral("newer"));
	QCOMPARE(queue.failedCount(2), 2);
	QCOMPARE(queue.failureOfWanted(), QStringLiteral("newest, not shown"));
	QCOMPARE(queue.failedCount(), 3);
}

// The tiles after the first (those shown) are asked for only once every
// one of the first has come or failed for good.
void TestTileRequestQueue::restWaitForTheFirst()
{
	qint64 now = 0;
	TileRequestQueue queue;
	queue.setClock([&now] { return now; });
	queue.setLimits({ 6, 0, 100 });
	queue.setWanted(tiles(0, 5), [](const TileKey &AKey) { return urlOnHost(AKey, QStringLiteral("a")); }, 2);
	QCOMPARE(columnsOf(queue.takeReady(nullptr)), (QList<int>{ 0, 1 }));
	queue.succeeded(tile(0));
	const auto have = [](const TileKey &AKey) { return AKey.column == 0; };
	QVERIFY(queue.takeReady(have).isEmpty());
	queue.failed(tile(1), QStringLiteral("The server answered 500"));
	QCOMPARE(columnsOf(queue.takeReady(have)), (QList<int>{ 2, 3, 4 }));
}

void TestTileRequestQueue::successForgetsTheFailure()
{
	qint64 now = 0;
	TileRequestQueue queue;
	queue.setClock([&now] { return now; });
	queue.setLimits({ 6, 1, 100 });
	queue.setWanted({ tile(0) }, [](const TileKey &AKey) { return urlOnHost(AKey, QStringLiteral("a")); });
	queue.takeReady(nullptr);
	queue.failed(tile(0), QStringLiteral("Connection closed"));
	now = 100;
	QCOMPARE(queue.takeReady(nullptr).size(), 1);
	queue.succeeded(tile(0));
	QVERIFY(queue.failure(tile(0)).isEmpty());
	// Asked again later, the tile has its retries anew.
	QCOMPARE(queue.takeReady(nullptr).size(), 1);
	QVERIFY(!queue.failed(tile(0), QStringLiteral("Connection closed")));
}

void TestTileRequestQueue::retryIsDueAfterThePause()
{
	TileRequestQueue queue;
	queue.setLimits({ 6, 3, 30 });
	queue.setWanted({ tile(0) }, [](const TileKey &AKey) { return urlOnHost(AKey, QStringLiteral("a")); });
	queue.takeReady(nullptr);
	queue.failed(tile(0), QStringLiteral("broken"));
	QSignalSpy due(&queue, &TileRequestQueue::retryDue);
	QVector<TileRequestQueue::Request> ready = queue.takeReady(nullptr);
	QVERIFY(ready.isEmpty());
	// A timer may fire a little early: the tile is then still pausing, and
	// taking the ready requests sets the timer anew for the rest.
	while (ready.isEmpty() && due.wait(5000))
		ready = queue.takeReady(nullptr);
	QCOMPARE(ready.size(), 1);
}

void TestTileRequestQueue::tilesThatLeftAreAbandoned()
{
	TileRequestQueue queue;
	queue.setLimits({ 2, 3, 1000 });
	const auto urlOf = [](const TileKey &AKey) { return urlOnHost(AKey, QStringLiteral("a")); };
	queue.setWanted(tiles(0, 4), urlOf);
	QCOMPARE(columnsOf(queue.takeReady(nullptr)), (QList<int>{ 0, 1 }));
	const QVector<TileKey> abandoned = queue.setWanted({ tile(1), tile(4), tile(5) }, urlOf);
	QCOMPARE(abandoned, QVector<TileKey>{ tile(0) });
	QCOMPARE(queue.abandonedCount(), 1);
	QCOMPARE(queue.inFlightCount(), 1);
	// The abandoned request's place on its server goes to the next tile.
	QCOMPARE(columnsOf(queue.takeReady(nullptr)), QList<int>{ 4 });
	QVERIFY(queue.setWanted({ tile(1), tile(4) }, urlOf).isEmpty());
	QCOMPARE(queue.abandonedCount(), 1);
}

// The sources move their server rotation on every query: a tile keeps the
// URL it was first given.
void TestTileRequestQueue::urlIsAskedOncePerTile()
{
	TileRequestQueue queue;
	int asked = 0;
	const auto urlOf = [&asked](const TileKey &AKey) { return urlOnHost(AKey, QStringLiteral("s%1").arg(asked++)); };
	queue.setWanted({ tile(0), tile(1) }, urlOf);
	queue.setWanted({ tile(1), tile(2) }, urlOf);
	queue.setWanted({ tile(0) }, urlOf);
	QCOMPARE(asked, 3);
	QCOMPARE(queue.url(tile(0)), urlOnHost(tile(0), QStringLiteral("s0")));
	QCOMPARE(queue.url(tile(2)), urlOnHost(tile(2), QStringLiteral("s2")));
	QVERIFY(queue.url(tile(3)).isNull());
	const QVector<TileRequestQueue::Request> requests = queue.takeReady(nullptr);
	QCOMPARE(requests.size(), 1);
	QCOMPARE(requests.first().url, urlOnHost(tile(0), QStringLiteral("s0")));
}

void TestTileRequestQueue::tileWithoutUrlFailsAtOnce()
{
	TileRequestQueue queue;
	queue.setWanted(tiles(0, 3), [](const TileKey &AKey) { return AKey.column == 1 ? QString() : urlOnHost(AKey, QStringLiteral("a")); });
	QVERIFY(queue.hasFailed(tile(1)));
	QCOMPARE(queue.failure(tile(1)), QStringLiteral("The source has no such tile"));
	QCOMPARE(queue.failedCount(), 1);
	QCOMPARE(columnsOf(queue.takeReady(nullptr)), (QList<int>{ 0, 2 }));
	// A loader without a URL function fails every tile.
	queue.setWanted({ tile(7) }, nullptr);
	QVERIFY(queue.hasFailed(tile(7)));
}

// The URLs of tiles no longer wanted are held within a bound: past 20000
// they are forgotten, and such a tile is asked for its URL again when it
// comes back.
void TestTileRequestQueue::urlsOfTilesLongGoneAreForgotten()
{
	TileRequestQueue queue;
	int asked = 0;
	const auto urlOf = [&asked](const TileKey &AKey) {
		++asked;
		return urlOnHost(AKey, QStringLiteral("a"));
	};
	const QVector<TileKey> first = tiles(0, 15000);
	const QVector<TileKey> second = tiles(15000, 15000);
	queue.setWanted(first, urlOf);
	queue.setWanted(second, urlOf);
	QCOMPARE(asked, 30000);
	QVERIFY(queue.url(first.first()).isNull());
	QVERIFY(!queue.url(second.last()).isNull());
	queue.setWanted(first, urlOf);
	QCOMPARE(asked, 45000);
	QVERIFY(!queue.url(first.last()).isNull());
}

QTEST_GUILESS_MAIN(TestTileRequestQueue)
#include "tst_tilerequestqueue.moc"
