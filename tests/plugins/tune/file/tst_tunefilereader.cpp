// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include <readerlimits.h>
#include "../tunetest.h"
#include "tunefilereader.h"
#include "tunexmlscanner.h"

// When the fixture can't be opened this only warns. readAll on the closed file then returns empty
// bytes, and the row fails at its comparison.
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
	void xmlShortWay_data();
	void xmlShortWay();
	void xmlShortWayMutations_data();
	void xmlShortWayMutations();
};

void TestTuneFileReader::plain_data()
{
	QTest::addColumn<QByteArray>("bytes");
	QTest::addColumn<TuneData>("tune");
	const int lineBound = PluginKit::MaxTuneLineLength;
	// The fixture's five lines fill all five fields of the tune.
	QTest::newRow("five lines") << readFixture(QStringLiteral("tune/plain-five-lines.txt"))
		<< makeTune("T", "A", "B", "3", 215);
	QTest::newRow("empty bytes") << QByteArray() << TuneData();
	QTest::newRow("UTF-8 byte-order mark dropped") << QByteArray("\xEF\xBB\xBFT\nA") << makeTune("T", "A");
	// Only a line feed ends a line. A lone carriage return stays inside the first field.
	QTest::newRow("CR alone ends no line") << QByteArray("T\rA\nB") << makeTune("T\rA", "B");
	// The length is taken modulo 65536: 65537 gives 1.
	QTest::newRow("length kept in 16 bits") << QByteArray("T\nA\nB\n3\n65537") << makeTune("T", "A", "B", "3", 1);
	QTest::newRow("a line as long as the line bound kept whole")
		<< QByteArray(lineBound, 'y') + "\nA" << makeTune(QString(lineBound, QLatin1Char('y')), "A");
	// The excess of an overlong line is skipped, not carried into the next field. "A" still
	// becomes the second field.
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
	// These rows come from the shared tune test helpers and carry a fixture name with its expected
	// tune.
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

	// The padding makes the whole document exactly MaxTuneXmlBytes long. open is 35 bytes, close
	// 7, and the empty pad element 11, so the padding is the bound minus 53.
	const int padding = int(PluginKit::MaxTuneXmlBytes) - open.size() - close.size() - int(qstrlen("<pad></pad>"));
	QTest::newRow("as long as the byte bound")
		<< open + "<pad>" + QByteArray(padding, 'p') + "</pad>" + close << titled;
	// A document over the byte bound gives an empty tune, not a partial one.
	QTest::newRow("one byte longer")
		<< open + "<pad>" + QByteArray(padding + 1, 'p') + "</pad>" + close << TuneData();

	const int tuneDepth = 1;
	// The tune element is depth 1 and the nested chain sits inside it, beside the song. Its
	// deepest element therefore lands exactly on MaxXmlDepth.
	const int deepest = PluginKit::MaxXmlDepth - tuneDepth;
	QTest::newRow("nested as deep as the bound")
		<< open + QByteArray("<a>").repeated(deepest) + QByteArray("</a>").repeated(deepest) + close << titled;
	QTest::newRow("nested one level deeper")
		<< open + QByteArray("<a>").repeated(deepest + 1) + QByteArray("</a>").repeated(deepest + 1) + close << TuneData();

	// The titled tune counts as four nodes, so the empty elements bring the total exactly to
	// MaxTuneXmlNodes.
	const int titledNodes = 4;
	QTest::newRow("as many nodes as the bound")
		<< open + QByteArray("<a/>").repeated(PluginKit::MaxTuneXmlNodes - titledNodes) + close << titled;
	QTest::newRow("one node more")
		<< open + QByteArray("<a/>").repeated(PluginKit::MaxTuneXmlNodes - titledNodes + 1) + close << TuneData();
	// Declaring an entity voids the whole document even when nothing uses it.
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
	// The title's text is taken whole, its surrounding newlines included. The blank runs between
	// tune, song and title carry no text into any field.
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
	// Only the first song counts. The second song's artist is never read, so the artist stays
	// null.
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

// A tune's fields as text, a null field told from an empty one.
static QStringList fieldsOf(const TuneData &ATune)
{
	QStringList fields;
	// The fields are listed in a fixed order. A quoted empty string differs from "(null)", so a
	// failing comparison shows which reader gave which.
	for (const QString *field : { &ATune.title, &ATune.artist, &ATune.source, &ATune.track })
		fields.append(field->isNull() ? QStringLiteral("(null)") : QLatin1Char('"') + *field + QLatin1Char('"'));
	fields.append(QString::number(ATune.length));
	return fields;
}

static bool readByScanner(const QByteArray &ABytes)
{
	TuneXmlScanner::Song song;
	// Only the verdict matters; the song the scanner fills is thrown away.
	return TuneXmlScanner::scan(ABytes, song) == TuneXmlScanner::Read;
}

// A plain document is read by the scanner, anything else by the general
// reader; either way the tune is the one the general reader gives.
void TestTuneFileReader::xmlShortWay_data()
{
	QTest::addColumn<QByteArray>("bytes");
	QTest::addColumn<bool>("scanned");
	const QByteArray song = "<song><title>T</title><artist>A</artist></song>";
	QTest::newRow("fixture with a declaration and an attribute") << readFixture(QStringLiteral("tune/song-full.xml")) << true;
	QTest::newRow("no declaration") << "<tune>" + song + "</tune>" << true;
	QTest::newRow("byte-order mark, declaration in single quotes")
		<< "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8' ?>\n<tune>" + song + "</tune>" << true;
	QTest::newRow("comments around the document") << "<!-- a --><tune>" + song + "</tune>\n<!-- b -->\n" << true;
	QTest::newRow("empty elements") << QByteArray("<tune><song><title/><artist></artist></song></tune>") << true;
	// The blank run between the two elements is made of multi-byte UTF-8 characters, not ASCII
	// spaces.
	QTest::newRow("blank run of no-break spaces dropped")
		<< QByteArray("<tune><song><title><b>A</b>\xC2\xA0\xE3\x80\x80<b>B</b></title></song></tune>") << true;
	QTest::newRow("references, CDATA and a comment in a title")
		<< QByteArray("<t><song><title> &lt;&#x41;&#66;<!--c--> <![CDATA[ ]]>&apos;&quot;&gt;&amp; </title></song></t>") << true;
	QTest::newRow("song as the document element") << song << true;
	QTest::newRow("a second song and a second title ignored")
		<< "<t>" + song + "<song><title>X</title></song></t>" << true;
	QTest::newRow("length as a number") << QByteArray("<t><song><length> 42 </length></song></t>") << true;
	QTest::newRow("attributes in both quotes, blanks in tags")
		<< QByteArray("<t a='1' b=\"&amp;\" ><song\n><title >T</title ></song></t >") << true;
	QTest::newRow("nothing but blanks after the document") << "<t>" + song + "</t>\n\t " << true;

	// From here on, every row is one the scanner must decline. The tune still has to match the
	// general reader's.
	QTest::newRow("CR LF line ends") << "<t>\r\n" + song + "</t>" << false;
	QTest::newRow("ISO-8859-1 declared") << readFixture(QStringLiteral("tune/latin1-declared.xml")) << false;
	QTest::newRow("UTF-16") << readFixture(QStringLiteral("tune/utf16-bom.xml")) << false;
	QTest::newRow("document type") << "<!DOCTYPE t><t>" + song + "</t>" << false;
	QTest::newRow("processing instruction") << "<t><?pi x?>" + song + "</t>" << false;
	QTest::newRow("namespace prefix") << "<t xmlns:p='u'><p:x/>" + song + "</t>" << false;
	QTest::newRow("default namespace") << "<t xmlns='u'>" + song + "</t>" << false;
	QTest::newRow("entity not predefined") << QByteArray("<t><song><title>&nbsp;</title></song></t>") << false;
	QTest::newRow("reference to a control character") << QByteArray("<t><song><title>&#1;</title></song></t>") << false;
	QTest::newRow("reference to CR") << QByteArray("<t><song><title>&#13;</title></song></t>") << false;
	QTest::newRow("invalid UTF-8") << QByteArray("<t><song><title>\xC3</title></song></t>") << false;
	QTest::newRow("overlong UTF-8") << QByteArray("<t><song><title>\xC0\xBC</title></song></t>") << false;
	QTest::newRow("encoded surrogate") << QByteArray("<t><song><title>\xED\xA0\x80</title></song></t>") << false;
	QTest::newRow("mismatched end tag") << QByteArray("<t><song><title>T</titel></song></t>") << false;
	QTest::newRow("unclosed document") << "<t>" + song << false;
	QTest::newRow("text after the document") << "<t>" + song + "</t>x" << false;
	QTest::newRow("second document element") << "<t>" + song + "</t><t/>" << false;
	QTest::newRow("duplicate attribute") << "<t a='1' a='2'>" + song + "</t>" << false;
	QTest::newRow("attribute without a blank before it") << "<t a='1'b='2'>" + song + "</t>" << false;
	QTest::newRow("]]> in text") << QByteArray("<t><song><title>a]]>b</title></song></t>") << false;
	QTest::newRow("-- in a comment") << "<t><!-- a -- b -->" + song + "</t>" << false;
	QTest::newRow("version 1.1") << "<?xml version='1.1'?><t>" + song + "</t>" << false;
	QTest::newRow("declaration after a blank") << " <?xml version='1.0'?><t>" + song + "</t>" << false;
	QTest::newRow("no document element") << QByteArray("<?xml version='1.0'?>") << false;
	QTest::newRow("empty") << QByteArray() << false;
	// Half the general depth bound already exceeds what the scanner accepts, so it must hand this
	// document over.
	QTest::newRow("deeper than the scanner goes")
		<< "<t>" + QByteArray("<a>").repeated(PluginKit::MaxXmlDepth / 2) + QByteArray("</a>").repeated(PluginKit::MaxXmlDepth / 2) + song + "</t>"
		<< false;
}

void TestTuneFileReader::xmlShortWay()
{
	QFETCH(QByteArray, bytes);
	QFETCH(bool, scanned);
	// The scanner's verdict is checked first. Then the reader that may take the short way must
	// give the same fields as the general reader alone.
	QCOMPARE(readByScanner(bytes), scanned);
	QCOMPARE(fieldsOf(TuneFileReader::parseXml(bytes)), fieldsOf(TuneFileReader::parseXmlGeneral(bytes)));
}

// Every document one byte away from a plain one: the scanner reads it and
// gives the general reader's tune, or leaves it to that reader.
void TestTuneFileReader::xmlShortWayMutations_data()
{
	QTest::addColumn<QByteArray>("bytes");
	QTest::newRow("fixture") << readFixture(QStringLiteral("tune/song-full.xml"));
	QTest::newRow("text pieces")
		<< QByteArray("<?xml version=\"1.0\"?><t a='&amp;'><!--c--><song><title> A&#66;<b>\xC2\xA0</b><![CDATA[ ]]>&lt; </title>"
		              "<track>1</track><artist/></song></t>");
}

void TestTuneFileReader::xmlShortWayMutations()
{
	QFETCH(QByteArray, bytes);
	// The seed itself must be scanned. Otherwise its mutants would mostly exercise the general
	// reader.
	QVERIFY(readByScanner(bytes));
	static const char ReplacementBytes[] = "<>&;/!-]?='\" \t\n\rx#\x00\xC2\xA0\x80";
	// Taking sizeof minus one keeps the embedded NUL byte but drops the literal's terminator,
	// giving 22 replacement bytes.
	const QByteArray replacements(ReplacementBytes, int(sizeof(ReplacementBytes)) - 1);
	int scanned = 0;
	int mutants = 0;
	// Each mutant is counted and noted when the scanner reads it. It passes only if both readers
	// give the same fields. A difference is logged percent-encoded so control bytes stay readable.
	const auto check = [&](const QByteArray &AMutant) {
		++mutants;
		if (readByScanner(AMutant))
			++scanned;
		const QStringList shortWay = fieldsOf(TuneFileReader::parseXml(AMutant));
		const QStringList general = fieldsOf(TuneFileReader::parseXmlGeneral(AMutant));
		if (shortWay != general)
			qWarning("differs: %s", AMutant.toPercentEncoding(" <>&;/!-]?='\"#").constData());
		return shortWay == general;
	};
	// Each position yields one deletion plus a substitution and an insertion per replacement byte:
	// 1 + 2 × 22 = 45 mutants.
	for (int at = 0; at < bytes.size(); ++at)
	{
		// The copy is needed because remove changes the array in place.
		QVERIFY(check(QByteArray(bytes).remove(at, 1)));
		for (const char byte : replacements)
		{
			QByteArray replaced = bytes;
			// Some substitutions put back the byte already there and so repeat the seed. It is
			// checked like any other mutant.
			replaced[at] = byte;
			QVERIFY(check(replaced));
			QVERIFY(check(QByteArray(bytes).insert(at, byte)));
		}
	}
	// The mutants test the scanner only when it reads a fair share of them.
	QVERIFY2(scanned > mutants / 10, qPrintable(QStringLiteral("%1 of %2 scanned").arg(scanned).arg(mutants)));
}

// As in the other test, the moc file is included because the test class is declared in this source
// file.
QTEST_MAIN(TestTuneFileReader)
#include "tst_tunefilereader.moc"
