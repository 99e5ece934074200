// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TUNEXMLSCANNER_H
#define TUNEXMLSCANNER_H

#include <QByteArray>
#include <QString>

// A short way through the XML tune files that players write: UTF-8, no
// document type, no namespaces, no processing instructions but the XML
// declaration, no line ends but LF, names of ASCII letters, digits, "_",
// "-" and ".", attributes, the five predefined entities and character
// references, CDATA sections and comments. Such a document is checked and its texts
// are read in one pass over its bytes, with no stream reader; anything else
// is left to the general reader, which gives the same texts for every
// document this scanner reads.
namespace TuneXmlScanner {

enum Field { Title, Artist, Album, Track, Length, Fields };

struct Song
{
	QString texts[Fields];
	bool found[Fields] = {};
};

enum Result {
	// The document is well-formed and ASong holds the first "title",
	// "artist", "album", "track" and "length" of the first "song" below the
	// document element.
	Read,
	// The document holds something this scanner leaves to the general
	// reader: ASong is to be ignored.
	NotPlain,
};

Result scan(const QByteArray &ABytes, Song &ASong);

}

#endif // TUNEXMLSCANNER_H
