// SPDX-License-Identifier: GPL-3.0-or-later
// How long the Last.fm answer reader takes over an answer of the size the
// service sends, against the floor of reading the same bytes once with
// QXmlStreamReader.
#include <benchmark/benchmark.h>
#include <QXmlStreamReader>
#include <lastfmanswer.h>

namespace {

// A track answer as the service gives it: the track's figures, its artist,
// album, tags and wiki around the page and the five images the reader
// looks for.
QByteArray trackAnswer()
{
	QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<lfm status=\"ok\">\n<track>\n"
		"  <name>Bridge over Troubled Water</name>\n  <mbid>8f3f8a53-05d8-4ae1-9e1b-54bb1e8a9aa8</mbid>\n"
		"  <url>https://www.last.fm/music/Simon+&amp;+Garfunkel/_/Bridge+over+Troubled+Water</url>\n"
		"  <duration>295000</duration>\n  <streamable fulltrack=\"0\">0</streamable>\n"
		"  <listeners>912345</listeners>\n  <playcount>6543210</playcount>\n"
		"  <artist>\n    <name>Simon &amp; Garfunkel</name>\n    <mbid>5d02f264-e225-41ff-83f7-d9b1f0b1874a</mbid>\n"
		"    <url>https://www.last.fm/music/Simon+&amp;+Garfunkel</url>\n  </artist>\n"
		"  <album position=\"1\">\n    <artist>Simon &amp; Garfunkel</artist>\n    <title>Bridge over Troubled Water</title>\n"
		"    <mbid>a8a0cd4d-b1e4-4c5e-a2b1-2e5c0f5a2f5e</mbid>\n"
		"    <url>https://www.last.fm/music/Simon+&amp;+Garfunkel/Bridge+over+Troubled+Water</url>\n";
	const char *const sizes[] = { "small", "medium", "large", "extralarge" };
	for (const char *size : sizes)
		body += QByteArray("    <image size=\"") + size + "\">http://img.example/" + size + "/album.png</image>\n";
	body += "  </album>\n  <toptags>\n";
	const char *const tags[] = { "folk", "classic rock", "60s", "soft rock", "oldies" };
	for (const char *tag : tags)
		body += QByteArray("    <tag><name>") + tag + "</name><url>https://www.last.fm/tag/" + tag + "</url></tag>\n";
	body += "  </toptags>\n";
	const char *const imageSizes[] = { "small", "medium", "large", "extralarge", "mega" };
	for (const char *size : imageSizes)
		body += QByteArray("  <image size=\"") + size + "\">http://img.example/" + size + "/bridge.png</image>\n";
	body += "  <wiki>\n    <published>01 Jan 2010, 00:00</published>\n    <summary><![CDATA["
		+ QByteArray("A song written by Paul Simon &amp; recorded in 1969. ").repeated(4)
		+ "]]></summary>\n    <content><![CDATA[" + QByteArray("It became the duo's biggest hit single. ").repeated(24)
		+ "]]></content>\n  </wiki>\n</track>\n</lfm>\n";
	return body;
}

const QByteArray Answer = trackAnswer();

void BM_LastFmAnswer(benchmark::State &AState)
{
	int found = 0;
	for (auto _ : AState)
		found += LastFmAnswer::parse(Answer, 1).size();
	if (found != 2 * int(AState.iterations()))
		AState.SkipWithError("the reader did not find the image and the page");
	AState.SetBytesProcessed(qint64(AState.iterations()) * Answer.size());
	AState.counters["bytes"] = Answer.size();
}

// Every token of the same bytes, nothing kept.
void BM_LastFmStreamReaderPass(benchmark::State &AState)
{
	for (auto _ : AState)
	{
		QXmlStreamReader reader(Answer);
		int tokens = 0;
		while (!reader.atEnd())
		{
			reader.readNext();
			++tokens;
		}
		benchmark::DoNotOptimize(tokens);
	}
	AState.SetBytesProcessed(qint64(AState.iterations()) * Answer.size());
}

}

BENCHMARK(BM_LastFmAnswer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LastFmStreamReaderPass)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
