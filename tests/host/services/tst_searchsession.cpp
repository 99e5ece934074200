// SPDX-License-Identifier: GPL-3.0-or-later
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>
#include <httprequester.h>
#include <imapsearchprovider.h>
#include <replaynetworkaccessmanager.h>
#include <testlib.h>
#include "services/searchsession.h"


// The search client of the script commands and the window, with the real
// Yandex provider and its answers replayed.
class TestSearchSession : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void init();
	void cleanup();
	void answerIsTold_data();
	void answerIsTold();
	void nextPageRepeatsTheQuery();
	void replacedSearchIsCutOff();
	void waitEndsAtItsTimeOut();
private:
	SearchSession::Query moscow() const;
	IMapSearchProvider *FProvider = nullptr;
	ReplayNetworkAccessManager *FNetwork = nullptr;
	HttpRequester *FRequester = nullptr;
	SearchSession *FSession = nullptr;
};

void TestSearchSession::initTestCase()
{
	qRegisterMetaType<GeolocElement>();
	QObject *root = TestLib::loadPlugin(QStringLiteral("map-search-yandex"));
	FProvider = qobject_cast<IMapSearchProvider *>(root);
	QVERIFY(FProvider);
}

void TestSearchSession::init()
{
	FNetwork = new ReplayNetworkAccessManager;
	FRequester = new HttpRequester(FNetwork);
	FProvider->setHttpRequester(FRequester);
	FSession = new SearchSession(FRequester);
}

void TestSearchSession::cleanup()
{
	delete FSession;
	delete FRequester;
	delete FNetwork;
	FProvider->setHttpRequester(nullptr);
}

SearchSession::Query TestSearchSession::moscow() const
{
	SearchSession::Query query;
	query.text = QStringLiteral("Тверская");
	query.south = 55.5;
	query.west = 37.3;
	query.north = 56;
	query.east = 37.9;
	return query;
}

void TestSearchSession::answerIsTold_data()
{
	QTest::addColumn<QString>("reply");       // empty: the transfer fails
	QTest::addColumn<int>("status");
	QTest::addColumn<int>("places");
	QTest::addColumn<bool>("finished");       // else failed
	QTest::addColumn<QString>("told");        // part of the failure or of why the answer is unreadable
	QTest::newRow("places, and more of them") << "yandex-page-1-of-3.xml" << 200 << 2 << true << "";
	QTest::newRow("nothing found") << "yandex-no-collection.xml" << 200 << 0 << true << "";
	QTest::newRow("HTML instead of XML") << "html-instead-of-xml.html" << 200 << 0 << true << "not XML";
	QTest::newRow("truncated XML") << "yandex-truncated.xml" << 200 << 0 << true << "not XML";
	QTest::newRow("well-formed, with an entity the provider's reader refuses") << "yandex-one-entity.xml" << 200 << 0 << true
		<< "not XML the readers take";
	QTest::newRow("HTTP status 503") << "html-instead-of-xml.html" << 503 << 0 << false << "HTTP status 503";
	QTest::newRow("transfer failed") << "" << 0 << 0 << false << "recorded failure";
}

void TestSearchSession::answerIsTold()
{
	QFETCH(QString, reply);
	QFETCH(int, status);
	QFETCH(int, places);
	QFETCH(bool, finished);
	QFETCH(QString, told);
	if (reply.isEmpty())
		FNetwork->enqueueFailure();
	else
		QVERIFY(FNetwork->enqueueReplyFile(TestLib::dataPath(QStringLiteral("mapsearch/") + reply), status));
	QSignalSpy sent(FSession, &SearchSession::requestSent);
	QSignalSpy found(FSession, &SearchSession::placeFound);
	QSignalSpy ends(FSession, &SearchSession::finished);
	QSignalSpy failures(FSession, &SearchSession::failed);
	QSignalSpy ended(FSession, &SearchSession::ended);

	QVERIFY(FSession->start(FProvider, moscow()));
	QVERIFY(FSession->isBusy());
	QVERIFY(FSession->waitForEnd(10000));
	QVERIFY(!FSession->isBusy());
	QCOMPARE(sent.count(), 1);
	QCOMPARE(sent.first().first().toUrl(), FSession->requestUrl());
	QVERIFY(FSession->requestUrl().query(QUrl::FullyDecoded).contains(QStringLiteral("Тверская")));
	QCOMPARE(found.count(), places);
	QCOMPARE(FSession->placeCount(), places);
	QCOMPARE(ends.count(), finished ? 1 : 0);
	QCOMPARE(failures.count(), finished ? 0 : 1);
	QCOMPARE(ended.count(), 1);
	const QString shown = finished ? FSession->unreadableAnswer() : failures.first().first().toString();
	QVERIFY2(told.isEmpty() ? shown.isEmpty() : shown.contains(told), qPrintable(shown));
	if (!finished)
		QCOMPARE(failures.first().at(1).toInt(), status);
}

void TestSearchSession::nextPageRepeatsTheQuery()
{
	QVERIFY(FNetwork->enqueueReplyFile(TestLib::dataPath(QStringLiteral("mapsearch/yandex-page-1-of-3.xml"))));
	QVERIFY(FNetwork->enqueueReplyFile(TestLib::dataPath(QStringLiteral("mapsearch/yandex-page-2-of-3.xml"))));
	QSignalSpy ends(FSession, &SearchSession::finished);
	QVERIFY(FSession->start(FProvider, moscow()));
	QVERIFY(FSession->waitForEnd(10000));
	QCOMPARE(ends.count(), 1);
	QVERIFY(ends.first().first().toBool());
	const QUrl first = FSession->requestUrl();
	QVERIFY(FSession->startNextPage());
	QVERIFY(FSession->query().nextPage);
	QCOMPARE(FSession->query().text, moscow().text);
	QVERIFY(FSession->waitForEnd(10000));
	QCOMPARE(ends.count(), 2);
	QVERIFY(FSession->requestUrl() != first);
	QCOMPARE(FSession->placeCount(), 1);
}

// The earlier search's answer comes first, yet neither its places nor its
// end reach anyone: the provider does not read it either.
void TestSearchSession::replacedSearchIsCutOff()
{
	QVERIFY(FNetwork->enqueueReplyFile(TestLib::dataPath(QStringLiteral("mapsearch/yandex-page-1-of-3.xml"))));
	QVERIFY(FNetwork->enqueueReplyFile(TestLib::dataPath(QStringLiteral("mapsearch/yandex-no-collection.xml"))));
	QSignalSpy found(FSession, &SearchSession::placeFound);
	QSignalSpy ends(FSession, &SearchSession::finished);
	QVERIFY(FSession->start(FProvider, moscow()));
	SearchSession::Query other = moscow();
	other.text = QStringLiteral("qwertyuiop");
	QVERIFY(FSession->start(FProvider, other));
	QVERIFY(FSession->waitForEnd(10000));
	QTest::qWait(100);
	QCOMPARE(found.count(), 0);
	QCOMPARE(ends.count(), 1);
	QVERIFY(!ends.first().first().toBool());
}

void TestSearchSession::waitEndsAtItsTimeOut()
{
	// A proxy that takes the request and never answers.
	QTcpServer silent;
	QVERIFY(silent.listen(QHostAddress::LocalHost));
	FNetwork->setUnmatched(ReplayNetworkAccessManager::PassThrough);
	FNetwork->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), silent.serverPort()));
	QSignalSpy ended(FSession, &SearchSession::ended);
	QVERIFY(FSession->start(FProvider, moscow()));
	QVERIFY(!FSession->waitForEnd(200));
	QVERIFY(!FSession->isBusy());
	QCOMPARE(ended.count(), 0);
}

QTEST_MAIN(TestSearchSession)
#include "tst_searchsession.moc"
