// SPDX-License-Identifier: GPL-3.0-or-later
// Replays the inputs kept in tests/data/fuzz/<target>/ (regressions found by
// the fuzz campaigns, and hand-made hostile inputs) through the bodies of
// the fuzz targets, in the normal build. A row fails when the target's
// oracle reports a failure; a crash ends the test, as it ends a fuzz run.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>
#include <fuzztargets.h>
#include <testlib.h>

class tst_FuzzRegressions : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void cleanupTestCase();
	void everyFolderIsATarget();
	void replay_data();
	void replay();
	void hostRefusesHostileLines_data();
	void hostRefusesHostileLines();
private:
	QStringList FFailures;
};

static QDir fuzzData()
{
	return QDir(TestLib::dataPath(QStringLiteral("fuzz")));
}

static QByteArray readFile(const QString &AFileName)
{
	QFile file(AFileName);
	if (!file.open(QIODevice::ReadOnly))
		return QByteArray();
	return file.readAll();
}

void tst_FuzzRegressions::initTestCase()
{
	QVERIFY2(fuzzData().exists(), qPrintable(fuzzData().path()));
	setFuzzFailureHandler([this](const QString &AMessage) { FFailures.append(AMessage); });
}

void tst_FuzzRegressions::cleanupTestCase()
{
	setFuzzFailureHandler(nullptr);
}

// A folder whose name is no target would never be replayed.
void tst_FuzzRegressions::everyFolderIsATarget()
{
	QSet<QString> targets;
	for (const FuzzTarget &target : fuzzTargets())
		targets.insert(QLatin1String(target.name));
	const QStringList folders = fuzzData().entryList(QDir::Dirs | QDir::NoDotAndDotDot);
	for (const QString &folder : folders)
		QVERIFY2(targets.contains(folder), qPrintable(QStringLiteral("tests/data/fuzz/%1 names no fuzz target").arg(folder)));
	for (const QString &target : qAsConst(targets))
		QVERIFY2(folders.contains(target), qPrintable(QStringLiteral("tests/data/fuzz/%1/ is missing").arg(target)));
}

void tst_FuzzRegressions::replay_data()
{
	QTest::addColumn<QString>("target");
	QTest::addColumn<QString>("file");
	for (const FuzzTarget &target : fuzzTargets())
	{
		const QDir folder(fuzzData().filePath(QLatin1String(target.name)));
		for (const QString &name : folder.entryList(QDir::Files, QDir::Name))
			QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(target.name), name)))
				<< QString::fromLatin1(target.name) << folder.filePath(name);
	}
}

void tst_FuzzRegressions::replay()
{
	QFETCH(QString, target);
	QFETCH(QString, file);
	const FuzzTarget *found = findFuzzTarget(target.toLatin1().constData());
	QVERIFY(found);
	QFile input(file);
	QVERIFY2(input.open(QIODevice::ReadOnly), qPrintable(file));
	const QByteArray bytes = input.readAll();
	if (found->initialize)
		found->initialize();
	FFailures.clear();
	QCOMPARE(found->function(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())), 0);
	QVERIFY2(FFailures.isEmpty(), qPrintable(FFailures.join(QLatin1Char('\n'))));
}

// The host's script inputs named "refused-*" hold only lines the host must
// refuse: each gets an error event of its own line.
void tst_FuzzRegressions::hostRefusesHostileLines_data()
{
	QTest::addColumn<QString>("file");
	const QDir folder(fuzzData().filePath(QStringLiteral("hostscript")));
	for (const QString &name : folder.entryList({ QStringLiteral("refused-*") }, QDir::Files, QDir::Name))
		QTest::newRow(qPrintable(name)) << folder.filePath(name);
	if (folder.entryList({ QStringLiteral("refused-*") }, QDir::Files).isEmpty())
		QTest::newRow("none") << QString();
}

void tst_FuzzRegressions::hostRefusesHostileLines()
{
	QFETCH(QString, file);
	QVERIFY2(!file.isEmpty(), "tests/data/fuzz/hostscript/ holds no refused-* input");
	const QByteArray script = readFile(file);
	QList<int> expected;
	const QList<QByteArray> lines = script.split('\n');
	for (int i = 0; i < lines.size(); ++i)
		if (!lines.at(i).trimmed().isEmpty() && !lines.at(i).trimmed().startsWith('#'))
			expected.append(i + 1);
	QVERIFY(!expected.isEmpty());

	QList<int> refused;
	for (const QByteArray &line : runFuzzHostScript(script).split('\n'))
	{
		if (line.isEmpty())
			continue;
		const QJsonObject event = QJsonDocument::fromJson(line).object();
		QCOMPARE(event.value(QLatin1String("event")).toString(), QStringLiteral("error"));
		refused.append(event.value(QLatin1String("line")).toInt());
	}
	QCOMPARE(refused, expected);
}

QTEST_MAIN(tst_FuzzRegressions)
#include "tst_fuzzregressions.moc"
