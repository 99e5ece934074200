// SPDX-License-Identifier: GPL-3.0-or-later
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <testlib.h>

// The map sources as the built seltra-host shows them: the listing of every
// source, tile URLs and zoom ranges through the command line and scripts.
class TestMapSourcesHost : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void listsEverySource();
	void tileCommand_data();
	void tileCommand();
	void tileScript();
	void zoomScriptAnswersAnyMode();
private:
	QStringList host(const QStringList &AArguments, const QByteArray &AInput = QByteArray());
	QTemporaryDir FDir;
};

void TestMapSourcesHost::initTestCase()
{
	QVERIFY(FDir.isValid());
}

QStringList TestMapSourcesHost::host(const QStringList &AArguments, const QByteArray &AInput)
{
	int exitCode = -1;
	QString errors;
	const QStringList lines = TestLib::runHost(QStringList{ "--plugins", TestLib::pluginDir(), "--options",
		FDir.filePath(QStringLiteral("options.xml")), "--locale", "ru_RU" } + AArguments, AInput, &exitCode, &errors);
	if (exitCode != 0)
		qWarning("seltra-host exited with %d: %s", exitCode, qPrintable(errors));
	return lines;
}

// Names, types, icons, zoom ranges, mercator types and shifts of every
// source the build adds, one JSON line each.
void TestMapSourcesHost::listsEverySource()
{
	QFile file(TestLib::dataPath(QStringLiteral("map-sources.jsonl")));
	QVERIFY(file.open(QIODevice::ReadOnly));
	QStringList expected = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
	QCOMPARE(expected.size(), TestLib::plugins().size());
	// The golden lines hold the names as the sources write them: the C
	// locale, which has no translation, overrides the host's ru_RU.
	QStringList listed = host({ "--locale", "C", "sources" });
	expected.sort();
	listed.sort();
	QCOMPARE(listed, expected);
}

void TestMapSourcesHost::tileCommand_data()
{
	QTest::addColumn<QStringList>("arguments");
	QTest::addColumn<QStringList>("urls");
	QTest::newRow("Bing servers 1, 2, 3, 0, quadkey 213") << QStringList{ "bing", "0", "3", "3", "5", "--count", "4" }
		<< QStringList{ "\"http://ecn.t1.tiles.virtualearth.net/comp/ch/213?mkt=ru-RU&it=G,L\"",
		                "\"http://ecn.t2.tiles.virtualearth.net/comp/ch/213?mkt=ru-RU&it=G,L\"",
		                "\"http://ecn.t3.tiles.virtualearth.net/comp/ch/213?mkt=ru-RU&it=G,L\"",
		                "\"http://ecn.t0.tiles.virtualearth.net/comp/ch/213?mkt=ru-RU&it=G,L\"" };
	QTest::newRow("MegaFon path") << QStringList{ "megafon", "0", "10", "600", "300" }
		<< QStringList{ "\"http://85.26.154.92/Z8/D/L10Z0/L25ZD/2IZ62.png\"" };
	QTest::newRow("Mail.ru centred offsets") << QStringList{ "mailru", "1", "10", "500", "600" }
		<< QStringList{ "\"http://t2maps.mail.ru/TileSender.aspx?ModeKey=tiles&t=Images&x=-12&y=-89&z=10\"" };
	QTest::newRow("Wikimapia server 15") << QStringList{ "wiki", "0", "3", "3", "3" }
		<< QStringList{ "\"http://i15.wikimapia.org/?lng=1&x=3&y=3&zoom=3\"" };
	QTest::newRow("Vi-Tel inverted zoom") << QStringList{ "vitel", "0", "10", "600", "300" }
		<< QStringList{ "\"http://gps.vi-tel.ru/gmap/7/x600y300z7.png\"" };
	QTest::newRow("Pro-gorod digit groups") << QStringList{ "progorod", "0", "10", "600", "300" }
		<< QStringList{ "\"http://maps.progorod.ru/lv10/00/000/000/600/000/000/723.png\"" };
	QTest::newRow("Yandex drawn map") << QStringList{ "yandex", "0", "10", "617", "320" }
		<< QStringList{ "\"http://vec02.maps.yandex.net/tiles?l=map&v=2.33.0&x=617&y=320&z=10&lang=ru-RU\"" };
	// The command line refuses a mode the source lacks instead of printing
	// its null; scripts still get the null (tileScript).
	QTest::newRow("invalid mode is refused") << QStringList{ "esri", "4", "5", "17", "9" } << QStringList();
}

void TestMapSourcesHost::tileCommand()
{
	QFETCH(QStringList, arguments);
	QFETCH(QStringList, urls);
	QCOMPARE(host(QStringList{ "tile" } + arguments), urls);
}

// A script gives the position in projection units itself; the quadkey
// follows it rather than the column and row.
void TestMapSourcesHost::tileScript()
{
	const QByteArray script =
		"{\"cmd\":\"tile\",\"source\":\"navteq\",\"mode\":0,\"zoom\":3,\"x\":0,\"y\":0,\"mercatorX\":805306368,\"mercatorY\":1342177280}\n"
		"{\"cmd\":\"tile\",\"source\":\"2gis\",\"mode\":-1,\"zoom\":3,\"x\":0,\"y\":0}\n"
		"{\"cmd\":\"tile\",\"source\":\"2gis\",\"mode\":0,\"zoom\":3,\"x\":0,\"y\":0}\n";
	const QStringList lines = host({ "run" }, script);
	QCOMPARE(lines.size(), 3);
	const QString quadkeyUrl = QJsonDocument::fromJson(lines.at(0).toUtf8()).object().value(QLatin1String("value")).toString();
	QVERIFY2(quadkeyUrl.endsWith(QLatin1String("&quadkey=213")), qPrintable(quadkeyUrl));
	QVERIFY(QJsonDocument::fromJson(lines.at(1).toUtf8()).object().value(QLatin1String("value")).isNull());
	// The invalid mode moved the digit on: the next query names server 2.
	QVERIFY2(lines.at(2).contains(QLatin1String("http://tile2.maps.2gis.com/")), qPrintable(lines.at(2)));
}

void TestMapSourcesHost::zoomScriptAnswersAnyMode()
{
	const QByteArray script =
		"{\"cmd\":\"zoom\",\"source\":\"navteq\",\"mode\":2}\n"
		"{\"cmd\":\"zoom\",\"source\":\"navteq\",\"mode\":-1}\n"
		"{\"cmd\":\"zoom\",\"source\":\"yandex\",\"mode\":1}\n"
		"{\"cmd\":\"zoom\",\"source\":\"yandex\",\"mode\":2147483647}\n"
		"{\"cmd\":\"zoom\",\"source\":\"kosmosnimki\",\"mode\":3}\n"
		"{\"cmd\":\"zoom\",\"source\":\"mailru\",\"mode\":0}\n"
		"{\"cmd\":\"zoom\",\"source\":\"mailru\",\"mode\":-2147483648}\n";
	QCOMPARE(host({ "run" }, script), (QStringList{
		"{\"event\":\"zoom\",\"min\":0,\"max\":18,\"mercator\":0}",
		"{\"event\":\"zoom\",\"min\":1,\"max\":22,\"mercator\":0}",
		"{\"event\":\"zoom\",\"min\":0,\"max\":20,\"mercator\":1}",
		"{\"event\":\"zoom\",\"min\":0,\"max\":19,\"mercator\":1}",
		"{\"event\":\"zoom\",\"min\":1,\"max\":13,\"mercator\":1}",
		"{\"event\":\"zoom\",\"min\":1,\"max\":17,\"mercator\":0}",
		"{\"event\":\"zoom\",\"min\":1,\"max\":17,\"mercator\":1}" }));
}

QTEST_MAIN(TestMapSourcesHost)
#include "tst_mapsourceshost.moc"
