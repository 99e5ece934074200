// SPDX-License-Identifier: GPL-3.0-or-later
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>
#include <httprequester.h>
#include <ipluginmanager.h>
#include <istreetviewprovider.h>
#include <replaynetworkaccessmanager.h>
#include <testlib.h>

// Invokes a slot from an object that is not the utility library's request.
class ForeignSender : public QObject
{
	Q_OBJECT
signals:
	void finished(const QByteArray &AResult, const QString &AId);
};

class tst_StreetViewProviderGoogle : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void init();
	void casting();
	void metaObject();
	void requestUrl_data();
	void requestUrl();
	void imageCarriesFetchedUrl_data();
	void imageCarriesFetchedUrl();
	void imageFromForeignSender();
	void withoutRequester();
	void hostScript();
private:
	QUrl requestFor(QSize ASize, double ALat, double ALon, int AHeading, int AFov, int APitch);
	QObject *FRoot = nullptr;
	IStreetViewProvider *FProvider = nullptr;
	ReplayNetworkAccessManager *FNetwork = nullptr;
	HttpRequester *FRequester = nullptr;
};

void tst_StreetViewProviderGoogle::initTestCase()
{
	// Loaded once for the whole run; every test shares this root object and the provider interface
	// cast from it.
	FRoot = TestLib::loadPlugin(QStringLiteral("street-view-google"));
	QVERIFY(FRoot);
	FProvider = qobject_cast<IStreetViewProvider *>(FRoot);
	QVERIFY(FProvider);
}

void tst_StreetViewProviderGoogle::init()
{
	// The requester is deleted before the network it was built on. Both are then rebuilt, so
	// recorded URLs and queued replies from one test never reach the next. On the first call both
	// pointers are null and deleting them does nothing.
	delete FRequester;
	delete FNetwork;
	FNetwork = new ReplayNetworkAccessManager(this);
	// A request with no queued reply fails. Tests that only read the requested URL therefore need
	// to queue nothing.
	FNetwork->setUnmatched(ReplayNetworkAccessManager::Fail);
	FRequester = new HttpRequester(FNetwork, this);
	// Setting the requester again here also undoes the null requester that withoutRequester leaves
	// behind.
	FProvider->setHttpRequester(FRequester);
}

void tst_StreetViewProviderGoogle::casting()
{
	// The plugin answers to the interface id written with a space before "/1.0" and to the bare
	// class name. The row after shows the id without that space does not match, so ids are
	// compared exactly.
	QCOMPARE(FRoot->qt_metacast("Nolda.Plugin.IStreetViewProvider /1.0"), static_cast<void *>(FProvider));
	QCOMPARE(FRoot->qt_metacast("IStreetViewProvider"), static_cast<void *>(FProvider));
	QVERIFY(!FRoot->qt_metacast("Nolda.Plugin.IStreetViewProvider/1.0"));
	IPlugin *plugin = qobject_cast<IPlugin *>(FRoot);
	QVERIFY(plugin);
	// initConnections takes the order by reference. It must succeed with a null plugin manager and
	// turn the 100 passed in into 200.
	int order = 100;
	QVERIFY(plugin->initConnections(nullptr, order));
	QCOMPARE(order, 200);
}

void tst_StreetViewProviderGoogle::metaObject()
{
	const QMetaObject *meta = FRoot->metaObject();
	QStringList methods;
	// Starting at methodOffset skips the methods inherited from QObject. The list therefore holds
	// only the ones the plugin's own class declares, each with its parameter names.
	for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
	{
		const QMetaMethod method = meta->method(i);
		QStringList names;
		for (const QByteArray &name : method.parameterNames())
			names.append(QString::fromLatin1(name));
		methods.append(QString::fromLatin1(method.methodSignature()) + QLatin1Char(' ') + names.join(QLatin1Char(',')));
	}
	QCOMPARE(methods, QStringList({ QStringLiteral("imageReceived(QByteArray,QUrl) AResult,AImageUrl"),
	                                QStringLiteral("onResultReceived(QByteArray,QString) AResult,AId") }));
}

QUrl tst_StreetViewProviderGoogle::requestFor(QSize ASize, double ALat, double ALon, int AHeading, int AFov, int APitch)
{
	// The spy exists before the call and is read without waiting. This relies on requestSeen being
	// emitted while getStreetView runs.
	QSignalSpy seen(FNetwork, &ReplayNetworkAccessManager::requestSeen);
	// An empty URL stands for any failure: the call returned false, or the network saw no request
	// or more than one.
	if (!FProvider->getStreetView(ASize, ALat, ALon, AHeading, AFov, APitch) || seen.count() != 1)
		return QUrl();
	return seen.first().first().toUrl();
}

void tst_StreetViewProviderGoogle::requestUrl_data()
{
	QTest::addColumn<QSize>("size");
	QTest::addColumn<double>("lat");
	QTest::addColumn<double>("lon");
	QTest::addColumn<int>("heading");
	QTest::addColumn<int>("fov");
	QTest::addColumn<int>("pitch");
	QTest::addColumn<QString>("query");

	// The coordinates appear in the query exactly as given, for every row but the last.
	const QString eiffel = QStringLiteral("location=48.858844,2.294351");
	QTest::newRow("size 640x480, angles inside their ranges") << QSize(640, 480) << 48.858844 << 2.294351 << 90 << 100 << 10
		<< QStringLiteral("size=640x480&%1&heading=90&fov=100&pitch=10&sensor=false").arg(eiffel);
	QTest::newRow("heading 0 and 360 are kept") << QSize(1, 1) << 48.858844 << 2.294351 << 360 << 90 << 0
		<< QStringLiteral("size=1x1&%1&heading=360&fov=90&pitch=0&sensor=false").arg(eiffel);
	// Headings outside 0..360 are not wrapped around: 361 and 400 both give 0, not 1 or 40.
	QTest::newRow("heading 361 becomes 0") << QSize(1, 1) << 48.858844 << 2.294351 << 361 << 90 << 0
		<< QStringLiteral("size=1x1&%1&heading=0&fov=90&pitch=0&sensor=false").arg(eiffel);
	QTest::newRow("heading 400 becomes 0") << QSize(1, 1) << 48.858844 << 2.294351 << 400 << 90 << 0
		<< QStringLiteral("size=1x1&%1&heading=0&fov=90&pitch=0&sensor=false").arg(eiffel);
	// A negative heading also becomes 0, not 350.
	QTest::newRow("heading -10 becomes 0") << QSize(1, 1) << 48.858844 << 2.294351 << -10 << 90 << 0
		<< QStringLiteral("size=1x1&%1&heading=0&fov=90&pitch=0&sensor=false").arg(eiffel);
	// The fov is clamped to 90..120, so 60 is raised to the lower edge 90.
	QTest::newRow("fov 60 rises to 90, not 10") << QSize(1, 1) << 48.858844 << 2.294351 << 0 << 60 << 0
		<< QStringLiteral("size=1x1&%1&heading=0&fov=90&pitch=0&sensor=false").arg(eiffel);
	QTest::newRow("fov 0 rises to 90") << QSize(1, 1) << 48.858844 << 2.294351 << 0 << 0 << 0
		<< QStringLiteral("size=1x1&%1&heading=0&fov=90&pitch=0&sensor=false").arg(eiffel);
	QTest::newRow("fov 150 falls to 120") << QSize(1, 1) << 48.858844 << 2.294351 << 0 << 150 << 0
		<< QStringLiteral("size=1x1&%1&heading=0&fov=120&pitch=0&sensor=false").arg(eiffel);
	// The pitch is clamped to -90..90 on both sides.
	QTest::newRow("pitch 100 falls to 90") << QSize(1, 1) << 48.858844 << 2.294351 << 0 << 90 << 100
		<< QStringLiteral("size=1x1&%1&heading=0&fov=90&pitch=90&sensor=false").arg(eiffel);
	QTest::newRow("pitch -100 rises to -90") << QSize(1, 1) << 48.858844 << 2.294351 << 0 << 90 << -100
		<< QStringLiteral("size=1x1&%1&heading=0&fov=90&pitch=-90&sensor=false").arg(eiffel);
	// INT_MIN and INT_MAX are clamped like any other value: heading 0, fov 120, pitch -90.
	QTest::newRow("extreme ints are held") << QSize(1, 1) << 48.858844 << 2.294351 << INT_MIN << INT_MAX << INT_MIN
		<< QStringLiteral("size=1x1&%1&heading=0&fov=120&pitch=-90&sensor=false").arg(eiffel);
	// Coordinates keep ten significant digits. 55.12345678912 rounds to 55.12345679.
	// -0.000123456789012 becomes -0.0001234567890, and the trailing zero is dropped.
	QTest::newRow("ten significant digits") << QSize(1, 1) << 55.12345678912 << -0.000123456789012 << 0 << 90 << 0
		<< QStringLiteral("size=1x1&location=55.12345679,-0.000123456789&heading=0&fov=90&pitch=0&sensor=false");
}

void tst_StreetViewProviderGoogle::requestUrl()
{
	QFETCH(QSize, size);
	QFETCH(double, lat);
	QFETCH(double, lon);
	QFETCH(int, heading);
	QFETCH(int, fov);
	QFETCH(int, pitch);
	QFETCH(QString, query);
	const QUrl url = requestFor(size, lat, lon, heading, fov, pitch);
	QCOMPARE(url.scheme(), QStringLiteral("http"));
	QCOMPARE(url.path(), QStringLiteral("/maps/api/streetview"));
	// The whole fully encoded query is compared, which pins the parameter order and the unescaped
	// comma in the location.
	QCOMPARE(url.query(QUrl::FullyEncoded), query);
}

void tst_StreetViewProviderGoogle::imageCarriesFetchedUrl_data()
{
	QTest::addColumn<bool>("failure");
	QTest::newRow("image answered") << false;
	QTest::newRow("request failed") << true;
}

void tst_StreetViewProviderGoogle::imageCarriesFetchedUrl()
{
	QFETCH(bool, failure);
	QFile image(TestLib::dataPath(QStringLiteral("imagery/streetview-1x1-green.png")));
	QVERIFY(image.open(QIODevice::ReadOnly));
	const QByteArray body = image.readAll();
	if (failure)
		FNetwork->enqueueFailure();
	else
		FNetwork->enqueueReply(body);

	QSignalSpy received(FRoot, SIGNAL(imageReceived(QByteArray,QUrl)));
	// Out-of-range angles are passed, so the exact URL is not known here. The test instead
	// compares the signal's URL with the one the network recorded.
	QVERIFY(FProvider->getStreetView(QSize(640, 480), 48.858844, 2.294351, 400, 60, 100));
	// The reply arrives asynchronously, so the spy waits up to five seconds for the signal.
	QVERIFY(received.wait(5000));
	QCOMPARE(received.count(), 1);
	const QByteArray result = received.first().at(0).toByteArray();
	// A failed request yields a null byte array, not just an empty one. The URL is still passed
	// along.
	QCOMPARE(result.isNull(), failure);
	QCOMPARE(result, failure ? QByteArray() : body);
	QCOMPARE(FNetwork->requestedUrls().size(), 1);
	QCOMPARE(received.first().at(1).toUrl(), FNetwork->requestedUrls().first());
}

void tst_StreetViewProviderGoogle::imageFromForeignSender()
{
	QSignalSpy received(FRoot, SIGNAL(imageReceived(QByteArray,QUrl)));
	ForeignSender foreign;
	// The slot is reached from an object other than the requester.
	QVERIFY(connect(&foreign, SIGNAL(finished(QByteArray,QString)), FRoot, SLOT(onResultReceived(QByteArray,QString))));
	emit foreign.finished(QByteArrayLiteral("bytes"), QStringLiteral("request"));
	// The call is made with no sender at all.
	QVERIFY(QMetaObject::invokeMethod(FRoot, "onResultReceived", Q_ARG(QByteArray, QByteArrayLiteral("direct")),
	                                  Q_ARG(QString, QStringLiteral("request"))));
	// Both calls emit synchronously. The bytes are forwarded unchanged with an empty URL, because
	// the id "request" was never issued by getStreetView.
	QCOMPARE(received.count(), 2);
	QCOMPARE(received.at(0).at(0).toByteArray(), QByteArrayLiteral("bytes"));
	QVERIFY(received.at(0).at(1).toUrl().isEmpty());
	QCOMPARE(received.at(1).at(0).toByteArray(), QByteArrayLiteral("direct"));
	QVERIFY(received.at(1).at(1).toUrl().isEmpty());
}

void tst_StreetViewProviderGoogle::withoutRequester()
{
	FProvider->setHttpRequester(nullptr);
	// With no requester, getStreetView returns false before anything reaches the network.
	QVERIFY(!FProvider->getStreetView(QSize(640, 480), 1, 2, 0, 90, 0));
	QVERIFY(FNetwork->requestedUrls().isEmpty());
}

void tst_StreetViewProviderGoogle::hostScript()
{
	// The options file lives in a temporary directory that is removed when the test ends.
	QTemporaryDir dir;
	QVERIFY(dir.isValid());
	const QByteArray image = TestLib::dataPath(QStringLiteral("imagery/streetview-1x1-green.png")).toUtf8();
	// Each line is one JSON command for the host. The first line's angles are out of range and its
	// reply is the fixture's path. The second line's reply is null.
	const QByteArray script =
		"{\"cmd\":\"street-view\",\"width\":640,\"height\":480,\"lat\":48.858844,\"lon\":2.294351,"
		"\"heading\":-10,\"fov\":150,\"pitch\":-100,\"reply\":\"" + image + "\"}\n"
		"{\"cmd\":\"street-view\",\"width\":320,\"height\":240,\"lat\":1,\"lon\":2,"
		"\"heading\":360,\"fov\":60,\"pitch\":0,\"reply\":null}\n";
	int exitCode = -1;
	QString errors;
	const QStringList lines = TestLib::runHost({ QStringLiteral("--options"), dir.filePath(QStringLiteral("options.xml")),
	                                             QStringLiteral("run") }, script, &exitCode, &errors);
	QCOMPARE(exitCode, 0);
	// The first command becomes heading 0, fov 120 and pitch -90. The second keeps heading 360 and
	// raises fov 60 to 90, and its coordinates 1 and 2 print as "1,2".
	const QString first = QStringLiteral("http://maps.googleapis.com/maps/api/streetview?size=640x480&location=48.858844,2.294351&heading=0&fov=120&pitch=-90&sensor=false");
	const QString second = QStringLiteral("http://maps.googleapis.com/maps/api/streetview?size=320x240&location=1,2&heading=360&fov=90&pitch=0&sensor=false");
	// Each command yields a request event, then a streetImage event with the byte count and URL.
	// The fixture gives 69 bytes, and a null reply gives 0.
	QCOMPARE(lines, QStringList({
		QStringLiteral("{\"event\":\"request\",\"url\":\"%1\"}").arg(first),
		QStringLiteral("{\"event\":\"streetImage\",\"bytes\":69,\"url\":\"%1\"}").arg(first),
		QStringLiteral("{\"event\":\"request\",\"url\":\"%1\"}").arg(second),
		QStringLiteral("{\"event\":\"streetImage\",\"bytes\":0,\"url\":\"%1\"}").arg(second),
	}));
}

// Both classes declare Q_OBJECT in this source file, so the generated moc file is included at its
// end.
QTEST_MAIN(tst_StreetViewProviderGoogle)
#include "tst_streetviewprovidergoogle.moc"
