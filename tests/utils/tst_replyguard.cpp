// SPDX-License-Identifier: GPL-3.0-or-later
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <httprequester.h>
#include <replyguard.h>
#include <tileserver.h>

using TestLib::TileServer;

namespace {

const QString TileUrl = QStringLiteral("http://tile.example.org/5/17/9.png");

}

// A guard against the test tile server's hostile answers, with short
// limits: each is given up for its own reason, and an honest tile passes.
class tst_ReplyGuard : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void init();
	void cleanup();
	void prepareSetsTheRequest();
	void hostileAnswer_data();
	void hostileAnswer();
	void reasonsHaveTexts();
private:
	std::unique_ptr<TileServer> FServer;
	std::unique_ptr<QNetworkAccessManager> FNetwork;
};

// Runs once for the whole test. One server serves every row, and if it cannot start, the test
// stops with the server's own error text.
void tst_ReplyGuard::initTestCase()
{
	FServer.reset(new TileServer());
	QVERIFY2(FServer->isRunning(), qPrintable(FServer->errorString()));
}

void tst_ReplyGuard::init()
{
	// Runs before every row of every test. The server must report a successful reset, and a new
	// manager is made, so nothing set or cached by one row reaches the next.
	QVERIFY(FServer->reset());
	FNetwork.reset(new QNetworkAccessManager);
	// Every request goes through the server's proxy, so the tile host in TileUrl is answered by
	// the test server.
	FNetwork->setProxy(FServer->proxy());
}

void tst_ReplyGuard::cleanup()
{
	FNetwork.reset();
}

// Checks how prepare() turns the limits into request settings. The transfer time-out takes the
// inactivity limit here because 2000 ms is shorter than the 5000 ms deadline.
void tst_ReplyGuard::prepareSetsTheRequest()
{
	ReplyGuard::Limits limits;
	limits.deadlineMsecs = 5000;
	limits.inactivityMsecs = 2000;
	limits.maxRedirects = 3;
	QNetworkRequest request{ QUrl(TileUrl) };
	ReplyGuard::prepare(&request, limits, "SeltraTest/1.0");
	QCOMPARE(request.rawHeader("Accept-Encoding"), QByteArray("identity"));
	QCOMPARE(request.header(QNetworkRequest::UserAgentHeader).toByteArray(), QByteArray("SeltraTest/1.0"));
	QCOMPARE(request.maximumRedirectsAllowed(), 3);
	QCOMPARE(request.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(), int(QNetworkRequest::NoLessSafeRedirectPolicy));
	QCOMPARE(request.transferTimeout(), 2000);
	// An inactivity time-out no shorter than the deadline is left to it.
	QNetworkRequest later{ QUrl(TileUrl) };
	// With inactivity equal to the deadline (5000 = 5000), no transfer time-out is set, which
	// reads back as 0. An empty user agent leaves the header unset, not blank.
	limits.inactivityMsecs = 5000;
	ReplyGuard::prepare(&later, limits, QByteArray());
	QCOMPARE(later.transferTimeout(), 0);
	QVERIFY(!later.header(QNetworkRequest::UserAgentHeader).isValid());
}

void tst_ReplyGuard::hostileAnswer_data()
{
	QTest::addColumn<int>("kind");              // a TileServer::FaultKind, -1 for none
	// "every" is handed to the fault unchanged (-1 where a row has no pacing). The three times are
	// in milliseconds, and a header deadline of 0 leaves the wait below bound to the deadline.
	QTest::addColumn<int>("every");
	QTest::addColumn<int>("deadline");
	QTest::addColumn<int>("inactivity");
	QTest::addColumn<int>("headerDeadline");
	QTest::addColumn<qint64>("maxReplyBytes");
	QTest::addColumn<qint64>("maxHeaderBytes");
	QTest::addColumn<qint64>("budget");         // what the admission allows in all; -1 no admission
	QTest::addColumn<ReplyGuard::Reason>("reason");
	const int none = -1;
	const qint64 cap = 4 * 1024 * 1024;
	// Every row except "header past its cap" keeps the default header cap, so that is the only row
	// that can end with HeadersTooLarge.
	const qint64 headers = ReplyGuard::Limits().maxHeaderBytes;
	QTest::newRow("honest tile") << none << -1 << 5000 << 5000 << 0 << cap << headers << qint64(-1) << ReplyGuard::NoReason;
	// Data comes every 50 ms, inside the 300 ms inactivity limit, so only the 500 ms deadline can
	// end it, and the reason is TimedOut, not Stalled.
	QTest::newRow("trickle outlasts the inactivity time-out, not the deadline")
		<< int(TileServer::Trickle) << 50 << 500 << 300 << 0 << cap << headers << qint64(-1) << ReplyGuard::TimedOut;
	QTest::newRow("header flood") << int(TileServer::HeaderFlood) << -1 << 500 << 500 << 0 << cap << headers << qint64(-1) << ReplyGuard::TimedOut;
	QTest::newRow("header flood, a line every 10 ms") << int(TileServer::HeaderFlood) << 10 << 500 << 500 << 0 << cap << headers << qint64(-1) << ReplyGuard::TimedOut;
	// The 5000 ms deadline is far off, so only the 500 ms header deadline can end this flood. It
	// is reported as TimedOut too.
	QTest::newRow("header flood past the header deadline") << int(TileServer::HeaderFlood) << -1 << 5000 << 5000 << 500 << cap << headers << qint64(-1) << ReplyGuard::TimedOut;
	QTest::newRow("honest tile within the header deadline") << none << -1 << 5000 << 5000 << 500 << cap << headers << qint64(-1) << ReplyGuard::NoReason;
	// Silence with a 300 ms inactivity limit and a 5000 ms deadline must end as Stalled, long
	// before the deadline.
	QTest::newRow("silence past the inactivity time-out") << int(TileServer::Hang) << -1 << 5000 << 300 << 0 << cap << headers << qint64(-1) << ReplyGuard::Stalled;
	QTest::newRow("gzip bomb") << int(TileServer::Gzip) << -1 << 5000 << 5000 << 0 << cap << headers << qint64(-1) << ReplyGuard::Encoded;
	QTest::newRow("endless body") << int(TileServer::Endless) << -1 << 5000 << 5000 << 0 << cap << headers << qint64(-1) << ReplyGuard::TooLarge;
	// Nothing is wrong with the server here; the honest tile is simply larger than the 64-byte
	// cap.
	QTest::newRow("announced past the cap") << none << -1 << 5000 << 5000 << 0 << qint64(64) << headers << qint64(-1) << ReplyGuard::TooLarge;
	QTest::newRow("header past its cap") << none << -1 << 5000 << 5000 << 0 << cap << qint64(64) << qint64(-1) << ReplyGuard::HeadersTooLarge;
	// The 1 MiB admission refuses long before the 4 MiB cap is reached, so the reason is
	// OverBudget, not TooLarge.
	QTest::newRow("endless body past the admission") << int(TileServer::Endless) << -1 << 5000 << 5000 << 0 << cap << headers << qint64(1024 * 1024) << ReplyGuard::OverBudget;
	QTest::newRow("honest tile within the admission") << none << -1 << 5000 << 5000 << 0 << cap << headers << qint64(1024 * 1024) << ReplyGuard::NoReason;
}

void tst_ReplyGuard::hostileAnswer()
{
	QFETCH(int, kind);
	QFETCH(int, every);
	QFETCH(int, deadline);
	QFETCH(int, inactivity);
	QFETCH(int, headerDeadline);
	QFETCH(qint64, maxReplyBytes);
	QFETCH(qint64, maxHeaderBytes);
	QFETCH(qint64, budget);
	QFETCH(ReplyGuard::Reason, reason);
	if (kind >= 0)
	{
		TileServer::Fault fault{ QStringLiteral("/5/17/"), QString(), TileServer::FaultKind(kind), 0, 503, 0 };
		fault.every = every;
		QVERIFY(FServer->setFault(fault));
	}
	ReplyGuard::Limits limits;
	limits.deadlineMsecs = deadline;
	limits.inactivityMsecs = inactivity;
	limits.headerDeadlineMsecs = headerDeadline;
	limits.maxReplyBytes = maxReplyBytes;
	limits.maxHeaderBytes = maxHeaderBytes;
	// The test owns the reply and deletes it when the row ends.
	ReplyGuard *guard = ReplyGuard::get(FNetwork.get(), QUrl(TileUrl), limits, HttpRequester::userAgent());
	std::unique_ptr<QNetworkReply> reply(guard->reply());
	qint64 admitted = 0;
	if (budget >= 0)
		guard->setAdmission([&admitted, budget](qint64 ABytes) {
			admitted += ABytes;
			return admitted <= budget;
		});
	QSignalSpy finished(guard, &ReplyGuard::finished);
	// The wait is the bound: the reply ends within its deadline and a
	// margin for a loaded machine.
	QVERIFY(finished.wait(qMin(deadline, headerDeadline > 0 ? headerDeadline : deadline) + 4000));
	QCOMPARE(finished.count(), 1);
	QVERIFY(guard->isFinished());
	QCOMPARE(guard->reason(), reason);
	if (reason == ReplyGuard::NoReason)
	{
		QCOMPARE(reply->error(), QNetworkReply::NoError);
		const QImage image = QImage::fromData(guard->body());
		// The pixel must match the colour the server gives this URL, which shows that the body is
		// the server's tile, decoded whole.
		QCOMPARE(image.pixel(10, 10), TileServer::colour(QUrl(TileUrl)));
		if (budget >= 0)
			QCOMPARE(admitted, qint64(guard->body().size()) + qMin<qint64>(guard->body().size(), 2 * limits.readBufferBytes));
	}
	else
	{
		QVERIFY(guard->body().isEmpty());
		QVERIFY(!guard->reasonText().isEmpty());
	}
	if (budget >= 0 && reason != ReplyGuard::NoReason)
		QVERIFY(admitted > budget);
}

void tst_ReplyGuard::reasonsHaveTexts()
{
	// Walks every key of the Reason enum. Only NoReason may have an empty text, and each text must
	// differ from all earlier ones; a duplicate is printed.
	const QMetaEnum reasons = QMetaEnum::fromType<ReplyGuard::Reason>();
	QStringList texts;
	for (int i = 0; i < reasons.keyCount(); ++i)
	{
		const auto reason = ReplyGuard::Reason(reasons.value(i));
		const QString text = ReplyGuard::reasonText(reason);
		QCOMPARE(text.isEmpty(), reason == ReplyGuard::NoReason);
		QVERIFY2(!texts.contains(text), qPrintable(text));
		texts.append(text);
	}
}

QTEST_GUILESS_MAIN(tst_ReplyGuard)
#include "tst_replyguard.moc"
