// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the built seltra-host as a user would: its command line, its
// scripts of JSON commands, its plug-ins folder and its options file.
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <algorithm>
#include <filenodes.h>
#include <testlib.h>
#include <tileserver.h>
#include <unistd.h>
#include <utility>

namespace {

const char *const MapUuid = "{845bde26-228a-3815-de21-679dca53fc11}";

struct HostRun
{
	QStringList lines;
	QStringList errors;
	int exitCode = -1;
};

// A private set-up of the host: a plug-ins folder holding only what the test
// puts there, and an options file of its own.
class HostFolder
{
public:
	HostFolder() { QDir(FDir.path()).mkdir(QStringLiteral("plugins")); }
	bool isValid() const { return FDir.isValid(); }
	QString path() const { return FDir.path(); }
	QString pluginDir() const { return FDir.filePath(QStringLiteral("plugins")); }
	QString optionsFile() const { return FDir.filePath(QStringLiteral("options.xml")); }
	QString logFile() const { return FDir.filePath(QStringLiteral("lifecycle.log")); }

	// Copies a plug-in the test was built with; returns its file name.
	QString addPlugin(const QString &ADeliverable)
	{
		const QString source = TestLib::pluginPath(ADeliverable);
		const QString name = QFileInfo(source).fileName();
		if (source.isEmpty() || !QFile::copy(source, QDir(pluginDir()).filePath(name)))
			qWarning("cannot copy plug-in %s", qPrintable(ADeliverable));
		return name;
	}
	void addFile(const QString &AName, const QByteArray &AContent)
	{
		QFile file(QDir(pluginDir()).filePath(AName));
		if (!file.open(QIODevice::WriteOnly) || file.write(AContent) != AContent.size())
			qWarning("cannot write %s", qPrintable(AName));
	}

	HostRun run(const QStringList &AArguments, const QByteArray &AInput = QByteArray()) const
	{
		HostRun result;
		QString errors;
		result.lines = TestLib::runHost(QStringList{ "--plugins", pluginDir(), "--options", optionsFile() } + AArguments,
		                                AInput, &result.exitCode, &errors);
		result.errors = errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
		return result;
	}
	HostRun runScript(const QStringList &AScript, const QStringList &AArguments = QStringList()) const
	{
		return run(AArguments + QStringList{ "run" }, AScript.join(QLatin1Char('\n')).toUtf8() + '\n');
	}
private:
	QTemporaryDir FDir;
};

QJsonObject jsonObject(const QString &ALine)
{
	return QJsonDocument::fromJson(ALine.toUtf8()).object();
}

// A tile URL as far as the tests care: the server character that ends the
// first label of the host, the path and the query.
QString urlSummary(const QJsonValue &AValue)
{
	if (AValue.isNull())
		return QStringLiteral("null");
	const QUrl url(AValue.toString(), QUrl::StrictMode);
	if (!url.isValid())
		return QStringLiteral("invalid ") + AValue.toString();
	QString summary = url.host().section(QLatin1Char('.'), 0, 0).right(1) + QLatin1Char(' ') + url.path();
	if (url.hasQuery())
		summary += QLatin1Char('?') + url.query();
	return summary;
}

// One output line of a script run, with what the host may word freely left
// out: the URL as urlSummary() gives it, an error by its line only, a page
// by its node, order, class and editor values.
QString eventSummary(const QString &ALine)
{
	QJsonParseError error;
	const QJsonDocument doc = QJsonDocument::fromJson(ALine.toUtf8(), &error);
	if (error.error != QJsonParseError::NoError || !doc.isObject())
		return QStringLiteral("not a JSON object: ") + ALine;
	const QJsonObject event = doc.object();
	const QString name = event.value(QLatin1String("event")).toString();
	if (name == QLatin1String("url"))
		return QStringLiteral("url ") + urlSummary(event.value(QLatin1String("value")));
	if (name == QLatin1String("error"))
		return QStringLiteral("error %1").arg(event.value(QLatin1String("line")).toInt());
	if (name == QLatin1String("page"))
		return QStringLiteral("page %1 %2 %3 %4").arg(event.value(QLatin1String("node")).toString())
			.arg(event.value(QLatin1String("order")).toInt()).arg(event.value(QLatin1String("class")).toString())
			.arg(QString::fromUtf8(QJsonDocument(event.value(QLatin1String("widgets")).toObject()).toJson(QJsonDocument::Compact)));
	return ALine;
}

// The URLs the tile command printed, one JSON string or null a line.
QStringList tileSummaries(const QStringList &ALines)
{
	QStringList summaries;
	for (const QString &line : ALines)
		summaries.append(urlSummary(QJsonDocument::fromJson('[' + line.toUtf8() + ']').array().first()));
	return summaries;
}

QStringList eventSummaries(const QStringList &ALines)
{
	QStringList summaries;
	for (const QString &line : ALines)
		summaries.append(eventSummary(line));
	return summaries;
}

// What "run" tells on standard error after a script whose expected event
// summaries are AEvents: how many commands failed, or nothing.
QStringList scriptFailure(const QStringList &AEvents)
{
	const int failed = AEvents.filter(QRegularExpression(QStringLiteral("^error \\d+$"))).size();
	if (failed == 0)
		return QStringList();
	return { QStringLiteral("seltra-host run: %1 command(s) failed; the error events on standard output tell which and why").arg(failed) };
}

// Runs the built host with AEnvironment added to the test's own.
HostRun runHostWith(const QStringList &AArguments, const QStringList &AEnvironment, const QByteArray &AInput = QByteArray())
{
	QProcess host;
	QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
	for (const QString &variable : AEnvironment)
		environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
	host.setProcessEnvironment(environment);
	host.start(TestLib::hostPath(), AArguments);
	HostRun result;
	if (!host.waitForStarted(10000))
		return result;
	host.write(AInput);
	host.closeWriteChannel();
	if (!host.waitForFinished(60000))
	{
		host.kill();
		host.waitForFinished();
		return result;
	}
	result.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
	result.lines = QString::fromUtf8(host.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
	result.errors = QString::fromUtf8(host.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
	return result;
}

// Every entry of AWanted that no line of ALines starts with.
QStringList missingLines(const QStringList &ALines, const QStringList &AWanted)
{
	QStringList missing;
	for (const QString &wanted : AWanted)
		if (std::none_of(ALines.cbegin(), ALines.cend(), [&wanted](const QString &ALine) { return ALine.startsWith(wanted); }))
			missing.append(wanted);
	return missing;
}

QStringList linesNaming(const QStringList &ALines, const QString &AText)
{
	QStringList found;
	for (const QString &line : ALines)
		if (line.contains(AText))
			found.append(line);
	return found;
}

}

class TestHost : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void pluginsCommand_data();
	void pluginsCommand();
	void sourcesCommand_data();
	void sourcesCommand();
	void tileCommand_data();
	void tileCommand();
	void commandLineMessages_data();
	void commandLineMessages();
	void script_data();
	void script();
	void googlePage();
	void malformedScriptLines();
	void duplicateKeys_data();
	void duplicateKeys();
	void unusableReply_data();
	void unusableReply();
	void loadFailures_data();
	void loadFailures();
	void missingPluginFolder();
	void utf8Streams_data();
	void utf8Streams();
	void lifecycleOrder();
	void damagedOptionsFile();
	void hostileOptionsFile_data();
	void hostileOptionsFile();
	void optionsFileReplacedWhileRunning_data();
	void optionsFileReplacedWhileRunning();
	void optionsKeptBetweenRuns();
	void networkSettingsMoveToTheirGroup_data();
	void networkSettingsMoveToTheirGroup();
	void proxyPasswordNeverShown_data();
	void proxyPasswordNeverShown();
	void fullDiskKeepsTheOptionsFile_data();
	void fullDiskKeepsTheOptionsFile();
	void emptyOptionKeyRefused_data();
	void emptyOptionKeyRefused();
	void longScriptLines_data();
	void longScriptLines();
	void tuneForLongerThanATimer_data();
	void tuneForLongerThanATimer();
	void exitCodes_data();
	void exitCodes();
	void hostileSearchAnswer_data();
	void hostileSearchAnswer();
	void help_data();
	void help();
	void readOnlyCommandsLeaveNoOptions_data();
	void readOnlyCommandsLeaveNoOptions();
	void optionForOneRun_data();
	void optionForOneRun();
	void tuneMessages_data();
	void tuneMessages();
	void logCategories_data();
	void logCategories();
	void scriptInAFile_data();
	void scriptInAFile();
};

void TestHost::initTestCase()
{
	QVERIFY2(QFileInfo(TestLib::hostPath()).isExecutable(), qPrintable(TestLib::hostPath()));
}

void TestHost::pluginsCommand_data()
{
	QTest::addColumn<QString>("deliverable");
	QTest::addColumn<QString>("uuid");
	QTest::addColumn<QString>("name");
	QTest::addColumn<QString>("description");
	QTest::addColumn<QStringList>("interfaces");
	QTest::newRow("osm") << "map-source-osm" << "{26a9b0d4-2ef8-31c3-482a-b391e0a7723d}" << "OSM map source"
		<< "Allows Map plugin to use Open Street Maps as map source" << QStringList{ "IMapSource", "IPlugin" };
	QTest::newRow("google") << "map-source-google" << "{5a8d2702-6b53-c2a1-324d-e4a624723c1e}" << "Google map source"
		<< "Allows Map plugin to use Google as map source" << QStringList{ "IMapSource", "IOptionsHolder", "IPlugin" };
}

void TestHost::pluginsCommand()
{
	QFETCH(QString, deliverable);
	QFETCH(QString, uuid);
	QFETCH(QString, name);
	QFETCH(QString, description);
	QFETCH(QStringList, interfaces);
	HostFolder folder;
	QVERIFY(folder.isValid());
	folder.addPlugin(QStringLiteral("map-source-osm"));
	folder.addPlugin(QStringLiteral("map-source-google"));
	const QString file = QFileInfo(TestLib::pluginPath(deliverable)).fileName();

	const HostRun run = folder.run({ "plugins" });
	QCOMPARE(run.exitCode, 0);
	QCOMPARE(run.errors, QStringList());
	QCOMPARE(run.lines.size(), 2);
	const QStringList lines = linesNaming(run.lines, QStringLiteral("\"file\":\"%1\"").arg(file));
	QCOMPARE(lines.size(), 1);
	const QJsonObject plugin = jsonObject(lines.first());
	QCOMPARE(plugin.keys(), (QStringList{ "author", "dependences", "description", "file", "homePage", "initConnections",
	                                      "initOrder", "interfaces", "name", "uuid", "version" }));
	QCOMPARE(plugin.value(QLatin1String("uuid")).toString(), uuid);
	QCOMPARE(plugin.value(QLatin1String("name")).toString(), name);
	QCOMPARE(plugin.value(QLatin1String("description")).toString(), description);
	QCOMPARE(plugin.value(QLatin1String("version")).toString(), QStringLiteral("1.0"));
	QVERIFY(!plugin.value(QLatin1String("author")).toString().isEmpty());
	QVERIFY(QUrl(plugin.value(QLatin1String("homePage")).toString()).isValid());
	QCOMPARE(plugin.value(QLatin1String("dependences")).toArray(), QJsonArray{ MapUuid });
	QStringList shown;
	for (const QJsonValue &value : plugin.value(QLatin1String("interfaces")).toArray())
		shown.append(value.toString());
	shown.sort();
	QCOMPARE(shown, interfaces);
	QCOMPARE(plugin.value(QLatin1String("initConnections")), QJsonValue(true));
	QVERIFY(plugin.value(QLatin1String("initOrder")).isDouble());
}

void TestHost::sourcesCommand_data()
{
	QTest::addColumn<QString>("source");
	QTest::addColumn<QString>("friendly");
	QTest::addColumn<QString>("modes");
	QTest::newRow("osm") << "osm" << "OSM"
		<< R"([{"name":"Map","type":2,"icon":3,"zoomMin":0,"zoomMax":18,"mercator":0},)"
		   R"({"name":"Mapsurfer","type":2,"icon":4,"zoomMin":0,"zoomMax":18,"mercator":0},)"
		   R"({"name":"Osmosnimki","type":2,"icon":5,"zoomMin":0,"zoomMax":18,"mercator":0},)"
		   R"({"name":"Cycle","type":3,"icon":6,"zoomMin":0,"zoomMax":18,"mercator":0}])";
	QTest::newRow("google") << "google" << "Google"
		<< R"([{"name":"Map","type":2,"icon":3,"zoomMin":0,"zoomMax":22,"mercator":0},)"
		   R"({"name":"Hybrid","type":1,"icon":1,"zoomMin":0,"zoomMax":22,"mercator":0},)"
		   R"({"name":"Satellite","type":0,"icon":0,"zoomMin":0,"zoomMax":22,"mercator":0},)"
		   R"({"name":"Landscape","type":3,"icon":6,"zoomMin":0,"zoomMax":15,"mercator":0}])";
}

void TestHost::sourcesCommand()
{
	QFETCH(QString, source);
	QFETCH(QString, friendly);
	QFETCH(QString, modes);
	HostFolder folder;
	folder.addPlugin(QStringLiteral("map-source-osm"));
	folder.addPlugin(QStringLiteral("map-source-google"));
	const HostRun run = folder.run({ "sources" });
	QCOMPARE(run.exitCode, 0);
	QCOMPARE(run.lines.size(), 2);
	const QStringList lines = linesNaming(run.lines, QStringLiteral("{\"source\":\"%1\"").arg(source));
	QCOMPARE(lines.size(), 1);
	const QJsonObject line = jsonObject(lines.first());
	QCOMPARE(line.value(QLatin1String("friendly")).toString(), friendly);
	QCOMPARE(line.value(QLatin1String("icon")).toString(), source);
	QCOMPARE(line.value(QLatin1String("shiftX")), QJsonValue(0));
	QCOMPARE(line.value(QLatin1String("shiftY")), QJsonValue(0));
	QCOMPARE(line.value(QLatin1String("modes")).toArray(), QJsonDocument::fromJson(modes.toUtf8()).array());
}

void TestHost::tileCommand_data()
{
	QTest::addColumn<QStringList>("arguments");
	QTest::addColumn<QStringList>("urls");
	QTest::addColumn<QString>("warning");
	QTest::newRow("osm map: servers b, c, a, b") << QStringList{ "tile", "osm", "0", "5", "17", "9", "--count", "4" }
		<< QStringList{ "b /5/17/9.png", "c /5/17/9.png", "a /5/17/9.png", "b /5/17/9.png" } << QString();
	QTest::newRow("osm osmosnimki reaches d") << QStringList{ "tile", "osm", "2", "1", "0", "1", "--count", "4" }
		<< QStringList{ "b /kosmo/1/0/1.png", "c /kosmo/1/0/1.png", "d /kosmo/1/0/1.png", "a /kosmo/1/0/1.png" } << QString();
	QTest::newRow("osm cycle at the origin") << QStringList{ "tile", "osm", "3", "0", "0", "0" }
		<< QStringList{ "b /cycle/0/0/0.png" } << QString();
	QTest::newRow("count 0 prints nothing") << QStringList{ "tile", "osm", "0", "1", "0", "0", "--count", "0" } << QStringList() << QString();
	QTest::newRow("google map, English: digits 1, 2, 3, 0")
		<< QStringList{ "--locale", "en_US", "tile", "google", "0", "3", "4", "2", "--count", "4" }
		<< QStringList{ "1 /vt?lyrs=m@169000000&hl=en&x=4&y=2&z=3", "2 /vt?lyrs=m@169000000&hl=en&x=4&y=2&z=3",
		                "3 /vt?lyrs=m@169000000&hl=en&x=4&y=2&z=3", "0 /vt?lyrs=m@169000000&hl=en&x=4&y=2&z=3" } << QString();
	QTest::newRow("google landscape, German locale") << QStringList{ "--locale", "de_DE", "tile", "google", "3", "3", "4", "2" }
		<< QStringList{ "1 /vt?lyrs=t@130,r@206000000&hl=de&x=4&y=2&z=3" } << QString();
	QTest::newRow("google hybrid, map version 5 by --option")
		<< QStringList{ "--locale", "en_GB", "--option", "map.source.google.version.map=5", "tile", "google", "1", "3", "4", "2" }
		<< QStringList{ "1 /vt?lyrs=h@500000000&hl=en&x=4&y=2&z=3" } << QString();
	QTest::newRow("google map, nine-digit version by --option")
		<< QStringList{ "--locale", "en_US", "--option", "map.source.google.version.map=123456789", "tile", "google", "0", "1", "0", "1" }
		<< QStringList{ "1 /vt?lyrs=m@123456789&hl=en&x=0&y=1&z=1" } << QString();
	QTest::newRow("google satellite, version 0 by --option")
		<< QStringList{ "--option", "map.source.google.version.satellite=0", "tile", "google", "2", "3", "4", "2" }
		<< QStringList{ "1 /kh?v=0&x=4&y=2&z=3" } << QString();
	QTest::newRow("unknown locale falls back to C")
		<< QStringList{ "--locale", "xx_YY", "tile", "google", "0", "0", "0", "0" }
		<< QStringList{ "1 /vt?lyrs=m@169000000&hl=C&x=0&y=0&z=0" } << "xx_YY";
}

void TestHost::tileCommand()
{
	QFETCH(QStringList, arguments);
	QFETCH(QStringList, urls);
	QFETCH(QString, warning);
	HostFolder folder;
	folder.addPlugin(QStringLiteral("map-source-osm"));
	folder.addPlugin(QStringLiteral("map-source-google"));
	const HostRun run = folder.run(arguments);
	QCOMPARE(run.exitCode, 0);
	QCOMPARE(tileSummaries(run.lines), urls);
	if (warning.isEmpty())
		QCOMPARE(run.errors, QStringList());
	else
		QCOMPARE(linesNaming(run.errors, warning), run.errors);
	QCOMPARE(run.errors.size(), warning.isEmpty() ? 0 : 1);
}

void TestHost::commandLineMessages_data()
{
	QTest::addColumn<QStringList>("arguments");
	QTest::addColumn<int>("exitCode");
	QTest::addColumn<QString>("named");
	QTest::newRow("unknown source") << QStringList{ "tile", "nowhere", "0", "1", "0", "0" } << 1 << "nowhere";
	QTest::newRow("too few numbers") << QStringList{ "tile", "osm", "0", "1" } << 2 << "tile";
	QTest::newRow("mode not a number") << QStringList{ "tile", "osm", "map", "1", "0", "0" } << 2 << "MODE";
	QTest::newRow("negative count") << QStringList{ "tile", "osm", "0", "1", "0", "0", "--count", "-1" } << 2 << "--count";
	QTest::newRow("zoom beyond 16 bits") << QStringList{ "tile", "osm", "0", "65536", "0", "0" } << 2 << "ZOOM";
	QTest::newRow("column beyond 32 bits") << QStringList{ "tile", "osm", "0", "1", "4294967296", "0" } << 2 << "X and Y";
	QTest::newRow("tune seconds beyond 64-bit milliseconds") << QStringList{ "tune", "--seconds", "9223372036854776" }
		<< 2 << "--seconds";
	QTest::newRow("negative tune seconds") << QStringList{ "tune", "--seconds", "-1" } << 2 << "--seconds";
	QTest::newRow("unknown command") << QStringList{ "fly" } << 2 << "fly";
	QTest::newRow("no command") << QStringList() << 2 << "no command given";
	QTest::newRow("script file missing") << QStringList{ "run", "/nonexistent/script.jsonl" } << 1 << "/nonexistent/script.jsonl";
}

void TestHost::commandLineMessages()
{
	QFETCH(QStringList, arguments);
	QFETCH(int, exitCode);
	QFETCH(QString, named);
	HostFolder folder;
	folder.addPlugin(QStringLiteral("map-source-osm"));
	const HostRun run = folder.run(arguments);
	QCOMPARE(run.exitCode, exitCode);
	QCOMPARE(run.lines, QStringList());
	QVERIFY2(!linesNaming(run.errors, named).isEmpty(), qPrintable(run.errors.join(QLatin1Char('\n'))));
}

void TestHost::script_data()
{
	QTest::addColumn<QStringList>("script");
	QTest::addColumn<QStringList>("events");
	const QString tile = QStringLiteral(R"({"cmd":"tile","source":"google","mode":%1,"zoom":3,"x":4,"y":2})");
	QTest::newRow("google modes share the digit")
		<< QStringList{ tile.arg(0), tile.arg(2), tile.arg(3), tile.arg(1), tile.arg(2) }
		<< QStringList{ "url 1 /vt?lyrs=m@169000000&hl=en&x=4&y=2&z=3", "url 2 /kh?v=163&x=4&y=2&z=3",
		                "url 3 /vt?lyrs=t@130,r@206000000&hl=en&x=4&y=2&z=3", "url 0 /vt?lyrs=h@169000000&hl=en&x=4&y=2&z=3",
		                "url 1 /kh?v=163&x=4&y=2&z=3" };
	QTest::newRow("google invalid modes move the digit")
		<< QStringList{ tile.arg(4), tile.arg(-1), tile.arg(0) }
		<< QStringList{ "url null", "url null", "url 3 /vt?lyrs=m@169000000&hl=en&x=4&y=2&z=3" };
	QTest::newRow("google hybrid, map version 5")
		<< QStringList{ R"({"cmd":"option-set","key":"map.source.google.version.map","value":5})", tile.arg(1) }
		<< QStringList{ "url 1 /vt?lyrs=h@500000000&hl=en&x=4&y=2&z=3" };
	QTest::newRow("google version text reads as 0")
		<< QStringList{ R"({"cmd":"option-set","key":"map.source.google.version.map","value":"v2"})",
		                R"({"cmd":"option-set","key":"map.source.google.version.satellite","value":"x"})", tile.arg(0), tile.arg(2) }
		<< QStringList{ "url 1 /vt?lyrs=m@000000000&hl=en&x=4&y=2&z=3", "url 2 /kh?v=0&x=4&y=2&z=3" };
	QTest::newRow("google landscape, own versions")
		<< QStringList{ R"({"cmd":"option-set","key":"map.source.google.version.terrain.t","value":7})",
		                R"({"cmd":"option-set","key":"map.source.google.version.terrain.r","value":12})", tile.arg(3) }
		<< QStringList{ "url 1 /vt?lyrs=t@7,r@120000000&hl=en&x=4&y=2&z=3" };
	QTest::newRow("osm mercator members are accepted")
		<< QStringList{ R"({"cmd":"tile","source":"osm","mode":0,"zoom":5,"x":17,"y":9,"mercatorX":1,"mercatorY":2})" }
		<< QStringList{ "url b /5/17/9.png" };
	QTest::newRow("zoom ranges")
		<< QStringList{ R"({"cmd":"zoom","source":"google","mode":3})", R"({"cmd":"zoom","source":"google","mode":2})",
		                R"({"cmd":"zoom","source":"osm","mode":-1})" }
		<< QStringList{ R"({"event":"zoom","min":0,"max":15,"mercator":0})", R"({"event":"zoom","min":0,"max":22,"mercator":0})",
		                R"({"event":"zoom","min":0,"max":18,"mercator":0})" };
	QTest::newRow("options: default, set, remove")
		<< QStringList{ R"({"cmd":"option-get","key":"map.source.google.version.map"})",
		                R"({"cmd":"option-set","key":"map.source.google.version.map","value":170})",
		                R"({"cmd":"option-get","key":"map.source.google.version.map"})",
		                R"({"cmd":"option-remove","key":"map.source.google.version"})",
		                R"({"cmd":"option-get","key":"map.source.google.version.map"})",
		                R"({"cmd":"option-get","key":"no.such.key"})",
		                R"({"cmd":"option-set","key":"some.text","value":"caf\u00e9 \"quoted\""})",
		                R"({"cmd":"option-get","key":"some.text"})" }
		<< QStringList{ R"({"event":"option","key":"map.source.google.version.map","value":169})",
		                R"({"event":"option","key":"map.source.google.version.map","value":170})",
		                R"({"event":"option","key":"map.source.google.version.map","value":169})",
		                R"({"event":"option","key":"no.such.key","value":null})",
		                "{\"event\":\"option\",\"key\":\"some.text\",\"value\":\"caf\u00e9 \\\"quoted\\\"\"}" };
	QTest::newRow("options: lists and maps kept, null refused")
		<< QStringList{ R"({"cmd":"option-set","key":"some.list","value":["a",1]})",
		                R"({"cmd":"option-set","key":"some.map","value":{"k":"v"}})",
		                R"({"cmd":"option-set","key":"some.list","value":null})",
		                R"({"cmd":"option-get","key":"some.list"})",
		                R"({"cmd":"option-get","key":"some.map"})" }
		<< QStringList{ "error 3", R"({"event":"option","key":"some.list","value":["a",1]})",
		                R"({"event":"option","key":"some.map","value":{"k":"v"}})" };
	QTest::newRow("options: whole numbers kept exactly beyond 2^53, in lists too")
		<< QStringList{ R"({"cmd":"option-set","key":"some.big","value":9007199254740993})",
		                R"({"cmd":"option-get","key":"some.big"})",
		                R"({"cmd":"option-set","key":"some.big","value":9223372036854775807})",
		                R"({"cmd":"option-get","key":"some.big"})",
		                R"({"cmd":"option-set","key":"some.list","value":[-9007199254740993,1.5,"x"]})",
		                R"({"cmd":"option-get","key":"some.list"})",
		                R"({"cmd":"option-set","key":"some.beyond","value":18446744073709551616})",
		                R"({"cmd":"option-get","key":"some.beyond"})" }
		<< QStringList{ R"({"event":"option","key":"some.big","value":9007199254740993})",
		                R"({"event":"option","key":"some.big","value":9223372036854775807})",
		                R"({"event":"option","key":"some.list","value":[-9007199254740993,1.5,"x"]})",
		                R"({"event":"option","key":"some.beyond","value":18446744073709552000})" };
	QTest::newRow("options: a one-item list and its text are different values")
		<< QStringList{ R"({"cmd":"option-set","key":"some.list","value":["a"]})",
		                R"({"cmd":"option-set","key":"some.list","value":"a"})",
		                R"({"cmd":"option-get","key":"some.list"})",
		                R"({"cmd":"option-set","key":"some.list","value":["a"]})",
		                R"({"cmd":"option-get","key":"some.list"})" }
		<< QStringList{ R"({"event":"option","key":"some.list","value":"a"})",
		                R"({"event":"option","key":"some.list","value":["a"]})" };
	QTest::newRow("tile numbers out of range")
		<< QStringList{ R"({"cmd":"tile","source":"osm","mode":0,"zoom":65536,"x":0,"y":0})",
		                R"({"cmd":"tile","source":"osm","mode":0,"zoom":1,"x":2147483648,"y":0})",
		                R"({"cmd":"tile","source":"osm","mode":0,"zoom":1,"x":0,"y":0,"mercatorX":-1})",
		                R"({"cmd":"tile","source":"osm","mode":128,"zoom":1,"x":0,"y":0})",
		                R"({"cmd":"tile","source":"osm","mode":0,"zoom":65535,"x":-1,"y":0,"mercatorY":4294967295})" }
		<< QStringList{ "error 1", "error 2", "error 3", "error 4", "url b /65535/4294967295/0.png" };
}

void TestHost::script()
{
	QFETCH(QStringList, script);
	QFETCH(QStringList, events);
	HostFolder folder;
	folder.addPlugin(QStringLiteral("map-source-osm"));
	folder.addPlugin(QStringLiteral("map-source-google"));
	const HostRun run = folder.runScript(script, { "--locale", "en_US" });
	QCOMPARE(run.exitCode, scriptFailure(events).isEmpty() ? 0 : 1);
	QCOMPARE(run.errors, scriptFailure(events));
	QCOMPARE(eventSummaries(run.lines), events);
}

// The Google page as a user drives it: every signal of the page shows where
// it happens, and Default restores the versions without modified().
void TestHost::googlePage()
{
	HostFolder folder;
	folder.addPlugin(QStringLiteral("map-source-google"));
	const QString defaults = QStringLiteral(
		R"({"spbMapVersion":169,"spbSatelliteVersion":163,"spbTerrainVersionRoads":206,"spbTerrainVersionTerrain":130})");
	const HostRun run = folder.runScript({
		R"({"cmd":"page-open","node":"Map.Google"})",
		R"({"cmd":"page-edit","widget":"spbMapVersion","value":5})",
		R"({"cmd":"page-edit","widget":"spbMapVersion","value":5})",
		R"({"cmd":"page-apply"})",
		R"({"cmd":"option-get","key":"map.source.google.version.map"})",
		R"({"cmd":"tile","source":"google","mode":1,"zoom":1,"x":0,"y":1})",
		R"({"cmd":"page-edit","widget":"spbSatelliteVersion","value":7})",
		R"({"cmd":"page-edit","widget":"spbTerrainVersionRoads","value":8})",
		R"({"cmd":"page-reset"})",
		R"({"cmd":"page-show"})",
		R"({"cmd":"page-edit","widget":"spbTerrainVersionTerrain","value":9})",
		R"({"cmd":"page-click","widget":"pbDefault"})",
		R"({"cmd":"option-get","key":"map.source.google.version.map"})",
		R"({"cmd":"page-show"})",
		R"({"cmd":"tile","source":"google","mode":1,"zoom":1,"x":0,"y":1})",
		R"({"cmd":"page-close"})",
		R"({"cmd":"page-show"})",
		R"({"cmd":"page-open","node":"Map.Yandex"})",
	}, { "--locale", "en_US" });
	QCOMPARE(run.exitCode, 1);
	QCOMPARE(eventSummaries(run.lines), (QStringList{
		"page Map.Google 500 SettingsGoogle " + defaults,
		R"({"event":"modified"})",
		R"({"event":"childApply"})",
		R"({"event":"option","key":"map.source.google.version.map","value":5})",
		"url 1 /vt?lyrs=h@500000000&hl=en&x=0&y=1&z=1",
		R"({"event":"modified"})",
		R"({"event":"modified"})",
		R"({"event":"modified"})",
		R"({"event":"modified"})",
		R"({"event":"childReset"})",
		R"(page Map.Google 500 SettingsGoogle {"spbMapVersion":5,"spbSatelliteVersion":163,"spbTerrainVersionRoads":206,"spbTerrainVersionTerrain":130})",
		R"({"event":"modified"})",
		R"({"event":"childReset"})",
		R"({"event":"option","key":"map.source.google.version.map","value":169})",
		"page Map.Google 500 SettingsGoogle " + defaults,
		"url 2 /vt?lyrs=h@169000000&hl=en&x=0&y=1&z=1",
		"error 17",
		"error 18",
	}));
}

void TestHost::malformedScriptLines()
{
	HostFolder folder;
	folder.addPlugin(QStringLiteral("map-source-osm"));
	const QByteArray script = QByteArray(
		R"({"cmd":"option-get","key":"a.b"})" "\n"
		"not json\n"
		"[1,2]\n"
		R"({"key":"x"})" "\n"
		R"({"cmd":"fly"})" "\n"
		R"({"cmd":"tile","source":"osm","mode":"zero","zoom":1,"x":0,"y":0})" "\n"
		R"({"cmd":"tile","source":"nowhere","mode":0,"zoom":1,"x":0,"y":0})" "\n"
		"\n"
		R"({"cmd":"page-edit","widget":"spbMapVersion","value":1})" "\n"
		"\xff\xfe{\n"
		+ QByteArray(300000, '{') + "\n"
		R"({"cmd":"tile","source":"osm","mode":0,"zoom":1,"x":0,"y":0})" "\n"
		R"({"cmd":"tile","source":"osm","mode":0,"zoom":1,"x":0,"y":0})");
	const HostRun run = folder.run({ "run" }, script);
	QCOMPARE(run.exitCode, 1);
	QCOMPARE(eventSummaries(run.lines), (QStringList{
		R"({"event":"option","key":"a.b","value":null})",
		"error 2", "error 3", "error 4", "error 5", "error 6", "error 7", "error 9", "error 10", "error 11",
		"url b /1/0/0.png", "url c /1/0/0.png" }));
	for (const QString &line : run.lines)
	{
		const QJsonObject event = jsonObject(line);
		if (event.value(QLatin1String("event")) == QLatin1String("error"))
			QVERIFY2(!event.value(QLatin1String("message")).toString().isEmpty(), qPrintable(line));
	}
}

// Objects holding a key twice are refused at any depth, keys compared after
// their escapes are decoded; the same key in different objects is fine.
void TestHost::duplicateKeys_data()
{
	QTest::addColumn<QStringList>("script");
	QTest::addColumn<QStringList>("events");
	const QString get = QStringLiteral(R"({"cmd":"option-get","key":"a.b"})");
	QTest::newRow("same key twice at the top level")
		<< QStringList{ R"({"cmd":"option-set","key":"a.b","key":"a.c","value":1})", get }
		<< QStringList{ "error 1", R"({"event":"option","key":"a.b","value":null})" };
	QTest::newRow("top-level key repeated with an object value")
		<< QStringList{ R"({"cmd":"option-set","key":"a.b","value":{"k":1},"value":{"k":2}})", get }
		<< QStringList{ "error 1", R"({"event":"option","key":"a.b","value":null})" };
	QTest::newRow("same key twice in a nested object")
		<< QStringList{ R"({"cmd":"option-set","key":"a.b","value":{"x":{"k":{},"k":{}}}})", get }
		<< QStringList{ "error 1", R"({"event":"option","key":"a.b","value":null})" };
	QTest::newRow("same key twice in an object inside an array")
		<< QStringList{ R"({"cmd":"option-set","key":"a.b","value":[1,{"k":1,"j":2,"k":3}]})", get }
		<< QStringList{ "error 1", R"({"event":"option","key":"a.b","value":null})" };
	QTest::newRow("keys equal after an escape")
		<< QStringList{ R"({"cmd":"option-set","key":"a.b","value":{"a":1,"\u0061":2}})", get }
		<< QStringList{ "error 1", R"({"event":"option","key":"a.b","value":null})" };
	QTest::newRow("top-level keys equal after an escape")
		<< QStringList{ R"({"cmd":"option-get","key":"a.b","\u006bey":"a.c"})" }
		<< QStringList{ "error 1" };
	QTest::newRow("keys equal after a surrogate pair")
		<< QStringList{ "{\"cmd\":\"option-set\",\"key\":\"a.b\",\"value\":{\"\\ud83d\\ude00\":1,\"\xf0\x9f\x98\x80\":2}}", get }
		<< QStringList{ "error 1", R"({"event":"option","key":"a.b","value":null})" };
	QTest::newRow("same key in two sibling objects is allowed")
		<< QStringList{ R"({"cmd":"option-set","key":"a.b","value":{"x":{"k":1},"y":{"k":2}}})", get }
		<< QStringList{ R"({"event":"option","key":"a.b","value":{"x":{"k":1},"y":{"k":2}}})" };
	QTest::newRow("same key in objects of an array is allowed")
		<< QStringList{ R"({"cmd":"option-set","key":"a.b","value":[{"key":1},{"key":2}]})", get }
		<< QStringList{ R"({"event":"option","key":"a.b","value":[{"key":1},{"key":2}]})" };
	QTest::newRow("same key at two depths is allowed")
		<< QStringList{ R"({"cmd":"option-set","key":"a.b","value":{"key":{"key":1}}})", get }
		<< QStringList{ R"({"event":"option","key":"a.b","value":{"key":{"key":1}}})" };
	QTest::newRow("key text inside a value is not a key")
		<< QStringList{ R"({"cmd":"option-set","key":"a.b","value":{"k":"key","k\"":"k"}})", get }
		<< QStringList{ R"({"event":"option","key":"a.b","value":{"k":"key","k\"":"k"}})" };
	QTest::newRow("keys that differ only by an escaped character are distinct")
		<< QStringList{ R"({"cmd":"option-set","key":"a.b","value":{"a":1,"\u0062":2}})", get }
		<< QStringList{ R"({"event":"option","key":"a.b","value":{"a":1,"b":2}})" };
}

void TestHost::duplicateKeys()
{
	QFETCH(QStringList, script);
	QFETCH(QStringList, events);
	HostFolder folder;
	folder.addPlugin(QStringLiteral("map-source-osm"));
	const HostRun run = folder.runScript(script);
	QCOMPARE(run.exitCode, scriptFailure(events).isEmpty() ? 0 : 1);
	QCOMPARE(eventSummaries(run.lines), events);
	for (const QString &line : run.lines)
	{
		const QJsonObject event = jsonObject(line);
		if (event.value(QLatin1String("event")) == QLatin1String("error"))
			QVERIFY2(event.value(QLatin1String("message")).toString().startsWith(QLatin1String("malformed JSON: ")), qPrintable(line));
	}
}

void TestHost::unusableReply_data()
{
	QTest::addColumn<QString>("command");
	QTest::addColumn<QString>("reply");
	QTest::addColumn<QString>("message");
	// Not QStringLiteral: moc reads the "//" of a URL in a macro argument as a comment.
	const QString placeImage = QString::fromLatin1(R"({"cmd":"place-image","url":"https://example.org/p.jpg","id":"i1","reply":%1})");
	const QString streetView = QStringLiteral(
		R"({"cmd":"street-view","width":64,"height":48,"lat":1,"lon":2,"heading":0,"fov":60,"pitch":0,"reply":%1})");
	const QString search = QStringLiteral(R"({"cmd":"search","provider":"osm","text":"x","area":[55,37,56,38],"reply":%1})");
	const QString tuneInfo = QStringLiteral(R"({"cmd":"tune-info","artist":"A","album":"B","reply":%1})");
	const QString missing = QStringLiteral("cannot read the reply file %1/absent.xml");
	const QString folder = QStringLiteral("cannot read the reply file %1");
	const QString mistyped = QStringLiteral("\"reply\" must be a file name or null");
	QTest::newRow("place image, missing file") << placeImage << "\"%1/absent.xml\"" << missing;
	QTest::newRow("street view, missing file") << streetView << "\"%1/absent.xml\"" << missing;
	QTest::newRow("search, missing file") << search << "\"%1/absent.xml\"" << missing;
	QTest::newRow("tune information, missing file") << tuneInfo << "\"%1/absent.xml\"" << missing;
	QTest::newRow("place image, a folder") << placeImage << "\"%1\"" << folder;
	QTest::newRow("tune information, a folder") << tuneInfo << "\"%1\"" << folder;
	QTest::newRow("street view, a number") << streetView << "5" << mistyped;
	QTest::newRow("search, an object") << search << "{}" << mistyped;
	QTest::newRow("tune information, true") << tuneInfo << "true" << mistyped;
}

// A request command whose "reply" cannot answer it sends nothing and says
// why, whichever feature it belongs to; the next command still sends its
// request and gets the answer it names.
void TestHost::unusableReply()
{
	QFETCH(QString, command);
	QFETCH(QString, reply);
	QFETCH(QString, message);
	HostFolder folder;
	for (const char *deliverable : { "place-view-google", "street-view-google", "map-search-osm", "tune-info-lastfm" })
		folder.addPlugin(QLatin1String(deliverable));
	const QString dir = QFileInfo(folder.pluginDir()).absolutePath();
	// Only the rows about files name the folder.
	const auto withFolder = [&dir](const QString &AText) {
		return AText.contains(QLatin1String("%1")) ? AText.arg(dir) : AText;
	};
	const HostRun run = folder.runScript({ command.arg(withFolder(reply)), command.arg(QStringLiteral("null")) },
	                                     { "--locale", "en_US" });
	QCOMPARE(run.exitCode, 1);
	QVERIFY2(run.lines.size() >= 3, qPrintable(run.lines.join(QLatin1Char('\n'))));
	const QJsonObject error = jsonObject(run.lines.first());
	QCOMPARE(error.value(QLatin1String("event")).toString(), QStringLiteral("error"));
	QCOMPARE(error.value(QLatin1String("line")).toInt(), 1);
	QCOMPARE(error.value(QLatin1String("message")).toString(), withFolder(message));
	QCOMPARE(jsonObject(run.lines.at(1)).value(QLatin1String("event")).toString(), QStringLiteral("request"));
	for (const QString &line : run.lines.mid(2))
		QVERIFY2(jsonObject(line).value(QLatin1String("event")) != QLatin1String("error"), qPrintable(line));
}

void TestHost::loadFailures_data()
{
	QTest::addColumn<QString>("fileName");
	QTest::addColumn<QByteArray>("content");
	QTest::addColumn<QString>("deliverable");
	QTest::addColumn<bool>("reported");
	QTest::newRow("text file named as a library") << "libgarbage.so" << QByteArray("this is not a library\n") << QString() << true;
	QTest::newRow("empty library file") << "libempty.so" << QByteArray() << QString() << true;
	QTest::newRow("shared library that is no plug-in") << QString() << QByteArray() << "host-test-plain" << true;
	QTest::newRow("plug-in of another application") << QString() << QByteArray() << "host-test-foreign" << true;
	QTest::newRow("plug-in refusing initConnections") << QString() << QByteArray() << "host-test-recorder-refuses" << true;
	QTest::newRow("notes file beside the plug-ins") << "notes.txt" << QByteArray("read me\n") << QString() << false;
}

// A file that fails gets one line on stderr naming it, and the host goes on
// with the plug-ins on either side of it.
void TestHost::loadFailures()
{
	QFETCH(QString, fileName);
	QFETCH(QByteArray, content);
	QFETCH(QString, deliverable);
	QFETCH(bool, reported);
	HostFolder folder;
	qputenv("SELTRA_LIFECYCLE_LOG", folder.logFile().toUtf8());
	folder.addPlugin(QStringLiteral("map-source-google"));
	folder.addPlugin(QStringLiteral("map-source-osm"));
	if (deliverable.isEmpty())
		folder.addFile(fileName, content);
	else
		fileName = folder.addPlugin(deliverable);

	const HostRun run = folder.run({ "--locale", "en_US", "sources" });
	QCOMPARE(run.exitCode, 0);
	// Qt 6's plug-in loader says in a line of its own that it cannot map an
	// empty file; the host's lines start with its name.
	const QStringList hostErrors = run.errors.filter(QRegularExpression(QStringLiteral("^seltra-host: ")));
	for (const QString &line : run.errors)
		QVERIFY2(hostErrors.contains(line) || line.startsWith(QLatin1String("qt.core.plugin.loader: ")), qPrintable(line));
	QCOMPARE(linesNaming(hostErrors, fileName).size(), reported ? 1 : 0);
	QCOMPARE(hostErrors.size(), reported ? 1 : 0);
	QCOMPARE(run.lines.size(), 2);
	QCOMPARE(linesNaming(run.lines, QStringLiteral("{\"source\":\"google\"")).size(), 1);
	QCOMPARE(linesNaming(run.lines, QStringLiteral("{\"source\":\"osm\"")).size(), 1);

	const HostRun tiles = folder.run({ "--locale", "en_US", "tile", "google", "0", "3", "4", "2" });
	QCOMPARE(tileSummaries(tiles.lines), QStringList{ "1 /vt?lyrs=m@169000000&hl=en&x=4&y=2&z=3" });
}

void TestHost::missingPluginFolder()
{
	QTemporaryDir dir;
	const QString missing = dir.filePath(QStringLiteral("no-plugins-here"));
	int exitCode = -1;
	QString errors;
	const QStringList lines = TestLib::runHost({ "--plugins", missing, "--options", dir.filePath(QStringLiteral("options.xml")),
	                                             "plugins" }, QByteArray(), &exitCode, &errors);
	QCOMPARE(exitCode, 2);
	QCOMPARE(lines, QStringList());
	const QStringList errorLines = errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
	QCOMPARE(errorLines.size(), 2);
	QVERIFY2(errorLines.first().contains(missing), qPrintable(errorLines.first()));
	QVERIFY2(errorLines.last().contains(QLatin1String("no plug-ins found in ") + missing), qPrintable(errorLines.last()));
}

// Standard output and standard error carry UTF-8 whatever the locale's
// encoding: Qt 5 starts text streams and local 8-bit text on the locale's
// encoding, Qt 6 on UTF-8. Each case runs in the C locale and, where a
// KOI8-R locale can be made, in that one.
void TestHost::utf8Streams_data()
{
	QTest::addColumn<QStringList>("arguments");   // "DIR" stands for a folder of the test's
	QTest::addColumn<QByteArray>("input");
	QTest::addColumn<bool>("onStdout");
	QTest::addColumn<QString>("expected");        // a part of the output
	QTest::newRow("script event")
		<< QStringList{ "--plugins", TestLib::pluginDir(), "run", "-" }
		<< QByteArray(R"({"cmd":"option-set","key":"some.text","value":"Москва \u2603"})" "\n"
		              R"({"cmd":"option-get","key":"some.text"})" "\n")
		<< true << QStringLiteral("\"value\":\"Москва \u2603\"");
	QTest::newRow("error event")
		<< QStringList{ "--plugins", TestLib::pluginDir(), "run", "-" }
		<< QByteArray(R"({"cmd":"Ёлка"})" "\n") << true << QStringLiteral("unknown command \\\"Ёлка\\\"");
	QTest::newRow("message on standard error")
		<< QStringList{ "--plugins", "DIR/Ёлка", "--locale", "en_US", "plugins" } << QByteArray()
		<< false << QStringLiteral("/Ёлка: no such folder");
	QTest::newRow("translated message on standard error")
		<< QStringList{ "--plugins", TestLib::pluginDir(), "--locale", "ru_RU", "tile", "osm", "9", "1", "0", "0" }
		<< QByteArray() << false << QStringLiteral("у источника карт \"osm\" нет режима 9");
	QTest::newRow("translated help on standard output")
		<< QStringList{ "--locale", "ru_RU", "help", "tile" } << QByteArray() << true << QString();
}

void TestHost::utf8Streams()
{
	QFETCH(QStringList, arguments);
	QFETCH(QByteArray, input);
	QFETCH(bool, onStdout);
	QFETCH(QString, expected);
	QTemporaryDir dir;
	arguments.replaceInStrings(QRegularExpression(QStringLiteral("^DIR/")), dir.path() + QLatin1Char('/'));
	arguments = QStringList{ "--options", dir.filePath(QStringLiteral("options.xml")) } + arguments;

	QStringList locales{ QStringLiteral("C") };
	QProcess localedef;
	localedef.start(QStringLiteral("localedef"), { "-i", "ru_RU", "-f", "KOI8-R", dir.filePath(QStringLiteral("ru_RU.KOI8-R")) });
	if (localedef.waitForFinished(30000) && localedef.exitStatus() == QProcess::NormalExit && localedef.exitCode() == 0)
		locales.append(QStringLiteral("ru_RU.KOI8-R"));
	else
		qInfo("no KOI8-R locale could be made; the C locale only");

	for (const QString &locale : std::as_const(locales))
	{
		QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
		environment.insert(QStringLiteral("LOCPATH"), dir.path());
		environment.insert(QStringLiteral("LC_ALL"), locale);
		QProcess host;
		host.setProcessEnvironment(environment);
		host.start(TestLib::hostPath(), arguments);
		QVERIFY(host.waitForStarted());
		host.write(input);
		host.closeWriteChannel();
		QVERIFY(host.waitForFinished(60000));
		const QByteArray output = onStdout ? host.readAllStandardOutput() : host.readAllStandardError();
		const QString text = QString::fromUtf8(output);
		QVERIFY2(text.toUtf8() == output, qPrintable(locale + QLatin1String(": not UTF-8: ") + QString::fromLatin1(output.toHex())));
		if (expected.isEmpty())
			QVERIFY2(text.contains(QRegularExpression(QStringLiteral("[а-я]{4}"))), qPrintable(locale + QLatin1String(": ") + text));
		else
			QVERIFY2(text.contains(expected), qPrintable(locale + QLatin1String(": ") + text));
	}
}

// pluginInfo of all, initConnections of all, then initObjects, initSettings
// and startPlugin of the plug-ins that connected, by ascending init order
// and in load order within one order.
void TestHost::lifecycleOrder()
{
	HostFolder folder;
	qputenv("SELTRA_LIFECYCLE_LOG", folder.logFile().toUtf8());
	folder.addPlugin(QStringLiteral("host-test-recorder-raises"));
	folder.addPlugin(QStringLiteral("host-test-recorder-keeps"));
	folder.addPlugin(QStringLiteral("host-test-recorder-refuses"));
	folder.addPlugin(QStringLiteral("map-source-osm"));

	const HostRun run = folder.run({ "plugins" });
	QCOMPARE(run.exitCode, 0);
	QFile log(folder.logFile());
	QVERIFY(log.open(QIODevice::ReadOnly));
	QCOMPARE(QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), (QStringList{
		"raises pluginInfo", "keeps pluginInfo", "refuses pluginInfo",
		"raises initConnections options-manager", "keeps initConnections options-manager",
		"refuses initConnections options-manager",
		"keeps initObjects", "raises initObjects",
		"keeps initSettings", "raises initSettings",
		"keeps startPlugin", "raises startPlugin" }));

	QCOMPARE(run.lines.size(), 4);
	auto entry = [&run](const char *AFile) {
		const QStringList lines = linesNaming(run.lines, QStringLiteral("\"file\":\"%1\"").arg(QLatin1String(AFile)));
		return lines.size() == 1 ? jsonObject(lines.first()) : QJsonObject();
	};
	QCOMPARE(entry("librecorder-1-raises.so").value(QLatin1String("initOrder")), QJsonValue(200));
	QCOMPARE(entry("librecorder-1-raises.so").value(QLatin1String("initConnections")), QJsonValue(true));
	QCOMPARE(entry("librecorder-3-refuses.so").value(QLatin1String("initConnections")), QJsonValue(false));
	QCOMPARE(entry("libmap-source-osm.so").value(QLatin1String("initConnections")), QJsonValue(true));
	QCOMPARE(entry("librecorder-2-keeps.so").value(QLatin1String("initOrder")),
	         entry("libmap-source-osm.so").value(QLatin1String("initOrder")));
	QCOMPARE(linesNaming(run.errors, QStringLiteral("librecorder-3-refuses.so")).size(), 1);
	QCOMPARE(run.errors.size(), 1);
}

// A damaged options file is kept aside, reported once, and the host runs on
// with the defaults and a fresh file.
void TestHost::damagedOptionsFile()
{
	HostFolder folder;
	folder.addPlugin(QStringLiteral("map-source-google"));
	const QByteArray damaged("<?xml version=\"1.0\"?>\n<options version=\"1\">\n<option key=\"map.source.google.version.map\" type=\"int\">17");
	{
		QFile file(folder.optionsFile());
		QVERIFY(file.open(QIODevice::WriteOnly));
		file.write(damaged);
	}
	const HostRun run = folder.runScript({
		R"({"cmd":"option-get","key":"map.source.google.version.map"})",
		R"({"cmd":"option-set","key":"map.source.google.version.satellite","value":150})",
	});
	QCOMPARE(run.exitCode, 0);
	const QStringList defaultMap{ R"({"event":"option","key":"map.source.google.version.map","value":169})" };
	QCOMPARE(run.lines, defaultMap);
	QCOMPARE(run.errors.size(), 1);
	QVERIFY2(run.errors.first().contains(folder.optionsFile()), qPrintable(run.errors.first()));

	const QFileInfoList aside = QFileInfo(folder.optionsFile()).dir().entryInfoList(
		{ QStringLiteral("options.xml.damaged*") }, QDir::Files);
	QCOMPARE(aside.size(), 1);
	QVERIFY2(run.errors.first().contains(aside.first().fileName()), qPrintable(run.errors.first()));
	QFile kept(aside.first().absoluteFilePath());
	QVERIFY(kept.open(QIODevice::ReadOnly));
	QCOMPARE(kept.readAll(), damaged);

	const HostRun again = folder.runScript({ R"({"cmd":"option-get","key":"map.source.google.version.satellite"})" });
	QCOMPARE(again.errors, QStringList());
	const QStringList storedSatellite{ R"({"event":"option","key":"map.source.google.version.satellite","value":150})" };
	QCOMPARE(again.lines, storedSatellite);
}

// An options path the host cannot use is reported at start-up; the host runs
// on with the defaults and never writes over what it could not read (a
// damaged or unreadable regular file is moved aside and kept).
void TestHost::hostileOptionsFile_data()
{
	QTest::addColumn<QString>("kind");   // "empty", "unreadable", or a TestLib::makeNode kind
	QTest::addColumn<QString>("report");
	QTest::addColumn<bool>("setAside");
	QTest::newRow("folder") << "folder" << "a folder, not a regular file" << false;
	QTest::newRow("empty file") << "empty" << "damaged options file moved to" << true;
	QTest::newRow("unreadable file") << "unreadable" << "damaged options file moved to" << true;
	QTest::newRow("FIFO") << "fifo" << "a FIFO, not a regular file" << false;
	QTest::newRow("link to a FIFO") << "link:fifo" << "a link to a FIFO, not a regular file" << false;
	QTest::newRow("link to a zero device") << "link:device" << "a link to a character device, not a regular file" << false;
}

void TestHost::hostileOptionsFile()
{
	QFETCH(QString, kind);
	QFETCH(QString, report);
	QFETCH(bool, setAside);
	HostFolder folder;
	folder.addPlugin(QStringLiteral("map-source-google"));
	const QByteArray stored("<?xml version=\"1.0\"?>\n<options version=\"1\">\n"
	                        "<option key=\"map.source.google.version.map\" type=\"int\">5</option>\n</options>\n");
	QString innermost;
	if (kind == QLatin1String("empty") || kind == QLatin1String("unreadable"))
	{
		if (kind == QLatin1String("unreadable") && ::geteuid() == 0)
			QSKIP("root reads any file; tst_options opens one as an unprivileged user");
		QFile file(folder.optionsFile());
		QVERIFY(file.open(QIODevice::WriteOnly));
		if (kind == QLatin1String("unreadable"))
		{
			QCOMPARE(file.write(stored), qint64(stored.size()));
			QVERIFY(file.setPermissions(QFileDevice::Permissions()));
		}
	}
	else
	{
		QString reason;
		innermost = TestLib::makeNode(kind, folder.optionsFile(), QDir(folder.path()).filePath(QStringLiteral("targets")), &reason);
		if (innermost.isEmpty())
			QSKIP(qPrintable(reason));
	}
	const QString before = TestLib::nodeSummary(folder.optionsFile());
	const QStringList entries = TestLib::folderEntries(folder.path());
	TestLib::FifoReaderWatch watch(kind.endsWith(QLatin1String("fifo")) ? innermost : QString());

	const HostRun run = folder.runScript({
		R"({"cmd":"option-get","key":"map.source.google.version.map"})",
		R"({"cmd":"option-set","key":"map.source.google.version.satellite","value":150})",
	});
	// Where the file was set aside, a new one takes the change; otherwise
	// the change holds for the run only, and its command says so.
	QCOMPARE(run.exitCode, setAside ? 0 : 1);
	QStringList events{ R"({"event":"option","key":"map.source.google.version.map","value":169})" };
	if (!setAside)
		events.append(QStringLiteral("error 2"));
	QCOMPARE(eventSummaries(run.lines), events);
	QVERIFY(!run.errors.isEmpty());
	QVERIFY2(run.errors.first().contains(folder.optionsFile()) && run.errors.first().contains(report),
	         qPrintable(run.errors.first()));
	QVERIFY2(!watch.readerSeen(), "the FIFO was opened for reading");
	if (setAside)
	{
		const QFileInfoList aside = QDir(folder.path()).entryInfoList({ QStringLiteral("options.xml.damaged*") }, QDir::Files);
		QCOMPARE(aside.size(), 1);
		QVERIFY2(run.errors.first().contains(aside.first().fileName()), qPrintable(run.errors.first()));
		QCOMPARE(TestLib::nodeSummary(aside.first().absoluteFilePath()), before);
		return;
	}
	// Each refused save says why.
	QVERIFY2(run.errors.size() > 1 && run.errors.at(1).contains(QLatin1String("cannot write")), qPrintable(run.errors.join('\n')));
	QCOMPARE(TestLib::nodeSummary(folder.optionsFile()), before);
	QCOMPARE(TestLib::folderEntries(folder.path()), entries);
}

// The options file replaced by something else while the host runs: the host
// goes on with the options it holds, reports each save it refuses, and
// leaves the new node as it is.
void TestHost::optionsFileReplacedWhileRunning_data()
{
	QTest::addColumn<QString>("replacement");   // "other file", or a TestLib::makeNode kind
	QTest::addColumn<QString>("report");
	QTest::newRow("another regular file") << "other file" << "replaced or changed by another program";
	QTest::newRow("folder") << "folder" << "a folder, not a regular file";
	QTest::newRow("FIFO") << "fifo" << "a FIFO, not a regular file";
	QTest::newRow("link to a zero device") << "link:device" << "a link to a character device, not a regular file";
}

void TestHost::optionsFileReplacedWhileRunning()
{
	QFETCH(QString, replacement);
	QFETCH(QString, report);
	if (replacement == QLatin1String("link:device") && ::geteuid() != 0)
		QSKIP("only root can make a device node");
	HostFolder folder;
	folder.addPlugin(QStringLiteral("map-source-google"));
	QProcess host;
	host.setProgram(TestLib::hostPath());
	host.setArguments({ "--plugins", folder.pluginDir(), "--options", folder.optionsFile(), "run" });
	host.start();
	QVERIFY(host.waitForStarted(10000));
	const QByteArray getSatellite = R"({"cmd":"option-get","key":"map.source.google.version.satellite"})" "\n";
	host.write(R"({"cmd":"option-set","key":"map.source.google.version.satellite","value":150})" "\n" + getSatellite);
	while (!host.canReadLine() && host.waitForReadyRead(30000))
		;
	QCOMPARE(host.readLine().trimmed(), QByteArray(R"({"event":"option","key":"map.source.google.version.satellite","value":150})"));
	QVERIFY(QFileInfo(folder.optionsFile()).isFile());

	const QByteArray other("<?xml version=\"1.0\"?>\n<options version=\"1\"/>\n");
	if (replacement == QLatin1String("other file"))
	{
		const QString otherFile = QDir(folder.path()).filePath(QStringLiteral("other.xml"));
		QFile file(otherFile);
		QVERIFY(file.open(QIODevice::WriteOnly));
		QCOMPARE(file.write(other), qint64(other.size()));
		file.close();
		QCOMPARE(::rename(QFile::encodeName(otherFile).constData(), QFile::encodeName(folder.optionsFile()).constData()), 0);
	}
	else
	{
		QVERIFY(QFile::remove(folder.optionsFile()));
		QString reason;
		QVERIFY2(!TestLib::makeNode(replacement, folder.optionsFile(), QDir(folder.path()).filePath(QStringLiteral("targets")), &reason).isEmpty(),
		         qPrintable(reason));
	}
	const QString before = TestLib::nodeSummary(folder.optionsFile());
	const QStringList entries = TestLib::folderEntries(folder.path());

	host.write(R"({"cmd":"option-set","key":"map.source.google.version.satellite","value":151})" "\n" + getSatellite);
	host.closeWriteChannel();
	if (!host.waitForFinished(60000))
	{
		host.kill();
		host.waitForFinished();
		QFAIL("seltra-host did not finish");
	}
	// The change holds for the run, and its command says it was not stored.
	QCOMPARE(host.exitCode(), 1);
	QCOMPARE(eventSummaries(QString::fromUtf8(host.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)),
	         QStringList({ "error 3", R"({"event":"option","key":"map.source.google.version.satellite","value":151})" }));
	const QString errors = QString::fromUtf8(host.readAllStandardError());
	QVERIFY2(errors.contains(QLatin1String("cannot write ") + folder.optionsFile()) && errors.contains(report), qPrintable(errors));
	QCOMPARE(TestLib::nodeSummary(folder.optionsFile()), before);
	QCOMPARE(TestLib::folderEntries(folder.path()), entries);
}

void TestHost::optionsKeptBetweenRuns()
{
	HostFolder folder;
	folder.addPlugin(QStringLiteral("map-source-google"));
	const HostRun first = folder.runScript({
		R"({"cmd":"page-open","node":"Map.Google"})",
		R"({"cmd":"page-edit","widget":"spbTerrainVersionRoads","value":321})",
		R"({"cmd":"page-apply"})",
	});
	QCOMPARE(first.exitCode, 0);
	const HostRun second = folder.run({ "--locale", "fr_FR", "tile", "google", "3", "2", "1", "0" });
	QCOMPARE(second.exitCode, 0);
	QCOMPARE(tileSummaries(second.lines), QStringList{ "1 /vt?lyrs=t@130,r@321000000&hl=fr&x=1&y=0&z=2" });
}

// The proxy and the tile cache's size were the window's options once; they
// are the network's now, and a value stored the old way is not lost.
void TestHost::networkSettingsMoveToTheirGroup_data()
{
	QTest::addColumn<QByteArray>("stored");          // option elements of the file
	QTest::addColumn<QString>("proxy");              // what network.proxy reads
	QTest::addColumn<int>("cacheSize");
	const QByteArray oldProxy = R"(<option key="window.proxy" type="QString">127.0.0.1:3128</option>)";
	const QByteArray oldCache = R"(<option key="window.cache.size" type="int">250</option>)";
	const QByteArray newProxy = R"(<option key="network.proxy" type="QString">127.0.0.1:8080</option>)";
	QTest::newRow("both under the window's keys") << oldProxy + oldCache << "127.0.0.1:3128" << 250;
	QTest::newRow("a value under the new key wins") << oldProxy + newProxy << "127.0.0.1:8080" << 100;
	QTest::newRow("nothing stored") << QByteArray() << "" << 100;
}

void TestHost::networkSettingsMoveToTheirGroup()
{
	QFETCH(QByteArray, stored);
	QFETCH(QString, proxy);
	QFETCH(int, cacheSize);
	HostFolder folder;
	folder.addPlugin(QStringLiteral("map-source-osm"));
	QFile file(folder.optionsFile());
	QVERIFY(file.open(QIODevice::WriteOnly));
	file.write("<?xml version=\"1.0\"?>\n<options version=\"1\">\n" + stored + "\n</options>\n");
	file.close();
	const QString before = TestLib::nodeSummary(folder.optionsFile());

	// A command that only reads leaves the file as it is.
	QCOMPARE(folder.run({ "sources" }).exitCode, 0);
	QCOMPARE(TestLib::nodeSummary(folder.optionsFile()), before);

	const HostRun run = folder.runScript({
		R"({"cmd":"option-get","key":"network.proxy"})",
		R"({"cmd":"option-get","key":"network.cache.size"})",
		R"({"cmd":"option-get","key":"window.proxy"})",
	});
	QCOMPARE(run.exitCode, 0);
	QCOMPARE(run.lines, QStringList({
		QStringLiteral(R"({"event":"option","key":"network.proxy","value":"%1"})").arg(proxy),
		QStringLiteral(R"({"event":"option","key":"network.cache.size","value":%1})").arg(cacheSize),
		QStringLiteral(R"({"event":"option","key":"window.proxy","value":null})") }));
	QVERIFY(file.open(QIODevice::ReadOnly));
	const QByteArray now = file.readAll();
	QVERIFY2(!now.contains("window."), now.constData());
	QCOMPARE(now.contains("network.proxy"), !proxy.isEmpty());
}

// A proxy's password shows as *** wherever the host prints the proxy, and
// a password found in the options file leaves it, even where the URL does
// not parse: on stdout, on stderr, in the file.
void TestHost::proxyPasswordNeverShown_data()
{
	QTest::addColumn<QByteArray>("stored");      // the options file's proxy, or empty
	QTest::addColumn<QStringList>("arguments");
	QTest::addColumn<QByteArray>("script");      // for "run"; empty: the arguments hold the command
	QTest::addColumn<QString>("shown");          // what stdout and stderr show of the proxy
	QTest::addColumn<bool>("fileCleaned");       // whether the file loses the password
	const QByteArray unparsable = "http://joe:s3cret@127.0.0.1:1:2";
	QTest::newRow("stored URL that does not parse, read-only command: file left, password not shown")
		<< unparsable << QStringList{ "sources" } << QByteArray() << R"("http://joe@127.0.0.1:1:2" is not a proxy URL)" << false;
	QTest::newRow("stored URL that does not parse, script: password leaves the file")
		<< unparsable << QStringList{ "run" } << QByteArray(R"({"cmd":"option-get","key":"network.proxy"})")
		<< R"("value":"http://joe@127.0.0.1:1:2")" << true;
	QTest::newRow("stored under the old key with a password the URL forbids")
		<< QByteArray("joe:s3cret pass@127.0.0.1:1") << QStringList{ "run" } << QByteArray(R"({"cmd":"option-get","key":"network.proxy"})")
		<< R"("value":"joe@127.0.0.1:1")" << true;
	QTest::newRow("--option proxy that does not parse")
		<< QByteArray() << QStringList{ "--option", "network.proxy=joe:s3cret@127.0.0.1:x", "sources" } << QByteArray()
		<< R"("joe:***@127.0.0.1:x" is not a proxy URL)" << false;
	QTest::newRow("--option proxy in the log of --verbose")
		<< QByteArray() << QStringList{ "--verbose", "--option", "network.proxy=http://joe:s3cret@127.0.0.1:1", "sources" } << QByteArray()
		<< "network.proxy for this run: http://joe:***@127.0.0.1:1" << false;
	QTest::newRow("--option proxy read by a script")
		<< QByteArray() << QStringList{ "--option", "network.proxy=http://joe:s3cret@127.0.0.1:1", "run" }
		<< QByteArray(R"({"cmd":"option-get","key":"network.proxy"})") << R"("value":"http://joe:***@127.0.0.1:1")" << false;
	QTest::newRow("--proxy that does not parse")
		<< QByteArray() << QStringList{ "--proxy", "socks5://joe:s3cret@127.0.0.1:1/x", "sources" } << QByteArray()
		<< R"(--proxy: A proxy URL names a host)" << false;
	QTest::newRow("--proxy with a password the URL forbids")
		<< QByteArray() << QStringList{ "--proxy", "http://joe:s3cret/x@127.0.0.1:1", "sources" } << QByteArray()
		<< R"("http://joe:***@127.0.0.1:1" is not a proxy URL)" << false;
	QTest::newRow("option-set of a proxy with a password")
		<< QByteArray() << QStringList{ "run" }
		<< QByteArray(R"({"cmd":"option-set","key":"network.proxy","value":"http://joe:s3cret@127.0.0.1:1"})" "\n"
		              R"({"cmd":"option-get","key":"network.proxy"})")
		<< R"("value":"http://joe@127.0.0.1:1")" << true;
}

void TestHost::proxyPasswordNeverShown()
{
	QFETCH(QByteArray, stored);
	QFETCH(QStringList, arguments);
	QFETCH(QByteArray, script);
	QFETCH(QString, shown);
	QFETCH(bool, fileCleaned);
	HostFolder folder;
	folder.addPlugin(QStringLiteral("map-source-osm"));
	QFile file(folder.optionsFile());
	QVERIFY(file.open(QIODevice::WriteOnly));
	file.write("<?xml version=\"1.0\"?>\n<options version=\"1\">\n");
	if (!stored.isEmpty())
		file.write(R"(<option key="window.proxy" type="QString">)" + stored + "</option>\n");
	file.write("</options>\n");
	file.close();

	// No secret service: the password goes to the file beside the options.
	const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
	qunsetenv("DBUS_SESSION_BUS_ADDRESS");
	const HostRun run = script.isEmpty() ? folder.run(arguments) : folder.run(arguments, script + '\n');
	if (!bus.isEmpty())
		qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
	const QString output = run.lines.join(QLatin1Char('\n')) + QLatin1Char('\n') + run.errors.join(QLatin1Char('\n'));
	QVERIFY2(!output.contains(QLatin1String("s3cret")), qPrintable(output));
	QVERIFY2(output.contains(shown), qPrintable(output));

	QVERIFY(file.open(QIODevice::ReadOnly));
	const QByteArray now = file.readAll();
	file.close();
	QCOMPARE(!now.contains("s3cret"), fileCleaned || stored.isEmpty());
	if (fileCleaned)
	{
		// Kept where its owner alone reads it, and the user is told where.
		QFile secrets(folder.optionsFile() + QStringLiteral(".secrets"));
		QVERIFY(secrets.open(QIODevice::ReadOnly));
		QVERIFY(secrets.readAll().contains("s3cret"));
		QCOMPARE(secrets.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner), QFile::Permissions());
		QVERIFY2(output.contains(QLatin1String("No secret store runs: the password is kept in ")), qPrintable(output));
	}
}

// A disk that is full, or fills up while the options file is written: the
// file stays byte for byte, each change that could not be stored fails its
// command, the values hold for the run, and standard error tells it once.
void TestHost::fullDiskKeepsTheOptionsFile_data()
{
	QTest::addColumn<bool>("belowOldSize");   // the limit counts down from the old file's size
	QTest::addColumn<int>("bytes");
	QTest::newRow("no byte may be written") << false << 0;
	QTest::newRow("full half-way") << true << 60;
	QTest::newRow("full at the old size") << true << 0;
}

void TestHost::fullDiskKeepsTheOptionsFile()
{
	QFETCH(bool, belowOldSize);
	QFETCH(int, bytes);
	HostFolder folder;
	folder.addPlugin(QStringLiteral("map-source-google"));
	const QString satellite = QStringLiteral(R"({"cmd":"option-get","key":"map.source.google.version.satellite"})");
	QCOMPARE(folder.runScript({ R"({"cmd":"option-set","key":"map.source.google.version.satellite","value":150})" }).exitCode, 0);
	const QString before = TestLib::nodeSummary(folder.optionsFile());
	const QStringList entries = TestLib::folderEntries(folder.path());
	const qint64 oldSize = QFileInfo(folder.optionsFile()).size();
	QVERIFY(oldSize > bytes);

	HostRun run;
	{
		TestLib::FileSizeLimit full(rlim_t(belowOldSize ? oldSize - bytes : bytes));
		QVERIFY(full.isSet());
		run = folder.runScript({
			R"({"cmd":"option-set","key":"map.source.google.version.satellite","value":15100})",
			R"({"cmd":"option-set","key":"map.source.google.version.map","value":170})",
			satellite,
		});
	}
	QCOMPARE(run.exitCode, 1);
	QCOMPARE(eventSummaries(run.lines), QStringList({ "error 1", "error 2",
		R"({"event":"option","key":"map.source.google.version.satellite","value":15100})" }));
	const QStringList told = linesNaming(run.errors, QStringLiteral("cannot write ") + folder.optionsFile());
	QCOMPARE(told.size(), 1);
	QVERIFY2(told.first().contains(QLatin1String("File too large")), qPrintable(told.first()));
	QCOMPARE(TestLib::nodeSummary(folder.optionsFile()), before);
	QCOMPARE(TestLib::folderEntries(folder.path()), entries);

	const HostRun after = folder.runScript({ satellite });
	QCOMPARE(after.lines, QStringList{ R"({"event":"option","key":"map.source.google.version.satellite","value":150})" });
}

// An empty key names the whole options tree: no option command takes it,
// and the stored options are still there after the refused line.
void TestHost::emptyOptionKeyRefused_data()
{
	QTest::addColumn<QString>("command");
	QTest::newRow("option-remove with an empty key") << R"({"cmd":"option-remove","key":""})";
	QTest::newRow("option-set with an empty key") << R"({"cmd":"option-set","key":"","value":5})";
	QTest::newRow("option-set of a map with an empty key") << R"({"cmd":"option-set","key":"","value":{"some":{"text":"lost"}}})";
	QTest::newRow("option-get with an empty key") << R"({"cmd":"option-get","key":""})";
}

void TestHost::emptyOptionKeyRefused()
{
	QFETCH(QString, command);
	HostFolder folder;
	folder.addPlugin(QStringLiteral("map-source-google"));
	const QString getMap = QStringLiteral(R"({"cmd":"option-get","key":"map.source.google.version.map"})");
	const QString getText = QStringLiteral(R"({"cmd":"option-get","key":"some.text"})");
	const QStringList stored{ R"({"event":"option","key":"map.source.google.version.map","value":170})",
	                          R"({"event":"option","key":"some.text","value":"kept"})" };
	const HostRun run = folder.runScript({
		R"({"cmd":"option-set","key":"map.source.google.version.map","value":170})",
		R"({"cmd":"option-set","key":"some.text","value":"kept"})",
		command, getMap, getText });
	QCOMPARE(run.exitCode, 1);
	QCOMPARE(eventSummaries(run.lines), QStringList{ "error 3" } + stored);
	QVERIFY2(jsonObject(run.lines.first()).value(QLatin1String("message")).toString().contains(QLatin1String("\"key\"")),
	         qPrintable(run.lines.first()));

	QFile file(folder.optionsFile());
	QVERIFY(file.open(QIODevice::ReadOnly));
	const QByteArray content = file.readAll();
	QVERIFY2(content.contains("map.source.google.version.map") && content.contains("some.text") && content.contains("kept"),
	         content.constData());
	const HostRun again = folder.runScript({ getMap, getText });
	QCOMPARE(again.errors, QStringList());
	QCOMPARE(again.lines, stored);
}

// A script line is read up to the host's bound of 1 MiB; a longer one is an
// error event, passed over without being held, and the next line runs.
void TestHost::longScriptLines_data()
{
	const int bound = 1024 * 1024;
	const QByteArray get = R"({"cmd":"option-get","key":"a.b")";
	auto padded = [&](int ALength) { return get + QByteArray(ALength - get.size() - 1, ' ') + '}'; };
	QTest::addColumn<QByteArray>("script");
	QTest::addColumn<QStringList>("events");
	const QString value = QStringLiteral(R"({"event":"option","key":"a.b","value":null})");
	QTest::newRow("at the bound") << padded(bound) + '\n' + get + "}\n" << QStringList{ value, value };
	QTest::newRow("one byte over") << padded(bound + 1) + '\n' + get + "}\n" << QStringList{ "error 1", value };
	QTest::newRow("eight times over, between two commands")
		<< get + "}\n" + padded(8 * bound) + '\n' + get + "}\n" << QStringList{ value, "error 2", value };
	QTest::newRow("over, at the end without a line break") << get + "}\n" + padded(3 * bound) << QStringList{ value, "error 2" };
	QTest::newRow("over, as a line break ends it") << padded(bound) + " \n" + get + "}" << QStringList{ "error 1", value };
}

void TestHost::longScriptLines()
{
	QFETCH(QByteArray, script);
	QFETCH(QStringList, events);
	HostFolder folder;
	folder.addPlugin(QStringLiteral("map-source-osm"));
	const HostRun run = folder.run({ "run" }, script);
	QCOMPARE(run.exitCode, scriptFailure(events).isEmpty() ? 0 : 1);
	QCOMPARE(eventSummaries(run.lines), events);
	for (const QString &line : run.lines)
		if (jsonObject(line).value(QLatin1String("event")) == QLatin1String("error"))
			QVERIFY2(jsonObject(line).value(QLatin1String("message")).toString().contains(QLatin1String("1048576")), qPrintable(line));
}

// A timer's interval holds about 24 days of milliseconds: longer runs of
// "tune" go on (neither end at once nor never) and still end on a
// termination request.
void TestHost::tuneForLongerThanATimer_data()
{
	QTest::addColumn<QString>("seconds");
	QTest::newRow("milliseconds past 31 bits") << "2147484";
	QTest::newRow("milliseconds past 32 bits") << "4294968";
	QTest::newRow("a thousand years") << "31557600000";
}

void TestHost::tuneForLongerThanATimer()
{
	QFETCH(QString, seconds);
	HostFolder folder;
	folder.addPlugin(QStringLiteral("tune-listener-file"));
	QProcess host;
	host.start(TestLib::hostPath(), { "--plugins", folder.pluginDir(), "--options", folder.optionsFile(),
	                                  "tune", "--seconds", seconds });
	QVERIFY(host.waitForStarted(10000));
	// The interval cut to 32 bits ended the run within a second.
	QVERIFY2(!host.waitForFinished(1500), host.readAllStandardError().constData());
	host.terminate();
	QVERIFY(host.waitForFinished(10000));
	QCOMPARE(host.exitStatus(), QProcess::NormalExit);
	QCOMPARE(host.exitCode(), 0);
	const QByteArray errors = host.readAllStandardError();
	QVERIFY2(!errors.contains("QTimer"), errors.constData());
}

// Each way the command line ends, with what it tells on standard error:
// 0 done, 1 ran but something failed, 2 a usage error. "@empty" stands for
// an empty folder.
void TestHost::exitCodes_data()
{
	QTest::addColumn<QStringList>("arguments");
	QTest::addColumn<QByteArray>("input");
	QTest::addColumn<int>("exitCode");
	QTest::addColumn<int>("outputLines");
	QTest::addColumn<QStringList>("errors");
	const QByteArray tile = R"({"cmd":"tile","source":"osm","mode":0,"zoom":1,"x":0,"y":0})" "\n";
	QTest::newRow("tile: a mode the source lacks") << QStringList{ "tile", "osm", "9", "1", "0", "0" } << QByteArray() << 1 << 0
		<< QStringList{ R"(seltra-host tile: map source "osm" has no mode 9; its modes are 0 (Map), 1 (Mapsurfer), 2 (Osmosnimki), 3 (Cycle))" };
	QTest::newRow("tile: a negative mode") << QStringList{ "tile", "google", "-1", "3", "4", "2", "--count", "2" } << QByteArray() << 1 << 0
		<< QStringList{ R"(seltra-host tile: map source "google" has no mode -1; its modes are 0 (Map), 1 (Hybrid), 2 (Satellite), 3 (Landscape))" };
	QTest::newRow("tile: a zoom above the mode's range") << QStringList{ "tile", "google", "3", "16", "0", "0" } << QByteArray() << 1 << 0
		<< QStringList{ R"(seltra-host tile: zoom 16 is outside mode 3 (Landscape) of map source "google", which goes from 0 to 15)" };
	QTest::newRow("tile: the top zoom of the mode") << QStringList{ "tile", "google", "3", "15", "0", "0" } << QByteArray() << 0 << 1
		<< QStringList();
	QTest::newRow("tile: an unknown source") << QStringList{ "tile", "nowhere", "0", "1", "0", "0" } << QByteArray() << 1 << 0
		<< QStringList{ R"(seltra-host tile: no map source "nowhere"; the sources loaded are: google, osm)" };
	QTest::newRow("tile: --count without its value") << QStringList{ "tile", "osm", "0", "1", "0", "0", "--count" } << QByteArray() << 2 << 0
		<< QStringList{ "seltra-host tile: --count needs a value" };
	QTest::newRow("run: every command played") << QStringList{ "run" } << tile << 0 << 1 << QStringList();
	QTest::newRow("run -: the script from standard input") << QStringList{ "run", "-" } << tile + tile << 0 << 2 << QStringList();
	QTest::newRow("run: an error event") << QStringList{ "run" } << "not json\n" + tile << 1 << 2
		<< QStringList{ "seltra-host run: 1 command(s) failed; the error events on standard output tell which and why" };
	QTest::newRow("run: a folder for a script") << QStringList{ "run", "/" } << QByteArray() << 1 << 0
		<< QStringList{ "seltra-host run: cannot read /: it is a folder" };
	QTest::newRow("run: two scripts") << QStringList{ "run", "a", "b" } << QByteArray() << 2 << 0
		<< QStringList{ "seltra-host run: takes one script file at most, or - for standard input" };
	QTest::newRow("search: a reply file that cannot be read")
		<< QStringList{ "search", "osm", "Tverskaya", "--area", "55,37,56,38", "--reply", "/nonexistent/reply.xml" } << QByteArray() << 1 << 0
		<< QStringList{ "seltra-host search: cannot read the reply file /nonexistent/reply.xml" };
	QFile reply(TestLib::dataPath(QStringLiteral("mapsearch/nominatim-no-type.xml")));
	QVERIFY(reply.open(QIODevice::ReadOnly));
	QTest::newRow("search: the reply from standard input")
		<< QStringList{ "search", "osm", "Tverskaya", "--area", "55,37,56,38", "--reply", "-" } << reply.readAll() << 0 << 3 << QStringList();
	QTest::newRow("search: the request failed")
		<< QStringList{ "--proxy", "127.0.0.1:1", "search", "osm", "Tverskaya", "--area", "55,37,56,38" } << QByteArray() << 1 << 2
		<< QStringList{ "seltra-host search: the request failed: Connection refused" };
	QTest::newRow("search: --reply without its value") << QStringList{ "search", "osm", "Tverskaya", "--area", "55,37,56,38", "--reply" }
		<< QByteArray() << 2 << 0 << QStringList{ "seltra-host search: --reply needs a value" };
	QTest::newRow("an option without its value") << QStringList{ "--options" } << QByteArray() << 2 << 0
		<< QStringList{ R"(seltra-host: Missing value after '--options'. "seltra-host --help" lists the options.)" };
	QTest::newRow("--option without KEY=") << QStringList{ "--option", "novalue", "tile", "osm", "0", "1", "0", "0" } << QByteArray() << 2 << 0
		<< QStringList{ "seltra-host: --option novalue: expected KEY=VALUE, for example --option map.source.google.version.map=170" };
	QTest::newRow("--option: text for a number")
		<< QStringList{ "--option", "map.source.google.version.map=v2", "tile", "google", "0", "1", "0", "0" } << QByteArray() << 2 << 0
		<< QStringList{ "seltra-host: --option map.source.google.version.map=v2: map.source.google.version.map takes a whole number, like its default 169" };
	QTest::newRow("an unknown option") << QStringList{ "--fly", "plugins" } << QByteArray() << 2 << 0
		<< QStringList{ R"(seltra-host: Unknown option 'fly'. "seltra-host --help" lists the options.)" };
	QTest::newRow("an unknown command") << QStringList{ "fly" } << QByteArray() << 2 << 0
		<< QStringList{ R"(seltra-host: unknown command "fly"; "seltra-host --help" lists the commands)" };
	QTest::newRow("a command of scripts") << QStringList{ "zoom", "osm", "0" } << QByteArray() << 2 << 0
		<< QStringList{ R"(seltra-host: "zoom" is a command of scripts: give it to "seltra-host run" as {"cmd":"zoom",...}; "seltra-host help zoom" tells its members)" };
	QTest::newRow("no command") << QStringList() << QByteArray() << 2 << 0
		<< QStringList{ R"(seltra-host: no command given; "seltra-host --help" lists the commands)" };
	QTest::newRow("a plug-ins folder that does not exist") << QStringList{ "--plugins", "/nonexistent/plugins", "run" } << tile << 2 << 0
		<< QStringList{ "seltra-host: /nonexistent/plugins: no such folder",
		                "seltra-host: no plug-ins found in /nonexistent/plugins; give the folder of the plug-in libraries with --plugins DIR" };
	QTest::newRow("a plug-ins folder without plug-ins") << QStringList{ "--plugins", "@empty", "sources" } << QByteArray() << 2 << 0
		<< QStringList{ "seltra-host: no plug-ins found in @empty; give the folder of the plug-in libraries with --plugins DIR" };
}

void TestHost::exitCodes()
{
	QFETCH(QStringList, arguments);
	QFETCH(QByteArray, input);
	QFETCH(int, exitCode);
	QFETCH(int, outputLines);
	QFETCH(QStringList, errors);
	HostFolder folder;
	folder.addPlugin(QStringLiteral("map-source-osm"));
	folder.addPlugin(QStringLiteral("map-source-google"));
	folder.addPlugin(QStringLiteral("map-search-osm"));
	const QString empty = QDir(folder.path()).filePath(QStringLiteral("empty"));
	QVERIFY(QDir().mkpath(empty));
	arguments.replaceInStrings(QStringLiteral("@empty"), empty);
	errors.replaceInStrings(QStringLiteral("@empty"), empty);

	const HostRun run = folder.run(arguments, input);
	QCOMPARE(run.exitCode, exitCode);
	QCOMPARE(run.lines.size(), outputLines);
	QCOMPARE(run.errors, errors);
}

// A search answered by a hostile server, straight or through either kind
// of proxy: the command fails at once with a named reason, whatever the
// server keeps sending. The host relays plain HTTP, and its relay refuses a
// head past its cap: Qt alone would read the header as long as it runs.
void TestHost::hostileSearchAnswer_data()
{
	QTest::addColumn<QString>("proxy");
	QTest::addColumn<int>("fault");
	QTest::addColumn<bool>("relayRefuses");

	QTest::newRow("header without end, HTTP proxy") << QStringLiteral("http") << int(TestLib::TileServer::HeaderFlood) << true;
	QTest::newRow("header without end, SOCKS proxy") << QStringLiteral("socks5") << int(TestLib::TileServer::HeaderFlood) << true;
	QTest::newRow("compressed, HTTP proxy") << QStringLiteral("http") << int(TestLib::TileServer::Gzip) << false;
}

void TestHost::hostileSearchAnswer()
{
	QFETCH(QString, proxy);
	QFETCH(int, fault);
	QFETCH(bool, relayRefuses);
	TestLib::TileServer server;
	QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
	TestLib::TileServer::Fault hostile(QStringLiteral("/search"), {}, TestLib::TileServer::FaultKind(fault));
	hostile.every = 0;
	QVERIFY(server.setFault(hostile));
	HostFolder folder;
	folder.addPlugin(QStringLiteral("map-search-osm"));

	const HostRun run = folder.run({ "--verbose", "--proxy", QStringLiteral("%1://127.0.0.1:%2").arg(proxy).arg(server.port()),
	                                 "search", "osm", "Tverskaya", "--area", "55,37,56,38" });
	QCOMPARE(run.exitCode, 1);
	QVERIFY(!run.errors.isEmpty());
	QCOMPARE(run.errors.last(), QStringLiteral("seltra-host search: the request failed: no complete answer came in time, or it was too large"));
	// The relay refused the head itself, rather than a deadline ending it.
	QCOMPARE(run.errors.contains(QStringLiteral("seltra.host.relay: an answer from nominatim.openstreetmap.org refused: its head is too large")),
	         relayRefuses);
	QCOMPARE(server.stats().value(QLatin1String("order")).toArray().size(), 1);
}

// Help needs no plug-ins: the options, every command with what it takes
// and prints, the script commands with what they answer, the exit codes.
void TestHost::help_data()
{
	QTest::addColumn<QStringList>("arguments");
	QTest::addColumn<int>("exitCode");
	QTest::addColumn<QStringList>("shown");
	QTest::addColumn<QStringList>("absent");
	const QStringList whole{ "--plugins <DIR>", "--options <FILE>", "--locale <NAME>", "--option <KEY=VALUE>", "--proxy <URL>",
		"--verbose", "--version", "  tile SOURCE MODE ZOOM X Y [--count N]", "  run [FILE|-]", "  window", "  demo",
		R"(  {"cmd":"option-get","key"})", R"(Answers {"event":"option","key","value"})", R"(  {"cmd":"wait","ms"})",
		"Exit codes:", "2  usage error" };
	const QStringList tile{ "Usage: seltra-host [options] tile SOURCE MODE ZOOM X Y [--count N]", "in mode MODE of map source SOURCE",
		R"(In a script of "run":)", R"(  {"cmd":"tile","source","mode","zoom","x","y"})", "the source's own answer, null included" };
	QTest::newRow("--help") << QStringList{ "--help" } << 0 << whole << QStringList();
	QTest::newRow("-h") << QStringList{ "-h" } << 0 << whole << QStringList();
	QTest::newRow("help") << QStringList{ "help" } << 0 << whole << QStringList();
	QTest::newRow("help tile") << QStringList{ "help", "tile" } << 0 << tile << QStringList{ "--verbose" };
	QTest::newRow("tile --help") << QStringList{ "tile", "--help" } << 0 << tile << QStringList{ "--verbose" };
	QTest::newRow("zoom --help") << QStringList{ "zoom", "--help" } << 0
		<< QStringList{ R"(  {"cmd":"zoom","source","mode"})" } << QStringList{ "Usage:" };
	QTest::newRow("help of a script command") << QStringList{ "help", "zoom" } << 0
		<< QStringList{ R"(  {"cmd":"zoom","source","mode"})", R"(Answers {"event":"zoom","min","max","mercator"}.)" } << QStringList{ "Usage:" };
	QTest::newRow("help run") << QStringList{ "help", "run" } << 0
		<< QStringList{ "Usage: seltra-host [options] run [FILE|-]", "or of standard input when FILE is - or left out" } << QStringList();
	QTest::newRow("tune --help") << QStringList{ "tune", "--help" } << 0
		<< QStringList{ "Usage: seltra-host [options] tune [--file PATH --format plain|xml] [--mpris] [--seconds N] [--info [--reply FILE|-]]" }
		<< QStringList();
	QTest::newRow("--version") << QStringList{ "--version" } << 0 << QStringList{ "seltra-host 1.0" } << QStringList{ "Usage:" };
	QTest::newRow("help of an unknown command") << QStringList{ "help", "fly" } << 2 << QStringList() << QStringList{ "Usage:" };
}

void TestHost::help()
{
	QFETCH(QStringList, arguments);
	QFETCH(int, exitCode);
	QFETCH(QStringList, shown);
	QFETCH(QStringList, absent);
	QTemporaryDir dir;
	int code = -1;
	QString errors;
	const QStringList lines = TestLib::runHost(QStringList{ "--plugins", "/nonexistent/plugins", "--options",
		dir.filePath(QStringLiteral("options.xml")) } + arguments, QByteArray(), &code, &errors);
	QCOMPARE(code, exitCode);
	// Help is wrapped to the terminal's width: texts are compared with
	// their white space simplified.
	const QString output = lines.join(QLatin1Char(' ')).simplified();
	for (const QString &text : shown)
		QVERIFY2(output.contains(text.simplified()), qPrintable(text + QStringLiteral(" not in:\n") + lines.join(QLatin1Char('\n'))));
	for (const QString &text : absent)
		QVERIFY2(!output.contains(text.simplified()), qPrintable(text));
	if (exitCode == 0)
		QCOMPARE(errors, QString());
	else
		QCOMPARE(errors, QStringLiteral("seltra-host: unknown command \"fly\"; \"seltra-host --help\" lists the commands\n"));
}

// A command that only reads makes neither the options file nor its folder,
// where the options are by default (the user's config folder) or where
// --options says.
void TestHost::readOnlyCommandsLeaveNoOptions_data()
{
	QTest::addColumn<QStringList>("arguments");
	QTest::addColumn<int>("exitCode");
	QTest::newRow("plugins") << QStringList{ "plugins" } << 0;
	QTest::newRow("sources") << QStringList{ "sources" } << 0;
	QTest::newRow("tile") << QStringList{ "tile", "osm", "0", "1", "0", "0" } << 0;
	QTest::newRow("tile of a mode the source lacks") << QStringList{ "tile", "osm", "9", "1", "0", "0" } << 1;
	QTest::newRow("tile with --option") << QStringList{ "--option", "map.source.google.version.map=5", "tile", "google", "0", "1", "0", "0" } << 0;
	QTest::newRow("demo") << QStringList{ "demo" } << 0;
	QTest::newRow("--help") << QStringList{ "--help" } << 0;
	QTest::newRow("--version") << QStringList{ "--version" } << 0;
	QTest::newRow("help tile") << QStringList{ "help", "tile" } << 0;
	// The file and format of the command line hold for this run only.
	QTest::newRow("tune with a file") << QStringList{ "tune", "--file", "/nonexistent/tune.xml", "--format", "xml", "--seconds", "1" } << 0;
}

void TestHost::readOnlyCommandsLeaveNoOptions()
{
	QFETCH(QStringList, arguments);
	QFETCH(int, exitCode);
	HostFolder folder;
	folder.addPlugin(QStringLiteral("map-source-osm"));
	folder.addPlugin(QStringLiteral("map-source-google"));
	// The demo and "tune" give the file listener a file of their own.
	folder.addPlugin(QStringLiteral("tune-listener-file"));
	const QString config = QDir(folder.path()).filePath(QStringLiteral("config"));
	const QString given = QDir(folder.path()).filePath(QStringLiteral("given/options.xml"));

	const HostRun byDefault = runHostWith(QStringList{ "--plugins", folder.pluginDir() } + arguments,
	                                      { QStringLiteral("XDG_CONFIG_HOME=") + config });
	QCOMPARE(byDefault.exitCode, exitCode);
	QVERIFY2(!QFileInfo::exists(config), qPrintable(TestLib::folderEntries(folder.path()).join(QLatin1Char(' '))));
	const HostRun run = runHostWith(QStringList{ "--plugins", folder.pluginDir(), "--options", given } + arguments,
	                                { QStringLiteral("XDG_CONFIG_HOME=") + config });
	QCOMPARE(run.exitCode, exitCode);
	QVERIFY(!QFileInfo::exists(QFileInfo(given).absolutePath()));
	QVERIFY(!QFileInfo::exists(config));
}

// --option holds for one run, typed as the option's default, and is never
// written: neither it nor a change of the same option in that run; what
// the file stored is there again in the next run.
void TestHost::optionForOneRun_data()
{
	QTest::addColumn<QString>("option");
	QTest::addColumn<QString>("key");
	QTest::addColumn<QString>("runValue");
	QTest::addColumn<QString>("defaultValue");
	QTest::newRow("a number stays a number") << "map.source.google.version.map=5" << "map.source.google.version.map" << "5" << "169";
	QTest::newRow("a flag") << "roster.tune.info_requester.last_fm.autocorrect=false"
		<< "roster.tune.info_requester.last_fm.autocorrect" << "false" << "true";
	QTest::newRow("an option without a default is text") << "some.key=12" << "some.key" << "\"12\"" << "null";
	QTest::newRow("a value holding =") << "some.key=a=b" << "some.key" << "\"a=b\"" << "null";
}

void TestHost::optionForOneRun()
{
	QFETCH(QString, option);
	QFETCH(QString, key);
	QFETCH(QString, runValue);
	QFETCH(QString, defaultValue);
	HostFolder folder;
	folder.addPlugin(QStringLiteral("map-source-google"));
	folder.addPlugin(QStringLiteral("tune-info-lastfm"));
	const QString get = QStringLiteral(R"({"cmd":"option-get","key":"%1"})").arg(key);
	const QString answer = QStringLiteral(R"({"event":"option","key":"%1","value":%2})").arg(key);
	const QString unrelated = QStringLiteral(R"({"cmd":"option-set","key":"unrelated.key","value":1})");

	const HostRun run = folder.runScript({ get, QStringLiteral(R"({"cmd":"option-set","key":"%1","value":7})").arg(key), get, unrelated },
	                                     { "--option", option });
	QCOMPARE(run.exitCode, 0);
	QCOMPARE(run.lines, (QStringList{ answer.arg(runValue), answer.arg(7) }));
	QFile file(folder.optionsFile());
	QVERIFY(file.open(QIODevice::ReadOnly));
	const QByteArray content = file.readAll();
	QVERIFY2(content.contains("unrelated.key") && !content.contains(key.toUtf8()), content.constData());
	file.close();

	const HostRun next = folder.runScript({ get });
	QCOMPARE(next.lines, QStringList{ answer.arg(defaultValue) });

	// A stored value is hidden for the run, and kept.
	const HostRun store = folder.runScript({ QStringLiteral(R"({"cmd":"option-set","key":"%1","value":8})").arg(key) });
	QCOMPARE(store.exitCode, 0);
	const HostRun hidden = folder.runScript({ get }, { "--option", option });
	QCOMPARE(hidden.lines, QStringList{ answer.arg(runValue) });
	const HostRun kept = folder.runScript({ get });
	QCOMPARE(kept.lines, QStringList{ answer.arg(8) });
}

// "tune" tells on standard error which listeners run and what keeps one
// from hearing anything, instead of staying silent for its time. The
// tests run without a session bus.
void TestHost::tuneMessages_data()
{
	QTest::addColumn<QStringList>("plugins");
	QTest::addColumn<QStringList>("arguments");
	QTest::addColumn<int>("exitCode");
	QTest::addColumn<QStringList>("errors");
	const QStringList both{ "tune-listener-file", "tune-listener-mpris" };
	QTest::newRow("no listener loaded") << QStringList{ "map-source-osm" } << QStringList{ "tune", "--seconds", "30" } << 1
		<< QStringList{ "seltra-host tune: no tune listener to run: the plug-ins folder holds none of those asked for" };
	QTest::newRow("a listener named that is not loaded") << QStringList{ "tune-listener-file" } << QStringList{ "tune", "--mpris", "--seconds", "30" }
		<< 1 << QStringList{ R"(seltra-host tune: no tune listener "mpris" is loaded)",
		                     "seltra-host tune: no tune listener to run: the plug-ins folder holds none of those asked for" };
	QTest::newRow("a file that does not exist yet") << both
		<< QStringList{ "tune", "--file", "/nonexistent/now-playing.txt", "--format", "plain", "--seconds", "1" } << 0
		<< QStringList{ "seltra-host tune: listening with file",
		                "seltra-host tune: /nonexistent/now-playing.txt does not exist (yet); the file listener reads it once it does" };
	QTest::newRow("no file to read") << QStringList{ "tune-listener-file" } << QStringList{ "tune", "--seconds", "1" } << 0
		<< QStringList{ "seltra-host tune: listening with file",
		                "seltra-host tune: the file listener has no file to read; give one with --file PATH" };
	QTest::newRow("no session bus") << both << QStringList{ "tune", "--mpris", "--seconds", "1" } << 0
		<< QStringList{ "seltra-host tune: listening with mpris", "seltra-host tune: no session bus (" };
	QTest::newRow("every listener loaded") << both << QStringList{ "tune", "--seconds", "1" } << 0
		<< QStringList{ "seltra-host tune: listening with file, mpris", "seltra-host tune: no session bus (" };
	QTest::newRow("--file without its value") << both << QStringList{ "tune", "--file" } << 2
		<< QStringList{ "seltra-host tune: --file needs a value" };
}

void TestHost::tuneMessages()
{
	QFETCH(QStringList, plugins);
	QFETCH(QStringList, arguments);
	QFETCH(int, exitCode);
	QFETCH(QStringList, errors);
	HostFolder folder;
	for (const QString &plugin : plugins)
		folder.addPlugin(plugin);
	const HostRun run = folder.run(arguments);
	QCOMPARE(run.exitCode, exitCode);
	QCOMPARE(run.lines, QStringList());
	QCOMPARE(missingLines(run.errors, errors), QStringList());
	QVERIFY2(run.errors.size() <= errors.size() + 1, qPrintable(run.errors.join(QLatin1Char('\n'))));
}

// The log of the host and of the plug-ins is quiet by default and shows
// its categories with --verbose or QT_LOGGING_RULES; every category that
// shows is listed in the file installed for the logging tools.
void TestHost::logCategories_data()
{
	QTest::addColumn<QStringList>("arguments");
	QTest::addColumn<QString>("rules");
	QTest::addColumn<QStringList>("shown");
	const QString host = QStringLiteral("seltra.host: plug-ins folder ");
	const QString options = QStringLiteral("seltra.host: options file ");
	const QString osm = QStringLiteral("seltra.mapsearchproviderosm: No \"Type\" attribute found!");
	QTest::newRow("quiet by default") << QStringList() << QString() << QStringList();
	QTest::newRow("--verbose") << QStringList{ "--verbose" } << QString() << QStringList{ options, host, osm };
	QTest::newRow("rules pick one category") << QStringList() << "seltra.mapsearchproviderosm.info=true" << QStringList{ osm };
	QTest::newRow("rules turn off one category of --verbose") << QStringList{ "--verbose" } << "seltra.host.info=false" << QStringList{ osm };
	QTest::newRow("rules turn on the host's category") << QStringList() << "seltra.host.info=true" << QStringList{ options, host };
	QTest::newRow("--option is told") << QStringList{ "--verbose", "--option", "map.search.osm.limit=3" } << "seltra.mapsearchproviderosm.info=false"
		<< QStringList{ options, host, "seltra.host: option map.search.osm.limit for this run: 3" };
}

void TestHost::logCategories()
{
	QFETCH(QStringList, arguments);
	QFETCH(QString, rules);
	QFETCH(QStringList, shown);
	HostFolder folder;
	folder.addPlugin(QStringLiteral("map-search-osm"));
	const HostRun run = runHostWith(QStringList{ "--plugins", folder.pluginDir(), "--options", folder.optionsFile() } + arguments
		+ QStringList{ "search", "osm", "Tverskaya", "--area", "55,37,56,38", "--reply", TestLib::dataPath(QStringLiteral("mapsearch/nominatim-no-type.xml")) },
		{ QStringLiteral("QT_LOGGING_RULES=") + rules });
	QCOMPARE(run.exitCode, 0);
	QVERIFY2(!linesNaming(run.lines, QStringLiteral("\"event\":\"poi\"")).isEmpty(), qPrintable(run.lines.join(QLatin1Char('\n'))));
	QCOMPARE(missingLines(run.errors, shown), QStringList());

	QFile listed(TestLib::dataPath(QStringLiteral("../../utils/seltra.categories")));
	QVERIFY(listed.open(QIODevice::ReadOnly));
	QStringList categories;
	for (const QByteArray &line : listed.readAll().split('\n'))
		if (!line.startsWith('#') && !line.trimmed().isEmpty())
			categories.append(QString::fromUtf8(line.left(line.indexOf(' '))));
	int logLines = 0;
	for (const QString &line : run.errors)
	{
		if (!line.startsWith(QLatin1String("seltra.")))
			continue;
		++logLines;
		QVERIFY2(categories.contains(line.section(QLatin1Char(':'), 0, 0)), qPrintable(line));
	}
	QCOMPARE(logLines, shown.size());
}

// A script in a regular file, named on the command line or given as
// standard input, is read straight by the same rules as one on a pipe: the
// bound, the line numbers, and a last line without its line break.
void TestHost::scriptInAFile_data()
{
	const int bound = 1024 * 1024;
	const QByteArray get = R"({"cmd":"option-get","key":"a.b")";
	auto padded = [&](int ALength) { return get + QByteArray(ALength - get.size() - 1, ' ') + '}'; };
	const QString value = QStringLiteral(R"({"event":"option","key":"a.b","value":null})");
	QTest::addColumn<bool>("named");
	QTest::addColumn<QByteArray>("script");
	QTest::addColumn<QStringList>("events");
	for (const bool named : { true, false })
	{
		const char *how = named ? "named" : "as standard input";
		QTest::addRow("%s: lines, a blank one, a comment and no last line break", how) << named
			<< get + "}\n\n# a.b\nnot json\n" + get + "}" << QStringList{ value, "error 4", value };
		QTest::addRow("%s: at the bound", how) << named << padded(bound) + '\n' + get + "}\n" << QStringList{ value, value };
		QTest::addRow("%s: one byte over", how) << named << padded(bound + 1) + '\n' + get + "}\n" << QStringList{ "error 1", value };
		QTest::addRow("%s: over, at the end without a line break", how) << named
			<< get + "}\n" + padded(3 * bound) << QStringList{ value, "error 2" };
		QTest::addRow("%s: empty", how) << named << QByteArray() << QStringList();
	}
}

void TestHost::scriptInAFile()
{
	QFETCH(bool, named);
	QFETCH(QByteArray, script);
	QFETCH(QStringList, events);
	HostFolder folder;
	// A folder without plug-ins is a usage error.
	folder.addPlugin(QStringLiteral("map-source-osm"));
	const QString path = QDir(folder.path()).filePath(QStringLiteral("script.jsonl"));
	QFile file(path);
	QVERIFY(file.open(QIODevice::WriteOnly));
	QCOMPARE(file.write(script), qint64(script.size()));
	file.close();

	QProcess host;
	QStringList arguments{ "--plugins", folder.pluginDir(), "--options", folder.optionsFile(), "run" };
	if (named)
		arguments.append(path);
	else
		host.setStandardInputFile(path);
	host.start(TestLib::hostPath(), arguments);
	QVERIFY(host.waitForStarted(10000));
	QVERIFY(host.waitForFinished(60000));
	QCOMPARE(host.exitStatus(), QProcess::NormalExit);
	// A run with error events ends with 1.
	const bool failed = !events.filter(QStringLiteral("error")).isEmpty();
	QCOMPARE(host.exitCode(), failed ? 1 : 0);
	QCOMPARE(eventSummaries(QString::fromUtf8(host.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)),
	         events);
}

QTEST_MAIN(TestHost)

#include "tst_host.moc"
