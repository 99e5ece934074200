// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QFormLayout>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QUrlQuery>
#include <ituneinforequester.h>
#include <itunelistener.h>
#include <replaynetworkaccessmanager.h>
#include "nowplayingpanel.h"
#include "windowtest.h"

namespace {

// Keys for the tune file's path and format; writeTune sets both after writing the file, and
// windowRunPrintsNothing passes the same keys to the child host with --option.
const QString OptionFileName = QStringLiteral("roster.tune.listener.file.name");
const QString OptionFileFormat = QStringLiteral("roster.tune.listener.file.format");
// Option behind the track information check box; the tests expect a click on the box to set it
// true and unchecking it in another window to set it false.
const QString OptionTrackInfo = QStringLiteral("window.tune.info");
// The image of the preferred ("medium") size in lastfm-track-all-sizes.xml,
// answered by the tile server, and the track's page there.
const QUrl FixtureImage(QStringLiteral("http://img.example/64s/bridge.png"));
// Compared with shownPage(), which decodes the link's entities first, so the ampersand here is a
// plain '&'.
const QUrl FixturePage(QStringLiteral("https://www.last.fm/music/Simon+&+Garfunkel/_/Bridge+over+Troubled+Water"));

// Returns a null pixmap both when the label shows none and when the property is empty, so the
// tests can just call isNull().
QPixmap labelPixmap(const QLabel *ALabel)
{
	return ALabel->property("pixmap").value<QPixmap>();
}

}

// The now playing panel of the map window, with every plug-in of the build:
// the file listener reading a tune file of the test's, the MPRIS listener
// without a session bus, and the information requester answered from
// recorded replies and the tile server.
class TestNowPlayingPanel : public QObject, private WindowTest
{
	Q_OBJECT
private slots:
	// QtTest runs init before and cleanup after every test function, so each test gets a window of
	// its own from start() and ends with stop().
	void initTestCase();
	void init();
	void cleanup();
	void everyListenerHasItsGroup_data();
	void everyListenerHasItsGroup();
	void fileTuneIsShownThenStopped_data();
	void fileTuneIsShownThenStopped();
	void pollsOnlyWhileShown();
	void playerIsStoppedOnceItSaysSo();
	void trackInformation_data();
	void trackInformation();
	void badImageShowsOnlyANote_data();
	void badImageShowsOnlyANote();
	void failedLookupLeavesNothingOfTheLastTune();
	void lateAnswerForAnOldTuneIsNotShown();
	void trackInformationChoiceIsKept();
	void windowRunPrintsNothing();
private:
	// Looked up again on every call, so it always finds the panel of the window the current test
	// started.
	NowPlayingPanel *panel() const { return FWindow->findChild<NowPlayingPanel *>(); }
	// The group's object name is "gpb" followed by the listener's class, for example
	// "gpbTuneListenerFile". The result is null when no such group exists.
	QGroupBox *group(const QString &AListenerClass) const
	{
		return panel()->findChild<QGroupBox *>(QStringLiteral("gpb") + AListenerClass);
	}
	QString fileText(const QString &ALabel) const
	{
		const QLabel *label = group(QStringLiteral("TuneListenerFile"))->findChild<QLabel *>(ALabel);
		// A missing label becomes a placeholder that names it, so a failed QCOMPARE shows which
		// label was not found.
		return label ? label->text() : QStringLiteral("(no label %1)").arg(ALabel);
	}
	QLabel *infoLabel(const QString &AName) const { return panel()->findChild<QLabel *>(AName); }
	// The first listener that polls; the tests treat it as the file listener.
	QObject *fileListener() const;
	QObject *requester() const;
	void writeTune(const QByteArray &AContent, int AFormat = 0);
	void checkFile();
	void enableTrackInfo();
	void answerLookups(const QHash<QString, QString> &AFixtures);
	QString shownPage() const;
	int lookupsOf(const QString &ATrack) const;
	QList<QUrl> imageRequests() const;
};

void TestNowPlayingPanel::initTestCase()
{
	WindowTest::initTestCase();
	// For the spies on the requester's answers.
	qRegisterMetaType<QHash<QString, QString>>("QHash<QString,QString>");
}

void TestNowPlayingPanel::init()
{
	// A failure in init skips the test function, so the tests can assume the panel and the file
	// group exist.
	QVERIFY(start());
	QVERIFY(panel());
	QVERIFY(group(QStringLiteral("TuneListenerFile")));
}

void TestNowPlayingPanel::cleanup()
{
	stop();
}

QObject *TestNowPlayingPanel::fileListener() const
{
	// Takes the first listener that reports isPollingType(), and null if none does.
	for (ITuneListener *listener : FHost->pluginsOf<ITuneListener>())
		if (listener->isPollingType())
			return listener->instance();
	return nullptr;
}

QObject *TestNowPlayingPanel::requester() const
{
	const QList<ITuneInfoRequester *> requesters = FHost->pluginsOf<ITuneInfoRequester>();
	// Uses the first requester the host lists, and null if it has none.
	return requesters.isEmpty() ? nullptr : requesters.first()->instance();
}

void TestNowPlayingPanel::writeTune(const QByteArray &AContent, int AFormat)
{
	// Every call truncates and rewrites the same tune.txt in the test's folder. An empty content
	// leaves an empty file, which the tests use to stop the tune.
	const QString path = FDir.filePath(QStringLiteral("tune.txt"));
	QFile file(path);
	QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
	QCOMPARE(file.write(AContent), qint64(AContent.size()));
	file.close();
	// The options are set after the file is complete, so a poll sees the whole file. Format 0 is
	// the plain-lines form and 1 is XML, as the data rows use them.
	Options::node(OptionFileName).setValue(path);
	Options::node(OptionFileFormat).setValue(AFormat);
}

// Polls the file listener now, as the panel's timer would.
void TestNowPlayingPanel::checkFile()
{
	QObject *listener = fileListener();
	QVERIFY(listener);
	// A direct connection runs "check" before the call returns. The tests can then look at the
	// labels at once, without waiting for the panel's timer.
	QVERIFY(QMetaObject::invokeMethod(listener, "check", Qt::DirectConnection));
}

void TestNowPlayingPanel::enableTrackInfo()
{
	QCheckBox *check = panel()->findChild<QCheckBox *>(QStringLiteral("chkTrackInfo"));
	QVERIFY(check);
	// Each test expects the box to start unchecked; it follows the option, so an earlier checked
	// state would mean the option leaked between tests.
	QVERIFY(!check->isChecked());
	// Clicks near the box's left edge, halfway down, so the click goes through the user's path,
	// toggling the box and the option.
	QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(4, check->height() / 2));
	QVERIFY(check->isChecked());
}

// Answers each track lookup the requester sends with the fixture named for
// its track; an empty name, or a track without one, fails the transfer.
void TestNowPlayingPanel::answerLookups(const QHash<QString, QString> &AFixtures)
{
	ReplayNetworkAccessManager *network = FHost->network();
	// FHost is the connection's context, so the handler lasts as long as the host. The fixtures
	// are captured by value, so the caller's hash may go away.
	connect(network, &ReplayNetworkAccessManager::requestSeen, FHost, [network, AFixtures](const QUrl &AUrl) {
		const QUrlQuery query(AUrl);
		// Only track.getInfo lookups are answered here; any other request the network sees is
		// ignored by this handler.
		if (query.queryItemValue(QStringLiteral("method")) != QLatin1String("track.getInfo"))
			return;
		// The track is fully decoded so that names with '&' or spaces match the hash keys as
		// written. A missing key gives an empty name and so a failure.
		const QString fixture = AFixtures.value(query.queryItemValue(QStringLiteral("track"), QUrl::FullyDecoded));
		if (fixture.isEmpty())
			network->addFailure(AUrl);
		else
			QVERIFY(network->addReplyFile(AUrl, TestLib::dataPath(fixture)));
	});
}

// The address the link label points at; empty when there is no link.
QString TestNowPlayingPanel::shownPage() const
{
	const QLabel *link = infoLabel(QStringLiteral("lblLink"));
	// Takes the first double-quoted href in the label's text and expects the panel to have a label
	// named lblLink.
	const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("href=\"([^\"]*)\"")).match(link->text());
	// A hidden link counts as no link, even when its text still has an href.
	if (!match.hasMatch() || !link->isVisible())
		return QString();
	QString href = match.captured(1);
	// "&amp;" is replaced last, so "&amp;lt;" becomes "&lt;" and not "<".
	href.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&lt;"), QLatin1String("<"))
	    .replace(QLatin1String("&gt;"), QLatin1String(">")).replace(QLatin1String("&amp;"), QLatin1String("&"));
	return href;
}

int TestNowPlayingPanel::lookupsOf(const QString &ATrack) const
{
	int count = 0;
	// Counts every request whose decoded track item matches, whatever its method. After one lookup
	// for "First" the count is 1 until "First" is requested again.
	for (const QUrl &url : FHost->network()->requestedUrls())
		if (QUrlQuery(url).queryItemValue(QStringLiteral("track"), QUrl::FullyDecoded) == ATrack)
			++count;
	return count;
}

// What the panel fetched besides the lookups: the fixtures' images.
QList<QUrl> TestNowPlayingPanel::imageRequests() const
{
	QList<QUrl> images;
	for (const QUrl &url : FHost->network()->requestedUrls())
		if (url.host() == QLatin1String("img.example") || url.isLocalFile())
			images.append(url);
	return images;
}

void TestNowPlayingPanel::everyListenerHasItsGroup_data()
{
	QTest::addColumn<QString>("listenerClass");
	QTest::addColumn<QString>("title");
	QTest::addColumn<QString>("state");
	// The file is read: no file is no tune. A player is only heard of when
	// it signals a change, so before that the panel cannot say it stopped.
	QTest::newRow("file listener, no file yet") << "TuneListenerFile" << "Tune Listener File" << "Stopped";
	QTest::newRow("MPRIS listener, no signal yet") << "TuneListenerMpris" << "Tune Listener MPRIS"
		<< "Nothing heard from the player yet";
}

void TestNowPlayingPanel::everyListenerHasItsGroup()
{
	QFETCH(QString, listenerClass);
	QFETCH(QString, title);
	QFETCH(QString, state);
	QGroupBox *box = group(listenerClass);
	QVERIFY2(box, qPrintable(listenerClass));
	const QLabel *heading = panel()->findChild<QLabel *>(QStringLiteral("lblListener") + listenerClass);
	QVERIFY(heading);
	QCOMPARE(heading->text(), title);
	// The name reads whole, in the panel's least width too.
	QVERIFY(heading->width() >= heading->fontMetrics().boundingRect(title).width());
	QVERIFY(heading->minimumSizeHint().width() >= heading->fontMetrics().horizontalAdvance(title));
	QVERIFY(box->isVisible());
	QCOMPARE(box->findChild<QLabel *>(QStringLiteral("lblState"))->text(), state);
	// The tune details stay hidden while no tune is known.
	QVERIFY(!box->findChild<QWidget *>(QStringLiteral("wdtTune"))->isVisible());
}

void TestNowPlayingPanel::fileTuneIsShownThenStopped_data()
{
	QTest::addColumn<QByteArray>("content");
	QTest::addColumn<int>("format");
	QTest::addColumn<QString>("title");
	QTest::addColumn<QString>("artist");
	QTest::addColumn<QString>("source");
	QTest::addColumn<QString>("track");
	QTest::addColumn<QString>("length");

	// The XML row reads the fixture here; its format is 1, the others 0.
	QFile xml(TestLib::dataPath(QStringLiteral("tune/song-full.xml")));
	QVERIFY(xml.open(QIODevice::ReadOnly));
	// Plain text gives title, artist, source, track and length in seconds, one per line: 215 s is
	// 3 min 35 s, so "3:35".
	QTest::newRow("plain text, 215 seconds") << QByteArray("T\nA\nB\n3\n215\n") << 0
		<< "T" << "A" << "B" << "3" << "3:35";
	QTest::newRow("XML, 142 seconds") << xml.readAll() << 1
		<< QStringLiteral("Água de Beber") << QStringLiteral("Astrud & João") << "Getz/Gilberto" << "4" << "2:22";
	// 5 s gives "0:05": minutes without padding, seconds always two digits.
	QTest::newRow("seconds below ten get a leading zero") << QByteArray("Short\nA\n\n\n5\n") << 0
		<< "Short" << "A" << "" << "" << "0:05";
	// 3600 s gives "60:00", with no hours field.
	QTest::newRow("an hour stays in minutes") << QByteArray("Long\nA\n\n\n3600\n") << 0
		<< "Long" << "A" << "" << "" << "60:00";
	QTest::newRow("unknown length shows nothing") << QByteArray("Title only\n") << 0
		<< "Title only" << "" << "" << "" << "";
	QTest::newRow("track 0, as players give an unknown one, shows no track") << QByteArray("T\nA\nB\n0\n215\n") << 0
		<< "T" << "A" << "B" << "" << "3:35";
	// The names keep their tags and entities as text, so "&amp;" is not turned into "&".
	QTest::newRow("markup in the names is text") << QByteArray("<b>x</b>\n<i>y</i> &amp;\n\n\n\n") << 0
		<< "<b>x</b>" << "<i>y</i> &amp;" << "" << "" << "";
}

void TestNowPlayingPanel::fileTuneIsShownThenStopped()
{
	QFETCH(QByteArray, content);
	QFETCH(int, format);
	QFETCH(QString, title);
	QFETCH(QString, artist);
	QFETCH(QString, source);
	QFETCH(QString, track);
	QFETCH(QString, length);

	writeTune(content, format);
	// QTRY_COMPARE waits for the panel's own poll, since checkFile is not called here.
	QTRY_COMPARE(fileText(QStringLiteral("lblState")), QStringLiteral("Playing"));
	QCOMPARE(fileText(QStringLiteral("lblTitle")), title);
	QCOMPARE(fileText(QStringLiteral("lblArtist")), artist);
	QCOMPARE(fileText(QStringLiteral("lblSource")), source);
	QCOMPARE(fileText(QStringLiteral("lblTrack")), track);
	QCOMPARE(fileText(QStringLiteral("lblLength")), length);
	QGroupBox *box = group(QStringLiteral("TuneListenerFile"));
	QWidget *details = box->findChild<QWidget *>(QStringLiteral("wdtTune"));
	QVERIFY(details->isVisible());
	// A line without a value is not shown, nor its label.
	QFormLayout *form = qobject_cast<QFormLayout *>(details->layout());
	QVERIFY(form);
	// Checks only the optional lines; an empty source, track or length hides both the value and
	// its form label.
	for (const auto &line : { qMakePair(QStringLiteral("lblSource"), source), qMakePair(QStringLiteral("lblTrack"), track),
	                          qMakePair(QStringLiteral("lblLength"), length) })
	{
		QLabel *field = details->findChild<QLabel *>(line.first);
		QCOMPARE(field->isVisible(), !line.second.isEmpty());
		QCOMPARE(form->labelForField(field)->isVisible(), !line.second.isEmpty());
	}
	// A label that took the title for markup would need less room than the
	// title's characters.
	const QLabel *titleLabel = box->findChild<QLabel *>(QStringLiteral("lblTitle"));
	// Rich text would show "<b>x</b>" as a bold "x", which is narrower than the literal
	// characters, so this width check proves the label shows plain text.
	QVERIFY(titleLabel->sizeHint().width() >= titleLabel->fontMetrics().horizontalAdvance(title));

	// An empty file means the tune stopped; the details are hidden and the title cleared.
	writeTune(QByteArray(), format);
	QTRY_COMPARE(fileText(QStringLiteral("lblState")), QStringLiteral("Stopped"));
	QVERIFY(!box->findChild<QWidget *>(QStringLiteral("wdtTune"))->isVisible());
	QCOMPARE(fileText(QStringLiteral("lblTitle")), QString());
	// The other listener is not touched by the file's tune.
	QCOMPARE(group(QStringLiteral("TuneListenerMpris"))->findChild<QLabel *>(QStringLiteral("lblState"))->text(),
	         QStringLiteral("Nothing heard from the player yet"));
}

// Until the player's first signal the panel does not claim it stopped;
// after a stop signal it does.
void TestNowPlayingPanel::playerIsStoppedOnceItSaysSo()
{
	QGroupBox *box = group(QStringLiteral("TuneListenerMpris"));
	QVERIFY(box);
	QLabel *state = box->findChild<QLabel *>(QStringLiteral("lblState"));
	QCOMPARE(state->text(), QStringLiteral("Nothing heard from the player yet"));
	// Before any signal the state carries a tooltip, and the stop signal clears it.
	QVERIFY(!state->toolTip().isEmpty());
	QObject *mpris = nullptr;
	// Takes the listener that does not poll, which this build has as MPRIS; if several qualify,
	// the last one wins.
	for (ITuneListener *listener : FHost->pluginsOf<ITuneListener>())
		if (!listener->isPollingType())
			mpris = listener->instance();
	QVERIFY(mpris);
	// Calls the listener's "stopped" slot directly, so the state label must change before this
	// call returns.
	QVERIFY(QMetaObject::invokeMethod(mpris, "stopped", Qt::DirectConnection));
	QCOMPARE(state->text(), QStringLiteral("Stopped"));
	QVERIFY(state->toolTip().isEmpty());
}

// The panel polls while it is on the screen; closed, it leaves the file alone
// and catches up as soon as it is shown again.
void TestNowPlayingPanel::pollsOnlyWhileShown()
{
	QDockWidget *dock = FWindow->findChild<QDockWidget *>(QStringLiteral("dckNowPlaying"));
	QVERIFY(dock);
	// Triggering the dock's view action hides it, which must stop the polling.
	dock->toggleViewAction()->trigger();
	QVERIFY(!panel()->isVisible());
	writeTune("Unseen\nA\n\n\n\n");
	ITuneListener *listener = qobject_cast<ITuneListener *>(fileListener());
	// Waits longer than the two polls that windowRunPrintsNothing allows 2.2 s for, so a running
	// timer would have read the file.
	QTest::qWait(2500);
	QVERIFY(listener->currentTune().isEmpty());
	QCOMPARE(fileText(QStringLiteral("lblState")), QStringLiteral("Stopped"));

	dock->toggleViewAction()->trigger();
	QVERIFY(panel()->isVisible());
	// Checked without QTRY, so showing the panel must read the file right away and not wait for
	// the next poll.
	QCOMPARE(fileText(QStringLiteral("lblState")), QStringLiteral("Playing"));
	QCOMPARE(fileText(QStringLiteral("lblTitle")), QStringLiteral("Unseen"));
}

void TestNowPlayingPanel::trackInformation_data()
{
	QTest::addColumn<QString>("fixture");
	QTest::addColumn<bool>("image");
	QTest::addColumn<QString>("page");
	QTest::addColumn<QString>("note");
	QTest::newRow("track with images and page") << "tune/lastfm-track-all-sizes.xml" << true
		<< FixturePage.toString() << "";
	// The page address keeps the encoded "%2F" of "AC/DC" as the service gives it.
	QTest::newRow("page without image") << "tune/lastfm-artist.xml" << false
		<< "https://www.last.fm/music/AC%2FDC" << "";
	QTest::newRow("service reports an error") << "tune/lastfm-error.xml" << false << "" << "knows nothing";
	QTest::newRow("HTML instead of XML") << "tune/html-instead-of-xml.html" << false << "" << "knows nothing";
	// An empty fixture makes answerLookups fail the transfer.
	QTest::newRow("transfer fails") << "" << false << "" << "knows nothing";
	QTest::newRow("addresses that are not web addresses") << "tune/lastfm-addresses-not-web.xml" << false << ""
		<< "not a web address";
}

void TestNowPlayingPanel::trackInformation()
{
	QFETCH(QString, fixture);
	QFETCH(bool, image);
	QFETCH(QString, page);
	QFETCH(QString, note);

	// The answers are set up before the box is ticked, so the first lookup is never sent
	// unanswered.
	answerLookups({ { QStringLiteral("Bridge over Troubled Water"), fixture } });
	QSignalSpy answers(requester(), SIGNAL(tuneInfoReceived(QString,QString,QString,QHash<QString,QString>)));
	enableTrackInfo();
	QCOMPARE(Options::node(OptionTrackInfo).value().toBool(), true);
	writeTune("Bridge over Troubled Water\nSimon & Garfunkel\n\n\n\n");
	// Exactly one answer arrives for one tune; argument 0 holds the artist and, as
	// lateAnswerForAnOldTuneIsNotShown reads it, argument 2 holds the title.
	QTRY_COMPARE(answers.count(), 1);
	QCOMPARE(answers.first().at(0).toString(), QStringLiteral("Simon & Garfunkel"));

	QLabel *imageLabel = infoLabel(QStringLiteral("lblImage"));
	if (image)
	{
		QTRY_VERIFY(!labelPixmap(imageLabel).isNull());
		QVERIFY(imageLabel->isVisible());
		const QImage shown = labelPixmap(imageLabel).toImage();
		// The tile server colours each address differently, so the centre pixel proves the medium
		// image was shown and not another size.
		QCOMPARE(shown.pixel(shown.rect().center()), TestLib::TileServer::colour(FixtureImage));
		// The shown image is limited to under 256 pixels on its longer side.
		QVERIFY(qMax(shown.width(), shown.height()) < 256);
	}
	else
	{
		QVERIFY(labelPixmap(imageLabel).isNull());
		// Without an image address in the answer, nothing at all is fetched from the image host or
		// from local files.
		QCOMPARE(imageRequests(), QList<QUrl>());
	}
	QCOMPARE(shownPage(), page);
	QLabel *noteLabel = infoLabel(QStringLiteral("lblInfoNote"));
	if (note.isEmpty())
		QTRY_VERIFY(!noteLabel->isVisible());
	else
		QVERIFY2(noteLabel->isVisible() && noteLabel->text().contains(note), qPrintable(noteLabel->text()));
}

void TestNowPlayingPanel::badImageShowsOnlyANote_data()
{
	QTest::addColumn<int>("fault");
	QTest::addColumn<int>("status");
	QTest::addColumn<QString>("picture");
	QTest::addColumn<QString>("note");
	// The status column matters only for the Status fault, and the picture name only for Picture
	// faults.
	QTest::newRow("HTML served as an image") << int(TestLib::TileServer::NotImage) << 0 << QString() << "could not be shown";
	QTest::newRow("image not found") << int(TestLib::TileServer::Status) << 404 << QString() << "could not be fetched";
	QTest::newRow("connection closed") << int(TestLib::TileServer::Close) << 0 << QString() << "could not be fetched";
	QTest::newRow("JPEG declaring 20000 pixels a side") << int(TestLib::TileServer::Picture) << 0 << "jpeg-huge" << "too large";
	QTest::newRow("GIF on a 16000 pixel screen") << int(TestLib::TileServer::Picture) << 0 << "gif-anim" << "too large";
	QTest::newRow("gzip bomb") << int(TestLib::TileServer::Gzip) << 0 << QString() << "could not be fetched";
}

void TestNowPlayingPanel::badImageShowsOnlyANote()
{
	QFETCH(int, fault);
	QFETCH(int, status);
	QFETCH(QString, picture);
	QFETCH(QString, note);
	// The fault applies to the image bridge.png that the all-sizes fixture names; the lookup
	// itself still succeeds.
	TestLib::TileServer::Fault served(QStringLiteral("bridge.png"), QString(), TestLib::TileServer::FaultKind(fault), 0, status, 0);
	served.picture = picture;
	QVERIFY(FServer->setFault(served));
	answerLookups({ { QStringLiteral("Bridge over Troubled Water"), QStringLiteral("tune/lastfm-track-all-sizes.xml") } });
	enableTrackInfo();
	writeTune("Bridge over Troubled Water\nSimon & Garfunkel\n\n\n\n");

	QLabel *noteLabel = infoLabel(QStringLiteral("lblInfoNote"));
	QTRY_VERIFY2(noteLabel->text().contains(note), qPrintable(noteLabel->text()));
	QVERIFY(noteLabel->isVisible());
	QVERIFY(labelPixmap(infoLabel(QStringLiteral("lblImage"))).isNull());
	QVERIFY(!infoLabel(QStringLiteral("lblImage"))->isVisible());
	// The page is still there to follow.
	QCOMPARE(shownPage(), FixturePage.toString());
}

void TestNowPlayingPanel::failedLookupLeavesNothingOfTheLastTune()
{
	answerLookups({ { QStringLiteral("Bridge over Troubled Water"), QStringLiteral("tune/lastfm-track-all-sizes.xml") } });
	enableTrackInfo();
	writeTune("Bridge over Troubled Water\nSimon & Garfunkel\n\n\n\n");
	QLabel *imageLabel = infoLabel(QStringLiteral("lblImage"));
	// Waits for the first tune's image to be shown, so the failed lookup below has something to
	// clear.
	QTRY_VERIFY(!labelPixmap(imageLabel).isNull());
	QCOMPARE(shownPage(), FixturePage.toString());

	writeTune("Unknown song\nSimon & Garfunkel\n\n\n\n");
	QLabel *noteLabel = infoLabel(QStringLiteral("lblInfoNote"));
	QTRY_VERIFY2(noteLabel->text().contains(QLatin1String("knows nothing")), qPrintable(noteLabel->text()));
	// Exactly one lookup for the new track, and nothing of the old answer survives it.
	QCOMPARE(lookupsOf(QStringLiteral("Unknown song")), 1);
	QVERIFY(labelPixmap(imageLabel).isNull());
	QVERIFY(!imageLabel->isVisible());
	QCOMPARE(shownPage(), QString());

	writeTune(QByteArray());
	// Once the file is empty, the information area says nothing plays instead of keeping the
	// failure note.
	QTRY_COMPARE(noteLabel->text(), QStringLiteral("Nothing is playing."));
	QCOMPARE(shownPage(), QString());
}

// Two tunes in quick succession: both lookups are in flight when the second
// tune plays, and the first answer arrives for a tune no longer shown. A tune
// that comes back is shown from the answer already had.
void TestNowPlayingPanel::lateAnswerForAnOldTuneIsNotShown()
{
	answerLookups({ { QStringLiteral("First"), QStringLiteral("tune/lastfm-track-all-sizes.xml") },
	                { QStringLiteral("Second"), QStringLiteral("tune/lastfm-error.xml") } });
	QSignalSpy answers(requester(), SIGNAL(tuneInfoReceived(QString,QString,QString,QHash<QString,QString>)));
	enableTrackInfo();
	writeTune("First\nArtist\n\n\n\n");
	// Each checkFile sends its lookup right away, so both lookups are in flight before either
	// answer is handled.
	checkFile();
	writeTune("Second\nArtist\n\n\n\n");
	checkFile();
	QCOMPARE(fileText(QStringLiteral("lblTitle")), QStringLiteral("Second"));
	QTRY_COMPARE(answers.count(), 2);
	QCOMPARE(answers.at(0).at(2).toString(), QStringLiteral("First"));
	// Gives a late answer time to show its link or start an image fetch, which must not happen for
	// "First".
	QTest::qWait(200);
	QCOMPARE(shownPage(), QString());
	QVERIFY(labelPixmap(infoLabel(QStringLiteral("lblImage"))).isNull());
	QCOMPARE(imageRequests(), QList<QUrl>());
	// The note shown is from "Second"'s error answer, the tune on screen.
	QVERIFY(infoLabel(QStringLiteral("lblInfoNote"))->text().contains(QLatin1String("knows nothing")));

	writeTune("First\nArtist\n\n\n\n");
	checkFile();
	// No QTRY: the link comes from the answer kept for "First", with no new lookup and no new
	// signal.
	QCOMPARE(shownPage(), FixturePage.toString());
	QTRY_VERIFY(!labelPixmap(infoLabel(QStringLiteral("lblImage"))).isNull());
	QCOMPARE(lookupsOf(QStringLiteral("First")), 1);
	QCOMPARE(answers.count(), 2);
}

void TestNowPlayingPanel::trackInformationChoiceIsKept()
{
	QWidget *info = panel()->findChild<QWidget *>(QStringLiteral("wdtTrackInfo"));
	QVERIFY(!info->isVisible());
	enableTrackInfo();
	QVERIFY(info->isVisible());
	QCOMPARE(Options::node(OptionTrackInfo).value().toBool(), true);

	// A second window on the same host shares the options, so it opens with the box already
	// checked.
	MapWindow second(*FHost);
	QCheckBox *check = second.findChild<QCheckBox *>(QStringLiteral("chkTrackInfo"));
	QVERIFY(check);
	QVERIFY(check->isChecked());
	check->setChecked(false);
	// Unchecking in the second window turns the shared option off, and the first window's box and
	// information area follow it.
	QCOMPARE(Options::node(OptionTrackInfo).value().toBool(), false);
	// The first window follows the option as it changes.
	QVERIFY(!panel()->findChild<QCheckBox *>(QStringLiteral("chkTrackInfo"))->isChecked());
	QVERIFY(!info->isVisible());
}

// The built seltra-host's window, as a user runs it, with a tune file and
// the track information on: the panel polls, its lookups reach the tile
// server (standing in for the service), and the host's own tune events stay
// off the standard output, which belongs to the command interface.
void TestNowPlayingPanel::windowRunPrintsNothing()
{
	const QString tuneFile = FDir.filePath(QStringLiteral("window-tune.txt"));
	// Returns false if the file cannot be opened or not all of it is written.
	const auto writeFile = [&tuneFile](const QByteArray &AContent) {
		QFile file(tuneFile);
		return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(AContent) == AContent.size();
	};
	QVERIFY(writeFile("First\nArtist\n\n\n\n"));
	// Counts the tile server's recorded requests, in order, whose track item matches; the child
	// host reaches the server through --proxy.
	const auto lookupsSeen = [this](const QString &ATrack) {
		int count = 0;
		for (const QJsonValue &url : FServer->stats().value(QLatin1String("order")).toArray())
			if (QUrlQuery(QUrl(url.toString())).queryItemValue(QStringLiteral("track")) == ATrack)
				++count;
		return count;
	};

	QProcess host;
	QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
	// The host's cache and settings stay in the test's folder.
	for (const char *name : { "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME" })
		environment.insert(QLatin1String(name), FDir.filePath(QStringLiteral("child-") + QLatin1String(name)));
	host.setProcessEnvironment(environment);
	// The options make the file listener read tuneFile in plain format, with track information on,
	// and "window" opens the map window.
	host.start(TestLib::hostPath(), {
		QStringLiteral("--plugins"), TestLib::pluginDir(),
		QStringLiteral("--options"), FDir.filePath(QStringLiteral("child-options.xml")),
		QStringLiteral("--proxy"), QStringLiteral("http://127.0.0.1:%1").arg(FServer->port()),
		QStringLiteral("--option"), QStringLiteral("roster.tune.listener.file.name=") + tuneFile,
		QStringLiteral("--option"), QStringLiteral("roster.tune.listener.file.format=0"),
		QStringLiteral("--option"), QStringLiteral("window.tune.info=true"),
		QStringLiteral("window") });
	QVERIFY(host.waitForStarted(10000));
	// Allows up to 20 s, which covers the child host's start-up before its first lookup.
	QTRY_COMPARE_WITH_TIMEOUT(lookupsSeen(QStringLiteral("First")), 1, 20000);
	QVERIFY(writeFile("Second\nArtist\n\n\n\n"));
	QTRY_COMPARE_WITH_TIMEOUT(lookupsSeen(QStringLiteral("Second")), 1, 10000);
	QVERIFY(writeFile(QByteArray()));
	// Two polls, so the stop is read.
	QTest::qWait(2200);
	// The host must still be running after the stop is read, then is terminated so its standard
	// output can be read whole.
	QCOMPARE(host.state(), QProcess::Running);
	host.terminate();
	QVERIFY(host.waitForFinished(10000));
	// Any tune event printed by the host would appear here; the standard output must stay empty.
	QCOMPARE(QString::fromUtf8(host.readAllStandardOutput()), QString());
}

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this file.
QTEST_MAIN(TestNowPlayingPanel)
#include "tst_nowplayingpanel.moc"
