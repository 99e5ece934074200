#include <QtTest>
#include <readerlimits.h>
#include "../tunetest.h"
#include "tunefilereader.h"

static QByteArray readFixture(const QString &AName)
{
	QFile file(TestLib::dataPath(AName));
	if (!file.open(QIODevice::ReadOnly))
		qWarning("cannot read fixture %s", qPrintable(AName));
	return file.readAll();
}

// The tune file readers called on bytes, without the file, the poll or the
// options tree.
class TestTuneFileReader : public QObject
{
	Q_OBJECT
private slots:
	void plain_data();
	void plain();
	void xml_data();
	void xml();
	void xmlBounds_data();
	void xmlBounds();
	void xmlText_data();
	void xmlText();
};

void TestTuneFileReader::plain_data()
{
	QTest::addColumn<QByteArray>("bytes");
	QTest::addColumn<TuneData>("tune");
	const int lineBound = PluginKit::MaxTuneLineLength;
	QTest::newRow("five lines") << readFixture(QStringLiteral("tune/plain-five-lines.txt"))
		<< makeTune("T", "A", "B", "3", 215);
	QTest::newRow("empty bytes") << QByteArray() << TuneData();
	QTest::newRow("UTF-8 byte-order mark dropped") << QByteArray("\xEF\xBB\xBFT\nA") << makeTune("T", "A");
	QTest::newRow("CR alone ends no line") << QByteArray("T\rA\nB") << makeTune("T\rA", "B");
	QTest::newRow("length kept in 16 bits") << QByteArray("T\nA\nB\n3\n65537") << makeTune("T", "A", "B", "3", 1);
	QTest::newRow("a line as long as the line bound kept whole")
		<< QByteArray(lineBound, 'y') + "\nA" << makeTune(QString(lineBound, QLatin1Char('y')), "A");
	QTest::newRow("a line one longer cut to the bound, the next line read")
		<< QByteArray(lineBound + 1, 'y') + "\nA" << makeTune(QString(lineBound, QLatin1Char('y')), "A");
	// The byte bound falls just after the first line feed: "A" is beyond.
	QTest::newRow("nothing read beyond the byte bound")
		<< QByteArray(int(PluginKit::MaxTunePlainTextBytes) - 1, 'x') + "\nA\n"
		<< makeTune(QString(lineBound, QLatin1Char('x')));
}

void TestTuneFileReader::plain()
{
	QFETCH(QByteArray, bytes);
	QFETCH(TuneData, tune);
	QCOMPARE(TuneFileReader::parsePlain(bytes), tune);
}

void TestTuneFileReader::xml_data()
{
	addXmlFixtureRows();
}

void TestTuneFileReader::xml()
{
	QFETCH(QString, fixture);
	QFETCH(TuneData, tune);
	QCOMPARE(TuneFileReader::parseXml(readFixture(fixture)), tune);
}

// The tune file's bounds at their edges: a tune whose song has a title,
// then padding text, elements nested beside the song or set beside it.
void TestTuneFileReader::xmlBounds_data()
{
	QTest::addColumn<QByteArray>("bytes");
	QTest::addColumn<TuneData>("tune");
	const QByteArray open = "<tune><song><title>T</title></song>";
	const QByteArray close = "</tune>";
	const TuneData titled = makeTune("T");

	const int padding = int(PluginKit::MaxTuneXmlBytes) - open.size() - close.size() - int(qstrlen("<pad></pad>"));
	QTest::newRow("as long as the byte bound")
		<< open + "<pad>" + QByteArray(padding, 'p') + "</pad>" + close << titled;
	QTest::newRow("one byte longer")
		<< open + "<pad>" + QByteArray(padding + 1, 'p') + "</pad>" + close << TuneData();

	const int tuneDepth = 1;
	const int deepest = PluginKit::MaxXmlDepth - tuneDepth;
	QTest::newRow("nested as deep as the bound")
		<< open + QByteArray("<a>").repeated(deepest) + QByteArray("</a>").repeated(deepest) + close << titled;
	QTest::newRow("nested one level deeper")
		<< open + QByteArray("<a>").repeated(deepest + 1) + QByteArray("</a>").repeated(deepest + 1) + close << TuneData();

	const int titledNodes = 4;
	QTest::newRow("as many nodes as the bound")
		<< open + QByteArray("<a/>").repeated(PluginKit::MaxTuneXmlNodes - titledNodes) + close << titled;
	QTest::newRow("one node more")
		<< open + QByteArray("<a/>").repeated(PluginKit::MaxTuneXmlNodes - titledNodes + 1) + close << TuneData();
	QTest::newRow("an entity declared, never used")
		<< "<?xml version=\"1.0\"?><!DOCTYPE tune [<!ENTITY e \"e\">]>" + open + close << TuneData();
}

void TestTuneFileReader::xmlBounds()
{
	QFETCH(QByteArray, bytes);
	QFETCH(TuneData, tune);
	QCOMPARE(TuneFileReader::parseXml(bytes), tune);
}

// How the text of a song's element is gathered: the text of the element and
// its descendants, with a blank run between two pieces of markup left out;
// a blank CDATA section and the blanks next to a character or entity
// reference stay. A fault later in the document voids what came before.
void TestTuneFileReader::xmlText_data()
{
	QTest::addColumn<QByteArray>("bytes");
	QTest::addColumn<TuneData>("tune");
	QTest::newRow("descendants' text joined")
		<< QByteArray("<tune><song><title>A<b>B</b>C</title></song></tune>") << makeTune("ABC");
	QTest::newRow("blank run between children dropped")
		<< QByteArray("<tune><song><title><b>A</b> <b>B</b></title></song></tune>") << makeTune("AB");
	QTest::newRow("blanks around text kept")
		<< QByteArray("<tune>\n <song>\n  <title>\n   T\n  </title>\n </song>\n</tune>") << makeTune("\n   T\n  ");
	QTest::newRow("text split by a comment")
		<< QByteArray("<tune><song><title>A<!-- c --> B</title></song></tune>") << makeTune("A B");
	QTest::newRow("blank CDATA section kept")
		<< QByteArray("<tune><song><title><![CDATA[ ]]></title></song></tune>") << makeTune(" ");
	QTest::newRow("blank after a character reference kept")
		<< QByteArray("<tune><song><title>&#65; </title></song></tune>") << makeTune("A ");
	QTest::newRow("blanks around an entity reference kept")
		<< QByteArray("<tune><song><artist> &amp; </artist></song></tune>") << makeTune(QString(), " & ");
	QTest::newRow("first title of the first song")
		<< QByteArray("<tune><song><title>A</title><title>B</title></song><song><artist>C</artist></song></tune>")
		<< makeTune("A");
	QTest::newRow("song read, then a mismatched tag")
		<< QByteArray("<tune><song><title>T</title></song><x></tune>") << TuneData();
}

void TestTuneFileReader::xmlText()
{
	QFETCH(QByteArray, bytes);
	QFETCH(TuneData, tune);
	QCOMPARE(TuneFileReader::parseXml(bytes), tune);
}

QTEST_MAIN(TestTuneFileReader)
#include "tst_tunefilereader.moc"
