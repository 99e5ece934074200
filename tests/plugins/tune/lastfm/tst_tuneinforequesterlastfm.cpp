// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <ioptionsmanager.h>
#include <ituneinforequester.h>
#include <options.h>
#include <optionsmanager.h>
#include <pluginmanager.h>
#include <replaynetworkaccessmanager.h>
#include "../tunetest.h"

using TuneInfo = QHash<QString, QString>;

// init removes both nodes before each test, so every test starts from the defaults that identity
// checks: size 1 and autocorrect on.
static const QString OptionImageSize = QStringLiteral("roster.tune.info_requester.last_fm.image_size");
static const QString OptionAutocorrect = QStringLiteral("roster.tune.info_requester.last_fm.autocorrect");

// The query of a request as the service reads it: keys in order, each
// value percent-decoded.
static QList<QPair<QString, QString>> queryItems(const QUrl &AUrl)
{
	QList<QPair<QString, QString>> items;
	// The query is split on '&' and then at the first '='. For example
	// "artist=AC%2FDC%20%2B%20friends" becomes ("artist", "AC/DC + friends"). fromPercentEncoding
	// leaves '+' as it is, which is why requestUrl also checks that no '+' appears.
	for (const QByteArray &item : AUrl.query(QUrl::FullyEncoded).toLatin1().split('&'))
	{
		const int eq = item.indexOf('=');
		items.append(qMakePair(QString::fromLatin1(item.left(eq)),
		                       QString::fromUtf8(QByteArray::fromPercentEncoding(item.mid(eq + 1)))));
	}
	return items;
}

// The built plug-in is loaded through a PluginManager, with an OptionsManager as its built-in.
// Each test gets a fresh replay network, and its options are reset in init.
class TestTuneInfoRequesterLastFm : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void init();
	void cleanupTestCase();

	void identity();
	void requestUrl_data();
	void requestUrl();
	void nothingSent_data();
	void nothingSent();
	void answer_data();
	void answer();
	void hostileAnswer_data();
	void hostileAnswer();
	void answersInFlight();
	void optionsWidgets_data();
	void optionsWidgets();
	void page();
	void pageKeepsSizeItCannotShow();
	void hostTuneInfo();
private:
	QUrl request(const QString &AArtist, const QString &AAlbum, const QString &ATrack);
	// The temporary directory holds the options file and also provides a file path that is never
	// created, used in hostTuneInfo.
	QTemporaryDir FDir;
	PluginManager *FPluginManager = nullptr;
	OptionsManager *FOptionsManager = nullptr;
	ReplayNetworkAccessManager *FNetwork = nullptr;
	// The test owns the plug-in root object and deletes it in cleanupTestCase.
	QObject *FRoot = nullptr;
	ITuneInfoRequester *FRequester = nullptr;
};

void TestTuneInfoRequesterLastFm::initTestCase()
{
	// Test mode points QStandardPaths at test locations, so the user's own files are not touched.
	QStandardPaths::setTestModeEnabled(true);
	// Registering the hash under the exact spelling used in the signal signature lets QSignalSpy
	// store the fourth argument.
	qRegisterMetaType<TuneInfo>("QHash<QString,QString>");
	QVERIFY(FDir.isValid());
	Options::openFile(FDir.filePath(QStringLiteral("options.xml")));
	FOptionsManager = new OptionsManager;
	FPluginManager = new PluginManager;
	FPluginManager->addBuiltin(FOptionsManager);
	FRoot = TestLib::loadPlugin(QStringLiteral("tune-info-lastfm"));
	QVERIFY(FRoot);
	FRequester = qobject_cast<ITuneInfoRequester *>(FRoot);
	QVERIFY(FRequester);
	IPlugin *plugin = qobject_cast<IPlugin *>(FRoot);
	// initConnections takes the order by reference. Checking that it is still 100 shows that the
	// plug-in leaves its init order unchanged.
	int order = 100;
	QVERIFY(plugin->initConnections(FPluginManager, order));
	QCOMPARE(order, 100);
	// These steps run in plug-in lifecycle order after initConnections. Because && short-circuits,
	// the first failing step skips the rest.
	QVERIFY(plugin->initObjects() && plugin->initSettings() && plugin->startPlugin());
}

// Default options and a network that answers nothing it was not given.
void TestTuneInfoRequesterLastFm::init()
{
	Options::node(OptionImageSize).removeNode();
	Options::node(OptionAutocorrect).removeNode();
	// A new network drops any replies still queued and any URLs recorded by the previous test.
	delete FNetwork;
	FNetwork = new ReplayNetworkAccessManager;
	// With Fail, a request that has no queued reply fails at once instead of waiting, so request()
	// and nothingSent get their answer quickly.
	FNetwork->setUnmatched(ReplayNetworkAccessManager::Fail);
}

void TestTuneInfoRequesterLastFm::cleanupTestCase()
{
	// Teardown runs in reverse of setup: the network first, then the plug-in, then the managers,
	// and the options file is closed last.
	delete FNetwork;
	delete FRoot;
	delete FPluginManager;
	delete FOptionsManager;
	Options::closeFile();
}

// Sends one request and returns the URL the network was asked for.
QUrl TestTuneInfoRequesterLastFm::request(const QString &AArtist, const QString &AAlbum, const QString &ATrack)
{
	// The spy exists before the call, so an emission made during requestTuneInfo is still
	// recorded.
	QSignalSpy answered(FRoot, SIGNAL(tuneInfoReceived(QString,QString,QString,QHash<QString,QString>)));
	// An empty URL comes back if the call is refused, no answer arrives within 10 s, or nothing
	// was requested. requestUrl then fails at isValid.
	if (!FRequester->requestTuneInfo(FNetwork, AArtist, AAlbum, ATrack) || !answered.wait(10000)
	    || FNetwork->requestedUrls().isEmpty())
		return QUrl();
	return FNetwork->requestedUrls().last();
}

void TestTuneInfoRequesterLastFm::identity()
{
	IPlugin *plugin = qobject_cast<IPlugin *>(FRoot);
	QCOMPARE(plugin->pluginUuid(), QUuid(QStringLiteral("{5c9fdac3-bc82-74da-f6d0-173bdcab81ac}")));
	IPluginInfo info;
	plugin->pluginInfo(&info);
	QCOMPARE(info.name, QStringLiteral("Tune Data Requester last.fm"));
	QCOMPARE(info.description, QStringLiteral("Allows Tune plugin to request tune data from last.fm service"));
	QCOMPARE(info.dependences, QList<QUuid>{ QUuid(QStringLiteral("{639EADAA-A684-42e4-A9AD-28FC9BCB8F7C}")) });
	QCOMPARE(FRequester->instance(), FRoot);
	QCOMPARE(FRequester->serviceName(), QStringLiteral("last.fm"));
	QCOMPARE(FRequester->serviceIcon().name(), QStringLiteral("lastfm"));
	// After start, exactly one options holder is registered.
	QCOMPARE(FOptionsManager->holders().size(), 1);
	QCOMPARE(Options::defaultValue(OptionImageSize).toInt(), 1);
	QCOMPARE(Options::defaultValue(OptionAutocorrect).toBool(), true);

	const QMetaObject *meta = FRoot->metaObject();
	const int signal = meta->indexOfSignal("tuneInfoReceived(QString,QString,QString,QHash<QString,QString>)");
	QVERIFY(signal >= 0);
	// Parameter names are compared as moc records them, so renaming a signal parameter in the
	// header breaks this check.
	QCOMPARE(meta->method(signal).parameterNames(), (QList<QByteArray>{ "AArtist", "AAlbum", "ATrack", "ATuneInfo" }));
	QVERIFY(meta->indexOfSlot("onResultReceived(QByteArray,QString,QString,QString)") >= 0);
}

void TestTuneInfoRequesterLastFm::requestUrl_data()
{
	QTest::addColumn<QString>("artist");
	QTest::addColumn<QString>("album");
	QTest::addColumn<QString>("track");
	QTest::addColumn<bool>("autocorrect");
	QTest::addColumn<QString>("method");
	QTest::addColumn<QStringList>("keys");

	// Key order is compared exactly. The method values are also compared with their case as
	// written: "track.getInfo", but "album.getinfo" and "artist.getinfo".
	const QStringList trackKeys = { "method", "api_key", "artist", "track", "autocorrect" };
	const QStringList albumKeys = { "method", "api_key", "artist", "album", "autocorrect" };
	const QStringList artistKeys = { "method", "api_key", "artist", "autocorrect" };
	// The album is given but never sent: with a track present, only the track query is made.
	QTest::newRow("artist, album and track: the track, without the album")
		<< "Simon & Garfunkel" << "Bridge over Troubled Water" << "Bridge over Troubled Water #1" << true
		<< "track.getInfo" << trackKeys;
	QTest::newRow("artist and album") << "AC/DC + friends" << "#1 Hits" << "" << true << "album.getinfo" << albumKeys;
	QTest::newRow("artist alone") << "Sigur Rós" << "" << "" << true << "artist.getinfo" << artistKeys;
	QTest::newRow("autocorrect off") << "Sigur Rós" << "Ágætis byrjun" << "" << false << "album.getinfo" << albumKeys;
	// Names that look like QString::arg placeholders or percent escapes must come back unchanged.
	// For example, "100% %1 %3A" decodes back to itself.
	QTest::newRow("percent signs and placeholder look-alikes")
		<< "100% %1 %3A" << "" << "%2%4 %%" << true << "track.getInfo" << trackKeys;
	// '=', '?', ';' and '&' must be encoded inside values. Otherwise the '&' in "x&y=z" would
	// split it into an extra key "y".
	QTest::newRow("query delimiters") << "a=b?c;d" << "" << "x&y=z" << false << "track.getInfo" << trackKeys;
	// Leading and trailing blanks, tabs and line breaks are not trimmed.
	QTest::newRow("blanks and line breaks") << "  lead\tand\ntrail  " << "" << "" << true << "artist.getinfo" << artistKeys;
}

// The service receives every name exactly as given, each as one query
// value; everything else of the URL is fixed.
void TestTuneInfoRequesterLastFm::requestUrl()
{
	QFETCH(QString, artist);
	QFETCH(QString, album);
	QFETCH(QString, track);
	QFETCH(bool, autocorrect);
	QFETCH(QString, method);
	QFETCH(QStringList, keys);
	Options::node(OptionAutocorrect).setValue(autocorrect);

	const QUrl url = request(artist, album, track);
	QVERIFY(url.isValid());
	QCOMPARE(url.scheme(), QStringLiteral("http"));
	QVERIFY(!url.host().isEmpty());
	QCOMPARE(url.path(), QStringLiteral("/2.0/"));
	QVERIFY(url.fragment().isNull());

	const QList<QPair<QString, QString>> items = queryItems(url);
	QStringList foundKeys;
	for (const auto &item : items)
		foundKeys.append(item.first);
	QCOMPARE(foundKeys, keys);
	QCOMPARE(items.at(0).second, method);
	// The API key must be exactly 32 lowercase hex digits. VERIFY2 prints the key it found when
	// the match fails.
	QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(items.at(1).second).hasMatch(),
	         qPrintable(items.at(1).second));
	QCOMPARE(items.at(2).second, artist);
	// Index 3 holds the track or the album, depending on the method. Rows for an artist alone
	// check neither.
	if (keys.contains(QStringLiteral("track")))
		QCOMPARE(items.at(3).second, track);
	if (keys.contains(QStringLiteral("album")))
		QCOMPARE(items.at(3).second, album);
	QCOMPARE(items.last().second, autocorrect ? QStringLiteral("1") : QStringLiteral("0"));
	// A "+" would reach the service as a blank.
	QVERIFY(!url.query(QUrl::FullyEncoded).contains(QLatin1Char('+')));
}

void TestTuneInfoRequesterLastFm::nothingSent_data()
{
	QTest::addColumn<QString>("artist");
	QTest::addColumn<bool>("network");
	QTest::newRow("empty artist") << "" << true;
	QTest::newRow("null artist") << QString() << true;
	QTest::newRow("no network access manager") << "A" << false;
}

void TestTuneInfoRequesterLastFm::nothingSent()
{
	QFETCH(QString, artist);
	QFETCH(bool, network);
	QSignalSpy answered(FRoot, SIGNAL(tuneInfoReceived(QString,QString,QString,QHash<QString,QString>)));
	// Each refused call returns false and sends nothing.
	QVERIFY(!FRequester->requestTuneInfo(network ? FNetwork : nullptr, artist, QStringLiteral("B"), QStringLiteral("T")));
	// A request that follows is the only one answered.
	QVERIFY(FRequester->requestTuneInfo(FNetwork, QStringLiteral("Next"), QString(), QString()));
	QVERIFY(answered.wait(10000));
	QCOMPARE(answered.count(), 1);
	QCOMPARE(answered.first().first().toString(), QStringLiteral("Next"));
	QCOMPARE(FNetwork->requestedUrls().size(), 1);
}

void TestTuneInfoRequesterLastFm::answer_data()
{
	QTest::addColumn<QString>("fixture");
	QTest::addColumn<int>("status");
	// An invalid QVariant leaves the option at its default of 1. The text "2" checks that a size
	// stored as text is still read as a number.
	QTest::addColumn<QVariant>("imageSize");
	QTest::addColumn<TuneInfo>("info");

	const QString page = QStringLiteral("https://www.last.fm/music/Simon+&+Garfunkel/_/Bridge+over+Troubled+Water");
	const auto bridge = [page](const char *AImage) {
		return TuneInfo{ { "image", QLatin1String(AImage) }, { "url", page } };
	};
	QTest::newRow("default size is medium") << "tune/lastfm-track-all-sizes.xml" << 200 << QVariant()
		<< bridge("http://img.example/64s/bridge.png");
	QTest::newRow("size 3 is extralarge") << "tune/lastfm-track-all-sizes.xml" << 200 << QVariant(3)
		<< bridge("http://img.example/300x300/bridge.png");
	QTest::newRow("size 0 is small") << "tune/lastfm-track-all-sizes.xml" << 200 << QVariant(0)
		<< bridge("http://img.example/34s/bridge.png");
	QTest::newRow("size as text") << "tune/lastfm-track-all-sizes.xml" << 200 << QVariant("2")
		<< bridge("http://img.example/174s/bridge.png");
	QTest::newRow("size 7 names none: the last image") << "tune/lastfm-track-all-sizes.xml" << 200 << QVariant(7)
		<< bridge("http://img.example/mega/bridge.png");
	QTest::newRow("size -1 names none: the last image") << "tune/lastfm-track-all-sizes.xml" << 200 << QVariant(-1)
		<< bridge("http://img.example/mega/bridge.png");
	QTest::newRow("preferred size without text: the last image with text")
		<< "tune/lastfm-preferred-size-empty.xml" << 200 << QVariant(1)
		<< TuneInfo{ { "image", "http://img.example/174s/bookends.png" }, { "url", "https://www.last.fm/music/Simon+&+Garfunkel/Bookends" } };
	QTest::newRow("images without a size never match")
		<< "tune/lastfm-images-without-size.xml" << 200 << QVariant(9) << TuneInfo{ { "image", "http://img.example/third.png" } };
	QTest::newRow("the track before an album") << "tune/lastfm-album-before-track.xml" << 200 << QVariant(1)
		<< TuneInfo{ { "image", "http://img.example/track.png" } };
	QTest::newRow("artist: its own elements only") << "tune/lastfm-artist.xml" << 200 << QVariant(1)
		<< TuneInfo{ { "url", "https://www.last.fm/music/AC%2FDC" } };
	QTest::newRow("nothing known") << "tune/lastfm-nothing-known.xml" << 200 << QVariant(1) << TuneInfo();
	QTest::newRow("error status") << "tune/lastfm-error.xml" << 200 << QVariant(1) << TuneInfo();
	QTest::newRow("status in another case") << "tune/lastfm-status-upper-case.xml" << 200 << QVariant(1) << TuneInfo();
	QTest::newRow("HTML in place of XML") << "tune/html-instead-of-xml.html" << 200 << QVariant(1) << TuneInfo();
	QTest::newRow("truncated answer") << "tune/lastfm-truncated.xml" << 200 << QVariant(1) << TuneInfo();
	// An HTTP error status gives empty info even when the body is a parseable error document.
	QTest::newRow("HTTP error with an error document") << "tune/lastfm-error.xml" << 404 << QVariant(1) << TuneInfo();
	// An empty fixture name makes the network fail the transfer instead of replying.
	QTest::newRow("transfer failed") << "" << 0 << QVariant(1) << TuneInfo();
}

// Every answer is emitted with the three names of its request.
void TestTuneInfoRequesterLastFm::answer()
{
	QFETCH(QString, fixture);
	QFETCH(int, status);
	QFETCH(QVariant, imageSize);
	QFETCH(TuneInfo, info);
	if (imageSize.isValid())
		Options::node(OptionImageSize).setValue(imageSize);
	if (fixture.isEmpty())
		FNetwork->enqueueFailure();
	else
		QVERIFY(FNetwork->enqueueReplyFile(TestLib::dataPath(fixture), status));

	QSignalSpy answered(FRoot, SIGNAL(tuneInfoReceived(QString,QString,QString,QHash<QString,QString>)));
	// Album and track are both given, so the track is queried. The names emitted come from the
	// request, not from the reply.
	QVERIFY(FRequester->requestTuneInfo(FNetwork, QStringLiteral("Simon & Garfunkel"), QStringLiteral("Bookends"),
	                                    QStringLiteral("Bridge")));
	QVERIFY(answered.wait(10000));
	QCOMPARE(answered.count(), 1);
	const QList<QVariant> arguments = answered.first();
	QCOMPARE(arguments.at(0).toString(), QStringLiteral("Simon & Garfunkel"));
	QCOMPARE(arguments.at(1).toString(), QStringLiteral("Bookends"));
	QCOMPARE(arguments.at(2).toString(), QStringLiteral("Bridge"));
	QCOMPARE(arguments.at(3).value<TuneInfo>(), info);
}

// Answers that would crash or stall the DOM builder count as unusable.
void TestTuneInfoRequesterLastFm::hostileAnswer_data()
{
	QTest::addColumn<QByteArray>("body");
	const QByteArray open = "<lfm status=\"ok\"><track><url>http://page.example/</url>";
	const QByteArray close = "</track></lfm>";
	// Each body is far beyond the parser bounds. 300000 references to a 100-byte entity would
	// expand to 30 million bytes. Every body also carries the page url, so an empty result shows
	// the whole answer was dropped rather than partly read.
	QTest::newRow("nested 100000 deep")
		<< open + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000) + close;
	QTest::newRow("one entity referenced 300000 times")
		<< "<?xml version=\"1.0\"?><!DOCTYPE lfm [<!ENTITY e \"" + QByteArray(100, 'e') + "\">]>" + open
		   + "<image size=\"medium\">" + QByteArray("&e;").repeated(300000) + "</image>" + close;
	QTest::newRow("a million empty elements") << open + QByteArray("<a/>").repeated(1000000) + close;
}

void TestTuneInfoRequesterLastFm::hostileAnswer()
{
	QFETCH(QByteArray, body);
	FNetwork->enqueueReply(body);
	QSignalSpy answered(FRoot, SIGNAL(tuneInfoReceived(QString,QString,QString,QHash<QString,QString>)));
	QVERIFY(FRequester->requestTuneInfo(FNetwork, QStringLiteral("A"), QString(), QStringLiteral("T")));
	// The 10 s wait also limits how long parsing such a body may take.
	QVERIFY(answered.wait(10000));
	QCOMPARE(answered.count(), 1);
	QCOMPARE(answered.first().at(3).value<TuneInfo>(), TuneInfo());
}

// Answers come back in any order, matched by the names they repeat; the
// image size is read when an answer arrives.
void TestTuneInfoRequesterLastFm::answersInFlight()
{
	// Replies are queued in order: the track answer for the first request and the error document
	// for the second.
	QVERIFY(FNetwork->enqueueReplyFile(TestLib::dataPath(QStringLiteral("tune/lastfm-track-all-sizes.xml"))));
	QVERIFY(FNetwork->enqueueReplyFile(TestLib::dataPath(QStringLiteral("tune/lastfm-error.xml"))));
	QSignalSpy answered(FRoot, SIGNAL(tuneInfoReceived(QString,QString,QString,QHash<QString,QString>)));
	QVERIFY(FRequester->requestTuneInfo(FNetwork, QStringLiteral("First"), QString(), QStringLiteral("One")));
	QVERIFY(FRequester->requestTuneInfo(FNetwork, QStringLiteral("Second"), QStringLiteral("Two"), QString()));
	// The size is changed after both requests are sent. Size 4 is mega, whereas the default 1
	// would have given the 64s image.
	Options::node(OptionImageSize).setValue(4);
	// QTRY_COMPARE keeps running the event loop until both answers arrive or its timeout passes.
	QTRY_COMPARE(answered.count(), 2);
	// The answers are keyed by artist because the order in which they are emitted is not fixed.
	QMap<QString, TuneInfo> byArtist;
	for (const QList<QVariant> &arguments : answered)
		byArtist.insert(arguments.at(0).toString(), arguments.at(3).value<TuneInfo>());
	QCOMPARE(byArtist.value(QStringLiteral("First")).value(QStringLiteral("image")), QStringLiteral("http://img.example/mega/bridge.png"));
	// This is checked separately because value() of a missing key would also return an empty hash.
	QVERIFY(byArtist.contains(QStringLiteral("Second")));
	QCOMPARE(byArtist.value(QStringLiteral("Second")), TuneInfo());
}

void TestTuneInfoRequesterLastFm::optionsWidgets_data()
{
	QTest::addColumn<QString>("node");
	QTest::addColumn<bool>("page");
	QTest::newRow("the user-tune node") << "Pep.UserTune" << true;
	// The node name is matched case-sensitively, and only Pep.UserTune gets a page.
	QTest::newRow("another case") << "Pep.Usertune" << false;
	QTest::newRow("a map node") << "Map.Google" << false;
}

void TestTuneInfoRequesterLastFm::optionsWidgets()
{
	QFETCH(QString, node);
	QFETCH(bool, page);
	QWidget parent;
	const QMultiMap<int, IOptionsWidget *> widgets = qobject_cast<IOptionsHolder *>(FRoot)->optionsWidgets(node, &parent);
	QCOMPARE(widgets.size(), page ? 1 : 0);
	// The page is created as a child of the given parent and is its only child.
	QCOMPARE(parent.children().size(), page ? 1 : 0);
	if (page)
	{
		QCOMPARE(widgets.firstKey(), 560);
		QCOMPARE(widgets.first()->instance()->parentWidget(), &parent);
		QCOMPARE(widgets.first()->instance()->metaObject()->className(), "TuneInfoRequesterLastFmOptions");
	}
}

void TestTuneInfoRequesterLastFm::page()
{
	// Both options are set before the page is built, so it must load them: index 3 is "Extra
	// large" and the box is unchecked.
	Options::node(OptionImageSize).setValue(3);
	Options::node(OptionAutocorrect).setValue(false);
	QWidget parent;
	IOptionsWidget *page = qobject_cast<IOptionsHolder *>(FRoot)->optionsWidgets(QStringLiteral("Pep.UserTune"), &parent).first();
	QWidget *widget = page->instance();
	QCOMPARE(widget->objectName(), QStringLiteral("TuneInfoRequesterLastFmOptions"));
	QCOMPARE(widget->windowTitle(), QStringLiteral("last.fm options"));
	QCOMPARE(widget->size(), QSize(400, 97));
	QCOMPARE(widget->findChild<QGroupBox *>(QStringLiteral("gpbLastFm"))->title(), QStringLiteral("last.fm"));
	QCOMPARE(widget->findChild<QLabel *>(QStringLiteral("lblImageSize"))->text(), QStringLiteral("Image size"));
	auto *size = widget->findChild<QComboBox *>(QStringLiteral("cmbImageSize"));
	auto *autocorrect = widget->findChild<QCheckBox *>(QStringLiteral("chkAutocorrect"));
	QVERIFY(size && autocorrect);
	QCOMPARE(autocorrect->text(), QStringLiteral("Automatically correct misspelled requests"));
	QStringList items;
	for (int i = 0; i < size->count(); ++i)
		items.append(size->itemText(i));
	// Combo index equals the stored option value, from Small as 0 to Mega as 4, the same order the
	// parser uses.
	QCOMPARE(items, (QStringList{ "Small", "Medium", "Large", "Extra large", "Mega" }));

	QCOMPARE(size->currentIndex(), 3);
	QVERIFY(!autocorrect->isChecked());

	QSignalSpy modified(widget, SIGNAL(modified()));
	QSignalSpy childApply(widget, SIGNAL(childApply()));
	QSignalSpy childReset(widget, SIGNAL(childReset()));
	// One selection emits modified once. Apply then writes index 2 and keeps autocorrect off.
	size->setCurrentIndex(size->findText(QStringLiteral("Large")));
	QCOMPARE(modified.count(), 1);
	page->apply();
	QCOMPARE(childApply.count(), 1);
	QCOMPARE(Options::node(OptionImageSize).value().toInt(), 2);
	QCOMPARE(Options::node(OptionAutocorrect).value().toBool(), false);

	// Checking the box is a second modification. Reset reloads from the options, so the box goes
	// back to unchecked and the size stays at the applied 2.
	autocorrect->setChecked(true);
	QCOMPARE(modified.count(), 2);
	page->reset();
	QCOMPARE(childReset.count(), 1);
	QVERIFY(!autocorrect->isChecked());
	QCOMPARE(size->currentIndex(), 2);
}

void TestTuneInfoRequesterLastFm::pageKeepsSizeItCannotShow()
{
	// No combo item exists for 9. Applying after changing only the checkbox keeps 9 rather than a
	// value taken from the combo box.
	Options::node(OptionImageSize).setValue(9);
	QWidget parent;
	IOptionsWidget *page = qobject_cast<IOptionsHolder *>(FRoot)->optionsWidgets(QStringLiteral("Pep.UserTune"), &parent).first();
	page->instance()->findChild<QCheckBox *>(QStringLiteral("chkAutocorrect"))->setChecked(false);
	page->apply();
	QCOMPARE(Options::node(OptionImageSize).value().toInt(), 9);
	QCOMPARE(Options::node(OptionAutocorrect).value().toBool(), false);
}

void TestTuneInfoRequesterLastFm::hostTuneInfo()
{
	// The plug-in runs in a host fed one JSON command per line, with the image size option set to
	// 3, and the events come back as JSON objects.
	const HostPlugins plugins({ QStringLiteral("tune-info-lastfm") });
	const QString answer = TestLib::dataPath(QStringLiteral("tune/lastfm-track-all-sizes.xml"));
	const QString error = TestLib::dataPath(QStringLiteral("tune/lastfm-error.xml"));
	const QList<QJsonObject> events = plugins.run(QStringLiteral(
		"{\"cmd\":\"tune-info\",\"artist\":\"Simon & Garfunkel\",\"track\":\"Bridge over Troubled Water #1\",\"reply\":\"%1\"}\n"
		"{\"cmd\":\"tune-info\",\"artist\":\"\",\"album\":\"Nothing\",\"reply\":\"%2\"}\n"
		"{\"cmd\":\"tune-info\",\"artist\":\"AC/DC\",\"album\":\"#1 Hits\",\"reply\":null}\n"
		"{\"cmd\":\"tune-info\",\"artist\":\"A\",\"reply\":\"%3\"}\n"
		"{\"cmd\":\"tune-info\",\"album\":\"no artist\"}\n").arg(answer, error, FDir.filePath(QStringLiteral("missing.xml"))).toUtf8(),
		{ OptionImageSize + QStringLiteral("=3") });
	QCOMPARE(events.size(), 7);

	QCOMPARE(events.at(0).value("event").toString(), QStringLiteral("request"));
	const QList<QPair<QString, QString>> items = queryItems(QUrl(events.at(0).value("url").toString()));
	QCOMPARE(items.at(2), qMakePair(QStringLiteral("artist"), QStringLiteral("Simon & Garfunkel")));
	QCOMPARE(items.at(3), qMakePair(QStringLiteral("track"), QStringLiteral("Bridge over Troubled Water #1")));
	// Size 3 selects the 300x300 image, the extralarge one.
	QCOMPARE(events.at(1), (QJsonObject{ { "event", "tuneInfo" }, { "artist", "Simon & Garfunkel" }, { "album", "" },
		{ "track", "Bridge over Troubled Water #1" },
		{ "info", QJsonObject{ { "image", "http://img.example/300x300/bridge.png" },
		                       { "url", "https://www.last.fm/music/Simon+&+Garfunkel/_/Bridge+over+Troubled+Water" } } } }));

	// Nothing sent: nothing is left queued for the next request, which
	// fails as its reply says.
	QCOMPARE(events.at(2), (QJsonObject{ { "event", "result" }, { "value", false } }));
	QCOMPARE(events.at(3).value("event").toString(), QStringLiteral("request"));
	// '#' and the blank are percent-encoded as %23 and %20, never as '+'.
	QVERIFY(events.at(3).value("url").toString().contains(QStringLiteral("album=%231%20Hits")));
	QCOMPARE(events.at(4), (QJsonObject{ { "event", "tuneInfo" }, { "artist", "AC/DC" }, { "album", "#1 Hits" },
	                                     { "track", "" }, { "info", QJsonObject() } }));
	QCOMPARE(events.at(5).value("event").toString(), QStringLiteral("error"));
	QCOMPARE(events.at(5).value("line").toInt(), 4);
	QCOMPARE(events.at(6).value("event").toString(), QStringLiteral("error"));
}

// QTEST_MAIN runs these slots. The .moc include serves the Q_OBJECT class declared in this file.
QTEST_MAIN(TestTuneInfoRequesterLastFm)

#include "tst_tuneinforequesterlastfm.moc"
