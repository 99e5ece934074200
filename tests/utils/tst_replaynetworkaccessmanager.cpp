// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <httprequester.h>
#include <replaynetworkaccessmanager.h>
#include <testlib.h>

// Exercises a network access manager used in tests that answers GET requests without a network:
// from a FIFO queue of bodies, from replies keyed to an exact URL, or from a recording folder
// indexed by replies.json, with exact and prefix matches. Requests nothing answers either fail or
// go out to the real network, depending on the unmatched mode. Most tests drive requests through
// the blocking fetch helper, which waits on the reply's finished signal. The asynchrony and abort
// tests instead watch the raw reply's signals. Receiver collects results when the manager sits
// under HttpRequester, so the requester's size cap can be checked against replayed bodies.
class Receiver : public QObject
{
	Q_OBJECT
public:
	// One entry per result delivered, in arrival order; the cap test reads a null array as a reply
	// the requester turned down.
	QList<QByteArray> results;
public slots:
	void onResultReceived(const QByteArray &AResult, const QString &) { results.append(AResult); }
};

class tst_ReplayNetworkAccessManager : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void answerOrder();
	void repliesAreAsynchronous();
	void unmatchedFails();
	void unmatchedPassesThrough();
	void abortEndsTheReply();
	void loadRecording();
	void recordingAnswersByPrefix_data();
	void recordingAnswersByPrefix();
	void loadRecordingRefuses_data();
	void loadRecordingRefuses();
	void requesterCapAppliesToReplies_data();
	void requesterCapAppliesToReplies();
	void replyFileIsBounded();
private:
	static QByteArray fetch(QNetworkAccessManager &ANetwork, const QUrl &AUrl, QNetworkReply::NetworkError *AError = nullptr,
	                        int *AStatus = nullptr);
};

void tst_ReplayNetworkAccessManager::initTestCase()
{
	QStandardPaths::setTestModeEnabled(true);
}

// Spins a local event loop for up to 5 s until the reply finishes; on timeout it returns marker
// text so the caller's QCOMPARE fails visibly, and the output pointers are left untouched. Error
// and status are read before the body, and the reply is released with deleteLater rather than
// destroyed inside the spy's reach.
QByteArray tst_ReplayNetworkAccessManager::fetch(QNetworkAccessManager &ANetwork, const QUrl &AUrl,
                                                 QNetworkReply::NetworkError *AError, int *AStatus)
{
	QNetworkReply *reply = ANetwork.get(QNetworkRequest(AUrl));
	QSignalSpy finished(reply, &QNetworkReply::finished);
	if (!finished.wait(5000))
		return QByteArray("(no answer)");
	if (AError)
		*AError = reply->error();
	if (AStatus)
		*AStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
	const QByteArray body = reply->readAll();
	reply->deleteLater();
	return body;
}

// A reply for the exact URL comes first, every time; the queue serves the
// rest in order.
void tst_ReplayNetworkAccessManager::answerOrder()
{
	ReplayNetworkAccessManager network;
	// Fail keeps any request the test did not plan for off the real network and makes it show up
	// as an error.
	network.setUnmatched(ReplayNetworkAccessManager::Fail);
	const QUrl known(QStringLiteral("http://tiles.example.org/known"));
	// "first" is queued before the URL reply is added, so the fetches below show that a URL hit
	// neither consumes nor reorders the queue.
	network.enqueueReply("first");
	network.addReply(known, "by url");
	network.enqueueReply("second", 404);

	QCOMPARE(fetch(network, known), QByteArray("by url"));
	QCOMPARE(fetch(network, QUrl(QStringLiteral("http://tiles.example.org/a"))), QByteArray("first"));
	// The known URL answers again, so a URL-keyed reply is reused rather than used up.
	QCOMPARE(fetch(network, known), QByteArray("by url"));
	QNetworkReply::NetworkError error = QNetworkReply::NoError;
	int status = 0;
	// A queued 404 still delivers its body, but the reply also carries an error.
	QCOMPARE(fetch(network, QUrl(QStringLiteral("http://tiles.example.org/b")), &error, &status), QByteArray("second"));
	QCOMPARE(status, 404);
	QVERIFY(error != QNetworkReply::NoError);
	// Four fetches give four entries, whether they were answered by URL or from the queue.
	QCOMPARE(network.requestedUrls().size(), 4);
}

void tst_ReplayNetworkAccessManager::repliesAreAsynchronous()
{
	ReplayNetworkAccessManager network;
	network.enqueueReply("body");
	QNetworkReply *reply = network.get(QNetworkRequest(QUrl(QStringLiteral("http://example.org/"))));
	QSignalSpy finished(reply, &QNetworkReply::finished);
	QSignalSpy readyRead(reply, &QNetworkReply::readyRead);
	// Right after get() no signal has fired yet; delivery waits for the event loop.
	QVERIFY(!reply->isFinished());
	QCOMPARE(readyRead.count(), 0);
	QTRY_COMPARE(finished.count(), 1);
	// The whole body arrives in a single readyRead before finished.
	QCOMPARE(readyRead.count(), 1);
	QCOMPARE(reply->readAll(), QByteArray("body"));
	delete reply;
}

void tst_ReplayNetworkAccessManager::unmatchedFails()
{
	ReplayNetworkAccessManager network;
	network.setUnmatched(ReplayNetworkAccessManager::Fail);
	QNetworkReply::NetworkError error = QNetworkReply::NoError;
	// With Fail an unmatched request gives an empty body and HostNotFoundError.
	QVERIFY(fetch(network, QUrl(QStringLiteral("http://127.0.0.1:1/")), &error).isEmpty());
	QCOMPARE(error, QNetworkReply::HostNotFoundError);
}

void tst_ReplayNetworkAccessManager::unmatchedPassesThrough()
{
	QTcpServer server;
	QVERIFY(server.listen(QHostAddress::LocalHost));
	ReplayNetworkAccessManager network;
	// PassThrough is the default mode, so nothing is set here.
	QCOMPARE(network.unmatched(), ReplayNetworkAccessManager::PassThrough);
	QNetworkReply *reply = network.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()))));
	// The incoming connection shows the request really went out. The server never answers, so the
	// reply is aborted instead of awaited.
	QVERIFY(server.waitForNewConnection(5000));
	reply->abort();
	delete reply;
}

void tst_ReplayNetworkAccessManager::abortEndsTheReply()
{
	ReplayNetworkAccessManager network;
	network.enqueueReply("body");
	QNetworkReply *reply = network.get(QNetworkRequest(QUrl(QStringLiteral("http://example.org/"))));
	QSignalSpy finished(reply, &QNetworkReply::finished);
	reply->abort();
	// abort() emits finished at once, before control returns to the event loop.
	QCOMPARE(finished.count(), 1);
	QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
	QVERIFY(reply->readAll().isEmpty());
	// Running pending events checks that the delivery already scheduled for the queued body does
	// not emit finished a second time.
	QTest::qWait(0);
	QCOMPARE(finished.count(), 1);
	delete reply;
}

void tst_ReplayNetworkAccessManager::loadRecording()
{
	ReplayNetworkAccessManager network;
	network.setUnmatched(ReplayNetworkAccessManager::Fail);
	QString error;
	QVERIFY2(network.loadRecording(TestLib::dataPath(QStringLiteral("utils/recording")), &error), qPrintable(error));

	QFile berlin(TestLib::dataPath(QStringLiteral("utils/recording/berlin.xml")));
	QVERIFY(berlin.open(QIODevice::ReadOnly));
	QCOMPARE(fetch(network, QUrl(QStringLiteral("https://nominatim.openstreetmap.org/search?q=Berlin&format=xml"))),
	         berlin.readAll());
	QNetworkReply::NetworkError failure = QNetworkReply::NoError;
	// A recording can also replay failures and non-200 statuses, as this and the next fetch show.
	fetch(network, QUrl(QStringLiteral("https://nominatim.openstreetmap.org/search?q=nowhere&format=xml")), &failure);
	QVERIFY(failure != QNetworkReply::NoError);
	int status = 0;
	fetch(network, QUrl(QStringLiteral("https://nominatim.openstreetmap.org/search?q=busy&format=xml")), nullptr, &status);
	QCOMPARE(status, 503);
}

void tst_ReplayNetworkAccessManager::recordingAnswersByPrefix_data()
{
	QTest::addColumn<QString>("url");
	QTest::addColumn<QString>("file");   // empty: a failure
	QTest::addColumn<int>("status");
	QTest::newRow("whatever follows the prefix") << "https://geocode.example.org/1.x/?geocode=Tverskaya%207&ll=37.6,55.7"
		<< "berlin.xml" << 200;
	QTest::newRow("the longest prefix wins") << "https://geocode.example.org/1.x/?geocode=busy&ll=0,0" << "busy.html" << 503;
	QTest::newRow("the exact URL beats a prefix") << "https://nominatim.openstreetmap.org/search?q=Berlin&format=xml"
		<< "berlin.xml" << 200;
	// An empty file column makes the test below expect the Fail outcome instead of a body.
	QTest::newRow("a failure by prefix") << "https://nominatim.openstreetmap.org/search?q=Paris&format=xml" << "" << 0;
	// Matching still holds when non-ASCII text follows the prefix.
	QTest::newRow("Cyrillic text after the prefix") << QStringLiteral("https://geocode.example.org/1.x/?geocode=Тверская")
		<< "berlin.xml" << 200;
	// A different path segment falls outside every prefix and reaches the Fail mode.
	QTest::newRow("another path is not matched") << "https://geocode.example.org/2.x/?geocode=Berlin" << "" << 0;
}

void tst_ReplayNetworkAccessManager::recordingAnswersByPrefix()
{
	QFETCH(QString, url);
	QFETCH(QString, file);
	QFETCH(int, status);
	ReplayNetworkAccessManager network;
	network.setUnmatched(ReplayNetworkAccessManager::Fail);
	QString error;
	QVERIFY2(network.loadRecording(TestLib::dataPath(QStringLiteral("utils/recording")), &error), qPrintable(error));
	QNetworkReply::NetworkError failure = QNetworkReply::NoError;
	int got = 0;
	const QByteArray body = fetch(network, QUrl(url), &failure, &got);
	// Refused rows must look just like an unmatched request under Fail.
	if (file.isEmpty())
	{
		QCOMPARE(failure, QNetworkReply::HostNotFoundError);
		return;
	}
	QFile expected(TestLib::dataPath(QStringLiteral("utils/recording/") + file));
	QVERIFY(expected.open(QIODevice::ReadOnly));
	QCOMPARE(body, expected.readAll());
	QCOMPARE(got, status);
}

void tst_ReplayNetworkAccessManager::loadRecordingRefuses_data()
{
	QTest::addColumn<QByteArray>("index");
	QTest::addColumn<bool>("writeIndex");
	QTest::newRow("no index file") << QByteArray() << false;
	QTest::newRow("index is not JSON") << QByteArray("[{\"url\":") << true;
	QTest::newRow("index is an object") << QByteArray("{\"url\":\"http://a.example/\"}") << true;
	QTest::newRow("entry without url") << QByteArray("[{\"file\":\"reply.xml\"}]") << true;
	// Only the second entry is bad, so the whole index must be rejected even though the first
	// entry is valid.
	QTest::newRow("entry names a missing file")
		<< QByteArray("[{\"url\":\"http://a.example/\",\"file\":\"reply.xml\"},"
		              "{\"url\":\"http://b.example/\",\"file\":\"gone.xml\"}]") << true;
	QTest::newRow("entry reaches outside the folder")
		<< QByteArray("[{\"url\":\"http://a.example/\",\"file\":\"../outside.xml\"}]") << true;
	QTest::newRow("entry with both a url and a prefix")
		<< QByteArray("[{\"url\":\"http://a.example/\",\"prefix\":\"http://a.example/\",\"file\":\"reply.xml\"}]") << true;
	// With no file field the entry resolves to the folder itself and must be refused.
	QTest::newRow("entry names the folder itself") << QByteArray("[{\"url\":\"http://a.example/\"}]") << true;
}

// A recording that cannot be read whole is not taken at all.
void tst_ReplayNetworkAccessManager::loadRecordingRefuses()
{
	QFETCH(QByteArray, index);
	QFETCH(bool, writeIndex);
	QTemporaryDir dir;
	QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("recording")));
	const QString folder = dir.filePath(QStringLiteral("recording"));
	// outside.xml really exists one level up, so the "../" row is refused for leaving the folder,
	// not for a missing file.
	QFile outside(dir.filePath(QStringLiteral("outside.xml")));
	QVERIFY(outside.open(QIODevice::WriteOnly));
	outside.write("outside");
	outside.close();
	// reply.xml exists so that rows naming it isolate the one fault under test.
	QFile reply(folder + QStringLiteral("/reply.xml"));
	QVERIFY(reply.open(QIODevice::WriteOnly));
	reply.write("inside");
	reply.close();
	if (writeIndex)
	{
		QFile file(folder + QStringLiteral("/replies.json"));
		QVERIFY(file.open(QIODevice::WriteOnly));
		file.write(index);
	}

	ReplayNetworkAccessManager network;
	network.setUnmatched(ReplayNetworkAccessManager::Fail);
	QString error;
	QVERIFY(!network.loadRecording(folder, &error));
	QVERIFY(!error.isEmpty());
	QNetworkReply::NetworkError failure = QNetworkReply::NoError;
	// Even the valid first entry of the mixed row must not have been kept: the URL still fails.
	fetch(network, QUrl(QStringLiteral("http://a.example/")), &failure);
	QCOMPARE(failure, QNetworkReply::HostNotFoundError);
}

void tst_ReplayNetworkAccessManager::requesterCapAppliesToReplies_data()
{
	QTest::addColumn<int>("size");
	QTest::addColumn<bool>("ok");
	QTest::newRow("at the cap") << 1000 << true;
	QTest::newRow("one byte past the cap") << 1001 << false;
}

void tst_ReplayNetworkAccessManager::requesterCapAppliesToReplies()
{
	QFETCH(int, size);
	QFETCH(bool, ok);
	ReplayNetworkAccessManager network;
	// With a cap of 1000, a body of 1000 bytes passes and 1001 yields a null result.
	network.enqueueReply(QByteArray(size, 'z'));
	HttpRequester requester(&network);
	requester.setMaxReplySize(1000);
	Receiver receiver;
	QVERIFY(requester.request(QUrl(QStringLiteral("http://example.org/")), QString(), &receiver,
	                          SLOT(onResultReceived(QByteArray,QString))));
	QTRY_COMPARE(receiver.results.size(), 1);
	QCOMPARE(!receiver.results.at(0).isNull(), ok);
}

// A device or a folder is no reply file; a file past the bound is read only
// up to one byte beyond it, so it still counts as too large.
void tst_ReplayNetworkAccessManager::replyFileIsBounded()
{
	if (!QFile::exists(QStringLiteral("/dev/zero")))
		QSKIP("no /dev/zero here");
	ReplayNetworkAccessManager network;
	// A device, a folder and a missing path are each refused when queued, before any request is
	// made.
	QVERIFY(!network.enqueueReplyFile(QStringLiteral("/dev/zero")));
	QVERIFY(!network.enqueueReplyFile(QDir::tempPath()));
	QVERIFY(!network.enqueueReplyFile(QStringLiteral("/no/such/file")));

	QTemporaryDir dir;
	const QString big = dir.filePath(QStringLiteral("big.bin"));
	QFile file(big);
	QVERIFY(file.open(QIODevice::WriteOnly));
	// Resizing creates a file 4096 bytes past the bound without writing its contents.
	QVERIFY(file.resize(ReplayNetworkAccessManager::MaxRecordedReplySize + 4096));
	file.close();
	// An oversized file is still accepted at queue time; the bound is applied when it is read.
	QVERIFY(network.enqueueReplyFile(big));
	QNetworkReply *reply = network.get(QNetworkRequest(QUrl(QStringLiteral("http://example.org/"))));
	QTRY_VERIFY(reply->isFinished());
	// The body is the bound plus one byte, not the file's bound plus 4096, so a reader capped at
	// the bound still sees it as too large.
	QCOMPARE(reply->readAll().size(), ReplayNetworkAccessManager::MaxRecordedReplySize + 1);
	delete reply;
}

// A core-application main, so the event loop runs without any GUI.
QTEST_GUILESS_MAIN(tst_ReplayNetworkAccessManager)
#include "tst_replaynetworkaccessmanager.moc"
