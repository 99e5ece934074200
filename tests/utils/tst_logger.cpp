#include <QFile>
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
};

void tst_Logger::initTestCase()
{
	QStandardPaths::setTestModeEnabled(true);
}

void tst_Logger::lineIsAnnouncedAndWritten()
{
	QTemporaryDir dir;
	const QString logFile = dir.filePath(QStringLiteral("seltra.log"));
	Logger::setLogFile(logFile);
	QSignalSpy written(Logger::instance(), &Logger::lineWritten);

	Logger::writeLog(Logger::Info, QStringLiteral("MapSearchProviderOsm"), QStringLiteral("No \"Type\" attribute found!"));
	// A message with line breaks stays on one line of the file.
	Logger::writeLog(4, QStringLiteral("Hostile"), QStringLiteral("first\nsecond\r\tthird\\n"));
	Logger::setLogFile(QString());

	QCOMPARE(written.count(), 2);
	QCOMPARE(written.at(0).at(0).toInt(), 4);
	QCOMPARE(written.at(0).at(1).toString(), QStringLiteral("MapSearchProviderOsm"));
	QCOMPARE(written.at(0).at(2).toString(), QStringLiteral("No \"Type\" attribute found!"));
	QCOMPARE(written.at(1).at(2).toString(), QStringLiteral("first\nsecond\r\tthird\\n"));

	QFile file(logFile);
	QVERIFY(file.open(QIODevice::ReadOnly));
	const QList<QByteArray> lines = file.readAll().split('\n');
	QCOMPARE(lines.size(), 3);
	QVERIFY(lines.at(2).isEmpty());
	QVERIFY(lines.at(0).endsWith("\t4\tMapSearchProviderOsm\tNo \"Type\" attribute found!"));
	QVERIFY(lines.at(1).endsWith("\t4\tHostile\tfirst\\nsecond\\r\\tthird\\\\n"));
}

QTEST_GUILESS_MAIN(tst_Logger)
#include "tst_logger.moc"
