// SPDX-License-Identifier: GPL-3.0-or-later
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QGroupBox>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QJsonArray>
#include <QtTest>
#include <ioptionsmanager.h>
#include <options.h>
#include <optionsmanager.h>
#include <pluginmanager.h>
#include "../tunetest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// Option paths the listener reads for the tune file's name and its format. In these tests format 0
// is plain text and 1 is XML, matching the page's two combo-box items.
static const QString OptionFileName = QStringLiteral("roster.tune.listener.file.name");
static const QString OptionFileFormat = QStringLiteral("roster.tune.listener.file.format");

// Drives the file tune listener plug-in in two ways: directly through its IPlugin, ITuneListener
// and IOptionsHolder interfaces, and through a script-run host (HostPlugins) that reports JSON
// events. Each direct test polls by calling the protected check slot and watches the playing and
// stopped signals.
class TestTuneListenerFile : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void init();
	void cleanupTestCase();

	void identity();
	void plainText_data();
	void plainText();
	void xml_data();
	void xml();
	void changeDetection();
	void fileChanges_data();
	void fileChanges();
	void silentWithoutAnyTune();
	void filesThatAreNotRegular_data();
	void filesThatAreNotRegular();
	void readIsBounded_data();
	void readIsBounded();
	void formatOption();
	void optionsOpenedAfterStart();
	void optionsWidgets_data();
	void optionsWidgets();
	void page();
	void pageKeepsFormatItCannotShow();
	void browseDialog_data();
	void browseDialog();
	void hostTuneCommands();
	void hostPages();
	void hostBrowseDialog();
private:
	void createListener();
	void poll();
	QString writeFile(const QString &AName, const QByteArray &AContent);
	void useFile(const QString &AFileName, int AFormat);
	// Holds options.xml and every tune file. It lives for the whole run, so a file written by one
	// test is still there in later ones.
	QTemporaryDir FDir;
	// FRoot, FPluginManager and FOptionsManager are owned here and replaced together by
	// createListener. FListener is only FRoot seen through ITuneListener and is never deleted on
	// its own.
	PluginManager *FPluginManager = nullptr;
	OptionsManager *FOptionsManager = nullptr;
	QObject *FRoot = nullptr;
	ITuneListener *FListener = nullptr;
};

// Test mode keeps QStandardPaths away from the user's real folders. Registering TuneData lets
// QSignalSpy hold playing's argument and lets QFETCH carry it.
void TestTuneListenerFile::initTestCase()
{
	QStandardPaths::setTestModeEnabled(true);
	qRegisterMetaType<TuneData>();
	QVERIFY(FDir.isValid());
	// A fresh options file in the temporary folder must report Missing, so the first test starts
	// with no stored option.
	QCOMPARE(Options::openFile(FDir.filePath(QStringLiteral("options.xml"))), Options::Missing);
}

// Every test starts with a listener that has seen no tune, attached to a
// plug-in manager that offers an options manager.
void TestTuneListenerFile::init()
{
	// Both nodes are removed so a value set by an earlier test (such as format 7 or a missing
	// path) cannot change this one.
	Options::node(OptionFileName).removeNode();
	Options::node(OptionFileFormat).removeNode();
	createListener();
}

void TestTuneListenerFile::cleanupTestCase()
{
	delete FRoot;
	delete FPluginManager;
	delete FOptionsManager;
	Options::closeFile();
}

// Builds a new options manager and plug-in manager, then takes the plug-in through the host's
// start-up steps in order: initConnections, initObjects, initSettings, startPlugin. The old
// objects are deleted first, so the listener in each test has seen no tune.
void TestTuneListenerFile::createListener()
{
	delete FRoot;
	delete FPluginManager;
	delete FOptionsManager;
	FOptionsManager = new OptionsManager;
	FPluginManager = new PluginManager;
	// The options manager is registered as a built-in so initConnections can find it. identity
	// later checks that the listener registered itself there as exactly one options holder.
	FPluginManager->addBuiltin(FOptionsManager);
	FRoot = TestLib::loadPlugin(QStringLiteral("tune-listener-file"));
	QVERIFY(FRoot);
	FListener = qobject_cast<ITuneListener *>(FRoot);
	QVERIFY(FListener);
	IPlugin *plugin = qobject_cast<IPlugin *>(FRoot);
	int order = 100;
	QVERIFY(plugin->initConnections(FPluginManager, order));
	// The plug-in must hand back the order value unchanged.
	QCOMPARE(order, 100);
	QVERIFY(plugin->initObjects());
	QVERIFY(plugin->initSettings());
	QVERIFY(plugin->startPlugin());
}

// check() is protected (identity verifies this), so it is reached by name through the meta-object.
// The listener lives in this thread, so the call runs to the end before poll returns. A false
// return means no such invokable method exists.
void TestTuneListenerFile::poll()
{
	QVERIFY(QMetaObject::invokeMethod(FRoot, "check"));
}

// Truncate makes shorter content fully replace longer content. A failed open or short write only
// warns and still returns the path, so the following comparisons are what fail.
QString TestTuneListenerFile::writeFile(const QString &AName, const QByteArray &AContent)
{
	const QString path = FDir.filePath(AName);
	QFile file(path);
	if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(AContent) != AContent.size())
		qWarning("cannot write %s", qPrintable(path));
	return path;
}

// Sets the name before the format. Each setValue is a separate option change, and neither one
// triggers a poll by itself.
void TestTuneListenerFile::useFile(const QString &AFileName, int AFormat)
{
	Options::node(OptionFileName).setValue(AFileName);
	Options::node(OptionFileFormat).setValue(AFormat);
}

void TestTuneListenerFile::identity()
{
	IPlugin *plugin = qobject_cast<IPlugin *>(FRoot);
	// The plug-in's identity and its single dependency are fixed values that a host matches on.
	QCOMPARE(plugin->pluginUuid(), QUuid(QStringLiteral("{dba76f3c-2b40-c12b-9176-bd53d088bc72}")));
	IPluginInfo info;
	plugin->pluginInfo(&info);
	QCOMPARE(info.name, QStringLiteral("Tune Listener File"));
	QCOMPARE(info.dependences, QList<QUuid>{ QUuid(QStringLiteral("{639EADAA-A684-42e4-A9AD-28FC9BCB8F7C}")) });
	QVERIFY(FListener->isPollingType());
	QCOMPARE(FListener->instance(), FRoot);
	QVERIFY(qobject_cast<IOptionsHolder *>(FRoot));
	QCOMPARE(FOptionsManager->holders().size(), 1);

	const QMetaObject *meta = FRoot->metaObject();
	const int playing = meta->indexOfSignal("playing(TuneData)");
	QVERIFY(playing >= 0);
	// The parameter name is part of the checked signature, not just the type.
	QCOMPARE(meta->method(playing).parameterNames(), QList<QByteArray>{ "ATuneData" });
	QVERIFY(meta->indexOfSignal("stopped()") >= 0);
	QCOMPARE(meta->method(meta->indexOfSlot("check()")).access(), QMetaMethod::Protected);
}

// Rows give the raw file bytes and the tune expected from them. The line order is title, artist,
// source, track, length, as the makeTune arguments and the host JSON in hostTuneCommands show.
void TestTuneListenerFile::plainText_data()
{
	QTest::addColumn<QByteArray>("content");
	QTest::addColumn<TuneData>("tune");

	const TuneData tab = makeTune("T", "A", "B", "3", 215);
	QTest::newRow("five lines") << QByteArray("T\nA\nB\n3\n215\n") << tab;
	QTest::newRow("no line feed after the last line") << QByteArray("T\nA\nB\n3\n215") << tab;
	QTest::newRow("CR LF endings") << QByteArray("T\r\nA\r\nB\r\n3\r\n215\r\n") << tab;
	QTest::newRow("lines after the fifth ignored") << QByteArray("T\nA\nB\n3\n215\nextra\n99\n") << tab;
	QTest::newRow("three lines") << QByteArray("T\nA\nB\n") << makeTune("T", "A", "B");
	QTest::newRow("blanks kept") << QByteArray(" T \n\tA\nB\n 3\n215\n") << makeTune(" T ", "\tA", "B", " 3", 215);
	// "3:35" does not parse as a number, so the length becomes 0 while the other four fields are
	// kept.
	QTest::newRow("length not a number") << QByteArray("T\nA\nB\n3\n3:35\n") << makeTune("T", "A", "B", "3", 0);
	// The length wraps to 16 bits: 70000 - 65536 = 4464.
	QTest::newRow("length kept in 16 bits") << QByteArray("T\nA\nB\n3\n70000\n") << makeTune("T", "A", "B", "3", 4464);
	// A number too big for 64 bits gives 0 rather than a wrapped value.
	QTest::newRow("length beyond 64 bits") << QByteArray("T\nA\nB\n3\n99999999999999999999\n") << makeTune("T", "A", "B", "3", 0);
	// Five empty lines make an empty tune, so plainText expects no playing signal for this row.
	QTest::newRow("empty lines only") << QByteArray("\n\n\n\n\n") << TuneData();
	QTest::newRow("empty file") << QByteArray() << TuneData();

	const TuneData accented = makeTune(QStringLiteral("Água"), QStringLiteral("João"), QStringLiteral("Ωμέγα"), "1", 60);
	const QString text = QStringLiteral("Água\nJoão\nΩμέγα\n1\n60\n");
	QTest::newRow("UTF-8 without byte-order mark") << text.toUtf8() << accented;
	QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << accented;
	QByteArray utf16le("\xFF\xFE");
	// The mark is followed by the string's raw UTF-16 code units.
	utf16le.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
	QTest::newRow("UTF-16 little-endian with byte-order mark") << utf16le << accented;
	QByteArray utf16be("\xFE\xFF");
	// Each character is written high byte first. All characters here are single code units, so two
	// bytes each.
	for (const QChar ch : text)
		utf16be.append(char(ch.unicode() >> 8)).append(char(ch.unicode() & 0xFF));
	QTest::newRow("UTF-16 big-endian with byte-order mark") << utf16be << accented;
	QByteArray utf32le("\xFF\xFE\x00\x00", 4);
	// Four bytes per code point, lowest byte first, with the top byte always zero.
	for (const uint code : text.toUcs4())
		utf32le.append(char(code & 0xFF)).append(char((code >> 8) & 0xFF)).append(char((code >> 16) & 0xFF)).append(char(0));
	QTest::newRow("UTF-32 little-endian with byte-order mark") << utf32le << accented;
}

// The spies are made after useFile, so only this poll's emissions count. The listener in init has
// played nothing yet, so no row may emit stopped.
void TestTuneListenerFile::plainText()
{
	QFETCH(QByteArray, content);
	QFETCH(TuneData, tune);
	useFile(writeFile(QStringLiteral("tune.txt"), content), 0);
	QSignalSpy playing(FRoot, SIGNAL(playing(TuneData)));
	QSignalSpy stopped(FRoot, SIGNAL(stopped()));
	poll();
	QCOMPARE(FListener->currentTune(), tune);
	QCOMPARE(playing.count(), tune.isEmpty() ? 0 : 1);
	if (!tune.isEmpty())
		QCOMPARE(playing.first().first().value<TuneData>(), tune);
	QCOMPARE(stopped.count(), 0);
}

void TestTuneListenerFile::xml_data()
{
	addXmlFixtureRows();
}

// Format 1 reads the shared XML fixtures. A fixture that yields an empty tune must emit nothing.
void TestTuneListenerFile::xml()
{
	QFETCH(QString, fixture);
	QFETCH(TuneData, tune);
	useFile(TestLib::dataPath(fixture), 1);
	QSignalSpy playing(FRoot, SIGNAL(playing(TuneData)));
	poll();
	QCOMPARE(FListener->currentTune(), tune);
	QCOMPARE(playing.count(), tune.isEmpty() ? 0 : 1);
}

// Walks one file through equal, changed, missing and emptied states, checking that playing and
// stopped fire only when the tune changes.
void TestTuneListenerFile::changeDetection()
{
	const QString path = writeFile(QStringLiteral("tune.txt"), "T\nA\nB\n3\n215\n");
	useFile(path, 0);
	QSignalSpy playing(FRoot, SIGNAL(playing(TuneData)));
	QSignalSpy stopped(FRoot, SIGNAL(stopped()));

	poll();
	QCOMPARE(playing.count(), 1);
	poll();
	// A second poll of unchanged content emits nothing.
	QCOMPARE(playing.count(), 1);

	writeFile(QStringLiteral("tune.txt"), "T\nA\nB\n3\n216\n");
	poll();
	QCOMPARE(playing.count(), 2);
	QCOMPARE(playing.last().first().value<TuneData>(), makeTune("T", "A", "B", "3", 216));

	// Text compares case-sensitively.
	writeFile(QStringLiteral("tune.txt"), "t\nA\nB\n3\n216\n");
	poll();
	QCOMPARE(playing.count(), 3);

	// A change of the options alone polls nothing.
	useFile(FDir.filePath(QStringLiteral("no-such-file.txt")), 0);
	QCOMPARE(stopped.count(), 0);

	// The file is removed and the option is set back to its path. The next poll finds nothing and
	// stops the tune once; the two polls after that must not stop it again.
	QVERIFY(QFile::remove(path));
	useFile(path, 0);
	poll();
	QCOMPARE(stopped.count(), 1);
	QCOMPARE(FListener->currentTune(), TuneData());
	poll();
	poll();
	QCOMPARE(stopped.count(), 1);
	QCOMPARE(playing.count(), 3);

	// The same tune again after a stop is news.
	writeFile(QStringLiteral("tune.txt"), "t\nA\nB\n3\n216\n");
	poll();
	QCOMPARE(playing.count(), 4);

	// A file whose fields are all empty stops the tune.
	writeFile(QStringLiteral("tune.txt"), "\n\n\n\n0\n");
	poll();
	QCOMPARE(stopped.count(), 2);
}

// The ways a player or a script changes a tune file, each taken back and
// forth between two contents, a poll after every change. A change in place
// at the same size comes within the same tick of the file system's clock
// as the read before it, so the file's times alone do not tell it.
void TestTuneListenerFile::fileChanges_data()
{
	QTest::addColumn<QString>("change");
	QTest::addColumn<int>("format");
	QTest::addColumn<QByteArray>("first");
	QTest::addColumn<TuneData>("firstTune");
	QTest::addColumn<QByteArray>("second");
	QTest::addColumn<TuneData>("secondTune");

	const QByteArray plain("T\nA\nB\n3\n215\n");
	const TuneData plainTune = makeTune("T", "A", "B", "3", 215);
	const QByteArray sameSize("T\nA\nB\n3\n216\n");
	const TuneData sameSizeTune = makeTune("T", "A", "B", "3", 216);
	QTest::newRow("rewritten in place, same size") << "in place" << 0 << plain << plainTune << sameSize << sameSizeTune;
	QTest::newRow("overwritten without truncating, same size") << "overwritten" << 0 << plain << plainTune << sameSize << sameSizeTune;
	QTest::newRow("rewritten in place, same size, modification time set back")
		<< "in place, time set back" << 0 << plain << plainTune << sameSize << sameSizeTune;
	QTest::newRow("replaced by a new file, same size") << "renamed over" << 0 << plain << plainTune << sameSize << sameSizeTune;
	QTest::newRow("removed and made again, same size") << "made again" << 0 << plain << plainTune << sameSize << sameSizeTune;
	// Rewriting identical bytes must produce no signal in any round, because the tune equals the
	// previous one.
	QTest::newRow("rewritten with the same bytes") << "in place" << 0 << plain << plainTune << plain << plainTune;
	// Empty content alternates with a tune, so odd rounds stop and even rounds play again.
	QTest::newRow("truncated") << "in place" << 0 << plain << plainTune << QByteArray() << TuneData();
	QTest::newRow("grown") << "in place" << 0 << plain << plainTune << QByteArray("T\nA\nB\n3\n215\nextra\n") << plainTune;
	QTest::newRow("shrunk") << "overwritten" << 0 << plain << plainTune << QByteArray("T\nA\n") << makeTune("T", "A");
	// Under "removed" the file is deleted in odd rounds and written back with the first content in
	// even rounds.
	QTest::newRow("removed") << "removed" << 0 << plain << plainTune << QByteArray() << TuneData();

	const QByteArray xml("<tune><song><title>T</title><length>215</length></song></tune>");
	const QByteArray otherXml("<tune><song><title>U</title><length>216</length></song></tune>");
	QTest::newRow("XML rewritten in place, same size") << "in place" << 1 << xml << makeTune("T", QString(), QString(), QString(), 215)
		<< otherXml << makeTune("U", QString(), QString(), QString(), 216);
	QTest::newRow("XML replaced by a new file, same size") << "renamed over" << 1 << xml
		<< makeTune("T", QString(), QString(), QString(), 215) << otherXml << makeTune("U", QString(), QString(), QString(), 216);
}

// Six rounds switch between the second and first content, starting with the second. After each
// change one poll must report exactly the tune written. The expected signal counts are worked out
// alongside: only a real change of tune raises a count.
void TestTuneListenerFile::fileChanges()
{
	QFETCH(QString, change);
	QFETCH(int, format);
	QFETCH(QByteArray, first);
	QFETCH(TuneData, firstTune);
	QFETCH(QByteArray, second);
	QFETCH(TuneData, secondTune);
	const QString path = writeFile(QStringLiteral("changing"), first);
	const QByteArray encodedPath = QFile::encodeName(path);
	useFile(path, format);
	QSignalSpy playing(FRoot, SIGNAL(playing(TuneData)));
	QSignalSpy stopped(FRoot, SIGNAL(stopped()));
	poll();
	QCOMPARE(FListener->currentTune(), firstTune);

	int playingCount = 1;
	int stoppedCount = 0;
	TuneData previous = firstTune;
	for (int round = 1; round <= 6; ++round)
	{
		const bool toSecond = round % 2 == 1;
		const QByteArray content = toSecond ? second : first;
		const TuneData tune = toSecond ? secondTune : firstTune;
		struct stat before;
		// stat must succeed before every change except a "removed" round that goes back to the
		// first content, when the previous round deleted the file. The stat result is kept so the
		// times can be restored.
		QCOMPARE(::stat(encodedPath.constData(), &before) == 0, change != QLatin1String("removed") || toSecond);
		if (change == QLatin1String("in place") || change == QLatin1String("in place, time set back"))
		{
			writeFile(QStringLiteral("changing"), content);
			if (change == QLatin1String("in place, time set back"))
			{
				// The access and modification times from before the rewrite are put back. The file
				// then looks untouched by its times and size, and the listener must still see the
				// new bytes.
				const struct timespec times[2] = { before.st_atim, before.st_mtim };
				QCOMPARE(::utimensat(AT_FDCWD, encodedPath.constData(), times, 0), 0);
			}
		}
		else if (change == QLatin1String("overwritten"))
		{
			// This opens without O_TRUNC, writes from offset 0 and then cuts to the new length.
			// The file keeps its identity, and a shorter content ("shrunk") leaves no tail of the
			// old bytes.
			const int fd = ::open(encodedPath.constData(), O_WRONLY);
			QVERIFY(fd >= 0);
			QCOMPARE(::pwrite(fd, content.constData(), size_t(content.size()), 0), ssize_t(content.size()));
			QCOMPARE(::ftruncate(fd, content.size()), 0);
			::close(fd);
		}
		else if (change == QLatin1String("renamed over"))
		{
			// A complete new file is written beside the old one and renamed over it, so the path
			// names a different file in one step.
			QCOMPARE(::rename(QFile::encodeName(writeFile(QStringLiteral("changing.new"), content)).constData(),
			                  encodedPath.constData()), 0);
		}
		else if (change == QLatin1String("made again") || change == QLatin1String("removed"))
		{
			// "made again" removes and rewrites the file in every round; "removed" only removes
			// when going to the second content and only writes when going back.
			if (toSecond || change == QLatin1String("made again"))
				QVERIFY(QFile::remove(path));
			if (!toSecond || change == QLatin1String("made again"))
				writeFile(QStringLiteral("changing"), content);
		}
		poll();
		QCOMPARE(FListener->currentTune(), tune);
		// A change to an empty tune counts as a stop, a change to any other tune as a play, and no
		// change adds nothing.
		if (!(tune == previous))
			++(tune.isEmpty() ? stoppedCount : playingCount);
		previous = tune;
		QCOMPARE(playing.count(), playingCount);
		QCOMPARE(stopped.count(), stoppedCount);
		if (!tune.isEmpty())
			QCOMPARE(playing.last().first().value<TuneData>(), tune);
	}
}

// Nothing was ever playing, so neither the empty starting path nor a missing file may emit
// stopped.
void TestTuneListenerFile::silentWithoutAnyTune()
{
	QSignalSpy playing(FRoot, SIGNAL(playing(TuneData)));
	QSignalSpy stopped(FRoot, SIGNAL(stopped()));
	poll();
	useFile(FDir.filePath(QStringLiteral("absent.txt")), 0);
	poll();
	poll();
	QCOMPARE(playing.count(), 0);
	QCOMPARE(stopped.count(), 0);
}

void TestTuneListenerFile::filesThatAreNotRegular_data()
{
	QTest::addColumn<QString>("path");
	QTest::addColumn<int>("format");
	// The FIFO and the link are made only if they are not already in the persistent temporary
	// folder.
	const QString fifo = FDir.filePath(QStringLiteral("tune.fifo"));
	if (!QFileInfo::exists(fifo))
		QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
	const QString link = FDir.filePath(QStringLiteral("zero-link.txt"));
	if (!QFileInfo::exists(link))
		QVERIFY(QFile::link(QStringLiteral("/dev/zero"), link));
	QTest::newRow("FIFO without a writer, plain") << fifo << 0;
	QTest::newRow("FIFO without a writer, XML") << fifo << 1;
	QTest::newRow("/dev/zero, plain") << "/dev/zero" << 0;
	QTest::newRow("/dev/zero, XML") << "/dev/zero" << 1;
	QTest::newRow("link to /dev/zero") << link << 0;
	// Also covered are a directory, a name with no file, and an empty name.
	QTest::newRow("directory") << FDir.path() << 0;
	QTest::newRow("missing file") << FDir.filePath(QStringLiteral("missing.txt")) << 0;
	QTest::newRow("empty name") << QString() << 0;
}

// Each poll returns at once: a hang here ends the test by its time-out.
void TestTuneListenerFile::filesThatAreNotRegular()
{
	QFETCH(QString, path);
	QFETCH(int, format);
	// A real tune is playing before the spies start, so every row must end with exactly one
	// stopped and an empty tune. The second poll must neither hang nor stop again.
	useFile(writeFile(QStringLiteral("tune.txt"), "T\nA\nB\n3\n215\n"), 0);
	poll();
	QSignalSpy playing(FRoot, SIGNAL(playing(TuneData)));
	QSignalSpy stopped(FRoot, SIGNAL(stopped()));
	useFile(path, format);
	poll();
	poll();
	QCOMPARE(FListener->currentTune(), TuneData());
	QCOMPARE(stopped.count(), 1);
	QCOMPARE(playing.count(), 0);
}

// Rows whose content is large or deeply built, to check that reading and parsing stop at fixed
// bounds and still give the tune expected.
void TestTuneListenerFile::readIsBounded_data()
{
	QTest::addColumn<QByteArray>("content");
	QTest::addColumn<int>("format");
	QTest::addColumn<TuneData>("tune");

	QByteArray log;
	for (int i = 0; log.size() < 8 * 1024 * 1024; ++i)
		log += "log line " + QByteArray::number(i) + '\n';
	QTest::newRow("8 MiB log: its first five lines") << log << 0
		<< makeTune("log line 0", "log line 1", "log line 2", "log line 3", 0);

	const QByteArray longLine(100000, 'x');
	// The 100000-character title is cut to 4096 characters, and the lines after it are not
	// reached. With the next row, this puts the read bound somewhere above the roughly 5011 bytes
	// of that row and below 100000 bytes.
	QTest::newRow("over-long first line cut, nothing after the read bound")
		<< longLine + "\nA\nB\n3\n215\n" << 0 << makeTune(QString(4096, QLatin1Char('x')));
	// A 5000-character title is also cut to 4096 characters, but the four short lines after it are
	// still read.
	QTest::newRow("long lines within the bound")
		<< QByteArray(5000, 'y') + "\nA\nB\n3\n215\n" << 0 << makeTune(QString(4096, QLatin1Char('y')), "A", "B", "3", 215);

	QByteArray bigXml("<?xml version=\"1.0\"?><tune><song><title>T</title></song><pad>");
	bigXml += QByteArray(1024 * 1024, 'p') + "</pad></tune>";
	// Well-formed XML padded past 1 MiB gives no tune, while the next row with 1000 KiB of padding
	// still gives its title. The XML size bound lies between the two.
	QTest::newRow("well-formed XML above 1 MiB") << bigXml << 1 << TuneData();
	QTest::newRow("XML just below the bound")
		<< QByteArray("<?xml version=\"1.0\"?><tune><song><title>T</title></song><pad>") + QByteArray(1000 * 1024, 'p')
		   + "</pad></tune>" << 1 << makeTune("T");
	QByteArray deep;
	for (int i = 0; i < 20000; ++i)
		deep += "<a>";
	// 20000 unclosed elements, and in the next row 100000 closed ones, must both end with no tune
	// and without exhausting the stack.
	QTest::newRow("deeply nested unclosed XML") << deep << 1 << TuneData();
	QTest::newRow("XML nested 100000 deep, closed, below the size bound")
		<< "<tune><song><title>T</title></song>" + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000)
		   + "</tune>" << 1 << TuneData();
	// A DOCTYPE entity of 100 characters used 300000 times would expand to about 30 MB, and it
	// must give no tune.
	QTest::newRow("one entity referenced 300000 times")
		<< "<?xml version=\"1.0\"?><!DOCTYPE tune [<!ENTITY e \"" + QByteArray(100, 'e') + "\">]><tune><song><title>"
		   + QByteArray("&e;").repeated(300000) + "</title></song></tune>" << 1 << TuneData();
	// Many sibling elements within the size bound also give no tune, so there is a limit beyond
	// size and depth alone.
	QTest::newRow("100000 empty elements, below the size bound")
		<< "<tune><song><title>T</title></song>" + QByteArray("<a/>").repeated(100000) + "</tune>" << 1 << TuneData();
	// The explicit length of 12 keeps the embedded NUL bytes in the content.
	QTest::newRow("binary as XML") << QByteArray("\x00\x01\x02\xFF\xFE<\x00song>", 12) << 1 << TuneData();
}

void TestTuneListenerFile::readIsBounded()
{
	QFETCH(QByteArray, content);
	QFETCH(int, format);
	QFETCH(TuneData, tune);
	useFile(writeFile(QStringLiteral("bounded"), content), format);
	poll();
	QCOMPARE(FListener->currentTune(), tune);
}

void TestTuneListenerFile::formatOption()
{
	const QString path = writeFile(QStringLiteral("tune.txt"), "T\nA\nB\n3\n215\n");
	// Format 2 matches neither known format, so polling gives no tune and no signal.
	useFile(path, 2);
	QSignalSpy playing(FRoot, SIGNAL(playing(TuneData)));
	QSignalSpy stopped(FRoot, SIGNAL(stopped()));
	poll();
	poll();
	QCOMPARE(FListener->currentTune(), TuneData());
	QCOMPARE(playing.count(), 0);

	// The format is read as a number, as the page stores it or as text.
	Options::node(OptionFileFormat).setValue(QStringLiteral("0"));
	poll();
	QCOMPARE(playing.count(), 1);
	// -1 is unknown too, so the playing tune stops.
	Options::node(OptionFileFormat).setValue(-1);
	poll();
	QCOMPARE(stopped.count(), 1);
	// With no format stored the listener reads plain text again, which gives the second playing
	// signal with the full tune.
	Options::node(OptionFileFormat).removeNode();
	poll();
	QCOMPARE(playing.count(), 2);
	QCOMPARE(FListener->currentTune(), makeTune("T", "A", "B", "3", 215));
}

// A host that loads its plug-ins before it opens the options: the listener
// reads the file name when the options open.
void TestTuneListenerFile::optionsOpenedAfterStart()
{
	const QString path = writeFile(QStringLiteral("tune.txt"), "T\nA\nB\n3\n215\n");
	useFile(path, 0);
	// The options are closed before the listener is built, so at start it has no file name to
	// read.
	Options::closeFile();
	createListener();
	QSignalSpy playing(FRoot, SIGNAL(playing(TuneData)));
	poll();
	QCOMPARE(playing.count(), 0);
	// Opening the options file that holds the name makes the next poll read it.
	Options::openFile(FDir.filePath(QStringLiteral("options.xml")));
	poll();
	QCOMPARE(playing.count(), 1);
	// Closing keeps what was read last.
	Options::closeFile();
	writeFile(QStringLiteral("tune.txt"), "T2\n");
	poll();
	QCOMPARE(FListener->currentTune(), makeTune("T2"));
	// The earlier close left an options file on disk, so reopening reports Loaded and later tests
	// run with options open.
	QCOMPARE(Options::openFile(FDir.filePath(QStringLiteral("options.xml"))), Options::Loaded);
}

// Only the exact node id "Pep.UserTune" gets a page; the id is compared case-sensitively.
void TestTuneListenerFile::optionsWidgets_data()
{
	QTest::addColumn<QString>("node");
	QTest::addColumn<bool>("page");
	QTest::newRow("the user-tune node") << "Pep.UserTune" << true;
	QTest::newRow("another case") << "pep.usertune" << false;
	QTest::newRow("another node") << "Map.Google" << false;
	QTest::newRow("empty node id") << "" << false;
}

void TestTuneListenerFile::optionsWidgets()
{
	QFETCH(QString, node);
	QFETCH(bool, page);
	QWidget parent;
	const QMultiMap<int, IOptionsWidget *> widgets = qobject_cast<IOptionsHolder *>(FRoot)->optionsWidgets(node, &parent);
	// A request for another node must create no widget at all under the parent.
	QCOMPARE(widgets.size(), page ? 1 : 0);
	QCOMPARE(parent.children().size(), page ? 1 : 0);
	if (page)
	{
		// The page is inserted at order 550, and its widget is parented to the widget passed in.
		QCOMPARE(widgets.firstKey(), 550);
		QWidget *widget = widgets.first()->instance();
		QCOMPARE(widget->parentWidget(), &parent);
		QCOMPARE(widget->metaObject()->className(), "TuneListenerFileOptions");
	}
}

void TestTuneListenerFile::page()
{
	useFile(QStringLiteral("/music/now.xml"), 1);
	QWidget parent;
	IOptionsWidget *page = qobject_cast<IOptionsHolder *>(FRoot)->optionsWidgets(QStringLiteral("Pep.UserTune"), &parent).first();
	QWidget *widget = page->instance();
	QCOMPARE(widget->objectName(), QStringLiteral("TuneListenerFileOptions"));
	QCOMPARE(widget->windowTitle(), QStringLiteral("File tune listener options"));
	// The fixed size, titles and labels come from the page's form and are checked as they stand.
	QCOMPARE(widget->size(), QSize(417, 102));
	QCOMPARE(widget->findChild<QGroupBox *>(QStringLiteral("gpbFile"))->title(), QStringLiteral("File"));
	QCOMPARE(widget->findChild<QLabel *>(QStringLiteral("lblFilePath"))->text(), QStringLiteral("File path"));
	QCOMPARE(widget->findChild<QLabel *>(QStringLiteral("lblFileFormat"))->text(), QStringLiteral("File format"));
	QCOMPARE(widget->findChild<QPushButton *>(QStringLiteral("pbBrowse"))->text(), QStringLiteral("Browse"));
	auto *path = widget->findChild<QLineEdit *>(QStringLiteral("ledFilePath"));
	auto *format = widget->findChild<QComboBox *>(QStringLiteral("cmbFileFormat"));
	QVERIFY(path && format);
	QCOMPARE(format->count(), 2);
	QCOMPARE(format->itemText(0), QStringLiteral("Plain text"));
	QCOMPARE(format->itemText(1), QStringLiteral("XML"));

	// The constructor loads the options.
	QCOMPARE(path->text(), QStringLiteral("/music/now.xml"));
	QCOMPARE(format->currentIndex(), 1);

	QSignalSpy modified(widget, SIGNAL(modified()));
	QSignalSpy childApply(widget, SIGNAL(childApply()));
	QSignalSpy childReset(widget, SIGNAL(childReset()));
	path->setText(QStringLiteral("/tmp/tune.txt"));
	format->setCurrentIndex(0);
	// Each edit emits modified once: one for the path and one for the format. The stored option
	// keeps the old value until apply.
	QCOMPARE(modified.count(), 2);
	QCOMPARE(Options::node(OptionFileName).value().toString(), QStringLiteral("/music/now.xml"));

	// apply writes both fields to the options and emits childApply once.
	page->apply();
	QCOMPARE(childApply.count(), 1);
	QCOMPARE(Options::node(OptionFileName).value().toString(), QStringLiteral("/tmp/tune.txt"));
	QCOMPARE(Options::node(OptionFileFormat).value().toInt(), 0);

	// reset reloads the fields from the options, so a value changed behind the page shows up.
	Options::node(OptionFileName).setValue(QStringLiteral("/other.txt"));
	page->reset();
	QCOMPARE(childReset.count(), 1);
	QCOMPARE(path->text(), QStringLiteral("/other.txt"));
}

// A format stored by hand that the combo box has no item for is not
// overwritten when the page is applied with other edits.
void TestTuneListenerFile::pageKeepsFormatItCannotShow()
{
	// The format 7 has no combo-box item; the page must still leave it stored as 7.
	useFile(QStringLiteral("/music/now.txt"), 7);
	QWidget parent;
	IOptionsWidget *page = qobject_cast<IOptionsHolder *>(FRoot)->optionsWidgets(QStringLiteral("Pep.UserTune"), &parent).first();
	page->instance()->findChild<QLineEdit *>(QStringLiteral("ledFilePath"))->setText(QStringLiteral("/music/next.txt"));
	page->apply();
	QCOMPARE(Options::node(OptionFileName).value().toString(), QStringLiteral("/music/next.txt"));
	QCOMPARE(Options::node(OptionFileFormat).value().toInt(), 7);
}

void TestTuneListenerFile::browseDialog_data()
{
	// The dialog's only name filter follows the stored format: plain text or XML.
	QTest::addColumn<int>("format");
	QTest::addColumn<QString>("filter");
	QTest::addColumn<bool>("accept");
	QTest::newRow("plain text, cancelled") << 0 << "Plain text (*.txt *.log)" << false;
	QTest::newRow("XML, cancelled") << 1 << "XML (*.xml)" << false;
	QTest::newRow("XML, file chosen") << 1 << "XML (*.xml)" << true;
}

// Drives the real dialog: it is looked at and closed from the event loop
// while the page waits for it.
void TestTuneListenerFile::browseDialog()
{
	QFETCH(int, format);
	QFETCH(QString, filter);
	QFETCH(bool, accept);
	// A start path naming a file has the dialog select that file once it has
	// read the folder, which could undo a choice made before: the dialog that
	// accepts starts from the folder alone.
	const QString start = accept ? FDir.path() + QLatin1Char('/') : writeFile(QStringLiteral("start.txt"), "T\n");
	// The file the accepting row types into the dialog. It exists, so the dialog can take it.
	const QString chosen = writeFile(QStringLiteral("chosen.xml"), "<tune/>");
	useFile(start, format);
	QWidget parent;
	IOptionsWidget *page = qobject_cast<IOptionsHolder *>(FRoot)->optionsWidgets(QStringLiteral("Pep.UserTune"), &parent).first();
	QWidget *widget = page->instance();
	auto *path = widget->findChild<QLineEdit *>(QStringLiteral("ledFilePath"));
	QSignalSpy modified(widget, SIGNAL(modified()));

	QStringList filters;
	QString caption;
	QString directory;
	QWidget *dialogParent = nullptr;
	int attempts = 0;
	// click() blocks inside the dialog's own event loop, so a 10 ms timer finds the dialog,
	// records it and closes it from inside that loop.
	QTimer closer;
	connect(&closer, &QTimer::timeout, [&]() {
		auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
		if (!dialog)
			return;
		// Only the first sighting is recorded. Later ticks only retry closing a dialog that is
		// still open.
		if (attempts++ == 0)
		{
			filters = dialog->nameFilters();
			caption = dialog->windowTitle();
			directory = dialog->directory().absolutePath();
			dialogParent = dialog->parentWidget();
		}
		// The choice is typed as a user would; a dialog that does not take
		// it is cancelled rather than left open.
		auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
		// After 50 ticks with the dialog still open, an accepting row cancels it too, so the wait
		// ends. The comparisons below then fail rather than hang.
		if (accept && fileName && attempts < 50)
		{
			fileName->setText(chosen);
			QMetaObject::invokeMethod(dialog, "accept");
		}
		else
		{
			dialog->reject();
		}
	});
	closer.start(10);
	// Returns only after the timer has closed the dialog.
	widget->findChild<QPushButton *>(QStringLiteral("pbBrowse"))->click();

	QCOMPARE(filters, QStringList{ filter });
	QCOMPARE(caption, QStringLiteral("Please, select file to read"));
	// The dialog opens in the temporary folder in both cases: the folder of the start file, or the
	// folder path itself.
	QCOMPARE(directory, QDir(FDir.path()).absolutePath());
	QCOMPARE(dialogParent, widget);
	// Cancelling leaves the path and the modified count untouched. Accepting puts in the chosen
	// file and emits modified once.
	QCOMPARE(path->text(), accept ? chosen : start);
	QCOMPARE(modified.count(), accept ? 1 : 0);
}

// Runs the plug-in inside the host and checks the events of a thirteen-command script. The first
// check has no file and no event. Setting the tune file, the next check plays and the check after
// it adds nothing. current-tune reports the tune. Switching to the FIFO, the check stops the tune.
// After that, current-tune and the check on /dev/zero report an empty tune with no further stop.
void TestTuneListenerFile::hostTuneCommands()
{
	const HostPlugins plugins({ QStringLiteral("tune-listener-file") });
	const QString tune = writeFile(QStringLiteral("host-tune.txt"), "T\nA\nB\n3\n215\n");
	const QString fifo = FDir.filePath(QStringLiteral("host.fifo"));
	// The FIFO gets a name no other test uses, so mkfifo must succeed.
	QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
	const QByteArray script = QStringLiteral(
		"{\"cmd\":\"tune-check\"}\n"
		"{\"cmd\":\"option-set\",\"key\":\"roster.tune.listener.file.name\",\"value\":\"%1\"}\n"
		"{\"cmd\":\"tune-check\"}\n"
		"{\"cmd\":\"tune-check\"}\n"
		"{\"cmd\":\"current-tune\",\"listener\":\"file\"}\n"
		"{\"cmd\":\"option-set\",\"key\":\"roster.tune.listener.file.name\",\"value\":\"%2\"}\n"
		"{\"cmd\":\"tune-check\"}\n"
		"{\"cmd\":\"current-tune\",\"listener\":\"file\"}\n"
		"{\"cmd\":\"option-set\",\"key\":\"roster.tune.listener.file.name\",\"value\":\"/dev/zero\"}\n"
		"{\"cmd\":\"tune-check\"}\n"
		"{\"cmd\":\"current-tune\",\"listener\":\"file\"}\n"
		"{\"cmd\":\"current-tune\",\"listener\":\"radio\"}\n"
		"{\"cmd\":\"wait\",\"ms\":-1}\n").arg(tune, fifo).toUtf8();
	const QList<QJsonObject> events = plugins.run(script);
	QCOMPARE(events.size(), 7);

	// In the host's JSON an empty text field is null, and rating and uri are always 0 and null
	// here.
	const QJsonObject expected{ { "artist", "A" }, { "length", 215 }, { "rating", 0 }, { "source", "B" },
	                            { "title", "T" }, { "track", "3" }, { "uri", QJsonValue() } };
	QCOMPARE(events.at(0), (QJsonObject{ { "event", "playing" }, { "listener", "file" }, { "tune", expected } }));
	QCOMPARE(events.at(1), (QJsonObject{ { "event", "tune" }, { "listener", "file" }, { "tune", expected } }));
	QCOMPARE(events.at(2), (QJsonObject{ { "event", "stopped" }, { "listener", "file" } }));
	const QJsonObject empty{ { "artist", QJsonValue() }, { "length", 0 }, { "rating", 0 }, { "source", QJsonValue() },
	                         { "title", QJsonValue() }, { "track", QJsonValue() }, { "uri", QJsonValue() } };
	QCOMPARE(events.at(3), (QJsonObject{ { "event", "tune" }, { "listener", "file" }, { "tune", empty } }));
	QCOMPARE(events.at(4), (QJsonObject{ { "event", "tune" }, { "listener", "file" }, { "tune", empty } }));
	// The twelfth command asks for a listener called "radio" that is not loaded, so it gives an
	// error naming that command.
	QCOMPARE(events.at(5).value("event").toString(), QStringLiteral("error"));
	QCOMPARE(events.at(5).value("line").toInt(), 12);
	// The last command, a wait of -1 ms, also gives an error.
	QCOMPARE(events.at(6).value("event").toString(), QStringLiteral("error"));
}

// The first page-open without a class lists both plug-ins' pages for the node, ordered 550 then
// 560. The second opens only the file listener's page, which the edits and the apply act on.
void TestTuneListenerFile::hostPages()
{
	const HostPlugins plugins({ QStringLiteral("tune-listener-file"), QStringLiteral("tune-info-lastfm") });
	const QList<QJsonObject> events = plugins.run(
		"{\"cmd\":\"page-open\",\"node\":\"Pep.UserTune\"}\n"
		"{\"cmd\":\"page-open\",\"node\":\"Pep.UserTune\",\"class\":\"TuneListenerFileOptions\"}\n"
		"{\"cmd\":\"page-edit\",\"widget\":\"ledFilePath\",\"value\":\"/music/now.xml\"}\n"
		"{\"cmd\":\"page-edit\",\"widget\":\"cmbFileFormat\",\"value\":\"XML\"}\n"
		"{\"cmd\":\"page-apply\"}\n"
		"{\"cmd\":\"option-get\",\"key\":\"roster.tune.listener.file.name\"}\n"
		"{\"cmd\":\"option-get\",\"key\":\"roster.tune.listener.file.format\"}\n");
	const QList<QJsonObject> pages = eventsOf(events, QStringLiteral("page"));
	QCOMPARE(pages.size(), 3);
	QCOMPARE(pages.at(0).value("order").toInt(), 550);
	QCOMPARE(pages.at(0).value("class").toString(), QStringLiteral("TuneListenerFileOptions"));
	QCOMPARE(pages.at(1).value("order").toInt(), 560);
	QCOMPARE(pages.at(1).value("class").toString(), QStringLiteral("TuneInfoRequesterLastFmOptions"));
	QCOMPARE(pages.at(2).value("class").toString(), QStringLiteral("TuneListenerFileOptions"));
	// Each of the two edits emits modified once. The combo box is set by its item text "XML", and
	// the stored format is 1.
	QCOMPARE(eventsOf(events, QStringLiteral("modified")).size(), 2);
	QCOMPARE(eventsOf(events, QStringLiteral("childApply")).size(), 1);
	const QList<QJsonObject> options = eventsOf(events, QStringLiteral("option"));
	QCOMPARE(options.size(), 2);
	QCOMPARE(options.at(0).value("value").toString(), QStringLiteral("/music/now.xml"));
	QCOMPARE(options.at(1).value("value").toInt(), 1);
}

// Browse opens a modal file dialog: the host reports it with its filters and
// cancels it, so the script goes on and the path stays as it was.
void TestTuneListenerFile::hostBrowseDialog()
{
	const HostPlugins plugins({ QStringLiteral("tune-listener-file") });
	const QList<QJsonObject> events = plugins.run(
		"{\"cmd\":\"page-open\",\"node\":\"Pep.UserTune\",\"class\":\"TuneListenerFileOptions\"}\n"
		"{\"cmd\":\"page-edit\",\"widget\":\"ledFilePath\",\"value\":\"/music/now.xml\"}\n"
		"{\"cmd\":\"page-edit\",\"widget\":\"cmbFileFormat\",\"value\":1}\n"
		"{\"cmd\":\"page-click\",\"widget\":\"pbBrowse\"}\n"
		"{\"cmd\":\"page-show\"}\n");
	const QList<QJsonObject> dialogs = eventsOf(events, QStringLiteral("dialog"));
	QCOMPARE(dialogs.size(), 1);
	QCOMPARE(dialogs.at(0).value("class").toString(), QStringLiteral("QFileDialog"));
	QCOMPARE(dialogs.at(0).value("title").toString(), QStringLiteral("Please, select file to read"));
	QCOMPARE(dialogs.at(0).value("filters").toArray().toVariantList(), QVariantList({ QStringLiteral("XML (*.xml)") }));
	const QList<QJsonObject> pages = eventsOf(events, QStringLiteral("page"));
	QCOMPARE(pages.size(), 2);
	QCOMPARE(pages.at(1).value("widgets").toObject().value("ledFilePath").toString(), QStringLiteral("/music/now.xml"));
}

// QTEST_MAIN provides the application object and its event loop, which the options pages and the
// file dialog need.
QTEST_MAIN(TestTuneListenerFile)

#include "tst_tunelistenerfile.moc"
