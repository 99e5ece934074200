// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>
#include <httprequester.h>
#include <ioptionsmanager.h>
#include <iplaceviewprovider.h>
#include <ipluginmanager.h>
#include <options.h>
#include <optionsmanager.h>
#include <pluginmanager.h>
#include <replaynetworkaccessmanager.h>
#include <testlib.h>

// Decoded query pairs in their order in the URL, so both order and exact values are compared.
typedef QList<QPair<QString, QString>> QueryItems;

// Tests the "place-view-google" plugin: the query URLs it sends through a replaying network
// manager, which image addresses it fetches, the signals that return answers, its options node and
// key page, and one run through the host program.
class tst_PlaceViewProviderGoogle : public QObject
{
	Q_OBJECT
public slots:
	// Stands in for the desktop's browser.
	void openUrl(const QUrl &AUrl) { FOpened.append(AUrl); }
private slots:
	void initTestCase();
	void init();
	void cleanupTestCase();
	void identity();
	void metaObject();
	void aboutPlaceQuery_data();
	void aboutPlaceQuery();
	void typedTextIsOneValue_data();
	void typedTextIsOneValue();
	void kindStaysOnePathSegment();
	void keyReadAtEachRequest();
	void photoQuery();
	void imageScheme_data();
	void imageScheme();
	void answersPassedOn_data();
	void answersPassedOn();
	void optionsNodeAndPage();
	void pageApplyAndReset();
	void pageLink();
	void pageLanguageChange();
	void hostScript();
private:
	QUrl requestOf(const std::function<bool()> &AStart);
	QueryItems queryOf(const QUrl &AUrl) const;
	QWidget *openPage(QWidget *AParent);
	QObject *FRoot = nullptr;
	IPlaceViewProvider *FProvider = nullptr;
	IOptionsHolder *FHolder = nullptr;
	// FNetwork and FRequester are replaced in every init(), so requests and queued replies never
	// carry over between tests.
	ReplayNetworkAccessManager *FNetwork = nullptr;
	HttpRequester *FRequester = nullptr;
	PluginManager *FPluginManager = nullptr;
	OptionsManager *FOptionsManager = nullptr;
	QTemporaryDir FDir;
	// URLs handed to openUrl() by the desktop-services handler that pageLink() installs.
	QList<QUrl> FOpened;
};

// The key that is sent, whether the built-in key is chosen, and the key the user typed.
static const QString KeyOption = QStringLiteral("map.place.google.key");
static const QString KeyStatusOption = QStringLiteral("map.place.google.keystatus");
static const QString UserKeyOption = QStringLiteral("map.place.google.userkey");

void tst_PlaceViewProviderGoogle::initTestCase()
{
	QStandardPaths::setTestModeEnabled(true);
	QVERIFY(FDir.isValid());
	// The plugin is loaded once for the whole run, after the options file is open.
	Options::openFile(FDir.filePath(QStringLiteral("options.xml")));
	FRoot = TestLib::loadPlugin(QStringLiteral("place-view-google"));
	QVERIFY(FRoot);
	FProvider = qobject_cast<IPlaceViewProvider *>(FRoot);
	FHolder = qobject_cast<IOptionsHolder *>(FRoot);
	QVERIFY(FProvider && FHolder);

	FPluginManager = new PluginManager(this);
	FOptionsManager = new OptionsManager(this);
	FPluginManager->addBuiltin(FOptionsManager);
	IPlugin *plugin = qobject_cast<IPlugin *>(FRoot);
	// The plugin is expected to move the order counter from 100 to 200 while connecting.
	int order = 100;
	QVERIFY(plugin->initConnections(FPluginManager, order));
	QCOMPARE(order, 200);
	QVERIFY(plugin->initSettings());
}

void tst_PlaceViewProviderGoogle::init()
{
	// Clearing the three nodes puts every test back on the defaults: the built-in key, chosen.
	Options::node(KeyOption).removeNode();
	Options::node(KeyStatusOption).removeNode();
	Options::node(UserKeyOption).removeNode();
	// The old requester is deleted before the network manager it was built on. The new manager
	// fails any request without a matching reply.
	delete FRequester;
	delete FNetwork;
	FNetwork = new ReplayNetworkAccessManager(this);
	FNetwork->setUnmatched(ReplayNetworkAccessManager::Fail);
	FRequester = new HttpRequester(FNetwork, this);
	FProvider->setHttpRequester(FRequester);
	FOpened.clear();
}

void tst_PlaceViewProviderGoogle::cleanupTestCase()
{
	// Undoes the https handler set in pageLink().
	QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
	Options::closeFile();
}

void tst_PlaceViewProviderGoogle::identity()
{
	// The exact interface id, including its space, casts to the provider; the same text without
	// the space gives null.
	QCOMPARE(FRoot->qt_metacast("Nolda.Plugin.IPlaceViewProvider /1.0"), static_cast<void *>(FProvider));
	QVERIFY(!FRoot->qt_metacast("Nolda.Plugin.IPlaceViewProvider/1.0"));
	QCOMPARE(FRoot->qt_metacast("Seltra.Plugin.IOptionsHolder/1.0"), static_cast<void *>(FHolder));
	// The built-in key: 39 letters, digits and hyphens, registered as the
	// default together with the built-in choice.
	QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9-]{39}$")).match(Options::defaultValue(KeyOption).toString()).hasMatch());
	// The built-in key is chosen by default.
	QCOMPARE(Options::node(KeyStatusOption).value(), QVariant(true));
}

void tst_PlaceViewProviderGoogle::metaObject()
{
	const QMetaObject *meta = FRoot->metaObject();
	QStringList methods;
	// Starting at methodOffset() lists only methods the plugin class itself declares, in
	// declaration order and with parameter names: three signals, then three slots.
	for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
	{
		QStringList names;
		for (const QByteArray &name : meta->method(i).parameterNames())
			names.append(QString::fromLatin1(name));
		methods.append(QString::fromLatin1(meta->method(i).methodSignature()) + QLatin1Char(' ') + names.join(QLatin1Char(',')));
	}
	QCOMPARE(methods, QStringList({
		QStringLiteral("photoPlaceReceived(QByteArray,QString,bool) AResult,AId,AMoreResultsAvailable"),
		QStringLiteral("aboutPlaceReceived(QByteArray,QString,bool) AResult,AId,AMoreResultsAvailable"),
		QStringLiteral("imageReceived(QByteArray,QString,bool) AResult,AId,AMoreResultsAvailable"),
		QStringLiteral("onAboutReceived(QByteArray,QString) AResult,AId"),
		QStringLiteral("onGetPhotoPlace(QByteArray,QString) AResult,AId"),
		QStringLiteral("onGetImage(QByteArray,QString) AResult,AId") }));
}

// Runs AStart and returns the URL of the one request the network saw. It returns an empty QUrl
// when AStart reports false or the count of requests is not exactly one.
QUrl tst_PlaceViewProviderGoogle::requestOf(const std::function<bool()> &AStart)
{
	QSignalSpy seen(FNetwork, &ReplayNetworkAccessManager::requestSeen);
	if (!AStart() || seen.count() != 1)
		return QUrl();
	return seen.first().first().toUrl();
}

QueryItems tst_PlaceViewProviderGoogle::queryOf(const QUrl &AUrl) const
{
	// Fully decoded, so percent-escapes are undone and the values can be compared with the typed
	// text.
	return QUrlQuery(AUrl).queryItems(QUrl::FullyDecoded);
}

void tst_PlaceViewProviderGoogle::aboutPlaceQuery_data()
{
	QTest::addColumn<double>("lat");
	QTest::addColumn<double>("lon");
	QTest::addColumn<long>("radius");
	QTest::addColumn<QStringList>("optional");     // types, rankby, keyword, pagetoken, language
	QTest::addColumn<QString>("query");            // before "&sensor=false&key=..."

	// Five null strings: no optional parameter at all.
	const QStringList none = { QString(), QString(), QString(), QString(), QString() };
	// Radius 0 leaves radius out, 1 to 50000 are sent as given, and any other value, such as 50001
	// or -5, becomes 1000.
	QTest::newRow("radius 0 adds no radius") << 55.7558 << 37.6173 << 0L << none << QStringLiteral("location=55.7558,37.6173");
	QTest::newRow("radius 1 is kept") << 55.7558 << 37.6173 << 1L << none << QStringLiteral("location=55.7558,37.6173&radius=1");
	QTest::newRow("radius 50000 is kept") << 55.7558 << 37.6173 << 50000L << none << QStringLiteral("location=55.7558,37.6173&radius=50000");
	QTest::newRow("radius 50001 becomes 1000") << 55.7558 << 37.6173 << 50001L << none << QStringLiteral("location=55.7558,37.6173&radius=1000");
	QTest::newRow("radius -5 becomes 1000") << 55.7558 << 37.6173 << -5L << none << QStringLiteral("location=55.7558,37.6173&radius=1000");
	// Coordinates are written with ten significant digits: 55.12345678912 becomes 55.12345679 and
	// -122.0000000001 becomes -122.
	QTest::newRow("ten significant digits") << 55.12345678912 << -122.0000000001 << 0L << none
		<< QStringLiteral("location=55.12345679,-122");
	QTest::newRow("every optional text, in order") << 1.5 << 2.5 << 100L
		<< QStringList({ QStringLiteral("cafe"), QStringLiteral("distance"), QStringLiteral("tea"), QStringLiteral("tok"), QStringLiteral("ru") })
		<< QStringLiteral("location=1.5,2.5&radius=100&types=cafe&rankby=distance&keyword=tea&pagetoken=tok&language=ru");
	// Null and empty texts are both skipped, and the rest keep the fixed order types, rankby,
	// keyword, pagetoken, language.
	QTest::newRow("empty texts add nothing, the others keep their order") << 1.5 << 2.5 << 0L
		<< QStringList({ QString(), QStringLiteral("prominence"), QLatin1String(""), QStringLiteral("tok"), QString() })
		<< QStringLiteral("location=1.5,2.5&rankby=prominence&pagetoken=tok");
}

void tst_PlaceViewProviderGoogle::aboutPlaceQuery()
{
	QFETCH(double, lat);
	QFETCH(double, lon);
	QFETCH(long, radius);
	QFETCH(QStringList, optional);
	QFETCH(QString, query);
	const QUrl url = requestOf([&]() {
		return FProvider->getAboutPlace(lat, lon, radius, optional.at(0), optional.at(1), optional.at(2),
		                                QStringLiteral("nearbysearch"), optional.at(3), optional.at(4), QStringLiteral("id"));
	});
	QCOMPARE(url.scheme(), QStringLiteral("https"));
	QCOMPARE(url.path(), QStringLiteral("/maps/api/place/nearbysearch/xml"));
	// The whole encoded query is the expected part followed by sensor and the built-in key,
	// because init() removed any stored key.
	QCOMPARE(url.query(QUrl::FullyEncoded),
	         query + QStringLiteral("&sensor=false&key=") + Options::defaultValue(KeyOption).toString());
}

// Text a user typed reaches the service as one value, exactly as typed,
// whatever it holds.
void tst_PlaceViewProviderGoogle::typedTextIsOneValue_data()
{
	QTest::addColumn<QString>("text");
	QTest::newRow("ampersand and hash") << QStringLiteral("coffee & tea #1");
	QTest::newRow("encoded-looking placeholder") << QStringLiteral("%3A and %1 %2");
	QTest::newRow("plus, equals and percent") << QStringLiteral("a+b=c 100%");
	QTest::newRow("non-ASCII") << QStringLiteral("кофе и чай");
	QTest::newRow("a whole extra parameter") << QStringLiteral("x&key=stolen&sensor=true");
}

void tst_PlaceViewProviderGoogle::typedTextIsOneValue()
{
	QFETCH(QString, text);
	const QUrl url = requestOf([&]() {
		// The same text goes into all five optional fields. Decoding must give back each text
		// whole, with no extra items; for example "x&key=stolen&sensor=true" stays one value and
		// the key item stays last.
		return FProvider->getAboutPlace(10, 20, 0, text, text, text, QStringLiteral("textsearch"), text, text, QStringLiteral("id"));
	});
	const QString key = Options::defaultValue(KeyOption).toString();
	QCOMPARE(queryOf(url), QueryItems({ { QStringLiteral("location"), QStringLiteral("10,20") },
	                                    { QStringLiteral("types"), text }, { QStringLiteral("rankby"), text },
	                                    { QStringLiteral("keyword"), text }, { QStringLiteral("pagetoken"), text },
	                                    { QStringLiteral("language"), text }, { QStringLiteral("sensor"), QStringLiteral("false") },
	                                    { QStringLiteral("key"), key } }));
	// A "#" in the text must not start a fragment.
	QVERIFY(url.fragment().isNull());

	// Only the width is sent, as maxwidth; the height of 50 does not appear.
	const QUrl photo = requestOf([&]() { return FProvider->getPhotoPlace(QSize(100, 50), text, QStringLiteral("id")); });
	QCOMPARE(queryOf(photo), QueryItems({ { QStringLiteral("maxwidth"), QStringLiteral("100") },
	                                      { QStringLiteral("photoreference"), text },
	                                      { QStringLiteral("sensor"), QStringLiteral("false") }, { QStringLiteral("key"), key } }));
}

void tst_PlaceViewProviderGoogle::kindStaysOnePathSegment()
{
	const QUrl url = requestOf([&]() {
		// The kind text becomes a path segment. The decoded path keeps it whole, its "?" and "#"
		// start neither a query nor a fragment, and location stays the first query item.
		return FProvider->getAboutPlace(1, 2, 0, QString(), QString(), QString(), QStringLiteral("details/../x?y=1#z"),
		                                QString(), QString(), QStringLiteral("id"));
	});
	QCOMPARE(url.path(QUrl::FullyDecoded), QStringLiteral("/maps/api/place/details/../x?y=1#z/xml"));
	QCOMPARE(queryOf(url).first(), qMakePair(QStringLiteral("location"), QStringLiteral("1,2")));
	QVERIFY(url.fragment().isNull());
}

void tst_PlaceViewProviderGoogle::keyReadAtEachRequest()
{
	// A stored key replaces the built-in one on the next request and is sent as one value, "&" and
	// "#" included.
	Options::node(KeyOption).setValue(QStringLiteral("user&key#1"));
	const QUrl url = requestOf([&]() {
		return FProvider->getAboutPlace(1, 2, 0, QString(), QString(), QString(), QStringLiteral("nearbysearch"),
		                                QString(), QString(), QStringLiteral("id"));
	});
	QCOMPARE(queryOf(url).last(), qMakePair(QStringLiteral("key"), QStringLiteral("user&key#1")));
	Options::node(KeyOption).setValue(QString());
	const QUrl empty = requestOf([&]() { return FProvider->getPhotoPlace(QSize(1, 1), QStringLiteral("r"), QStringLiteral("id")); });
	// An empty stored key is sent as an empty value at the end, not replaced by the built-in key.
	QVERIFY(empty.query().endsWith(QLatin1String("&key=")));
}

void tst_PlaceViewProviderGoogle::photoQuery()
{
	const QUrl url = requestOf([&]() { return FProvider->getPhotoPlace(QSize(400, 300), QStringLiteral("CnRtAAAA"), QStringLiteral("p")); });
	// The full photo address: host, path and parameter order.
	QCOMPARE(url.toString(QUrl::FullyEncoded),
	         QStringLiteral("https://maps.googleapis.com/maps/api/place/photo?maxwidth=400&photoreference=CnRtAAAA&sensor=false&key=")
	             + Options::defaultValue(KeyOption).toString());
}

void tst_PlaceViewProviderGoogle::imageScheme_data()
{
	QTest::addColumn<QString>("address");
	QTest::addColumn<bool>("fetched");
	// Only http or https addresses with a host are fetched, and the scheme is matched in any case.
	// Everything else makes getImage() return false.
	QTest::newRow("https") << QStringLiteral("https://lh3.example.org/p/photo.jpg?w=400") << true;
	QTest::newRow("http in capitals") << QStringLiteral("HTTP://example.org/a%20b.png") << true;
	QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
	QTest::newRow("file in capitals") << QStringLiteral("FILE:///etc/passwd") << false;
	QTest::newRow("ftp") << QStringLiteral("ftp://example.org/a.png") << false;
	QTest::newRow("data") << QStringLiteral("data:image/png;base64,iVBORw0KGgo=") << false;
	QTest::newRow("qrc") << QStringLiteral("qrc:/icons/a.png") << false;
	QTest::newRow("no scheme") << QStringLiteral("/etc/passwd") << false;
	QTest::newRow("http without a host") << QStringLiteral("http:///etc/passwd") << false;
	QTest::newRow("empty") << QString() << false;
}

void tst_PlaceViewProviderGoogle::imageScheme()
{
	QFETCH(QString, address);
	QFETCH(bool, fetched);
	QSignalSpy received(FRoot, SIGNAL(imageReceived(QByteArray,QString,bool)));
	// A reply is registered for every address, so a refused one can only show up as a request in
	// requestedUrls().
	FNetwork->addReply(QUrl(address), QByteArrayLiteral("image"));
	QCOMPARE(FProvider->getImage(address, QStringLiteral("img")), fetched);
	if (fetched)
	{
		QCOMPARE(FNetwork->requestedUrls(), QList<QUrl>({ QUrl(address) }));
		QVERIFY(received.wait(5000));
	}
	else
	{
		QVERIFY(FNetwork->requestedUrls().isEmpty());
		// A short wait lets any queued signal arrive before checking that none came.
		QTest::qWait(20);
		QCOMPARE(received.count(), 0);
	}
}

void tst_PlaceViewProviderGoogle::answersPassedOn_data()
{
	QTest::addColumn<QString>("request");
	QTest::addColumn<QByteArray>("signal");
	QTest::addColumn<bool>("failure");
	// SIGNAL() strings, so the row data can name the one signal each request must emit.
	const QByteArray about = SIGNAL(aboutPlaceReceived(QByteArray,QString,bool));
	const QByteArray photo = SIGNAL(photoPlaceReceived(QByteArray,QString,bool));
	const QByteArray image = SIGNAL(imageReceived(QByteArray,QString,bool));
	QTest::newRow("about, answered") << QStringLiteral("about") << about << false;
	QTest::newRow("about, failed") << QStringLiteral("about") << about << true;
	QTest::newRow("photo, answered") << QStringLiteral("photo") << photo << false;
	QTest::newRow("photo, failed") << QStringLiteral("photo") << photo << true;
	QTest::newRow("image, answered") << QStringLiteral("image") << image << false;
	QTest::newRow("image, failed") << QStringLiteral("image") << image << true;
}

void tst_PlaceViewProviderGoogle::answersPassedOn()
{
	QFETCH(QString, request);
	QFETCH(QByteArray, signal);
	QFETCH(bool, failure);
	// The same fixture body answers every request kind; a failure row queues a failed reply
	// instead.
	QFile fixture(TestLib::dataPath(QStringLiteral("imagery/places-nearby-two-cafes.xml")));
	QVERIFY(fixture.open(QIODevice::ReadOnly));
	const QByteArray body = fixture.readAll();
	if (failure)
		FNetwork->enqueueFailure();
	else
		FNetwork->enqueueReply(body);

	QSignalSpy about(FRoot, SIGNAL(aboutPlaceReceived(QByteArray,QString,bool)));
	QSignalSpy photo(FRoot, SIGNAL(photoPlaceReceived(QByteArray,QString,bool)));
	QSignalSpy image(FRoot, SIGNAL(imageReceived(QByteArray,QString,bool)));
	// Three spies check that exactly one signal fired in total, and the fourth reads the arguments
	// of the expected one.
	QSignalSpy expected(FRoot, signal.constData());
	bool started = false;
	if (request == QLatin1String("about"))
		started = FProvider->getAboutPlace(1, 2, 3, QString(), QString(), QString(), QStringLiteral("nearbysearch"), QString(), QString(), QStringLiteral("req-7"));
	else if (request == QLatin1String("photo"))
		started = FProvider->getPhotoPlace(QSize(1, 1), QStringLiteral("r"), QStringLiteral("req-7"));
	else
		started = FProvider->getImage(QStringLiteral("https://example.org/x.jpg"), QStringLiteral("req-7"));
	QVERIFY(started);
	QVERIFY(expected.wait(5000));
	QCOMPARE(about.count() + photo.count() + image.count(), 1);
	const QList<QVariant> arguments = expected.first();
	// A failed request gives a null QByteArray and an answered one gives the body unchanged. The
	// id is passed through, and the third argument is true in both cases.
	QCOMPARE(arguments.at(0).toByteArray().isNull(), failure);
	QCOMPARE(arguments.at(0).toByteArray(), failure ? QByteArray() : body);
	QCOMPARE(arguments.at(1).toString(), QStringLiteral("req-7"));
	QCOMPARE(arguments.at(2).toBool(), true);
}

QWidget *tst_PlaceViewProviderGoogle::openPage(QWidget *AParent)
{
	// Accepts only exactly one page at order 500; anything else counts as no page.
	const QMultiMap<int, IOptionsWidget *> pages = FHolder->optionsWidgets(QStringLiteral("Map.Google.ApiKey"), AParent);
	if (pages.size() != 1 || pages.firstKey() != 500)
		return nullptr;
	return pages.first()->instance();
}

void tst_PlaceViewProviderGoogle::optionsNodeAndPage()
{
	// Connecting registered one options dialog node with this order, id, caption and icon key, and
	// registered the plugin as the only holder.
	const QList<IOptionsDialogNode> nodes = FOptionsManager->dialogNodes();
	QCOMPARE(nodes.size(), 1);
	QCOMPARE(nodes.first().order, 953);
	QCOMPARE(nodes.first().nodeId, QStringLiteral("Map.Google.ApiKey"));
	QCOMPARE(nodes.first().caption, QStringLiteral("Google API Key"));
	QCOMPARE(nodes.first().iconkey, QStringLiteral("key16"));
	QCOMPARE(FOptionsManager->holders(), QList<IOptionsHolder *>({ FHolder }));

	QWidget parent;
	// Only the exact node id makes a page: the parent node and a lower-case spelling give nothing
	// and leave no child widget.
	QVERIFY(FHolder->optionsWidgets(QStringLiteral("Map.Google"), &parent).isEmpty());
	QVERIFY(FHolder->optionsWidgets(QStringLiteral("map.google.apikey"), &parent).isEmpty());
	QVERIFY(parent.findChildren<QWidget *>().isEmpty());
	QWidget *page = openPage(&parent);
	QVERIFY(page);
	QCOMPARE(page->parentWidget(), &parent);
	// The page class and its untranslated title "Form".
	QCOMPARE(page->metaObject()->className(), "SettingsGoogleProvider");
	QCOMPARE(page->windowTitle(), QStringLiteral("Form"));
}

void tst_PlaceViewProviderGoogle::pageApplyAndReset()
{
	const QString builtin = Options::defaultValue(KeyOption).toString();
	// A user key stored before the page opens must show in the line edit.
	Options::node(UserKeyOption).setValue(QStringLiteral("earlier-key"));
	QWidget parent;
	QWidget *page = openPage(&parent);
	QVERIFY(page);
	IOptionsWidget *options = qobject_cast<IOptionsWidget *>(page);
	QVERIFY(options);
	auto *temp = page->findChild<QRadioButton *>(QStringLiteral("rButTemp"));
	auto *user = page->findChild<QRadioButton *>(QStringLiteral("rButUser"));
	auto *line = page->findChild<QLineEdit *>(QStringLiteral("lineUserKey"));
	auto *shown = page->findChild<QLabel *>(QStringLiteral("lblDefKey"));
	QVERIFY(temp && user && line && shown);

	// As opened: the built-in key chosen and shown, the user's key editable.
	QCOMPARE(shown->text(), builtin);
	// The stored user key is shown even though the built-in key is chosen.
	QCOMPARE(line->text(), QStringLiteral("earlier-key"));
	QVERIFY(temp->isChecked() && !user->isChecked());
	QVERIFY(line->isEnabled());

	QSignalSpy modified(page, SIGNAL(modified()));
	QSignalSpy applied(page, SIGNAL(childApply()));
	QSignalSpy resetDone(page, SIGNAL(childReset()));
	// Choosing the user key emits modified() once; the line edit stays enabled until apply().
	user->click();
	QCOMPARE(modified.count(), 1);
	QVERIFY(line->isEnabled());
	line->setText(QStringLiteral("my-own-key"));
	// apply() with the user key chosen sends the typed key, stores status false, keeps the typed
	// key as the user key and disables the line edit.
	options->apply();
	QCOMPARE(applied.count(), 1);
	QCOMPARE(Options::node(KeyOption).value().toString(), QStringLiteral("my-own-key"));
	QCOMPARE(Options::node(KeyStatusOption).value(), QVariant(false));
	QCOMPARE(Options::node(UserKeyOption).value().toString(), QStringLiteral("my-own-key"));
	QVERIFY(!line->isEnabled());

	// reset() reloads the stored choice: user key chosen, line edit disabled, text kept.
	options->reset();
	QCOMPARE(resetDone.count(), 1);
	QVERIFY(user->isChecked() && !temp->isChecked());
	QVERIFY(!line->isEnabled());
	QCOMPARE(line->text(), QStringLiteral("my-own-key"));

	// Going back to the built-in key restores it as the sent key with status true. The user key is
	// kept for later, and the line edit is enabled again.
	temp->click();
	QCOMPARE(modified.count(), 2);
	options->apply();
	QCOMPARE(Options::node(KeyOption).value().toString(), builtin);
	QCOMPARE(Options::node(KeyStatusOption).value(), QVariant(true));
	QCOMPARE(Options::node(UserKeyOption).value().toString(), QStringLiteral("my-own-key"));
	QVERIFY(line->isEnabled());

	// An empty user key is a choice too: stored and sent as it is.
	user->click();
	line->clear();
	options->apply();
	QCOMPARE(Options::node(KeyOption).value().toString(), QString());
	QCOMPARE(Options::node(KeyStatusOption).value(), QVariant(false));
}

void tst_PlaceViewProviderGoogle::pageLink()
{
	// Routes https links to openUrl(), so no browser starts. cleanupTestCase() removes the
	// handler.
	QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
	QWidget parent;
	QWidget *page = openPage(&parent);
	QVERIFY(page);
	auto *about = page->findChild<QLabel *>(QStringLiteral("lblAbout"));
	QVERIFY(about);
	QVERIFY(about->wordWrap());
	const QRegularExpressionMatch href = QRegularExpression(QStringLiteral("href='([^']*)'")).match(about->text());
	QVERIFY(href.hasMatch());
	// Activating the label's own link opens exactly the help address.
	emit about->linkActivated(href.captured(1));
	QCOMPARE(FOpened, QList<QUrl>({ QUrl(QStringLiteral("https://developers.google.com/console/help/#UsingKeys")) }));
	// Calling the slot with an empty link opens nothing more.
	QVERIFY(QMetaObject::invokeMethod(page, "onLinkActivated", Q_ARG(QString, QString())));
	QCOMPARE(FOpened.size(), 1);
}

void tst_PlaceViewProviderGoogle::pageLanguageChange()
{
	QWidget parent;
	QWidget *page = openPage(&parent);
	QVERIFY(page);
	// Changing the title first shows that the LanguageChange event resets it to "Form" and
	// retranslates the labels.
	page->setWindowTitle(QStringLiteral("changed"));
	QEvent change(QEvent::LanguageChange);
	QCoreApplication::sendEvent(page, &change);
	QCOMPARE(page->windowTitle(), QStringLiteral("Form"));
	QCOMPARE(page->findChild<QLabel *>(QStringLiteral("lblDefKey"))->text(), QStringLiteral("Temp Key"));
	QCOMPARE(page->findChild<QLabel *>(QStringLiteral("lblAbout"))->text(), QStringLiteral("About Google Api Key"));
	QCOMPARE(page->findChild<QRadioButton *>(QStringLiteral("rButUser"))->text(), QStringLiteral("User Key"));
}

static QJsonObject jsonLine(const QString &ALine)
{
	// A line that is not a JSON object gives an empty object, so value() lookups then return
	// undefined.
	return QJsonDocument::fromJson(ALine.toUtf8()).object();
}

void tst_PlaceViewProviderGoogle::hostScript()
{
	QTemporaryDir dir;
	QVERIFY(dir.isValid());
	const QByteArray places = TestLib::dataPath(QStringLiteral("imagery/places-nearby-two-cafes.xml")).toUtf8();
	// Each command gives the path of a reply file, or null for an empty reply. The file: image is
	// refused before any request, so its reply is never used.
	const QByteArray script =
		"{\"cmd\":\"place-about\",\"lat\":55.7558,\"lon\":37.6173,\"radius\":50001,\"keyword\":\"coffee & tea #1\","
		"\"kind\":\"nearbysearch\",\"id\":\"a1\",\"reply\":\"" + places + "\"}\n"
		"{\"cmd\":\"place-image\",\"url\":\"file:///etc/passwd\",\"id\":\"leak\",\"reply\":\"/etc/passwd\"}\n"
		"{\"cmd\":\"place-image\",\"url\":\"https://example.org/p.jpg\",\"id\":\"i1\",\"reply\":null}\n"
		"{\"cmd\":\"page-open\",\"node\":\"Map.Google.ApiKey\"}\n"
		"{\"cmd\":\"page-edit\",\"widget\":\"rButUser\",\"value\":true}\n"
		"{\"cmd\":\"page-edit\",\"widget\":\"lineUserKey\",\"value\":\"my&key\"}\n"
		"{\"cmd\":\"page-apply\"}\n"
		"{\"cmd\":\"page-show\"}\n"
		"{\"cmd\":\"option-get\",\"key\":\"map.place.google.keystatus\"}\n"
		"{\"cmd\":\"place-photo\",\"width\":400,\"height\":300,\"reference\":\"ref#1\",\"id\":\"p1\",\"reply\":\"" + places + "\"}\n";
	int exitCode = -1;
	const QStringList lines = TestLib::runHost({ QStringLiteral("--options"), dir.filePath(QStringLiteral("options.xml")),
	                                             QStringLiteral("run") }, script, &exitCode);
	QCOMPARE(exitCode, 0);
	// Twelve output lines: about request, about answer, refused image, image request, image
	// answer, page, modified, childApply, shown page, option, photo request, photo answer. The two
	// page edits produce only one modified line.
	QCOMPARE(lines.size(), 12);

	// The keyword reaches the query as exactly the typed text.
	const QUrl about(jsonLine(lines.at(0)).value(QLatin1String("url")).toString());
	QCOMPARE(QUrlQuery(about).queryItemValue(QStringLiteral("keyword"), QUrl::FullyDecoded), QStringLiteral("coffee & tea #1"));
	// Radius 50001 became 1000, and the five items are location, radius, keyword, sensor and key.
	QCOMPARE(QUrlQuery(about).queryItemValue(QStringLiteral("radius")), QStringLiteral("1000"));
	QCOMPARE(QUrlQuery(about).queryItems().size(), 5);
	// bytes is the size of the fixture body, and more is true.
	QCOMPARE(lines.at(1), QStringLiteral("{\"event\":\"aboutPlaceReceived\",\"id\":\"a1\",\"bytes\":515,\"more\":true}"));

	// The file is refused before any request: no request event, and its
	// answer is not left waiting for the next request.
	QCOMPARE(lines.at(2), QStringLiteral("{\"event\":\"result\",\"value\":false}"));
	QCOMPARE(lines.at(3), QStringLiteral("{\"event\":\"request\",\"url\":\"https://example.org/p.jpg\"}"));
	// A null reply arrives as 0 bytes, with more still true.
	QCOMPARE(lines.at(4), QStringLiteral("{\"event\":\"imageReceived\",\"id\":\"i1\",\"bytes\":0,\"more\":true}"));

	QCOMPARE(jsonLine(lines.at(5)).value(QLatin1String("event")).toString(), QStringLiteral("page"));
	QCOMPARE(lines.at(6), QStringLiteral("{\"event\":\"modified\"}"));
	QCOMPARE(lines.at(7), QStringLiteral("{\"event\":\"childApply\"}"));
	const QJsonObject shown = jsonLine(lines.at(8));
	QCOMPARE(shown.value(QLatin1String("widgets")).toObject().value(QLatin1String("lineUserKey")).toString(), QStringLiteral("my&key"));
	// The default of true makes a missing "enabled" entry fail the check.
	QCOMPARE(shown.value(QLatin1String("enabled")).toObject().value(QLatin1String("lineUserKey")).toBool(true), false);
	QCOMPARE(lines.at(9), QStringLiteral("{\"event\":\"option\",\"key\":\"map.place.google.keystatus\",\"value\":false}"));

	const QUrl photo(jsonLine(lines.at(10)).value(QLatin1String("url")).toString());
	// The photo request uses the user key applied on the page, "my&key", and the reference
	// "ref#1", each as one value; the height is not sent.
	QCOMPARE(QUrlQuery(photo).queryItems(QUrl::FullyDecoded), QueryItems({
		{ QStringLiteral("maxwidth"), QStringLiteral("400") }, { QStringLiteral("photoreference"), QStringLiteral("ref#1") },
		{ QStringLiteral("sensor"), QStringLiteral("false") }, { QStringLiteral("key"), QStringLiteral("my&key") } }));
	QCOMPARE(lines.at(11), QStringLiteral("{\"event\":\"photoPlaceReceived\",\"id\":\"p1\",\"bytes\":515,\"more\":true}"));
}

QTEST_MAIN(tst_PlaceViewProviderGoogle)
#include "tst_placeviewprovidergoogle.moc"
