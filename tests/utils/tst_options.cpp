// SPDX-License-Identifier: GPL-3.0-or-later
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QtMath>
#include <filenodes.h>
#include <options.h>
#include <pwd.h>
#include <testlib.h>
#include <unistd.h>

// Types must match first, so 5 as int and as qlonglong differ; a NaN double is taken as equal to
// NaN, which no double comparison would give.
static bool sameValue(const QVariant &AActual, const QVariant &AExpected)
{
	if (AActual.userType() != AExpected.userType())
		return false;
	if (AExpected.userType() == QMetaType::Double && qIsNaN(AExpected.toDouble()))
		return qIsNaN(AActual.toDouble());
	return AActual == AExpected;
}

static bool writeFile(const QString &AFileName, const QByteArray &AContent)
{
	QFile file(AFileName);
	// True only when the file opens and every byte is written; a short write counts as a failure.
	return file.open(QIODevice::WriteOnly) && file.write(AContent) == AContent.size();
}

// A valid options file of exactly ASize bytes: one long text value.
static QByteArray optionsFileOfSize(qint64 ASize)
{
	const QByteArray head("<?xml version=\"1.0\"?>\n<options version=\"1\">\n<option key=\"big.text\" type=\"QString\">");
	const QByteArray tail("</option>\n</options>\n");
	// Worked: the filler is ASize minus the head and tail lengths, so the three parts add up to
	// exactly ASize bytes.
	return head + QByteArray(int(ASize) - head.size() - tail.size(), 'a') + tail;
}

// The smallest stored file: one int option, stored.key = 1, which loads as Loaded.
static const char StoredOptions[] =
	"<?xml version=\"1.0\"?>\n<options version=\"1\">\n<option key=\"stored.key\" type=\"int\">1</option>\n</options>\n";

// Runs as an unprivileged user while it lives when the test runs as root,
// for whom every file is readable.
class UnprivilegedScope
{
public:
	UnprivilegedScope()
	{
		// Only root has to switch, since another user already cannot read a file with no
		// permissions.
		if (::geteuid() != 0)
			return;
		const passwd *nobody = ::getpwnam("nobody");
		// Only the effective user changes, so the destructor can return to root; FDropped records
		// whether the switch took place, so only a switch that happened is undone.
		FDropped = ::seteuid(nobody ? nobody->pw_uid : 65534) == 0;
	}
	~UnprivilegedScope()
	{
		// Later tests must not run as the unprivileged user, so a failed return stops the process.
		if (FDropped && ::seteuid(0) != 0)
			qFatal("cannot return to root");
	}
private:
	bool FDropped = false;
};

// Counts the warnings that hold a text while it lives, and lets the others
// through.
class WarningCounter
{
public:
	// The fields are static because a Qt message handler is a plain function with no object, so a
	// second live counter would overwrite them.
	explicit WarningCounter(const QString &AText)
	{
		FText = AText;
		FCount = 0;
		// The previous handler is kept to receive every other message and is put back by the
		// destructor.
		FPrevious = qInstallMessageHandler(&WarningCounter::handle);
	}
	~WarningCounter() { qInstallMessageHandler(FPrevious); }
	int count() const { return FCount; }
private:
	static void handle(QtMsgType AType, const QMessageLogContext &AContext, const QString &AMessage)
	{
		// Only warnings that contain FText are counted and swallowed; every other message, other
		// warnings included, goes on to the handler installed before.
		if (AType == QtWarningMsg && AMessage.contains(FText))
			++FCount;
		else
			FPrevious(AType, AContext, AMessage);
	}
	static QString FText;
	static int FCount;
	static QtMessageHandler FPrevious;
};
QString WarningCounter::FText;
int WarningCounter::FCount = 0;
QtMessageHandler WarningCounter::FPrevious = nullptr;

// Lets addColumn and QFETCH take Options::LoadResult as a column type.
Q_DECLARE_METATYPE(Options::LoadResult)

class tst_Options : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void init();
	void cleanup();

	void defaultsUntilStored();
	void removeNodeRestoresDefaults();
	void notifications();
	void unchangedValueIsQuiet();
	void changeNeedsTheSameType_data();
	void changeNeedsTheSameType();
	void textReadsNeverNull_data();
	void textReadsNeverNull();

	void fileRoundTrip_data();
	void fileRoundTrip();
	void hostileKeyRoundTrip();
	void everyChangeIsOnDisk();
	void valueWithoutFileFormIsRefused_data();
	void valueWithoutFileFormIsRefused();

	void damagedFileIsSetAside_data();
	void damagedFileIsSetAside();
	void unreadableFileIsSetAside();
	void sizeBound();
	void missingFile();
	void hostileNodeIsLeftAlone_data();
	void hostileNodeIsLeftAlone();
	void replacedWhileOpen_data();
	void replacedWhileOpen();
	void linkToRegularFileIsFollowed_data();
	void linkToRegularFileIsFollowed();
	void missingFolderIsCreated();
	void failedWriteLeavesTheFile_data();
	void failedWriteLeavesTheFile();

	void storedTextReadAsNumber_data();
	void storedTextReadAsNumber();

	void runValueReadAsDefault_data();
	void runValueReadAsDefault();
	void runValueIsNeverWritten();
	void unchangedTreeLeavesNoFile();
private:
	// Each test gets a new temporary folder, so the path starts with no file at it.
	QString optionsFile() const { return FDir->filePath(QStringLiteral("options.xml")); }
	QTemporaryDir *FDir = nullptr;
};

void tst_Options::initTestCase()
{
	QStandardPaths::setTestModeEnabled(true);
}

void tst_Options::init()
{
	// init runs before each test function and each of its data rows, so every row works in an
	// empty folder of its own.
	FDir = new QTemporaryDir;
	QVERIFY(FDir->isValid());
}

void tst_Options::cleanup()
{
	// The tree is closed before its folder is deleted, so the next test's openFile starts from a
	// closed tree.
	Options::closeFile();
	delete FDir;
	FDir = nullptr;
}

void tst_Options::defaultsUntilStored()
{
	Options::openFile(optionsFile());
	Options::setDefaultValue(QStringLiteral("map.source.test.version"), 169);
	QCOMPARE(Options::defaultValue(QStringLiteral("map.source.test.version")), QVariant(169));
	// With nothing stored a node reads its default, and value(name) on a parent reads the child by
	// its relative path.
	QCOMPARE(Options::node(QStringLiteral("map.source.test.version")).value(), QVariant(169));
	QCOMPARE(Options::node(QStringLiteral("map.source.test")).value(QStringLiteral("version")), QVariant(169));
	QVERIFY(!Options::node(QStringLiteral("map.source.test.nothing")).value().isValid());

	// setValue(value, name) sets the child below the node; the default stays 169 afterwards.
	Options::node(QStringLiteral("map.source.test")).setValue(170, QStringLiteral("version"));
	QCOMPARE(Options::node(QStringLiteral("map.source.test.version")).value(), QVariant(170));
	QCOMPARE(Options::defaultValue(QStringLiteral("map.source.test.version")), QVariant(169));
}

void tst_Options::removeNodeRestoresDefaults()
{
	Options::openFile(optionsFile());
	Options::setDefaultValue(QStringLiteral("rm.a.x"), QStringLiteral("default x"));
	Options::node(QStringLiteral("rm.a.x")).setValue(QStringLiteral("x"));
	Options::node(QStringLiteral("rm.a.y.z")).setValue(1);
	Options::node(QStringLiteral("rm.ab")).setValue(2);   // shares the prefix "rm.a" but is no child

	QSignalSpy changed(Options::instance(), &Options::optionsChanged);
	// Removing "a" removes the subtree: x falls back to its default, and y.z, which has none,
	// reads invalid.
	Options::node(QStringLiteral("rm")).removeNode(QStringLiteral("a"));

	QCOMPARE(Options::node(QStringLiteral("rm.a.x")).value(), QVariant(QStringLiteral("default x")));
	QVERIFY(!Options::node(QStringLiteral("rm.a.y.z")).value().isValid());
	QCOMPARE(Options::node(QStringLiteral("rm.ab")).value(), QVariant(2));
	QStringList paths;
	// One optionsChanged comes for each stored value removed, none for rm.ab; the paths are sorted
	// so the check does not depend on their order.
	for (const QList<QVariant> &args : changed)
		paths.append(args.at(0).value<OptionsNode>().path());
	paths.sort();
	QCOMPARE(paths, QStringList({ QStringLiteral("rm.a.x"), QStringLiteral("rm.a.y.z") }));

	// What was removed stays removed after a restart.
	Options::closeFile();
	// The changes made above are already in the file, so it loads without a save.
	QCOMPARE(Options::openFile(optionsFile()), Options::Loaded);
	QCOMPARE(Options::node(QStringLiteral("rm.a.x")).value(), QVariant(QStringLiteral("default x")));
	QCOMPARE(Options::node(QStringLiteral("rm.ab")).value(), QVariant(2));
}

void tst_Options::notifications()
{
	QSignalSpy opened(Options::instance(), &Options::optionsOpened);
	QSignalSpy closed(Options::instance(), &Options::optionsClosed);
	QSignalSpy changed(Options::instance(), &Options::optionsChanged);

	Options::openFile(optionsFile());
	// optionsOpened comes once even though no file exists yet.
	QCOMPARE(opened.count(), 1);
	QVERIFY(Options::isOpened());

	Options::node(QStringLiteral("roster.tune")).setValue(QStringLiteral("/tmp/tune"), QStringLiteral("listener.file.name"));
	// One signal per setValue, carrying the node at the full path made from the parent and the
	// name.
	QCOMPARE(changed.count(), 1);
	const OptionsNode node = changed.at(0).at(0).value<OptionsNode>();
	QCOMPARE(node.path(), QStringLiteral("roster.tune.listener.file.name"));
	QCOMPARE(node.value(), QVariant(QStringLiteral("/tmp/tune")));

	// optionsClosed comes while the values can still be read.
	QVariant valueWhenClosed;
	// The lambda writes to a local by reference, so it is disconnected right after closeFile.
	connect(Options::instance(), &Options::optionsClosed, this, [&valueWhenClosed]() {
		valueWhenClosed = Options::node(QStringLiteral("roster.tune.listener.file.name")).value();
	});
	Options::closeFile();
	disconnect(Options::instance(), &Options::optionsClosed, this, nullptr);
	QCOMPARE(closed.count(), 1);
	QCOMPARE(valueWhenClosed, QVariant(QStringLiteral("/tmp/tune")));
	QVERIFY(!Options::isOpened());
}

void tst_Options::unchangedValueIsQuiet()
{
	Options::openFile(optionsFile());
	Options::node(QStringLiteral("quiet.key")).setValue(5);
	QSignalSpy changed(Options::instance(), &Options::optionsChanged);
	// Setting the same int again emits nothing.
	Options::node(QStringLiteral("quiet.key")).setValue(5);
	QCOMPARE(changed.count(), 0);
	// The same number as text is a different value.
	Options::node(QStringLiteral("quiet.key")).setValue(QStringLiteral("5"));
	// The text "5" is a change from the int 5 and emits one signal.
	QCOMPARE(changed.count(), 1);
	// Removing a node that holds no stored value emits nothing.
	Options::node(QStringLiteral("quiet.missing")).removeNode();
	QCOMPARE(changed.count(), 1);
}

// A value is unchanged only when it has the stored value's type and equals
// it: Qt 5's QVariant takes a one-item list for equal to its text, Qt 6's
// does not. The type stays after a restart.
void tst_Options::changeNeedsTheSameType_data()
{
	QTest::addColumn<QVariant>("before");
	QTest::addColumn<QVariant>("after");
	QTest::addColumn<bool>("changed");
	QTest::newRow("one-item list, then its text")
		<< QVariant(QStringList{ QStringLiteral("a") }) << QVariant(QStringLiteral("a")) << true;
	QTest::newRow("text, then a one-item list of it")
		<< QVariant(QStringLiteral("a")) << QVariant(QStringList{ QStringLiteral("a") }) << true;
	QTest::newRow("one-item variant list, then its item")
		<< QVariant(QVariantList{ 5 }) << QVariant(5) << true;
	// Equal numbers of type int and qlonglong are different values, because the types differ.
	QTest::newRow("whole number, then the same as 64 bits")
		<< QVariant(5) << QVariant(qlonglong(5)) << true;
	QTest::newRow("the same one-item list")
		<< QVariant(QStringList{ QStringLiteral("a") }) << QVariant(QStringList{ QStringLiteral("a") }) << false;
	// Null and empty text are taken as the same value: no signal, and the type stays QString.
	QTest::newRow("null text, then empty text") << QVariant(QString()) << QVariant(QStringLiteral("")) << false;
}

void tst_Options::changeNeedsTheSameType()
{
	QFETCH(QVariant, before);
	QFETCH(QVariant, after);
	QFETCH(bool, changed);
	const QString key = QStringLiteral("typed.key");
	Options::openFile(optionsFile());
	Options::node(key).setValue(before);
	QSignalSpy spy(Options::instance(), &Options::optionsChanged);
	Options::node(key).setValue(after);
	QCOMPARE(spy.count(), changed ? 1 : 0);
	// Without a change the stored value and its type stay those of before.
	const QVariant expected = changed ? after : before;
	QCOMPARE(Options::node(key).value().userType(), expected.userType());
	Options::closeFile();
	// After the restart the type must come back from the file, so the file keeps each value's
	// type.
	QCOMPARE(Options::openFile(optionsFile()), Options::Loaded);
	const QVariant back = Options::node(key).value();
	QCOMPARE(back.userType(), expected.userType());
	QVERIFY2(sameValue(back, expected), back.typeName());
}

// A text option never reads as a null text, set, restored from the file or
// as its default: the file cannot tell null from empty, and QVariant's
// isNull() differs for a null text between Qt 5 (true) and Qt 6 (false).
void tst_Options::textReadsNeverNull_data()
{
	QTest::addColumn<QByteArray>("file");   // the options file before it opens; null for none
	QTest::addColumn<QVariant>("stored");   // set once it is open; invalid for nothing
	QTest::addColumn<bool>("restart");
	const QByteArray head = "<?xml version=\"1.0\"?>\n<options version=\"1\">\n";
	const QByteArray tail = "\n</options>\n";
	// Nothing is written or set: only the null default is read.
	QTest::newRow("null default") << QByteArray() << QVariant() << false;
	QTest::newRow("null text set") << QByteArray() << QVariant(QString()) << false;
	QTest::newRow("empty text set") << QByteArray() << QVariant(QStringLiteral("")) << false;
	QTest::newRow("null text after a restart") << QByteArray() << QVariant(QString()) << true;
	QTest::newRow("empty text after a restart") << QByteArray() << QVariant(QStringLiteral("")) << true;
	QTest::newRow("empty element of type QString in the file")
		<< head + "<option key=\"text.key\" type=\"QString\"/>" + tail << QVariant() << false;
	QTest::newRow("empty element without a type in the file")
		<< head + "<option key=\"text.key\"></option>" + tail << QVariant() << false;
	QTest::newRow("empty base64 text in the file")
		<< head + "<option key=\"text.key\" type=\"QString\" encoding=\"base64\"></option>" + tail << QVariant() << false;
}

void tst_Options::textReadsNeverNull()
{
	QFETCH(QByteArray, file);
	QFETCH(QVariant, stored);
	QFETCH(bool, restart);
	const QString key = QStringLiteral("text.key");
	// The default is set before openFile in every row; setDefaultValue needs no open file.
	Options::setDefaultValue(key, QString());
	if (!file.isNull())
		QVERIFY(writeFile(optionsFile(), file));
	Options::openFile(optionsFile());
	// When a file was given its key must have been read, and loadError says why if not.
	if (!file.isNull())
		QVERIFY2(Options::storedValues().contains(key), qPrintable(Options::loadError()));
	if (stored.isValid())
		Options::node(key).setValue(stored);
	if (restart)
	{
		Options::closeFile();
		QCOMPARE(Options::openFile(optionsFile()), Options::Loaded);
	}
	const QVariant value = Options::node(key).value();
	// Every row must read a QString that is neither null nor holds a null text, and is empty.
	QCOMPARE(value.userType(), int(QMetaType::QString));
	QVERIFY(!value.isNull());
	QVERIFY(!value.toString().isNull());
	QVERIFY(value.toString().isEmpty());
	// The default, given as a null QString, reads back as not null either.
	QVERIFY(!Options::defaultValue(key).isNull());
}

void tst_Options::fileRoundTrip_data()
{
	QTest::addColumn<QVariant>("value");

	QString allControls;
	// Every control character from U+0001 to U+001F, without U+0000.
	for (ushort c = 1; c < 0x20; ++c)
		allControls.append(QChar(c));
	// 4 Mi characters with a single CR at index 1000.
	QString huge(4 * 1024 * 1024, QLatin1Char('a'));
	huge[1000] = QLatin1Char('\r');

	QTest::newRow("plain text") << QVariant(QStringLiteral("satellite"));
	QTest::newRow("empty text") << QVariant(QStringLiteral(""));
	QTest::newRow("every control character") << QVariant(allControls);
	QTest::newRow("carriage return alone") << QVariant(QStringLiteral("a\rb"));
	QTest::newRow("CR LF kept as two characters") << QVariant(QStringLiteral("line\r\nline"));
	QTest::newRow("spaces, tabs and line feeds at the ends") << QVariant(QStringLiteral("  \t a \n "));
	QTest::newRow("markup and entities") << QVariant(QStringLiteral("<a href=\"x\">&amp;</a> ]]> &#0;"));
	// Lone surrogates and U+FFFE and U+FFFF cannot stand in XML 1.0 text, yet must come back
	// unchanged.
	QTest::newRow("lone surrogate") << QVariant(QString(QChar(0xD800)) + QStringLiteral("x"));
	QTest::newRow("non-characters") << QVariant(QString(QChar(0xFFFE)) + QChar(0xFFFF));
	QTest::newRow("Cyrillic and emoji") << QVariant(QStringLiteral("Москва \U0001F600"));
	QTest::newRow("huge text with a CR") << QVariant(huge);
	QTest::newRow("int") << QVariant(169);
	// 9007199254740993 is 2^53 + 1, which no double can hold, so this value must not pass through
	// a double on its way.
	QTest::newRow("negative 64-bit") << QVariant(qlonglong(-9007199254740993LL));
	// 2^64 - 1, the greatest unsigned 64-bit value.
	QTest::newRow("unsigned 64-bit") << QVariant(qulonglong(18446744073709551615ULL));
	QTest::newRow("double 0.1") << QVariant(0.1);
	// NaN can only be checked through sameValue, as NaN never equals itself.
	QTest::newRow("double NaN") << QVariant(qQNaN());
	QTest::newRow("double infinity") << QVariant(-qInf());
	QTest::newRow("bool false") << QVariant(false);
	// Five bytes: NUL, 0x01, 0xff, '<' and '&'.
	QTest::newRow("binary bytes") << QVariant(QByteArray("\0\x01\xff<&", 5));
	QTest::newRow("empty bytes") << QVariant(QByteArray(""));
	QTest::newRow("string list with hostile items")
		<< QVariant(QStringList({ QString(), QStringLiteral("a\rb"), QStringLiteral("\x01"), QStringLiteral(" ") }));
	QTest::newRow("empty string list") << QVariant(QStringList());
	QTest::newRow("nested list and map")
		<< QVariant(QVariantList({ 1, QStringLiteral("two"),
		                           QVariantMap({ { QStringLiteral("k\r\x02"), QVariantList({ 3.5, QVariant() }) } }) }));
	QTest::newRow("point") << QVariant(QPoint(-3, 7));
	QTest::newRow("UTC date and time") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999), Qt::UTC));
	QTest::newRow("colour with alpha") << QVariant(QColor(10, 20, 30, 40));
	QTest::newRow("url") << QVariant(QUrl(QStringLiteral("http://example.org/a b?q=%26")));
	// Even an invalid QVariant is stored: the key is among storedValues and reads back invalid.
	QTest::newRow("no value") << QVariant();
}

void tst_Options::fileRoundTrip()
{
	QFETCH(QVariant, value);
	const QString key = QStringLiteral("round.trip.value");
	// Each row starts in a fresh folder, so the file is always missing here.
	QCOMPARE(Options::openFile(optionsFile()), Options::Missing);
	// A second key checks that storing the tested value leaves the others intact.
	Options::node(QStringLiteral("round.trip.other")).setValue(1);
	Options::node(key).setValue(value);
	QVERIFY(Options::storedValues().contains(key));
	Options::closeFile();

	QString damagedAs;
	// damagedAs is filled only when a file is set aside, so empty here means the file parsed.
	QCOMPARE(Options::openFile(optionsFile(), &damagedAs), Options::Loaded);
	QVERIFY2(damagedAs.isEmpty(), qPrintable(Options::loadError()));
	const QVariant back = Options::node(key).value();
	QVERIFY2(sameValue(back, value), back.typeName());
	QVERIFY(Options::storedValues().contains(key));
	QCOMPARE(Options::node(QStringLiteral("round.trip.other")).value(), QVariant(1));
}

void tst_Options::hostileKeyRoundTrip()
{
	// The key's parts hold a control character, a CR, quotes, markup and Cyrillic, and
	// storedValues must give back exactly this one key.
	const QString key = QStringLiteral("odd.k\x01y\r.\"<&>\".Москва");
	Options::openFile(optionsFile());
	Options::node(key).setValue(QStringLiteral("v"));
	Options::closeFile();
	QCOMPARE(Options::openFile(optionsFile()), Options::Loaded);
	QCOMPARE(Options::storedValues().keys(), QStringList({ key }));
	QCOMPARE(Options::node(key).value(), QVariant(QStringLiteral("v")));
}

// A crash right after a change must find the change in the file.
void tst_Options::everyChangeIsOnDisk()
{
	Options::openFile(optionsFile());
	const QString copy = FDir->filePath(QStringLiteral("after-crash.xml"));
	// No save or close follows, so the copy shows the last of the three values already on disk.
	for (int i = 0; i < 3; ++i)
		Options::node(QStringLiteral("disk.value")).setValue(i);
	QVERIFY(QFile::copy(optionsFile(), copy));
	Options::node(QStringLiteral("disk")).removeNode(QStringLiteral("value"));
	const QString copyAfterRemove = FDir->filePath(QStringLiteral("after-remove.xml"));
	QVERIFY(QFile::copy(optionsFile(), copyAfterRemove));
	// Nothing but the files themselves: no temporary file left behind.
	QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
	         QStringList({ QStringLiteral("after-crash.xml"), QStringLiteral("after-remove.xml"),
	                       QStringLiteral("options.xml") }));
	Options::closeFile();

	QCOMPARE(Options::openFile(copy), Options::Loaded);
	QCOMPARE(Options::node(QStringLiteral("disk.value")).value(), QVariant(2));
	Options::closeFile();
	QCOMPARE(Options::openFile(copyAfterRemove), Options::Loaded);
	QVERIFY(!Options::storedValues().contains(QStringLiteral("disk.value")));
}

void tst_Options::valueWithoutFileFormIsRefused_data()
{
	QTest::addColumn<QVariant>("value");
	QVariantList deep;
	for (int i = 0; i < 100; ++i)
		deep = QVariantList({ QVariant(deep) });
	QTest::newRow("a type with no text form") << QVariant::fromValue(OptionsNode());
	QTest::newRow("such a value inside a list") << QVariant(QVariantList({ 1, QVariant::fromValue(OptionsNode()) }));
	QTest::newRow("lists nested 100 deep") << QVariant(deep);
}

void tst_Options::valueWithoutFileFormIsRefused()
{
	QFETCH(QVariant, value);
	Options::openFile(optionsFile());
	Options::node(QStringLiteral("refused.key")).setValue(QStringLiteral("kept"));
	QSignalSpy changed(Options::instance(), &Options::optionsChanged);
	// ignoreMessage also fails the test when the warning does not come, so the refusal must be
	// told.
	QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be stored at refused.key")));
	Options::node(QStringLiteral("refused.key")).setValue(value);
	// The refused value emits nothing, the old value stays, and after a restart the file still
	// holds it.
	QCOMPARE(changed.count(), 0);
	QCOMPARE(Options::node(QStringLiteral("refused.key")).value(), QVariant(QStringLiteral("kept")));
	Options::closeFile();
	QCOMPARE(Options::openFile(optionsFile()), Options::Loaded);
	QCOMPARE(Options::node(QStringLiteral("refused.key")).value(), QVariant(QStringLiteral("kept")));
}

void tst_Options::damagedFileIsSetAside_data()
{
	QTest::addColumn<QByteArray>("content");   // null when the fixture cannot be read
	// A fixture that cannot be opened gives a null array, which the test rejects before writing
	// anything.
	auto fixture = [](const char *AName) {
		QFile source(TestLib::dataPath(QLatin1String(AName)));
		return source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
	};
	QTest::newRow("cut off in the middle") << fixture("utils/options-truncated.xml");
	QTest::newRow("not XML at all") << fixture("utils/options-not-xml.txt");
	QTest::newRow("another XML document") << fixture("utils/options-wrong-root.xml");
	QTest::newRow("an int that is no number") << fixture("utils/options-bad-int.xml");
	QTest::newRow("damaged binary value") << fixture("utils/options-bad-datastream.xml");
	QTest::newRow("entity expansion bomb") << fixture("utils/options-entity-bomb.xml");
	QTest::newRow("lists nested 40 deep") << fixture("utils/options-nested-deep.xml");
	// An empty file counts as damaged, not as missing.
	QTest::newRow("empty file") << QByteArray("");
	// One byte over MaxFileBytes and otherwise valid; sizeBound loads the same file at exactly the
	// bound.
	QTest::newRow("a valid file one byte past the size bound") << optionsFileOfSize(Options::MaxFileBytes + 1);
}

void tst_Options::damagedFileIsSetAside()
{
	QFETCH(QByteArray, content);
	QVERIFY(!content.isNull());
	QVERIFY(writeFile(optionsFile(), content));

	QSignalSpy opened(Options::instance(), &Options::optionsOpened);
	QString damagedAs;
	// A damaged file still opens the tree: optionsOpened comes once and no values are stored.
	QCOMPARE(Options::openFile(optionsFile(), &damagedAs), Options::Damaged);
	QCOMPARE(opened.count(), 1);
	QVERIFY(!Options::loadError().isEmpty());
	QVERIFY(Options::storedValues().isEmpty());
	QVERIFY(!damagedAs.isEmpty());
	// The file is moved aside, not copied: nothing is left at the path and the aside file holds
	// the same bytes.
	QVERIFY(!QFile::exists(optionsFile()));
	QFile aside(damagedAs);
	QVERIFY(aside.open(QIODevice::ReadOnly));
	QCOMPARE(aside.readAll(), content);

	// The tree goes on with a fresh file.
	Options::node(QStringLiteral("after.damage")).setValue(1);
	Options::closeFile();
	QCOMPARE(Options::openFile(optionsFile()), Options::Loaded);
	QCOMPARE(Options::node(QStringLiteral("after.damage")).value(), QVariant(1));
	// The file set aside is still there after the fresh file is written at the path.
	QVERIFY(QFile::exists(damagedAs));
}

// A file the process may not read is set aside like a damaged one. Root
// reads any file, so as root the file is opened as an unprivileged user,
// who may move it aside in the test's folder.
void tst_Options::unreadableFileIsSetAside()
{
	QVERIFY(writeFile(optionsFile(), StoredOptions));
	// No permissions at all on the file.
	QVERIFY(QFile::setPermissions(optionsFile(), QFileDevice::Permissions()));
	// The folder is open to everyone, so the unprivileged user may move the file aside within it.
	QVERIFY(QFile::setPermissions(FDir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
	                                            | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
	                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
	QString damagedAs;
	Options::LoadResult result;
	{
		// If the check below fails and returns, the destructor still returns to root.
		UnprivilegedScope unprivileged;
		QVERIFY2(::geteuid() != 0, "cannot run as an unprivileged user");
		result = Options::openFile(optionsFile(), &damagedAs);
	}
	QCOMPARE(result, Options::Damaged);
	QVERIFY(!Options::loadError().isEmpty());
	QVERIFY(Options::storedValues().isEmpty());
	QVERIFY(!damagedAs.isEmpty());
	QVERIFY(!QFile::exists(optionsFile()));
	// The file set aside keeps no permissions, so read permission is given back to compare its
	// bytes.
	QVERIFY(QFile::setPermissions(damagedAs, QFileDevice::ReadOwner));
	QFile aside(damagedAs);
	QVERIFY(aside.open(QIODevice::ReadOnly));
	QCOMPARE(aside.readAll(), QByteArray(StoredOptions));

	Options::node(QStringLiteral("after.unreadable")).setValue(1);
	Options::closeFile();
	QCOMPARE(Options::openFile(optionsFile()), Options::Loaded);
	QCOMPARE(Options::node(QStringLiteral("after.unreadable")).value(), QVariant(1));
}

// A file of exactly the bound is read; a tree that would write a longer one
// is not saved, and the file on disk stays one that reads back.
void tst_Options::sizeBound()
{
	// A file of exactly MaxFileBytes bytes must load.
	const QByteArray atBound = optionsFileOfSize(Options::MaxFileBytes);
	QVERIFY(writeFile(optionsFile(), atBound));
	QCOMPARE(Options::openFile(optionsFile()), Options::Loaded);
	const QString text = Options::node(QStringLiteral("big.text")).value().toString();
	// Only the XML around it, less than 200 bytes, takes room from the text.
	QVERIFY(text.size() > Options::MaxFileBytes - 200);

	// The node at the path, as it is before the refused save, to compare afterwards.
	const QString before = TestLib::nodeSummary(optionsFile());
	QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot write .*options\\.xml")));
	// The new value would make the file longer than the bound, so its save is refused with a
	// warning while the value holds in memory.
	Options::node(QStringLiteral("big.more")).setValue(QStringLiteral("more"));
	QCOMPARE(Options::node(QStringLiteral("big.more")).value(), QVariant(QStringLiteral("more")));
	QString error;
	QVERIFY(!Options::save(&error));
	// The error names the bound in bytes.
	QVERIFY2(error.contains(QString::number(Options::MaxFileBytes)), qPrintable(error));
	QCOMPARE(TestLib::nodeSummary(optionsFile()), before);
	// Told once: the last try at close says nothing more.
	Options::closeFile();

	QCOMPARE(Options::openFile(optionsFile()), Options::Loaded);
	// The file left on disk is still the one at the bound, and loads.
	QCOMPARE(Options::node(QStringLiteral("big.text")).value().toString(), text);
}

void tst_Options::missingFile()
{
	// A stale name is cleared on Missing, so it cannot be taken for a file set aside.
	QString damagedAs = QStringLiteral("stale");
	QCOMPARE(Options::openFile(optionsFile(), &damagedAs), Options::Missing);
	QVERIFY(damagedAs.isEmpty());
	QVERIFY(Options::isOpened());
	QCOMPARE(Options::fileName(), optionsFile());
}

// Whatever stands at the options path that is no regular file of its own is
// never opened, read or written over: the tree runs on in memory and each
// save is refused with the reason.
void tst_Options::hostileNodeIsLeftAlone_data()
{
	QTest::addColumn<QString>("kind");        // as TestLib::makeNode takes it
	QTest::addColumn<QString>("described");   // how the reports name it
	QTest::newRow("folder") << "folder" << "a folder";
	QTest::newRow("FIFO") << "fifo" << "a FIFO";
	QTest::newRow("socket") << "socket" << "a socket";
	QTest::newRow("zero device") << "device" << "a character device";
	QTest::newRow("link to a folder") << "link:folder" << "a link to a folder";
	QTest::newRow("link to a FIFO") << "link:fifo" << "a link to a FIFO";
	QTest::newRow("link to a link to a FIFO") << "link:link:fifo" << "a link to a FIFO";
	QTest::newRow("link to a zero device") << "link:device" << "a link to a character device";
	QTest::newRow("links in a loop") << "loop" << "links";
}

void tst_Options::hostileNodeIsLeftAlone()
{
	QFETCH(QString, kind);
	QFETCH(QString, described);
	QString reason;
	// makeNode gives the innermost path it made, the FIFO itself for FIFO kinds, or an empty path
	// and a reason, and then the row is skipped.
	const QString innermost = TestLib::makeNode(kind, optionsFile(), FDir->filePath(QStringLiteral("targets")), &reason);
	if (innermost.isEmpty())
		QSKIP(qPrintable(reason));
	const QString before = TestLib::nodeSummary(optionsFile());
	const QStringList entries = TestLib::folderEntries(FDir->path());
	// The watch gets a path only for FIFO kinds; readerSeen tells whether anyone opened that FIFO
	// to read.
	TestLib::FifoReaderWatch watch(kind.endsWith(QLatin1String("fifo")) ? innermost : QString());

	QString damagedAs = QStringLiteral("stale");
	// Unusable, unlike Damaged, moves nothing aside, so damagedAs is cleared.
	QCOMPARE(Options::openFile(optionsFile(), &damagedAs), Options::Unusable);
	QVERIFY(damagedAs.isEmpty());
	// The error names the kind; for a chain of links it names the innermost target, as "a link to
	// a FIFO" for link:link:fifo.
	QVERIFY2(Options::loadError().contains(described), qPrintable(Options::loadError()));
	QVERIFY(Options::storedValues().isEmpty());

	QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot write .*options\\.xml")));
	Options::node(QStringLiteral("hostile.key")).setValue(1);
	QCOMPARE(Options::node(QStringLiteral("hostile.key")).value(), QVariant(1));
	QString error;
	QVERIFY(!Options::save(&error));
	QVERIFY2(error.contains(described), qPrintable(error));
	// Told once: the last try at close says nothing more.
	Options::closeFile();

	// The node at the path and the folder listing are as before: nothing was made, moved or
	// written.
	QCOMPARE(TestLib::nodeSummary(optionsFile()), before);
	QCOMPARE(TestLib::folderEntries(FDir->path()), entries);
	QVERIFY2(!watch.readerSeen(), "the FIFO was opened for reading");
}

// The file the tree was read from, or last saved to, is the only one a save
// replaces. Another node in its place, or the file rewritten by another
// program, is left as it is; a file that is gone is made again.
void tst_Options::replacedWhileOpen_data()
{
	QTest::addColumn<QString>("replacement");
	QTest::addColumn<bool>("saved");
	QTest::newRow("removed") << "removed" << true;
	QTest::newRow("another regular file renamed over it") << "other file" << false;
	QTest::newRow("rewritten in place") << "in place" << false;
	QTest::newRow("link to another regular file") << "link to other file" << false;
	QTest::newRow("folder") << "folder" << false;
	QTest::newRow("FIFO") << "fifo" << false;
	QTest::newRow("link to a zero device") << "link:device" << false;
}

void tst_Options::replacedWhileOpen()
{
	QFETCH(QString, replacement);
	QFETCH(bool, saved);
	QCOMPARE(Options::openFile(optionsFile()), Options::Missing);
	Options::node(QStringLiteral("replaced.key")).setValue(1);
	// The first change writes the file, which becomes the one this tree saves to.
	QVERIFY(QFileInfo(optionsFile()).isFile());

	const QString other = FDir->filePath(QStringLiteral("other.xml"));
	if (replacement == QLatin1String("in place"))
	{
		QFile file(optionsFile());
		QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
		// sizeof counts the terminating NUL, so minus 1 is the length of the text.
		QCOMPARE(file.write(StoredOptions), qint64(sizeof(StoredOptions) - 1));
	}
	else if (replacement == QLatin1String("other file"))
	{
		QVERIFY(writeFile(other, StoredOptions));
		// rename puts a new file under the same name, replacing the one the tree wrote.
		QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(optionsFile()).constData()), 0);
	}
	else
	{
		// Every other replacement starts by removing the file, and "removed" leaves nothing at the
		// path.
		QVERIFY(QFile::remove(optionsFile()));
		if (replacement == QLatin1String("link to other file"))
		{
			QVERIFY(writeFile(other, StoredOptions));
			QVERIFY(QFile::link(other, optionsFile()));
		}
		else if (replacement != QLatin1String("removed"))
		{
			QString reason;
			if (TestLib::makeNode(replacement, optionsFile(), FDir->filePath(QStringLiteral("targets")), &reason).isEmpty())
				QSKIP(qPrintable(reason));
		}
	}
	const QString before = TestLib::nodeSummary(optionsFile());
	const QStringList entries = TestLib::folderEntries(FDir->path());

	// Only a refused save warns, so the warning is expected before the change that tries to save.
	if (!saved)
		QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot write .*options\\.xml")));
	Options::node(QStringLiteral("replaced.key")).setValue(2);
	QCOMPARE(Options::node(QStringLiteral("replaced.key")).value(), QVariant(2));
	if (saved)
	{
		Options::closeFile();
		// The save made the removed file again.
		QCOMPARE(Options::openFile(optionsFile()), Options::Loaded);
		QCOMPARE(Options::node(QStringLiteral("replaced.key")).value(), QVariant(2));
		return;
	}
	QString error;
	QVERIFY(!Options::save(&error));
	QVERIFY(!error.isEmpty());
	// Told once: the last try at close says nothing more.
	Options::closeFile();
	QCOMPARE(TestLib::nodeSummary(optionsFile()), before);
	QCOMPARE(TestLib::folderEntries(FDir->path()), entries);
}

// A link to a regular file (a setup that keeps its files elsewhere) is read
// and written through: the file it leads to is replaced, a damaged one is
// set aside next to it, and the link stays.
void tst_Options::linkToRegularFileIsFollowed_data()
{
	QTest::addColumn<QByteArray>("content");   // null: the link leads to no file yet
	QTest::addColumn<bool>("relative");
	QTest::addColumn<Options::LoadResult>("result");
	QTest::newRow("stored options") << QByteArray(StoredOptions) << false << Options::Loaded;
	// A relative link target is resolved against the link's own folder.
	QTest::newRow("stored options, relative link") << QByteArray(StoredOptions) << true << Options::Loaded;
	QTest::newRow("damaged file") << QByteArray("<options version=\"1\"><option") << false << Options::Damaged;
	// Through a link to nothing the file is Missing, and the first save makes the target through
	// the link.
	QTest::newRow("no file yet") << QByteArray() << true << Options::Missing;
}

void tst_Options::linkToRegularFileIsFollowed()
{
	QFETCH(QByteArray, content);
	QFETCH(bool, relative);
	QFETCH(Options::LoadResult, result);
	QVERIFY(QDir(FDir->path()).mkdir(QStringLiteral("dotfiles")));
	const QString target = FDir->filePath(QStringLiteral("dotfiles/options.xml"));
	if (!content.isNull())
		QVERIFY(writeFile(target, content));
	QVERIFY(QFile::link(relative ? QStringLiteral("dotfiles/options.xml") : target, optionsFile()));

	QString damagedAs;
	QCOMPARE(Options::openFile(optionsFile(), &damagedAs), result);
	if (result == Options::Loaded)
		QCOMPARE(Options::node(QStringLiteral("stored.key")).value(), QVariant(1));
	if (result == Options::Damaged)
	{
		// The damaged file is set aside next to the target in dotfiles, not next to the link.
		QCOMPARE(QFileInfo(damagedAs).absolutePath(), QFileInfo(target).absolutePath());
		QFile aside(damagedAs);
		QVERIFY(aside.open(QIODevice::ReadOnly));
		QCOMPARE(aside.readAll(), content);
	}
	Options::node(QStringLiteral("through.link")).setValue(2);
	Options::closeFile();

	QVERIFY(QFileInfo(optionsFile()).isSymLink());
	// symLinkTarget gives an absolute path, so the relative link too must compare equal to target.
	QCOMPARE(QFileInfo(optionsFile()).symLinkTarget(), target);
	QCOMPARE(QDir(FDir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
	         QStringList({ QStringLiteral("dotfiles"), QStringLiteral("options.xml") }));
	// Opening the target directly shows the save went through the link.
	QCOMPARE(Options::openFile(target), Options::Loaded);
	QCOMPARE(Options::node(QStringLiteral("through.link")).value(), QVariant(2));
}

void tst_Options::missingFolderIsCreated()
{
	const QString file = FDir->filePath(QStringLiteral("new/config/options.xml"));
	// Neither of the intermediate folders exists; the first change makes them along with the file.
	QCOMPARE(Options::openFile(file), Options::Missing);
	Options::node(QStringLiteral("fresh.key")).setValue(QStringLiteral("x"));
	QVERIFY(QFile::exists(file));
}

// Option values set from the command line arrive as text; the plug-ins read
// them with QVariant's conversions.
// A disk that is full, or fills up while the new file is written: the old
// file stays byte for byte, no temporary file is left, the values hold in
// memory, the failure is told once, and the next save after the disk has
// room again writes them all.
void tst_Options::failedWriteLeavesTheFile_data()
{
	QTest::addColumn<bool>("belowOldSize");   // the limit counts down from the old file's size
	QTest::addColumn<int>("bytes");
	QTest::newRow("no byte may be written") << false << 0;
	QTest::newRow("one byte") << false << 1;
	QTest::newRow("full half-way") << true << 40;
	QTest::newRow("full one byte short of the old size") << true << 1;
	QTest::newRow("full at the old size") << true << 0;
}

void tst_Options::failedWriteLeavesTheFile()
{
	QFETCH(bool, belowOldSize);
	QFETCH(int, bytes);
	QVERIFY(writeFile(optionsFile(), StoredOptions));
	const QString before = TestLib::nodeSummary(optionsFile());
	const QStringList entries = TestLib::folderEntries(FDir->path());
	// Worked: the old file is sizeof(StoredOptions) - 1 bytes long; with belowOldSize a limit of
	// 40, 1 or 0 stops 40 bytes, one byte or no byte short of it, otherwise the limit is 0 or 1
	// bytes outright.
	const rlim_t limit = belowOldSize ? rlim_t(sizeof(StoredOptions) - 1 - bytes) : rlim_t(bytes);
	QCOMPARE(Options::openFile(optionsFile()), Options::Loaded);
	QSignalSpy failures(Options::instance(), &Options::saveFailed);
	// Only this warning is counted and swallowed, so the count below shows two failed changes and
	// a failed save told once.
	WarningCounter warnings(QStringLiteral("cannot write ") + optionsFile() + QStringLiteral(": File too large"));
	{
		// The limit holds only inside the braces.
		TestLib::FileSizeLimit full(limit);
		QVERIFY(full.isSet());
		Options::node(QStringLiteral("full.first")).setValue(QStringLiteral("a text longer than the room left on the disk"));
		Options::node(QStringLiteral("full.second")).setValue(2);
		QString error;
		QVERIFY(!Options::save(&error));
		QVERIFY2(error.contains(QLatin1String("left as it was")), qPrintable(error));
	}
	// One warning and one saveFailed for three failed tries.
	QCOMPARE(warnings.count(), 1);
	QCOMPARE(failures.count(), 1);
	QVERIFY(!Options::saveError().isEmpty());
	QCOMPARE(TestLib::nodeSummary(optionsFile()), before);
	QCOMPARE(TestLib::folderEntries(FDir->path()), entries);
	QCOMPARE(Options::node(QStringLiteral("full.second")).value(), QVariant(2));

	// Room again: the next change writes every value.
	Options::node(QStringLiteral("full.third")).setValue(3);
	// A save that succeeds clears saveError.
	QVERIFY(Options::saveError().isEmpty());
	Options::closeFile();
	QCOMPARE(Options::openFile(optionsFile()), Options::Loaded);
	// The value from the old file is still there next to the new ones.
	QCOMPARE(Options::node(QStringLiteral("stored.key")).value(), QVariant(1));
	QCOMPARE(Options::node(QStringLiteral("full.first")).value().toString(), QStringLiteral("a text longer than the room left on the disk"));
	QCOMPARE(Options::node(QStringLiteral("full.second")).value(), QVariant(2));
	QCOMPARE(Options::node(QStringLiteral("full.third")).value(), QVariant(3));
}

void tst_Options::storedTextReadAsNumber_data()
{
	QTest::addColumn<QString>("text");
	QTest::addColumn<int>("asInt");
	QTest::addColumn<bool>("intOk");
	QTest::addColumn<bool>("asBool");

	QTest::newRow("digits") << QStringLiteral("169") << 169 << true << true;
	QTest::newRow("negative") << QStringLiteral("-3") << -3 << true << true;
	// "0" reads false; any other text but empty and "false" reads true, as the rows show.
	QTest::newRow("zero") << QStringLiteral("0") << 0 << true << false;
	QTest::newRow("not a number gives 0") << QStringLiteral("abc") << 0 << false << true;
	QTest::newRow("decimal is no int") << QStringLiteral("1.5") << 0 << false << true;
	QTest::newRow("empty text") << QStringLiteral("") << 0 << false << false;
	QTest::newRow("false in words") << QStringLiteral("false") << 0 << false << false;
	QTest::newRow("true in words") << QStringLiteral("true") << 0 << false << true;
	// Spaces around the digits are accepted by the int conversion.
	QTest::newRow("spaces around digits") << QStringLiteral(" 42 ") << 42 << true << true;
	// Qt 5 converts through 64 bits and cuts to int without saying so.
	QTest::newRow("past the int range wraps") << QStringLiteral("2147483648") << int(0x80000000u) << true << true;
}

void tst_Options::storedTextReadAsNumber()
{
	QFETCH(QString, text);
	QFETCH(int, asInt);
	QFETCH(bool, intOk);
	QFETCH(bool, asBool);
	Options::openFile(optionsFile());
	Options::node(QStringLiteral("text.number")).setValue(text);
	Options::closeFile();
	Options::openFile(optionsFile());
	const QVariant value = Options::node(QStringLiteral("text.number")).value();
	QCOMPARE(value.userType(), int(QMetaType::QString));
	// ok starts as the opposite of what is expected, so the check shows toInt set it.
	bool ok = !intOk;
	QCOMPARE(value.toInt(&ok), asInt);
	QCOMPARE(ok, intOk);
	QCOMPARE(value.toBool(), asBool);
}

// A value of one run is given as text and read as its default's type,
// registered after it as plug-ins register theirs; a text of another type
// is not used.
void tst_Options::runValueReadAsDefault_data()
{
	QTest::addColumn<QVariant>("defaultValue");
	QTest::addColumn<QString>("text");
	QTest::addColumn<QVariant>("expected");
	QTest::newRow("whole number") << QVariant(169) << "5" << QVariant(5);
	QTest::newRow("negative whole number") << QVariant(169) << "-7" << QVariant(-7);
	QTest::newRow("letters for a whole number") << QVariant(169) << "v2" << QVariant();
	// 2^32 does not fit an int, so the run value is refused and the node reads its default.
	QTest::newRow("whole number beyond 32 bits") << QVariant(169) << "4294967296" << QVariant();
	QTest::newRow("empty text for a whole number") << QVariant(169) << "" << QVariant();
	QTest::newRow("64-bit number") << QVariant(qint64(1)) << "4294967296" << QVariant(qint64(4294967296LL));
	// A negative text is refused for an unsigned default.
	QTest::newRow("unsigned number, negative") << QVariant(1u) << "-1" << QVariant();
	QTest::newRow("false") << QVariant(true) << "false" << QVariant(false);
	QTest::newRow("1 for true") << QVariant(false) << "1" << QVariant(true);
	// Only "false", "true" and digits are shown to work for a flag, and "yes" is refused.
	QTest::newRow("yes for a flag") << QVariant(true) << "yes" << QVariant();
	QTest::newRow("decimal number") << QVariant(1.5) << "2.25" << QVariant(2.25);
	QTest::newRow("digits for a text stay text") << QVariant(QStringLiteral("a")) << "12" << QVariant(QStringLiteral("12"));
	QTest::newRow("no default: text") << QVariant() << "12" << QVariant(QStringLiteral("12"));
	// For a QStringList default the text is split at commas, and empty text gives an empty list,
	// not one empty item.
	QTest::newRow("list split at commas") << QVariant(QStringList{ "x" }) << "a,b" << QVariant(QStringList{ "a", "b" });
	QTest::newRow("empty list") << QVariant(QStringList{ "x" }) << "" << QVariant(QStringList());
	// A point default takes no run value from text.
	QTest::newRow("point") << QVariant(QPoint(1, 2)) << "1,2" << QVariant();
}

void tst_Options::runValueReadAsDefault()
{
	QFETCH(QVariant, defaultValue);
	QFETCH(QString, text);
	QFETCH(QVariant, expected);
	// A key per row, from the data tag with spaces as underscores, so no row sees another row's
	// default or run value.
	const QString key = QStringLiteral("run.read.") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
	Options::openFile(optionsFile());
	// The run value is set before the default is registered, the order the rows rely on.
	Options::setRunValue(key, text);
	if (defaultValue.isValid())
		Options::setDefaultValue(key, defaultValue);

	const QVariant run = Options::runValue(key);
	QVERIFY2(sameValue(run, expected), qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(run.typeName()), run.toString())));
	const QVariant value = Options::node(key).value();
	// A refused run value leaves the node reading its default.
	QVERIFY(sameValue(value, expected.isValid() ? expected : defaultValue));
}

// A value of one run hides the stored one and the default for that run
// only: it never reaches the file, nor does a change made to it; the
// stored value is there again on the next start.
void tst_Options::runValueIsNeverWritten()
{
	Options::openFile(optionsFile());
	Options::setDefaultValue(QStringLiteral("run.kept.version"), 1);
	Options::node(QStringLiteral("run.kept.stored")).setValue(3);
	QFile file(optionsFile());
	QVERIFY(file.open(QIODevice::ReadOnly));
	const QByteArray stored = file.readAll();
	file.close();

	QSignalSpy changed(Options::instance(), &Options::optionsChanged);
	Options::setRunValue(QStringLiteral("run.kept.stored"), QStringLiteral("7"));
	Options::setRunValue(QStringLiteral("run.kept.version"), QStringLiteral("5"));
	// Each run value set emits optionsChanged.
	QCOMPARE(changed.count(), 2);
	QCOMPARE(Options::node(QStringLiteral("run.kept.stored")).value(), QVariant(7));
	QCOMPARE(Options::node(QStringLiteral("run.kept.version")).value(), QVariant(5));
	// A change to a node that holds a run value changes the run value: 9 is read and signalled,
	// yet the key stays out of storedValues and the file keeps its bytes.
	Options::node(QStringLiteral("run.kept.version")).setValue(9);
	QCOMPARE(changed.count(), 3);
	QCOMPARE(Options::node(QStringLiteral("run.kept.version")).value(), QVariant(9));
	QCOMPARE(Options::storedValues().value(QStringLiteral("run.kept.stored")), QVariant(3));
	QVERIFY(!Options::storedValues().contains(QStringLiteral("run.kept.version")));
	QVERIFY(file.open(QIODevice::ReadOnly));
	QCOMPARE(file.readAll(), stored);
	file.close();

	// Removing the node forgets the run's values too.
	Options::node(QStringLiteral("run.kept")).removeNode(QStringLiteral("version"));
	// After the removal the node reads its default, 1, again.
	QCOMPARE(Options::node(QStringLiteral("run.kept.version")).value(), QVariant(1));

	// This run value is set just before the close and is gone after the restart.
	Options::setRunValue(QStringLiteral("run.kept.version"), QStringLiteral("6"));
	Options::closeFile();
	QCOMPARE(Options::openFile(optionsFile()), Options::Loaded);
	QCOMPARE(Options::node(QStringLiteral("run.kept.stored")).value(), QVariant(3));
	QCOMPARE(Options::node(QStringLiteral("run.kept.version")).value(), QVariant(1));
	QVERIFY(!Options::runValue(QStringLiteral("run.kept.version")).isValid());
}

// Every change is on disk when it is made: closing a tree nothing changed
// makes neither the file nor its folder, and nor does a read-only tree.
void tst_Options::unchangedTreeLeavesNoFile()
{
	const QString folder = FDir->filePath(QStringLiteral("config/seltra"));
	const QString fileName = QDir(folder).filePath(QStringLiteral("options.xml"));
	QCOMPARE(Options::openFile(fileName), Options::Missing);
	// A run value alone makes neither the file nor its folder.
	Options::setRunValue(QStringLiteral("run.unchanged"), QStringLiteral("1"));
	QCOMPARE(Options::node(QStringLiteral("run.unchanged")).value(), QVariant(QStringLiteral("1")));
	Options::closeFile();
	QVERIFY(!QFileInfo::exists(FDir->filePath(QStringLiteral("config"))));

	// Read-only, a change stays in memory.
	Options::setReadOnly(true);
	// Read-only is set before the open, and the change below stays in memory.
	QCOMPARE(Options::openFile(fileName), Options::Missing);
	Options::node(QStringLiteral("run.changed")).setValue(1);
	QCOMPARE(Options::node(QStringLiteral("run.changed")).value(), QVariant(1));
	Options::closeFile();
	QVERIFY(!QFileInfo::exists(FDir->filePath(QStringLiteral("config"))));
	// Read-only is switched back off so the last part, and later tests, write again.
	Options::setReadOnly(false);

	QCOMPARE(Options::openFile(fileName), Options::Missing);
	// The first real change makes the folder and the file, which load on the next open.
	Options::node(QStringLiteral("run.changed")).setValue(2);
	Options::closeFile();
	QCOMPARE(Options::openFile(fileName), Options::Loaded);
	QCOMPARE(Options::node(QStringLiteral("run.changed")).value(), QVariant(2));
}

QTEST_GUILESS_MAIN(tst_Options)
#include "tst_options.moc"
