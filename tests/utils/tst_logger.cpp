// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <logger.h>

class tst_Logger : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void lineIsAnnouncedAndWritten();
	void lineGoesThroughTheClassCategory_data();
	void lineGoesThroughTheClassCategory();
};

namespace {

// One message as it reached the installed Qt handler, kept so the checks can run after the
// previous handler is back.
struct LoggedMessage
{
	QtMsgType type;
	QString category;
	QString message;
};

// Filled by recordMessage only while it is installed, and cleared before each row so counts start
// at zero.
QList<LoggedMessage> logged;

void recordMessage(QtMsgType AType, const QMessageLogContext &AContext, const QString &AMessage)
{
	// The category arrives as a C string in the context, so it is copied into a QString that
	// outlives the call.
	logged.append(LoggedMessage{ AType, QString::fromUtf8(AContext.category), AMessage });
}

}

void tst_Logger::initTestCase()
{
	// Test mode points QStandardPaths at test locations, so any default path the logger takes
	// stays away from the user's own.
	QStandardPaths::setTestModeEnabled(true);
}

void tst_Logger::lineIsAnnouncedAndWritten()
{
	QTemporaryDir dir;
	const QString logFile = dir.filePath(QStringLiteral("seltra.log"));
	Logger::setLogFile(logFile);
	// The spy is made after setLogFile, so it counts only the two writes below.
	QSignalSpy written(Logger::instance(), &Logger::lineWritten);

	Logger::writeLog(Logger::Info, QStringLiteral("MapSearchProviderOsm"), QStringLiteral("No \"Type\" attribute found!"));
	// A message with line breaks stays on one line of the file.
	Logger::writeLog(4, QStringLiteral("Hostile"), QStringLiteral("first\nsecond\r\tthird\\n"));
	// The file is read only after the log file is switched to an empty name, and the checks expect
	// both lines already in it by then.
	Logger::setLogFile(QString());

	QCOMPARE(written.count(), 2);
	// The first write passed Logger::Info and the signal carries 4, the same number the second
	// write passes directly.
	QCOMPARE(written.at(0).at(0).toInt(), 4);
	QCOMPARE(written.at(0).at(1).toString(), QStringLiteral("MapSearchProviderOsm"));
	QCOMPARE(written.at(0).at(2).toString(), QStringLiteral("No \"Type\" attribute found!"));
	// The signal carries the message unchanged, control characters included; only the file form is
	// escaped.
	QCOMPARE(written.at(1).at(2).toString(), QStringLiteral("first\nsecond\r\tthird\\n"));

	QFile file(logFile);
	QVERIFY(file.open(QIODevice::ReadOnly));
	// Two lines that each end in a line feed split into three parts with an empty last one, so a
	// size of 3 shows the message's own line breaks added none.
	const QList<QByteArray> lines = file.readAll().split('\n');
	QCOMPARE(lines.size(), 3);
	QVERIFY(lines.at(2).isEmpty());
	QVERIFY(lines.at(0).endsWith("\t4\tMapSearchProviderOsm\tNo \"Type\" attribute found!"));
	// Worked: line feed becomes backslash-n, CR backslash-r, tab backslash-t, and the backslash
	// already in the message is doubled. endsWith skips whatever the line starts with and checks
	// the tab-separated type, class and message.
	QVERIFY(lines.at(1).endsWith("\t4\tHostile\tfirst\\nsecond\\r\\tthird\\\\n"));
}

// Each class writes through a category of its own below "seltra."; rules
// decide what shows, and by default only warnings and worse do.
void tst_Logger::lineGoesThroughTheClassCategory_data()
{
	QTest::addColumn<QString>("rules");
	QTest::addColumn<int>("type");
	QTest::addColumn<bool>("shown");
	QTest::addColumn<int>("messageType");
	// Fatal comes through as a critical message, so writing it cannot end the test process as a
	// fatal message would.
	QTest::newRow("fatal is critical, never an abort") << "seltra.*=true" << int(Logger::Fatal) << true << int(QtCriticalMsg);
	QTest::newRow("error") << "seltra.*=true" << int(Logger::Error) << true << int(QtCriticalMsg);
	QTest::newRow("warning") << "seltra.*=true" << int(Logger::Warning) << true << int(QtWarningMsg);
	QTest::newRow("info, all enabled") << "seltra.*=true" << int(Logger::Info) << true << int(QtInfoMsg);
	QTest::newRow("debug, all enabled") << "seltra.*=true" << int(Logger::Debug) << true << int(QtDebugMsg);
	// 9 matches no Logger type and still comes out, as a debug message.
	QTest::newRow("unknown type as debug") << "seltra.*=true" << 9 << true << int(QtDebugMsg);
	// With empty rules only Qt's defaults apply, and under them info from this category is hidden
	// while warnings pass.
	QTest::newRow("info, default rules") << "" << int(Logger::Info) << false << 0;
	QTest::newRow("warning, default rules") << "" << int(Logger::Warning) << true << int(QtWarningMsg);
	// The category is the class name in lower case below "seltra.", so a rule for that one
	// category overrides what "seltra.*" or the defaults say.
	QTest::newRow("warnings of the class turned off") << "seltra.mapsearchproviderosm.warning=false" << int(Logger::Warning) << false << 0;
	QTest::newRow("info of the class enabled") << "seltra.mapsearchproviderosm.info=true" << int(Logger::Info) << true << int(QtInfoMsg);
}

void tst_Logger::lineGoesThroughTheClassCategory()
{
	QFETCH(QString, rules);
	QFETCH(int, type);
	QFETCH(bool, shown);
	QFETCH(int, messageType);
	QLoggingCategory::setFilterRules(rules);
	logged.clear();
	// The handler is swapped around writeLog alone, and the old handler and empty rules are back
	// before any QCOMPARE, so a failing check leaves neither behind for the next row.
	const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
	Logger::writeLog(type, QStringLiteral("MapSearchProviderOsm"), QStringLiteral("No \"Type\" attribute found!"));
	qInstallMessageHandler(previous);
	QLoggingCategory::setFilterRules(QString());

	// Each row expects exactly one message or none.
	QCOMPARE(logged.size(), shown ? 1 : 0);
	if (shown)
	{
		QCOMPARE(int(logged.first().type), messageType);
		QCOMPARE(logged.first().category, QStringLiteral("seltra.mapsearchproviderosm"));
		QCOMPARE(logged.first().message, QStringLiteral("No \"Type\" attribute found!"));
	}
}

QTEST_GUILESS_MAIN(tst_Logger)
#include "tst_logger.moc"
