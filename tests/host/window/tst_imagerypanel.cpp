// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QUrlQuery>
#include <iplaceviewprovider.h>
#include <istreetviewprovider.h>
#include <replaynetworkaccessmanager.h>
#include "imagerypanel.h"
#include "sharelocation.h"
#include "windowtest.h"

using MapProjection::LatLon;

// The Imagery panel with the real street view and place view providers,
// answered from recorded replies through the host's network access
// manager: the picture, the places and their photos, and a message in words
// for each way the services refuse.
class TestImageryPanel : public QObject, private WindowTest
{
	Q_OBJECT
private slots:
	void initTestCase();
	void init();
	void cleanup();
	void showsThePictureAndThePlaces();
	void centreWhenNoPointIsChosen();
	void refusalsAreExplained_data();
	void refusalsAreExplained();
private:
	// The panel is looked up on each call rather than kept, because each test's init starts the
	// window and its cleanup stops it.
	ImageryPanel *panel() const { return FWindow->findChild<ImageryPanel *>(); }
	// Queues the answer to the next request: a fixture, "null" for a
	// failed request, nothing for an empty name.
	bool enqueue(const QString &AAnswer);
	QList<QUrl> requestsTo(const QString &APath) const;
};

void TestImageryPanel::initTestCase()
{
	// The WindowTest set-up runs once for the whole test case.
	WindowTest::initTestCase();
}

void TestImageryPanel::init()
{
	// Each test gets its own started host and window, with the Imagery panel already shown.
	QVERIFY(start());
	QVERIFY(panel());
	QVERIFY(panel()->isVisible());
}

void TestImageryPanel::cleanup()
{
	stop();
}

bool TestImageryPanel::enqueue(const QString &AAnswer)
{
	// An empty name queues nothing. The row whose providers have no requester uses this, because
	// no request goes out.
	if (AAnswer.isEmpty())
		return true;
	if (AAnswer == QLatin1String("null"))
	{
		// "null" queues a failed request instead of a reply.
		FHost->network()->enqueueFailure();
		return true;
	}
	// Fixture names resolve under the imagery test data, and "../pictures/" reaches the pictures
	// beside it. A false result, such as when the file cannot be queued, fails the caller's
	// QVERIFY.
	return FHost->network()->enqueueReplyFile(TestLib::dataPath(QStringLiteral("imagery/") + AAnswer));
}

QList<QUrl> TestImageryPanel::requestsTo(const QString &APath) const
{
	QList<QUrl> found;
	// A URL is kept when its path contains APath anywhere, in the order the requests were made.
	for (const QUrl &url : FHost->network()->requestedUrls())
		if (url.path().contains(APath))
			found.append(url);
	return found;
}

// The picture is asked for with the panel's size and angles at the chosen
// point and shown; the places are listed by name, and the one with a photo
// reference gets its photo.
void TestImageryPanel::showsThePictureAndThePlaces()
{
	panel()->findChild<QSpinBox *>(QStringLiteral("spbHeading"))->setValue(45);
	panel()->findChild<QSpinBox *>(QStringLiteral("spbFov"))->setValue(100);
	panel()->findChild<QSpinBox *>(QStringLiteral("spbPitch"))->setValue(-10);
	// The street view goes out first, the places second, the photo last.
	QVERIFY(enqueue(QStringLiteral("streetview-1x1-green.png")));
	QVERIFY(enqueue(QStringLiteral("places-nearby-two-cafes.xml")));
	QVERIFY(enqueue(QStringLiteral("streetview-1x1-green.png")));
	const LatLon point{ 55.7558, 37.6173 };
	panel()->setPoint(point);

	// QTRY waits for the replies, which arrive after setPoint returns.
	QTRY_COMPARE(panel()->placeNames(), (QStringList{ QStringLiteral("Coffee & Tea #1"), QStringLiteral("Tea Corner") }));
	QTRY_VERIFY(!panel()->streetImage().isNull());
	QCOMPARE(panel()->streetImage().pixel(0, 0), qRgb(0, 255, 0));
	QLabel *picture = panel()->findChild<QLabel *>(QStringLiteral("lblStreetView"));
	const QImage shown = picture->grab().toImage();
	// The pixel at the centre of the grabbed label shows that the picture is drawn, not only
	// stored.
	QCOMPARE(shown.pixel(shown.rect().center()), qRgb(0, 255, 0));
	QCOMPARE(panel()->placesStatus(), QStringLiteral("2 places nearby."));

	const QList<QUrl> street = requestsTo(QStringLiteral("/streetview"));
	QCOMPARE(street.size(), 1);
	const QUrlQuery query(street.first());
	QCOMPARE(query.queryItemValue(QStringLiteral("location")), QStringLiteral("55.7558,37.6173"));
	QCOMPARE(query.queryItemValue(QStringLiteral("heading")), QStringLiteral("45"));
	QCOMPARE(query.queryItemValue(QStringLiteral("fov")), QStringLiteral("100"));
	QCOMPARE(query.queryItemValue(QStringLiteral("pitch")), QStringLiteral("-10"));
	const QStringList size = query.queryItemValue(QStringLiteral("size")).split(QLatin1Char('x'));
	QCOMPARE(size.size(), 2);
	// The width asked for is the label's width bounded to 160..640, and the height is three
	// quarters of it. A label 500 wide asks for 500x375, and one 800 wide asks for 640x480.
	QCOMPARE(size.at(0).toInt(), qBound(160, picture->width(), 640));
	QCOMPARE(size.at(1).toInt(), size.at(0).toInt() * 3 / 4);

	const QList<QUrl> places = requestsTo(QStringLiteral("/nearbysearch/"));
	QCOMPARE(places.size(), 1);
	QCOMPARE(QUrlQuery(places.first()).queryItemValue(QStringLiteral("location")), QStringLiteral("55.7558,37.6173"));

	// One photo, for the place that has a reference.
	QTRY_VERIFY(!panel()->placePhoto(0).isNull());
	// The second place has no photo reference, so no photo is asked for it.
	QVERIFY(panel()->placePhoto(1).isNull());
	const QList<QUrl> photos = requestsTo(QStringLiteral("/place/photo"));
	QCOMPARE(photos.size(), 1);
	// The reference is the one written in the places fixture.
	QCOMPARE(QUrlQuery(photos.first()).queryItemValue(QStringLiteral("photoreference")), QStringLiteral("CnRtAAAAphoto1"));
}

void TestImageryPanel::centreWhenNoPointIsChosen()
{
	// The map is shown at a known point and zoom 12, and its tiles are awaited so that the centre
	// is settled before the button is pressed.
	showAt(QStringLiteral("osm"), 0, { -33.9249, 18.4241 }, 12);
	QVERIFY(waitForTiles());
	QVERIFY(enqueue(QStringLiteral("streetview-1x1-green.png")));
	QVERIFY(enqueue(QStringLiteral("places-zero-results.xml")));
	// With no point set, the button asks at the map view's centre.
	panel()->findChild<QPushButton *>(QStringLiteral("pbShowImagery"))->click();
	const LatLon centre = FWindow->mapView()->centre();
	QCOMPARE(panel()->requestedPoint().lat, centre.lat);
	QCOMPARE(panel()->requestedPoint().lon, centre.lon);
	QTRY_COMPARE(panel()->placesStatus(), QStringLiteral("No places nearby."));
	QTRY_VERIFY(!panel()->streetImage().isNull());
	const QList<QUrl> street = requestsTo(QStringLiteral("/streetview"));
	QCOMPARE(street.size(), 1);
	const QStringList location = QUrlQuery(street.first()).queryItemValue(QStringLiteral("location")).split(QLatin1Char(','));
	QCOMPARE(location.size(), 2);
	// The request carries the centre to within 1e-6 degrees of where the map was shown.
	QVERIFY(qAbs(location.at(0).toDouble() - -33.9249) < 1e-6);
	QVERIFY(qAbs(location.at(1).toDouble() - 18.4241) < 1e-6);
}

void TestImageryPanel::refusalsAreExplained_data()
{
	// When providersRefuse is true, both kinds of provider lose their requester, so neither asks
	// the network.
	QTest::addColumn<bool>("providersRefuse");
	QTest::addColumn<QString>("streetAnswer");
	QTest::addColumn<QString>("placesAnswer");
	QTest::addColumn<QString>("streetMessage");
	QTest::addColumn<QString>("placesMessage");
	QTest::newRow("no key: the providers refuse") << true << QString() << QString()
		<< QStringLiteral("refused the request") << QStringLiteral("could not be asked: it has no API key");
	// The street view answer is good here, so its status starts "Street view from" while the
	// places service refuses the key.
	QTest::newRow("no key: the service refuses it") << false << QStringLiteral("streetview-1x1-green.png")
		<< QStringLiteral("places-request-denied.xml") << QStringLiteral("Street view from")
		<< QStringLiteral("no valid API key. Set a key in the place view provider's options. The provided API key is invalid.");
	QTest::newRow("quota, XML") << false << QStringLiteral("streetview-1x1-green.png") << QStringLiteral("places-over-query-limit.xml")
		<< QStringLiteral("Street view from") << QStringLiteral("quota for this API key is used up");
	QTest::newRow("quota, JSON") << false << QStringLiteral("streetview-1x1-green.png") << QStringLiteral("places-over-query-limit.json")
		<< QStringLiteral("Street view from") << QStringLiteral("quota for this API key is used up");
	QTest::newRow("network failure") << false << QStringLiteral("null") << QStringLiteral("null")
		<< QStringLiteral("street view service could not be reached") << QStringLiteral("places service could not be reached");
	// The places XML is given as the street view answer, and an HTML page as the places answer, so
	// neither can be read.
	QTest::newRow("not an image, not the places' answer") << false << QStringLiteral("places-nearby-two-cafes.xml")
		<< QStringLiteral("html-instead-of-xml.html") << QStringLiteral("answer is not a picture")
		<< QStringLiteral("answer could not be read");
	// The JPEG's header declares 20000 by 20000 pixels, and the panel refuses it by its declared
	// size.
	QTest::newRow("a picture that declares 20000 by 20000 pixels") << false
		<< QStringLiteral("../pictures/jpeg-declares-20000x20000.jpg") << QStringLiteral("places-zero-results.xml")
		<< QStringLiteral("picture is too large: 20000 × 20000 pixels") << QStringLiteral("No places nearby");
	// The answers are swapped: the page goes to street view and the picture goes to the places
	// request.
	QTest::newRow("a picture for the places") << false << QStringLiteral("html-instead-of-xml.html")
		<< QStringLiteral("streetview-1x1-green.png") << QStringLiteral("answer is not a picture")
		<< QStringLiteral("answer could not be read");
}

void TestImageryPanel::refusalsAreExplained()
{
	QFETCH(bool, providersRefuse);
	QFETCH(QString, streetAnswer);
	QFETCH(QString, placesAnswer);
	QFETCH(QString, streetMessage);
	QFETCH(QString, placesMessage);
	// Without a requester the providers start no request.
	if (providersRefuse)
	{
		// Every loaded provider of both kinds is stripped of its requester.
		for (IStreetViewProvider *provider : FHost->pluginsOf<IStreetViewProvider>())
			provider->setHttpRequester(nullptr);
		for (IPlaceViewProvider *provider : FHost->pluginsOf<IPlaceViewProvider>())
			provider->setHttpRequester(nullptr);
	}
	// The street view answer is queued first because its request goes out before the places
	// request.
	QVERIFY(enqueue(streetAnswer));
	QVERIFY(enqueue(placesAnswer));
	panel()->setPoint({ 51.5007, -0.1246 });
	QTRY_VERIFY2(panel()->streetStatus().contains(streetMessage), qPrintable(panel()->streetStatus()));
	QTRY_VERIFY2(panel()->placesStatus().contains(placesMessage), qPrintable(panel()->placesStatus()));
	// A picture is kept only in rows whose street view status begins "Street view from", that is,
	// where it loaded.
	QCOMPARE(panel()->streetImage().isNull(), !streetMessage.startsWith(QLatin1String("Street view from")));
	QVERIFY(panel()->placeNames().isEmpty());
	// No row lists a place, so no photo is ever requested.
	QVERIFY(requestsTo(QStringLiteral("/place/photo")).isEmpty());
}

QTEST_MAIN(TestImageryPanel)
#include "tst_imagerypanel.moc"
