// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <qtcompat.h>
#include <functional>
#include <ioptionsmanager.h>
#include <ipluginmanager.h>
#include "../tunetest.h"

// A player program of the tests' own on the private session bus (see
// mprisplayer.cpp for its commands).
class Player
{
public:
	Player()
	{
		FProcess.setProgram(QStringLiteral(MPRIS_PLAYER));
		FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
		FProcess.start();
		if (!FProcess.waitForStarted(10000))
			qWarning("cannot start the player %s", MPRIS_PLAYER);
	}
	~Player()
	{
		if (FProcess.state() != QProcess::NotRunning)
		{
			FProcess.kill();
			FProcess.waitForFinished(10000);
		}
	}
	// Runs one command; true when the player did it.
	bool run(const QByteArray &ACommand)
	{
		send(ACommand);
		while (!FProcess.canReadLine())
		{
			if (!FProcess.waitForReadyRead(10000))
			{
				qWarning("the player does not answer \"%s\"", ACommand.constData());
				return false;
			}
		}
		return answered();
	}
	// Starts a command and returns at once; answered() tells, as often as
	// asked, whether the player did it, once the caller's event loop has run.
	void send(const QByteArray &ACommand)
	{
		FSent = ACommand;
		FAnswer.clear();
		FProcess.write(ACommand + '\n');
	}
	bool answered()
	{
		if (FAnswer.isEmpty() && FProcess.canReadLine())
		{
			FAnswer = FProcess.readLine().trimmed();
			if (FAnswer != "ok")
				qWarning("player: \"%s\" gave \"%s\"", FSent.constData(), FAnswer.constData());
		}
		return FAnswer == "ok";
	}
	// Ends the process, so that the bus drops every name it owned.
	bool quit()
	{
		return run("quit") && FProcess.waitForFinished(10000);
	}
private:
	QProcess FProcess;
	QByteArray FSent;
	QByteArray FAnswer;
};

// Runs an action the first time the listener makes a child object after
// the watch was set. The only children it makes are the watchers of its
// calls to the bus, each made once its call is sent: the action runs while
// that call is still unanswered, and the listener waits for it.
class FirstCallWatch : public QObject
{
public:
	FirstCallWatch(QObject *AListener, const std::function<bool()> &AAction) : FAction(AAction)
	{
		AListener->installEventFilter(this);
	}
	bool ran = false;
	bool succeeded = false;
protected:
	bool eventFilter(QObject *AWatched, QEvent *AEvent) override
	{
		Q_UNUSED(AWatched)
		if (AEvent->type() == QEvent::ChildAdded && !ran)
		{
			ran = true;
			succeeded = FAction();
		}
		return false;
	}
private:
	std::function<bool()> FAction;
};

static TuneData tuneAt(const QSignalSpy &ASpy, int AIndex)
{
	return ASpy.at(AIndex).first().value<TuneData>();
}

static const QByteArray GoodTune1 = R"(props {"Metadata":{"xesam:title":"Good 1"},"PlaybackStatus":"Playing"})";
static const QByteArray GoodTune2 = R"(props {"Metadata":{"xesam:title":"Good 2"},"PlaybackStatus":"Playing"})";
static const QByteArray WrongTune = R"(props {"Metadata":{"xesam:title":"Wrong"},"PlaybackStatus":"Playing"})";

class TestTuneListenerMpris : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void init();
	void cleanup();

	void identity();
	void mpris2Transitions();
	void mpris2Metadata_data();
	void mpris2Metadata();
	void mpris1Transitions();
	void misbehavingPlayers_data();
	void misbehavingPlayers();
	void floodOfChanges_data();
	void floodOfChanges();
	void playersAtStartUp();
	void playersComingAndGoing();
	void playerGoneWhileLookedUp_data();
	void playerGoneWhileLookedUp();
	void namesForAMoment_data();
	void namesForAMoment();
	void oneConnectionSeveralNames();
	void nameTakenOver();
	void destructionStops();
	void hostFollowsPlayer();
	void hostHearsPlayerBetweenLines();
private:
	void createListener();
	QStringList players() const;
	bool attach(Player &APlayer, const QByteArray &AService);
	QObject *FRoot = nullptr;
	ITuneListener *FListener = nullptr;
	QList<TuneData> FTunesDuringStopped;
public slots:
	// Not a test function: what the listener reports while stopped() runs.
	void recordTuneDuringStopped() { FTunesDuringStopped.append(FListener->currentTune()); }
};

void TestTuneListenerMpris::initTestCase()
{
	QStandardPaths::setTestModeEnabled(true);
	qRegisterMetaType<TuneData>();
	QVERIFY2(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"), "the test runs on a private session bus");
}

void TestTuneListenerMpris::init()
{
	createListener();
}

void TestTuneListenerMpris::cleanup()
{
	delete FRoot;
	FRoot = nullptr;
	FListener = nullptr;
}

void TestTuneListenerMpris::createListener()
{
	delete FRoot;
	FRoot = TestLib::loadPlugin(QStringLiteral("tune-listener-mpris"));
	QVERIFY(FRoot);
	FListener = qobject_cast<ITuneListener *>(FRoot);
	QVERIFY(FListener);
}

QStringList TestTuneListenerMpris::players() const
{
	return FRoot->property("players").toStringList();
}

// Takes a name and waits until the listener follows it.
bool TestTuneListenerMpris::attach(Player &APlayer, const QByteArray &AService)
{
	if (!APlayer.run("own " + AService))
		return false;
	const QString service = QString::fromLatin1(AService);
	QElapsedTimer timer;
	timer.start();
	while (!players().contains(service) && timer.elapsed() < 10000)
		QTest::qWait(10);
	return players().contains(service);
}

void TestTuneListenerMpris::identity()
{
	IPlugin *plugin = qobject_cast<IPlugin *>(FRoot);
	QVERIFY(plugin);
	QCOMPARE(plugin->pluginUuid(), QUuid(QStringLiteral("{946bdca3-b4ca-87de-c687-07ba1eda610c}")));
	IPluginInfo info;
	plugin->pluginInfo(&info);
	QCOMPARE(info.name, QStringLiteral("Tune Listener MPRIS"));
	QCOMPARE(info.dependences, QList<QUuid>{ QUuid(QStringLiteral("{639EADAA-A684-42e4-A9AD-28FC9BCB8F7C}")) });
	int order = 100;
	QVERIFY(plugin->initConnections(nullptr, order));
	QVERIFY(plugin->initObjects() && plugin->initSettings() && plugin->startPlugin());
	QCOMPARE(order, 100);
	QVERIFY(!FListener->isPollingType());
	QCOMPARE(FListener->currentTune(), TuneData());
	QVERIFY(!qobject_cast<IOptionsHolder *>(FRoot));

	QVERIFY(QDBusConnection(QStringLiteral("SessionBus")).isConnected());
	QVERIFY(QtCompat::typeId("PlayerStatus") != QMetaType::UnknownType);
	const QMetaObject *meta = FRoot->metaObject();
	const struct { const char *slot; QList<QByteArray> names; } Slots[] = {
		{ "checkMprisService(QString,QString,QString)", { "AName", "AOldOwner", "ANewOwner" } },
		{ "onTrackChange(QVariantMap)", { "AMap" } },
		{ "onPlayerStatusChange(PlayerStatus)", { "APlayerStatus" } },
		{ "onPropertyChange(QDBusMessage)", { "AMsg" } },
	};
	for (const auto &slot : Slots)
	{
		const int index = meta->indexOfSlot(slot.slot);
		QVERIFY2(index >= 0, slot.slot);
		QCOMPARE(meta->method(index).parameterNames(), slot.names);
		QCOMPARE(meta->method(index).access(), QMetaMethod::Protected);
	}

	// Closing the listener closes its connection.
	delete FRoot;
	FRoot = nullptr;
	QVERIFY(!QDBusConnection(QStringLiteral("SessionBus")).isConnected());
}

void TestTuneListenerMpris::mpris2Transitions()
{
	Player player;
	QVERIFY(attach(player, "org.mpris.MediaPlayer2.transitions"));
	QSignalSpy playing(FRoot, SIGNAL(playing(TuneData)));
	QSignalSpy stopped(FRoot, SIGNAL(stopped()));
	const TuneData tune = makeTune("T", "A", "B", "5", 215);

	// Metadata first, then the status, which adds no second signal.
	QVERIFY(player.run(R"(props {"Metadata":{"xesam:title":"T","xesam:artist":["as",["A"]],"xesam:album":"B",)"
	                   R"("xesam:trackNumber":["i",5],"mpris:length":["x",215000000]},"PlaybackStatus":"Playing"})"));
	QVERIFY(playing.wait(10000));
	QCOMPARE(tuneAt(playing, 0), tune);
	QCOMPARE(FListener->currentTune(), tune);

	QVERIFY(player.run(R"(props {"PlaybackStatus":"Paused"})"));
	QTRY_COMPARE(stopped.count(), 1);
	QCOMPARE(playing.count(), 1);
	QCOMPARE(FListener->currentTune(), tune);

	QVERIFY(player.run(R"(props {"PlaybackStatus":"Playing"})"));
	QTRY_COMPARE(playing.count(), 2);
	QCOMPARE(tuneAt(playing, 1), tune);

	// While stopped() runs the listener still reports the tune that stopped;
	// afterwards it is forgotten.
	FTunesDuringStopped.clear();
	const QMetaObject::Connection during = connect(FRoot, SIGNAL(stopped()), this, SLOT(recordTuneDuringStopped()));
	QVERIFY(player.run(R"(props {"PlaybackStatus":"Stopped"})"));
	QTRY_COMPARE(stopped.count(), 2);
	disconnect(during);
	QCOMPARE(FTunesDuringStopped, QList<TuneData>({ tune }));
	QCOMPARE(FListener->currentTune(), TuneData());

	// Without a tune, playing says nothing; an empty metadata map still makes
	// a tune, whose track is 0, and the status in the same message stops it.
	QVERIFY(player.run(R"(props {"PlaybackStatus":"Playing"})"));
	QVERIFY(player.run(R"(props {"Metadata":{},"PlaybackStatus":"Stopped"})"));
	QTRY_COMPARE(stopped.count(), 3);
	QCOMPARE(playing.count(), 3);
	QCOMPARE(tuneAt(playing, 2), makeTune(QString(), QString(), QString(), "0"));

	// Any other status text counts as stopped.
	QVERIFY(player.run(GoodTune1));
	QTRY_COMPARE(playing.count(), 4);
	QVERIFY(player.run(R"(props {"PlaybackStatus":"Buffering"})"));
	QTRY_COMPARE(stopped.count(), 4);
	QCOMPARE(FListener->currentTune(), TuneData());
}

void TestTuneListenerMpris::mpris2Metadata_data()
{
	QTest::addColumn<QByteArray>("changed");
	QTest::addColumn<TuneData>("tune");
	const auto withTitle = [](const QByteArray &AField) {
		return R"({"Metadata":{"xesam:title":"T",)" + AField + "}}";
	};
	QTest::newRow("artist list of one") << withTitle(R"("xesam:artist":["as",["A"]])") << makeTune("T", "A", "", "0");
	QTest::newRow("artist list of two, joined") << withTitle(R"("xesam:artist":["as",["A","B"]])") << makeTune("T", "A, B", "", "0");
	QTest::newRow("artist as one string") << withTitle(R"("xesam:artist":"A")") << makeTune("T", "A", "", "0");
	QTest::newRow("artist as a list of variants") << withTitle(R"("xesam:artist":["av",[["s","A"],["v",["s","B"]]]])")
		<< makeTune("T", "A, B", "", "0");
	QTest::newRow("empty artist list") << withTitle(R"("xesam:artist":["as",[]])") << makeTune("T", "", "", "0");
	QTest::newRow("length int64 microseconds") << withTitle(R"("mpris:length":["x",215000000])") << makeTune("T", "", "", "0", 215);
	QTest::newRow("length int32") << withTitle(R"("mpris:length":["i",5000000])") << makeTune("T", "", "", "0", 5);
	QTest::newRow("length uint64") << withTitle(R"("mpris:length":["t",215000000])") << makeTune("T", "", "", "0", 215);
	QTest::newRow("length double") << withTitle(R"("mpris:length":["d",215999999.5])") << makeTune("T", "", "", "0", 215);
	QTest::newRow("length as numeric text") << withTitle(R"("mpris:length":"215000000")") << makeTune("T", "", "", "0", 215);
	QTest::newRow("length just under a second") << withTitle(R"("mpris:length":["x",999999])") << makeTune("T", "", "", "0", 0);
	QTest::newRow("length of 70000 s kept in 16 bits") << withTitle(R"("mpris:length":["x",70000000000])")
		<< makeTune("T", "", "", "0", 4464);
	QTest::newRow("negative length") << withTitle(R"("mpris:length":["x",-5000000])") << makeTune("T", "", "", "0", 0);
	QTest::newRow("length that is not a number") << withTitle(R"("mpris:length":"long")") << makeTune("T", "", "", "0", 0);
	QTest::newRow("track number int32") << withTitle(R"("xesam:trackNumber":["i",5])") << makeTune("T", "", "", "5");
	QTest::newRow("track number as text") << withTitle(R"("xesam:trackNumber":"7")") << makeTune("T", "", "", "7");
	QTest::newRow("track number with a total") << withTitle(R"("xesam:trackNumber":"7/12")") << makeTune("T", "", "", "7");
	QTest::newRow("track number double") << withTitle(R"("xesam:trackNumber":["d",3.0])") << makeTune("T", "", "", "3");
	QTest::newRow("track number uint64") << withTitle(R"("xesam:trackNumber":["t",9])") << makeTune("T", "", "", "9");
	QTest::newRow("track number that is not a number") << withTitle(R"("xesam:trackNumber":"B-side")") << makeTune("T", "", "", "0");
	QTest::newRow("negative track number") << withTitle(R"("xesam:trackNumber":["i",-2])") << makeTune("T", "", "", "0");
	QTest::newRow("title as a number") << QByteArray(R"({"Metadata":{"xesam:title":["i",42]}})") << makeTune("42", "", "", "0");
	QTest::newRow("title as UTF-8 bytes") << QByteArray(R"({"Metadata":{"xesam:title":["ay","Żółw"]}})")
		<< makeTune(QStringLiteral("Żółw"), "", "", "0");
	QTest::newRow("title as an object path is not text")
		<< QByteArray(R"({"Metadata":{"xesam:title":["o","/T"],"xesam:artist":"A"}})") << makeTune("", "A", "", "0");
	QTest::newRow("artist as a map with number keys is not text") << withTitle(R"("xesam:artist":["a{iv}",{"1":"A"}])")
		<< makeTune("T", "", "", "0");
	QTest::newRow("length as a boolean") << withTitle(R"("mpris:length":["b",true])") << makeTune("T", "", "", "0", 0);
	QTest::newRow("track number as an object path") << withTitle(R"("xesam:trackNumber":["o","/5"])") << makeTune("T", "", "", "0");
	QTest::newRow("values in nested variants")
		<< QByteArray(R"({"Metadata":{"xesam:title":["v",["v",["s","T"]]],"xesam:album":["v",["s","B"]],)"
		              R"("mpris:length":["v",["v",["x",60000000]]]}})") << makeTune("T", "", "B", "0", 60);
	QTest::newRow("metadata map in a further variant")
		<< QByteArray(R"({"Metadata":["v",{"xesam:title":"T","xesam:artist":["as",["A"]]}]})") << makeTune("T", "A", "", "0");
	QByteArray deep = R"(["s","too deep"])";
	for (int i = 0; i < 24; ++i)
		deep = R"(["v",)" + deep + "]";
	QTest::newRow("title nested deeper than any player sends")
		<< R"({"Metadata":{"xesam:title":)" + deep + R"(,"xesam:artist":"A"}})" << makeTune("", "A", "", "0");
	QTest::newRow("keys of the first generation are not read")
		<< QByteArray(R"({"Metadata":{"xesam:title":"T","artist":"A","time":["u",215]}})") << makeTune("T", "", "", "0");
}

void TestTuneListenerMpris::mpris2Metadata()
{
	QFETCH(QByteArray, changed);
	QFETCH(TuneData, tune);
	Player player;
	QVERIFY(attach(player, "org.mpris.MediaPlayer2.types"));
	QSignalSpy playing(FRoot, SIGNAL(playing(TuneData)));
	QVERIFY(player.run("props " + changed));
	QVERIFY(playing.wait(10000));
	QCOMPARE(tuneAt(playing, 0), tune);
}

void TestTuneListenerMpris::mpris1Transitions()
{
	Player player;
	QVERIFY(attach(player, "org.mpris.testplayer1"));
	QSignalSpy playing(FRoot, SIGNAL(playing(TuneData)));
	QSignalSpy stopped(FRoot, SIGNAL(stopped()));

	// A status before any track says nothing.
	QVERIFY(player.run("status 0 0 0 0"));
	QVERIFY(player.run(R"(track {"title":"T"})"));
	QTRY_COMPARE(playing.count(), 1);
	QCOMPARE(tuneAt(playing, 0), makeTune("T"));
	QCOMPARE(stopped.count(), 0);

	// The same track again is no news.
	QVERIFY(player.run(R"(track {"title":"T"})"));
	QVERIFY(player.run("status 1 0 0 0"));
	QTRY_COMPARE(stopped.count(), 1);
	QCOMPARE(playing.count(), 1);

	QVERIFY(player.run("status 0 1 1 1"));
	QTRY_COMPARE(playing.count(), 2);
	QCOMPARE(tuneAt(playing, 1), makeTune("T"));

	// An empty track change is ignored; stopped forgets the tune.
	QVERIFY(player.run("track {}"));
	QVERIFY(player.run("status 2 0 0 0"));
	QTRY_COMPARE(stopped.count(), 2);
	QCOMPARE(FListener->currentTune(), TuneData());
	QVERIFY(player.run("status 0 0 0 0"));
	QVERIFY(player.run(R"(track {"title":"T","artist":"A","album":"B","track":["i",3],"time":["u",215],"mtime":["i",215000]})"));
	QTRY_COMPARE(playing.count(), 3);
	QCOMPARE(tuneAt(playing, 2), makeTune("T", "A", "B", "3", 215));

	// Every status that is not playing stops again.
	QVERIFY(player.run("status 1 0 0 0"));
	QVERIFY(player.run("status 1 0 0 0"));
	QTRY_COMPARE(stopped.count(), 4);
	QCOMPARE(FListener->currentTune(), makeTune("T", "A", "B", "3", 215));
}

void TestTuneListenerMpris::misbehavingPlayers_data()
{
	QTest::addColumn<QByteArray>("service");
	QTest::addColumn<QByteArray>("bad");
	QTest::addColumn<bool>("fromStranger");
	const QByteArray v2 = "org.mpris.MediaPlayer2.misbehaving";
	const QByteArray v1 = "org.mpris.misbehaving";
	QTest::newRow("PropertiesChanged without arguments") << v2 << QByteArray("raw no-arguments") << false;
	QTest::newRow("PropertiesChanged with the interface name only") << v2 << QByteArray("raw one-argument") << false;
	QTest::newRow("text in place of the changed map") << v2 << QByteArray("raw text-instead-of-map") << false;
	QTest::newRow("Metadata as text") << v2 << QByteArray(R"(props {"Metadata":"Good 3"})") << false;
	QTest::newRow("Metadata as a list") << v2 << QByteArray(R"(props {"Metadata":["as",["Good 3"]]})") << false;
	QTest::newRow("Metadata as a number") << v2 << QByteArray(R"(props {"Metadata":["i",3]})") << false;
	QTest::newRow("Metadata as a boolean") << v2 << QByteArray(R"(props {"Metadata":["b",true]})") << false;
	QTest::newRow("Metadata as a double") << v2 << QByteArray(R"(props {"Metadata":["d",3.5]})") << false;
	QTest::newRow("Metadata as an object path") << v2 << QByteArray(R"(props {"Metadata":["o","/org/mpris/Good3"]})") << false;
	QTest::newRow("Metadata as a signature") << v2 << QByteArray(R"(props {"Metadata":["g","a{sv}"]})") << false;
	QTest::newRow("Metadata as bytes") << v2 << QByteArray(R"(props {"Metadata":["ay","Good 3"]})") << false;
	QTest::newRow("Metadata as a structure") << v2 << QByteArray(R"json(props {"Metadata":["(v)",[["s","xesam:title"],["s","Good 3"]]]})json") << false;
	QTest::newRow("Metadata as a list of maps") << v2 << QByteArray(R"(props {"Metadata":["aa{sv}",[{"xesam:title":"Good 3"}]]})") << false;
	QTest::newRow("Metadata as a list of variants") << v2 << QByteArray(R"(props {"Metadata":["av",[{"xesam:title":"Good 3"}]]})") << false;
	QTest::newRow("Metadata as a map with number keys") << v2 << QByteArray(R"(props {"Metadata":["a{iv}",{"1":"Good 3"}]})") << false;
	QTest::newRow("PlaybackStatus as a number") << v2 << QByteArray(R"(props {"PlaybackStatus":["i",1]})") << false;
	QTest::newRow("PlaybackStatus as a list") << v2 << QByteArray(R"(props {"PlaybackStatus":["as",["Paused"]]})") << false;
	QTest::newRow("PlaybackStatus as a boolean") << v2 << QByteArray(R"(props {"PlaybackStatus":["b",false]})") << false;
	QTest::newRow("PlaybackStatus as bytes") << v2 << QByteArray(R"(props {"PlaybackStatus":["ay","Stopped"]})") << false;
	QTest::newRow("PlaybackStatus as an object path") << v2 << QByteArray(R"(props {"PlaybackStatus":["o","/Stopped"]})") << false;
	QTest::newRow("PlaybackStatus as a map") << v2 << QByteArray(R"(props {"PlaybackStatus":{"status":"Stopped"}})") << false;
	QTest::newRow("changed properties as a map with number keys") << v2 << QByteArray("raw number-keys") << false;
	QTest::newRow("changed properties as a list") << v2 << QByteArray("raw list-instead-of-map") << false;
	QTest::newRow("first-generation signal from a second-generation player") << v2
		<< QByteArray(R"(track {"title":"Other"})") << false;
	QTest::newRow("StatusChange with one integer") << v1 << QByteArray("status-int 2") << false;
	QTest::newRow("TrackChange with text") << v1 << QByteArray("track-text Other") << false;
	QTest::newRow("second-generation signal from a first-generation player") << v1
		<< QByteArray(R"(props {"Metadata":{"xesam:title":"Other"}})") << false;
	QTest::newRow("a peer that owns no player name") << v2 << QByteArray(R"(props {"PlaybackStatus":"Stopped"})") << true;
}

// Between two good tunes, the bad message must change nothing: the second
// good tune is the only signal after the first.
void TestTuneListenerMpris::misbehavingPlayers()
{
	QFETCH(QByteArray, service);
	QFETCH(QByteArray, bad);
	QFETCH(bool, fromStranger);
	const bool firstGeneration = !service.contains("MediaPlayer2");
	const QByteArray good1 = firstGeneration ? QByteArray(R"(track {"title":"Good 1"})") : GoodTune1;
	const QByteArray good2 = firstGeneration ? QByteArray(R"(track {"title":"Good 2"})") : GoodTune2;
	Player player;
	Player stranger;
	QVERIFY(attach(player, service));
	QSignalSpy playing(FRoot, SIGNAL(playing(TuneData)));
	QSignalSpy stopped(FRoot, SIGNAL(stopped()));
	QVERIFY(player.run(good1));
	QTRY_COMPARE(playing.count(), 1);

	QVERIFY((fromStranger ? stranger : player).run(bad));
	QVERIFY(player.run(good2));
	QTRY_COMPARE(playing.count(), 2);
	QCOMPARE(tuneAt(playing, 1), makeTune("Good 2", "", "", firstGeneration ? "" : "0"));
	QCOMPARE(stopped.count(), 0);
	QCOMPARE(players(), QStringList{ QString::fromLatin1(service) });
}

void TestTuneListenerMpris::floodOfChanges_data()
{
	QTest::addColumn<bool>("fromStranger");
	QTest::newRow("from the player") << false;
	QTest::newRow("from a peer that owns no player name") << true;
}

// Thousands of change signals in one burst: the player's are taken in the
// order sent, each at most once, and the listener ends on the last state;
// none from a stranger counts. A timer of the main thread keeps ticking
// meanwhile: the burst never holds the thread for more than a second, or
// than half the burst's time where a loaded machine makes it longer.
void TestTuneListenerMpris::floodOfChanges()
{
	QFETCH(bool, fromStranger);
	const int count = 3000;
	const TuneData last = makeTune(QStringLiteral("Flood %1").arg(count - 1), "", "", QString::number(count - 1));
	Player player;
	Player stranger;
	QVERIFY(attach(player, "org.mpris.MediaPlayer2.flood"));
	QSignalSpy playing(FRoot, SIGNAL(playing(TuneData)));
	QSignalSpy stopped(FRoot, SIGNAL(stopped()));

	QElapsedTimer clock;
	clock.start();
	qint64 lastTick = 0;
	qint64 longestGap = 0;
	QTimer ticker;
	connect(&ticker, &QTimer::timeout, this, [&clock, &lastTick, &longestGap]() {
		longestGap = qMax(longestGap, clock.elapsed() - lastTick);
		lastTick = clock.elapsed();
	});
	ticker.start(10);
	Player &sender = fromStranger ? stranger : player;
	sender.send(QByteArrayLiteral("flood ") + QByteArray::number(count)
	            + R"( {"Metadata":{"xesam:title":"Flood %n","xesam:trackNumber":["i",%n]},"PlaybackStatus":"Playing"})");
	QTRY_VERIFY_WITH_TIMEOUT(sender.answered(), 10000);
	// How long the burst took to be handled: on a loaded machine it is
	// longer, and so may a gap be.
	qint64 burst = clock.elapsed();
	if (fromStranger)
	{
		QVERIFY(player.run(GoodTune1));
		QTRY_COMPARE(playing.count(), 1);
		QCOMPARE(tuneAt(playing, 0), makeTune("Good 1", "", "", "0"));
	}
	else
	{
		QTRY_COMPARE_WITH_TIMEOUT(FListener->currentTune(), last, 10000);
		burst = clock.elapsed();
		ticker.stop();
		int previous = -1;
		for (int i = 0; i < playing.count(); ++i)
		{
			const int number = tuneAt(playing, i).track.toInt();
			QVERIFY2(number > previous, qPrintable(QStringLiteral("tune %1 after tune %2").arg(number).arg(previous)));
			QCOMPARE(tuneAt(playing, i).title, QStringLiteral("Flood %1").arg(number));
			previous = number;
		}
		QCOMPARE(tuneAt(playing, playing.count() - 1), last);
		QVERIFY(player.run(R"(props {"PlaybackStatus":"Paused"})"));
		QTRY_COMPARE(stopped.count(), 1);
		QCOMPARE(FListener->currentTune(), last);
	}
	ticker.stop();
	QCOMPARE(stopped.count(), fromStranger ? 0 : 1);
	// A listener that waited for the bus on every change would hold the
	// thread for about the whole burst.
	QVERIFY2(longestGap < qMax<qint64>(1000, burst / 2),
	         qPrintable(QStringLiteral("the main thread was held %1 ms of a burst of %2 ms").arg(longestGap).arg(burst)));
}

// Names that exist when the listener starts are found by asking the bus;
// a name that only contains the prefix is followed then, but not when it
// appears later.
void TestTuneListenerMpris::playersAtStartUp()
{
	cleanup();
	Player player;
	QVERIFY(player.run("own org.mpris.MediaPlayer2.early"));
	QVERIFY(player.run("own com.example.org.mpris.odd"));
	createListener();
	if (QTest::currentTestFailed())
		return;
	QSignalSpy playing(FRoot, SIGNAL(playing(TuneData)));
	QSignalSpy stopped(FRoot, SIGNAL(stopped()));
	QTRY_COMPARE_WITH_TIMEOUT(players().size(), 2, 10000);
	QStringList found = players();
	found.sort();
	QCOMPARE(found, (QStringList{ "com.example.org.mpris.odd", "org.mpris.MediaPlayer2.early" }));

	QVERIFY(player.run("own com.example.org.mpris.later"));
	QVERIFY(attach(player, "org.mpris.later"));
	QVERIFY(!players().contains(QStringLiteral("com.example.org.mpris.later")));

	// The odd name speaks the first generation (its name lacks
	// "MediaPlayer2"), and leaving is noticed for it too.
	QVERIFY(player.run(R"(track {"title":"Odd"})"));
	QTRY_COMPARE(playing.count(), 1);
	QVERIFY(player.run("release com.example.org.mpris.odd"));
	QTRY_COMPARE(stopped.count(), 1);
	QVERIFY(!players().contains(QStringLiteral("com.example.org.mpris.odd")));
	QCOMPARE(players().size(), 2);
}

void TestTuneListenerMpris::playersComingAndGoing()
{
	QSignalSpy playing(FRoot, SIGNAL(playing(TuneData)));
	QSignalSpy stopped(FRoot, SIGNAL(stopped()));
	{
		Player player;
		QVERIFY(attach(player, "org.mpris.MediaPlayer2.come"));
		QVERIFY(player.run(GoodTune1));
		QTRY_COMPARE(playing.count(), 1);
		QVERIFY(player.run("release org.mpris.MediaPlayer2.come"));
		QTRY_COMPARE(stopped.count(), 1);
		QVERIFY(players().isEmpty());
		QCOMPARE(FListener->currentTune(), TuneData());

		QVERIFY(attach(player, "org.mpris.MediaPlayer2.come"));
		QVERIFY(player.run(GoodTune1));
		QTRY_COMPARE(playing.count(), 2);
		QVERIFY(player.quit());
		QTRY_COMPARE(stopped.count(), 2);
		QVERIFY(players().isEmpty());
	}

	// Names that come and go at once, faster than the listener can look:
	// nothing is signalled and nothing is left behind.
	Player churn;
	for (int i = 0; i < 20; ++i)
	{
		QVERIFY(churn.run("own org.mpris.MediaPlayer2.churn"));
		QVERIFY(churn.run("release org.mpris.MediaPlayer2.churn"));
	}
	Player player;
	QVERIFY(attach(player, "org.mpris.MediaPlayer2.after"));
	QVERIFY(player.run(GoodTune2));
	QTRY_COMPARE(playing.count(), 3);
	QCOMPARE(stopped.count(), 2);
	QCOMPARE(players(), QStringList{ "org.mpris.MediaPlayer2.after" });
}

void TestTuneListenerMpris::playerGoneWhileLookedUp_data()
{
	QTest::addColumn<bool>("duringLookup");
	QTest::addColumn<QString>("change");
	QTest::addColumn<int>("owner");                  // afterwards: 0 none, 1 the first player, 2 the second
	for (const bool duringLookup : { false, true })
	{
		const char *when = duringLookup ? "while its owner is asked for" : "while the names are listed";
		QTest::addRow("name given up %s", when) << duringLookup << "release" << 0;
		QTest::addRow("player ended %s", when) << duringLookup << "quit" << 0;
		QTest::addRow("name taken over %s", when) << duringLookup << "take" << 2;
		QTest::addRow("name given up and taken again %s", when) << duringLookup << "again" << 1;
	}
}

// A player found at start-up changes while the listener still asks the bus
// about it: the listener ends up following the name's present owner, or
// nothing, and only that owner's signals count.
void TestTuneListenerMpris::playerGoneWhileLookedUp()
{
	QFETCH(bool, duringLookup);
	QFETCH(QString, change);
	QFETCH(int, owner);
	const QByteArray name = "org.mpris.MediaPlayer2.fleeting";
	cleanup();
	Player first;
	Player second;
	QVERIFY(first.run("own-replaceable " + name));
	const auto changeName = [&]() {
		if (change == QLatin1String("release"))
			return first.run("release " + name);
		if (change == QLatin1String("quit"))
			return first.quit();
		if (change == QLatin1String("take"))
			return second.run("take " + name);
		return first.run("release " + name) && first.run("own-replaceable " + name);
	};
	createListener();
	if (QTest::currentTestFailed())
		return;
	QSignalSpy playing(FRoot, SIGNAL(playing(TuneData)));
	QSignalSpy stopped(FRoot, SIGNAL(stopped()));
	FirstCallWatch watch(FRoot, changeName);
	if (!duringLookup)
	{
		watch.ran = true;
		watch.succeeded = changeName();
	}
	QTRY_VERIFY(watch.ran);
	QVERIFY(watch.succeeded);

	// The listener hears of a name's change before it hears of a player
	// that comes later, unless the change is the end of a connection, which
	// the bus tells when it notices it.
	Player steady;
	QVERIFY(attach(steady, "org.mpris.MediaPlayer2.steady"));
	QStringList expected{ QStringLiteral("org.mpris.MediaPlayer2.steady") };
	if (owner != 0)
		expected.append(QString::fromLatin1(name));
	expected.sort();
	const auto sortedPlayers = [this]() {
		QStringList found = players();
		found.sort();
		return found;
	};
	QTRY_COMPARE(sortedPlayers(), expected);
	QTRY_VERIFY(FRoot->findChildren<QDBusPendingCallWatcher *>().isEmpty());

	if (owner != 1 && change != QLatin1String("quit"))
		QVERIFY(first.run(WrongTune));
	if (owner != 2)
		QVERIFY(second.run(WrongTune));
	QVERIFY((owner == 1 ? first : owner == 2 ? second : steady).run(GoodTune1));
	QTRY_COMPARE(playing.count(), 1);
	QCOMPARE(tuneAt(playing, 0), makeTune("Good 1", "", "", "0"));
	QCOMPARE(stopped.count(), 0);
}

void TestTuneListenerMpris::namesForAMoment_data()
{
	QTest::addColumn<bool>("whileStarting");
	QTest::newRow("while the listener runs") << false;
	QTest::newRow("while listeners start and close") << true;
}

// A name taken and given up again at once, hundreds of times over: the
// listener never keeps following it, leaves no call behind, and the
// connection that flickered counts for nothing afterwards. Listeners that
// start meanwhile may find the name and ask for its owner just as it goes,
// and may close with that call on its way.
void TestTuneListenerMpris::namesForAMoment()
{
	QFETCH(bool, whileStarting);
	Player flicker;
	flicker.send("flicker 500 org.mpris.MediaPlayer2.moment");
	if (whileStarting)
	{
		QElapsedTimer bound;
		bound.start();
		while (!flicker.answered() && bound.elapsed() < 10000)
		{
			createListener();
			if (QTest::currentTestFailed())
				return;
			QTest::qWait(5);
		}
	}
	QTRY_VERIFY_WITH_TIMEOUT(flicker.answered(), 10000);
	QSignalSpy playing(FRoot, SIGNAL(playing(TuneData)));
	QSignalSpy stopped(FRoot, SIGNAL(stopped()));

	Player steady;
	QVERIFY(attach(steady, "org.mpris.MediaPlayer2.steady"));
	QCOMPARE(players(), QStringList{ "org.mpris.MediaPlayer2.steady" });
	QTRY_VERIFY(FRoot->findChildren<QDBusPendingCallWatcher *>().isEmpty());
	QVERIFY(flicker.run(WrongTune));
	QVERIFY(steady.run(GoodTune1));
	QTRY_COMPARE(playing.count(), 1);
	QCOMPARE(tuneAt(playing, 0), makeTune("Good 1", "", "", "0"));
	QCOMPARE(stopped.count(), 0);
}

// One connection with two player names sends every signal once; giving up
// one name keeps the other followed.
void TestTuneListenerMpris::oneConnectionSeveralNames()
{
	Player player;
	QVERIFY(attach(player, "org.mpris.MediaPlayer2.multi"));
	QVERIFY(attach(player, "org.mpris.MediaPlayer2.multi.instance2"));
	QSignalSpy playing(FRoot, SIGNAL(playing(TuneData)));
	QSignalSpy stopped(FRoot, SIGNAL(stopped()));
	QVERIFY(player.run(GoodTune1));
	QVERIFY(player.run(R"(props {"PlaybackStatus":"Paused"})"));
	QVERIFY(player.run(R"(props {"PlaybackStatus":"Playing"})"));
	QTRY_COMPARE(playing.count(), 2);
	QCOMPARE(stopped.count(), 1);

	QVERIFY(player.run("release org.mpris.MediaPlayer2.multi"));
	QTRY_COMPARE(stopped.count(), 2);
	QVERIFY(player.run(GoodTune2));
	QTRY_COMPARE(playing.count(), 3);
	QCOMPARE(tuneAt(playing, 2), makeTune("Good 2", "", "", "0"));
}

// A player name that changes hands: the new owner's signals count, the old
// owner's no longer do, and the change itself says nothing.
void TestTuneListenerMpris::nameTakenOver()
{
	Player first;
	Player second;
	QVERIFY(first.run("own-replaceable org.mpris.MediaPlayer2.shared"));
	QTRY_VERIFY(players().contains(QStringLiteral("org.mpris.MediaPlayer2.shared")));
	QSignalSpy playing(FRoot, SIGNAL(playing(TuneData)));
	QSignalSpy stopped(FRoot, SIGNAL(stopped()));
	QVERIFY(first.run(GoodTune1));
	QTRY_COMPARE(playing.count(), 1);

	QVERIFY(second.run("take org.mpris.MediaPlayer2.shared"));
	QVERIFY(first.run(R"(props {"PlaybackStatus":"Stopped"})"));
	QVERIFY(second.run(GoodTune2));
	QTRY_COMPARE(playing.count(), 2);
	QCOMPARE(tuneAt(playing, 1), makeTune("Good 2", "", "", "0"));
	QCOMPARE(stopped.count(), 0);
	QCOMPARE(players(), QStringList{ "org.mpris.MediaPlayer2.shared" });
}

void TestTuneListenerMpris::destructionStops()
{
	Player player;
	QVERIFY(attach(player, "org.mpris.MediaPlayer2.last"));
	QVERIFY(player.run(GoodTune1));
	QSignalSpy playing(FRoot, SIGNAL(playing(TuneData)));
	QTRY_COMPARE(playing.count(), 1);
	QSignalSpy stopped(FRoot, SIGNAL(stopped()));
	delete FRoot;
	FRoot = nullptr;
	QCOMPARE(stopped.count(), 1);
}

// "seltra-host tune --mpris" and a script's "wait" follow a player of the
// tests' own that keeps announcing its track until the host has seen it.
void TestTuneListenerMpris::hostFollowsPlayer()
{
	cleanup();
	const HostPlugins plugins({ QStringLiteral("tune-listener-mpris") });
	Player player;
	QVERIFY(player.run("own org.mpris.MediaPlayer2.hosted"));
	QVERIFY(player.run(R"(repeat 200 {"Metadata":{"xesam:title":"T","xesam:artist":["as",["A"]],"xesam:album":"B",)"
	                   R"("xesam:trackNumber":["i",5],"mpris:length":["x",215000000]},"PlaybackStatus":"Playing"})"));
	const QJsonObject tune{ { "artist", "A" }, { "length", 215 }, { "rating", 0 }, { "source", "B" },
	                        { "title", "T" }, { "track", "5" }, { "uri", QJsonValue() } };

	const QList<QJsonObject> events = plugins.run(
		"{\"cmd\":\"wait\",\"ms\":3000}\n"
		"{\"cmd\":\"current-tune\",\"listener\":\"mpris\"}\n");
	QCOMPARE(events.size(), 2);
	QCOMPARE(events.at(0), (QJsonObject{ { "event", "playing" }, { "listener", "mpris" }, { "tune", tune } }));
	QCOMPARE(events.at(1), (QJsonObject{ { "event", "tune" }, { "listener", "mpris" }, { "tune", tune } }));

	QProcess host;
	host.start(TestLib::hostPath(), { QStringLiteral("--plugins"), plugins.path(),
	                                  QStringLiteral("--options"), plugins.path() + QStringLiteral("/tune.xml"),
	                                  QStringLiteral("tune"), QStringLiteral("--mpris"), QStringLiteral("--seconds"), QStringLiteral("60") });
	QVERIFY(host.waitForStarted(10000));
	const auto nextEvent = [&host]() {
		while (!host.canReadLine())
			if (!host.waitForReadyRead(20000))
				return QJsonObject();
		return QJsonDocument::fromJson(host.readLine()).object();
	};
	QCOMPARE(nextEvent(), (QJsonObject{ { "event", "playing" }, { "listener", "mpris" }, { "tune", tune } }));
	QVERIFY(player.run("stop"));
	QVERIFY(player.run(R"(props {"PlaybackStatus":"Paused"})"));
	QCOMPARE(nextEvent(), (QJsonObject{ { "event", "stopped" }, { "listener", "mpris" } }));

	// A termination request ends the command cleanly.
	host.terminate();
	QVERIFY(host.waitForFinished(10000));
	QVERIFY2(host.exitStatus() == QProcess::NormalExit, host.readAllStandardError().constData());
	QCOMPARE(host.exitCode(), 0);
}

// "seltra-host run" waiting for its next script line on a pipe that stays
// open still hears the bus: the player's track shows before another line
// comes, and the next line then runs as usual.
void TestTuneListenerMpris::hostHearsPlayerBetweenLines()
{
	cleanup();
	const HostPlugins plugins({ QStringLiteral("tune-listener-mpris") });
	Player player;
	QVERIFY(player.run("own org.mpris.MediaPlayer2.between"));
	QProcess host;
	host.start(TestLib::hostPath(), { QStringLiteral("--plugins"), plugins.path(),
	                                  QStringLiteral("--options"), plugins.path() + QStringLiteral("/between.xml"),
	                                  QStringLiteral("run") });
	QVERIFY(host.waitForStarted(10000));
	// The next event line, as it was written (empty when none comes).
	const auto nextEvent = [&host]() {
		while (!host.canReadLine())
			if (!host.waitForReadyRead(20000))
				return QByteArray();
		return host.readLine().trimmed();
	};
	// Announced again and again, so that the host hears it once it follows
	// the player, however long its start takes.
	QVERIFY(player.run(R"(repeat 200 {"Metadata":{"xesam:title":"Between"},"PlaybackStatus":"Playing"})"));
	const QByteArray tune = R"("tune":{"artist":null,"length":0,"rating":0,"source":null,"title":"Between","track":"0","uri":null})";
	QCOMPARE(nextEvent(), R"({"event":"playing","listener":"mpris",)" + tune + '}');
	QVERIFY(player.run("stop"));

	host.write("{\"cmd\":\"current-tune\",\"listener\":\"mpris\"}\n");
	QCOMPARE(nextEvent(), R"({"event":"tune","listener":"mpris",)" + tune + '}');
	host.closeWriteChannel();
	QVERIFY(host.waitForFinished(10000));
	QVERIFY2(host.exitStatus() == QProcess::NormalExit, host.readAllStandardError().constData());
	QCOMPARE(host.exitCode(), 0);
}

QTEST_MAIN(TestTuneListenerMpris)

#include "tst_tunelistenermpris.moc"
