// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TUNEFILEREADER_H
#define TUNEFILEREADER_H

#include <QByteArray>
#include <itunelistener.h>

// The two formats of a tune file, read from its bytes. What a file does not
// give stays as in an empty tune; bytes that are no tune give an empty tune.
namespace TuneFileReader {

// Five lines: title, artist, album, track, length in seconds. Only the
// first PluginKit::MaxTunePlainTextBytes bytes are read and every line is
// cut to PluginKit::MaxTuneLineLength characters.
TuneData parsePlain(const QByteArray &ABytes);

// A "song" element below the document element. A document longer than
// PluginKit::MaxTuneXmlBytes, nesting too deeply, holding too many nodes or
// declaring entities gives an empty tune.
TuneData parseXml(const QByteArray &ABytes);

// The same, always through the general stream reader. parseXml() reads a
// plain document by a shorter way and gives what this gives.
TuneData parseXmlGeneral(const QByteArray &ABytes);

}

#endif // TUNEFILEREADER_H
