// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QtTest>
#include <readerlimits.h>
#include <testlib.h>
#include "lastfmanswer.h"

using TuneInfo = QHash<QString, QString>;

// Readable failures: the keys in order.
char *toString(const TuneInfo &AInfo)
{
	// QTest prints a TuneInfo through this function when a QCOMPARE of two of them fails. The keys
	// are sorted because QHash iteration order is not fixed, so an unsorted print of the same hash
	// could differ between runs. QTest::toString allocates the returned string and the test
	// framework frees it.
	QStringList keys = AInfo.keys();
	keys.sort();
	QStringList parts;
	for (const QString &key : qAsConst(keys))
		parts.append(key + QLatin1String("=\"") + AInfo.value(key) + QLatin1Char('"'));
	// For example {url: "U", image: "I"} prints as {image="I", url="U"}.
	return QTest::toString(QLatin1Char('{') + parts.join(QLatin1String(", ")) + QLatin1Char('}'));
}

static QByteArray readFixture(const QString &AName)
{
	QFile file(TestLib::dataPath(QStringLiteral("tune/") + AName));
	// A fixture that cannot be opened only logs a warning. readAll on the closed file then yields
	// empty bytes, and the row goes on with them.
	if (!file.open(QIODevice::ReadOnly))
		qWarning("cannot read fixture %s", qPrintable(AName));
	return file.readAll();
}

// The Last.fm answer parser called on bytes, with the image size as the
// option holds it, without the plug-in, the network or the options tree.
class TestLastFmAnswer : public QObject
{
	Q_OBJECT
private slots:
	void answer_data();
	void answer();
	void reading_data();
	void reading();
	void bounds_data();
	void bounds();
};

// Each _data slot fills a table, and QtTest runs the slot of the same name once per row with that
// row's values.
void TestLastFmAnswer::answer_data()
{
	QTest::addColumn<QString>("fixture");
	QTest::addColumn<int>("imageSize");
	QTest::addColumn<TuneInfo>("info");

	const QString page = QStringLiteral("https://www.last.fm/music/Simon+&+Garfunkel/_/Bridge+over+Troubled+Water");
	// In the all-sizes fixture only the image changes with the size, so the expected page URL is
	// held once and each row supplies just the image.
	const auto bridge = [page](const char *AImage) {
		return TuneInfo{ { "image", QLatin1String(AImage) }, { "url", page } };
	};
	const QString allSizes = QStringLiteral("lastfm-track-all-sizes.xml");
	// The size index follows small, medium, large, extralarge, mega as 0 to 4. Both 5 and -1 fall
	// outside that range, so they take the last image, mega.
	QTest::newRow("0 is small") << allSizes << 0 << bridge("http://img.example/34s/bridge.png");
	QTest::newRow("1 is medium") << allSizes << 1 << bridge("http://img.example/64s/bridge.png");
	QTest::newRow("2 is large") << allSizes << 2 << bridge("http://img.example/174s/bridge.png");
	QTest::newRow("3 is extralarge") << allSizes << 3 << bridge("http://img.example/300x300/bridge.png");
	QTest::newRow("4 is mega") << allSizes << 4 << bridge("http://img.example/mega/bridge.png");
	QTest::newRow("5 names no size: the last image") << allSizes << 5 << bridge("http://img.example/mega/bridge.png");
	QTest::newRow("-1 names no size: the last image") << allSizes << -1 << bridge("http://img.example/mega/bridge.png");

	const TuneInfo bookends{ { "image", "http://img.example/174s/bookends.png" },
	                         { "url", "https://www.last.fm/music/Simon+&+Garfunkel/Bookends" } };
	QTest::newRow("preferred size without text: the last image with text")
		<< "lastfm-preferred-size-empty.xml" << 1 << bookends;
	QTest::newRow("a size of the list without an image: the last image with text")
		<< "lastfm-preferred-size-empty.xml" << 4 << bookends;
	const TuneInfo third{ { "image", "http://img.example/third.png" } };
	QTest::newRow("no image of the size: the last image") << "lastfm-images-without-size.xml" << 1 << third;
	// Index 7 names no size. Images whose size attribute is empty still do not match it, so the
	// result falls back to the last image.
	QTest::newRow("no size named: an empty size attribute does not match")
		<< "lastfm-images-without-size.xml" << 7 << third;
	QTest::newRow("the track before an album") << "lastfm-album-before-track.xml" << 1
		<< TuneInfo{ { "image", "http://img.example/track.png" } };
	QTest::newRow("artist: its own elements only") << "lastfm-artist.xml" << 1
		<< TuneInfo{ { "url", "https://www.last.fm/music/AC%2FDC" } };
	// Each of these failures gives an empty hash rather than part of the data.
	QTest::newRow("nothing known") << "lastfm-nothing-known.xml" << 1 << TuneInfo();
	QTest::newRow("error status") << "lastfm-error.xml" << 1 << TuneInfo();
	QTest::newRow("status in another case") << "lastfm-status-upper-case.xml" << 1 << TuneInfo();
	QTest::newRow("HTML in place of XML") << "html-instead-of-xml.html" << 1 << TuneInfo();
	QTest::newRow("truncated answer") << "lastfm-truncated.xml" << 1 << TuneInfo();
}

void TestLastFmAnswer::answer()
{
	QFETCH(QString, fixture);
	QFETCH(int, imageSize);
	QFETCH(TuneInfo, info);
	QCOMPARE(LastFmAnswer::parse(readFixture(fixture), imageSize), info);
}

// How the subject's elements are read: the first subject of a name, the
// first url, the images in order, the text of all an element holds.
void TestLastFmAnswer::reading_data()
{
	QTest::addColumn<QByteArray>("subjects");
	QTest::addColumn<TuneInfo>("info");
	QTest::newRow("a second track is not read")
		<< QByteArray("<track><url>A</url></track><track><url>B</url><image>I</image></track>")
		<< TuneInfo{ { "url", "A" } };
	// The empty first url is the one taken, and it leaves no "url" key at all rather than an empty
	// value. The later "B" is ignored.
	QTest::newRow("the first url counts, even empty")
		<< QByteArray("<album><url></url><url>B</url><image size=\"medium\">M</image></album>")
		<< TuneInfo{ { "image", "M" } };
	// The small image comes before the url and M2 repeats the size, yet M is chosen. The first
	// image of the preferred size wins over both the earlier small one and the last one.
	QTest::newRow("an image of the size after the url, then more images")
		<< QByteArray("<artist><image size=\"small\">S</image><url>U</url><image size=\"medium\">M</image>"
		              "<image size=\"medium\">M2</image><image>L</image></artist>")
		<< TuneInfo{ { "image", "M" }, { "url", "U" } };
	// The parts join in document order: "a&b" from CDATA, "&" from the entity reference, "c" from
	// the nested element and "d" from the character reference, giving "a&b&cd".
	QTest::newRow("CDATA, references and nested elements in the url")
		<< QByteArray("<track><url><![CDATA[a&b]]>&amp;<b>c</b>&#x64;</url></track>") << TuneInfo{ { "url", "a&b&cd" } };
	QTest::newRow("blanks between markup are left out")
		<< QByteArray("<track><url>\n  <b>u</b>\n</url></track>") << TuneInfo{ { "url", "u" } };
	// Unlike blank text between tags, a blank CDATA section counts as text, so " " is kept and
	// there is no fallback to L.
	QTest::newRow("a blank CDATA section is text")
		<< QByteArray("<track><image size=\"medium\"><![CDATA[ ]]></image><image>L</image></track>")
		<< TuneInfo{ { "image", " " } };
	// x:track is not a track and x:url is not a url. The x:size attribute is no size, so there is
	// no medium image and the last image with text, B, is used.
	QTest::newRow("prefixed elements and attributes are other names")
		<< QByteArray("<x:track xmlns:x=\"urn:x\"><url>no</url></x:track><album xmlns:x=\"urn:x\">"
		              "<x:url>no</x:url><image x:size=\"medium\">A</image><image size=\"large\">B</image></album>")
		<< TuneInfo{ { "image", "B" } };
}

void TestLastFmAnswer::reading()
{
	QFETCH(QByteArray, subjects);
	QFETCH(TuneInfo, info);
	// Every row is wrapped in an "ok" reply and asks for size 1, medium.
	QCOMPARE(LastFmAnswer::parse("<lfm status=\"ok\">" + subjects + "</lfm>", 1), info);
}

// The reply bounds at their edges: the "lfm" element with its status, the
// track and its page, then elements nested in the track or set beside it.
void TestLastFmAnswer::bounds_data()
{
	QTest::addColumn<QByteArray>("body");
	QTest::addColumn<TuneInfo>("info");
	const QByteArray open = "<lfm status=\"ok\"><track><url>http://page.example/</url>";
	const QByteArray close = "</track></lfm>";
	// lfm is depth 1 and track is depth 2. Nesting deepest <a> elements inside the track therefore
	// puts the innermost one exactly at MaxXmlDepth.
	const int trackDepth = 2;
	// The reply without any <a> elements already counts trackNodes nodes. So MaxReplyNodes -
	// trackNodes empty elements reach the node bound exactly, and one more goes over it.
	const int trackNodes = 5;
	const TuneInfo page{ { "url", "http://page.example/" } };
	const int deepest = PluginKit::MaxXmlDepth - trackDepth;
	QTest::newRow("nested as deep as the bound")
		<< open + QByteArray("<a>").repeated(deepest) + QByteArray("</a>").repeated(deepest) + close << page;
	QTest::newRow("nested one level deeper")
		<< open + QByteArray("<a>").repeated(deepest + 1) + QByteArray("</a>").repeated(deepest + 1) + close << TuneInfo();
	QTest::newRow("as many nodes as the bound")
		<< open + QByteArray("<a/>").repeated(PluginKit::MaxReplyNodes - trackNodes) + close << page;
	QTest::newRow("one node more")
		<< open + QByteArray("<a/>").repeated(PluginKit::MaxReplyNodes - trackNodes + 1) + close << TuneInfo();
	// Declaring an entity rejects the whole reply, even a well-formed one that never references
	// it.
	QTest::newRow("an entity declared, never used")
		<< "<?xml version=\"1.0\"?><!DOCTYPE lfm [<!ENTITY e \"e\">]>" + open + close << TuneInfo();
}

void TestLastFmAnswer::bounds()
{
	QFETCH(QByteArray, body);
	QFETCH(TuneInfo, info);
	QCOMPARE(LastFmAnswer::parse(body, 1), info);
}

// QTEST_MAIN creates the application and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestLastFmAnswer)
#include "tst_lastfmanswer.moc"
