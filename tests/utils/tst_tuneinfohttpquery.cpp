// SPDX-License-Identifier: GPL-3.0-or-later
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <replaynetworkaccessmanager.h>
#include <tuneinfohttpquery.h>

class tst_TuneInfoHttpQuery : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void result_data();
	void result();
	void deletedByTheReceiver();
};

void tst_TuneInfoHttpQuery::initTestCase()
{
	// Test mode points the standard locations at test directories, so the run does not touch the
	// user's own files.
	QStandardPaths::setTestModeEnabled(true);
}

void tst_TuneInfoHttpQuery::result_data()
{
	QTest::addColumn<QString>("url");
	QTest::addColumn<QString>("answer");
	QTest::addColumn<QByteArray>("expected");

	const QString url = QStringLiteral("http://music.example.org/2.0/?method=track.getInfo");
	QTest::newRow("reply") << url << "reply" << QByteArray("<lfm status=\"ok\"/>");
	QTest::newRow("transfer fails") << url << "failure" << QByteArray();
	QTest::newRow("no network access manager") << url << "no manager" << QByteArray();
	// A reply is queued, but an ftp URL must not be fetched, so the result is null.
	QTest::newRow("URL that cannot be fetched") << QStringLiteral("ftp://music.example.org/") << "reply" << QByteArray();
}

void tst_TuneInfoHttpQuery::result()
{
	QFETCH(QString, url);
	QFETCH(QString, answer);
	QFETCH(QByteArray, expected);
	ReplayNetworkAccessManager network;
	network.setUnmatched(ReplayNetworkAccessManager::Fail);
	if (answer == QLatin1String("failure"))
		network.enqueueFailure();
	else
		network.enqueueReply("<lfm status=\"ok\"/>");

	// The QPointer watches the query, which is expected to delete itself after reporting.
	QPointer<TuneInfoHttpQuery> query = new TuneInfoHttpQuery(QUrl(url), QStringLiteral("Artist & Co"),
	                                                          QString(), QStringLiteral("Track \"1\""));
	QCOMPARE(query->url(), QUrl(url));
	QSignalSpy received(query.data(), &TuneInfoHttpQuery::resultReceived);
	query->sendRequest(answer == QLatin1String("no manager") ? nullptr : &network);
	// Even a failure that is known at once is reported from the event loop.
	QCOMPARE(received.count(), 0);
	QTRY_COMPARE(received.count(), 1);
	QCOMPARE(received.at(0).at(0).toByteArray(), expected);
	// QCOMPARE treats a null byte array and an empty one as equal, so nullness is checked on its
	// own: a failure gives null, a success does not.
	QCOMPARE(received.at(0).at(0).toByteArray().isNull(), expected.isNull());
	// The strings given to the constructor come back unchanged, "&" and quotes included, and the
	// null album stays null.
	QCOMPARE(received.at(0).at(1).toString(), QStringLiteral("Artist & Co"));
	QVERIFY(received.at(0).at(2).toString().isNull());
	QCOMPARE(received.at(0).at(3).toString(), QStringLiteral("Track \"1\""));
	QTRY_VERIFY(query.isNull());
}

void tst_TuneInfoHttpQuery::deletedByTheReceiver()
{
	ReplayNetworkAccessManager network;
	network.enqueueReply("body");
	QPointer<TuneInfoHttpQuery> query = new TuneInfoHttpQuery(QUrl(QStringLiteral("http://music.example.org/")),
	                                                          QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
	int results = 0;
	// The receiver deletes the query inside its own slot. The query must survive that without
	// crashing or reporting twice.
	connect(query.data(), &TuneInfoHttpQuery::resultReceived, this, [&query, &results]() {
		++results;
		delete query;
	});
	query->sendRequest(&network);
	QTRY_VERIFY(query.isNull());
	// Lets queued events run once more, so a late second report would show up in the count.
	QTest::qWait(0);
	QCOMPARE(results, 1);
}

QTEST_GUILESS_MAIN(tst_TuneInfoHttpQuery)
#include "tst_tuneinfohttpquery.moc"
