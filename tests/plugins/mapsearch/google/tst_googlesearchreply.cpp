#include <QtTest>
#include <readerlimits.h>
#include "../searchharness.h"
#include "googlesearchreply.h"

// The geocoding reply parser called on bytes, without the plug-in or the
// requester.
class TestGoogleSearchReply : public QObject
{
	Q_OBJECT
private slots:
	void status_data();
	void status();
	void bounds_data();
	void bounds();
};

static QStringList textsOf(const QList<GeolocElement> &ARecords)
{
	QStringList texts;
	for (const GeolocElement &record : ARecords)
		texts.append(record.text());
	return texts;
}

// The records come in document order, and only from a reply whose status
// is exactly "OK".
void TestGoogleSearchReply::status_data()
{
	QTest::addColumn<QByteArray>("body");
	QTest::addColumn<QStringList>("texts");
	const QByteArray result = "<result><address_component><long_name>Moscow</long_name><type>locality</type>"
	                          "</address_component></result>";
	QTest::newRow("OK, six results") << readFixture(QStringLiteral("google-results.xml"))
		<< QStringList({ "Tverskaya Street, 7", "Tverskaya Street", "7", "Moscow Oblast", "Russia", "" });
	QTest::newRow("status after the results")
		<< "<GeocodeResponse>" + result + "<status>OK</status></GeocodeResponse>" << QStringList{ "Moscow" };
	QTest::newRow("zero results") << readFixture(QStringLiteral("google-zero-results.xml")) << QStringList();
	QTest::newRow("request denied: its result is not read")
		<< readFixture(QStringLiteral("google-request-denied.xml")) << QStringList();
	QTest::newRow("no status") << readFixture(QStringLiteral("google-no-status.xml")) << QStringList();
	QTest::newRow("status in lower case")
		<< "<GeocodeResponse><status>ok</status>" + result + "</GeocodeResponse>" << QStringList();
	QTest::newRow("status with blanks around it")
		<< "<GeocodeResponse><status> OK </status>" + result + "</GeocodeResponse>" << QStringList();
	QTest::newRow("truncated after a whole result") << readFixture(QStringLiteral("google-truncated.xml")) << QStringList();
	QTest::newRow("entity expansion bomb") << readFixture(QStringLiteral("google-entity-bomb.xml")) << QStringList();
	QTest::newRow("HTML instead of XML") << readFixture(QStringLiteral("html-instead-of-xml.html")) << QStringList();
	QTest::newRow("null bytes") << QByteArray() << QStringList();
}

void TestGoogleSearchReply::status()
{
	QFETCH(QByteArray, body);
	QFETCH(QStringList, texts);
	QCOMPARE(textsOf(GoogleSearchReply::parse(body)), texts);
}

// The reply bounds at their edges: the root, its status and one result,
// then elements nested in the result or set beside it.
void TestGoogleSearchReply::bounds_data()
{
	QTest::addColumn<QByteArray>("body");
	QTest::addColumn<int>("records");
	const QByteArray open = "<GeocodeResponse><status>OK</status><result>";
	const QByteArray close = "</result></GeocodeResponse>";
	const int resultDepth = 2;
	const int resultNodes = 4;
	QTest::newRow("nested as deep as the bound") << deeplyNested(open, close, PluginKit::MaxXmlDepth - resultDepth) << 1;
	QTest::newRow("nested one level deeper") << deeplyNested(open, close, PluginKit::MaxXmlDepth - resultDepth + 1) << 0;
	QTest::newRow("as many nodes as the bound")
		<< manyElements(open, "<a/>", close, PluginKit::MaxReplyNodes - resultNodes) << 1;
	QTest::newRow("one node more") << manyElements(open, "<a/>", close, PluginKit::MaxReplyNodes - resultNodes + 1) << 0;
}

void TestGoogleSearchReply::bounds()
{
	QFETCH(QByteArray, body);
	QFETCH(int, records);
	QCOMPARE(GoogleSearchReply::parse(body).size(), records);
}

QTEST_MAIN(TestGoogleSearchReply)
#include "tst_googlesearchreply.moc"
