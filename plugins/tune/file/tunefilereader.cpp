// SPDX-License-Identifier: GPL-3.0-or-later
#include "tunefilereader.h"

#include <QStringList>
#include <xmlchildtexts.h>
#include "tunexmlscanner.h"
#include <readerlimits.h>
#include <qtcompat.h>

namespace TuneFileReader {

static const int PlainTextLines = 5;

// Seconds as decimal text; anything else is 0. Kept in 16 bits, as the
// tune's length is.
static quint16 lengthFromText(const QString &AText)
{
	bool ok = false;
	const qlonglong seconds = AText.toLongLong(&ok, 10);
	return ok ? quint16(seconds) : 0;
}

// LF or CR LF line endings.
TuneData parsePlain(const QByteArray &ABytes)
{
	const QString text = QtCompat::decodeUnicodeText(ABytes.left(int(PluginKit::MaxTunePlainTextBytes)));

	QStringList lines;
	int start = 0;
	while (lines.size() < PlainTextLines && start <= text.size())
	{
		int end = text.indexOf(QLatin1Char('\n'), start);
		if (end < 0)
			end = text.size();
		QString line = text.mid(start, end - start);
		if (line.endsWith(QLatin1Char('\r')))
			line.chop(1);
		lines.append(line.left(PluginKit::MaxTuneLineLength));
		start = end + 1;
	}

	TuneData tune;
	if (lines.size() > 0)
		tune.title = lines.at(0);
	if (lines.size() > 1)
		tune.artist = lines.at(1);
	if (lines.size() > 2)
		tune.source = lines.at(2);
	if (lines.size() > 3)
		tune.track = lines.at(3);
	if (lines.size() > 4)
		tune.length = lengthFromText(lines.at(4));
	return tune;
}

// A document element of any name holding a "song" element, which holds
// "title", "artist", "album", "track" and "length" elements: the first of
// each name is read, with the text of all its descendants as a DOM of the
// document holds it. The encoding is
// the one the document declares. QXmlStreamReader decodes it: on Qt 5
// through QTextCodec, on Qt 6 through QStringDecoder, which reads legacy
// encodings such as windows-1251 and KOI8-R through ICU, as Debian builds
// Qt 6; so neither needs Qt 6's Core5Compat module. One pass reads the texts and checks the
// bounds; the texts count only once the whole document has passed.
enum SongRow { Song, Title, Artist, Album, Track, Length, SongRows };
static const PluginKit::ChildPath SongPaths[SongRows] = {
	{ -1,   "song" },
	{ Song, "title" },
	{ Song, "artist" },
	{ Song, "album" },
	{ Song, "track" },
	{ Song, "length" },
};

// The tune of a song's texts, in the scanner's order of fields (title,
// artist, album, track, length): an element that is not there leaves its
// field as in an empty tune.
static_assert(Artist - Title == TuneXmlScanner::Artist && Album - Title == TuneXmlScanner::Album
              && Track - Title == TuneXmlScanner::Track && Length - Title == TuneXmlScanner::Length,
              "the song's rows follow the scanner's fields");
static TuneData tuneFromTexts(const QString *ATexts, const bool *AFound)
{
	namespace Scanner = TuneXmlScanner;
	TuneData tune;
	QString *const texts[] = { &tune.title, &tune.artist, &tune.source, &tune.track };
	for (const Scanner::Field field : { Scanner::Title, Scanner::Artist, Scanner::Album, Scanner::Track })
		if (AFound[field])
			*texts[field] = ATexts[field];
	if (AFound[Scanner::Length])
		tune.length = lengthFromText(ATexts[Scanner::Length]);
	return tune;
}

TuneData parseXmlGeneral(const QByteArray &ABytes)
{
	if (ABytes.size() > PluginKit::MaxTuneXmlBytes)
		return TuneData();
	PluginKit::BoundedXmlReader reader(ABytes, PluginKit::MaxXmlDepth, PluginKit::MaxTuneXmlNodes);
	if (!reader.readNextStartElement())
		return TuneData();
	PluginKit::ChildTexts<SongRows> song;
	PluginKit::readChildTexts(reader, SongPaths, song, PluginKit::BoundedXmlReader::KeepBlankCDataJoinReferences);
	if (!reader.readToEnd())
		return TuneData();

	return tuneFromTexts(song.texts + Title, song.found + Title);
}

// Most tune files are short and plain, and a player rewrites them with every
// song: such a file is read by the scanner, with no stream reader to make.
TuneData parseXml(const QByteArray &ABytes)
{
	if (ABytes.size() > PluginKit::MaxTuneXmlBytes)
		return TuneData();
	TuneXmlScanner::Song song;
	if (TuneXmlScanner::scan(ABytes, song) != TuneXmlScanner::Read)
		return parseXmlGeneral(ABytes);

	return tuneFromTexts(song.texts, song.found);
}

}
