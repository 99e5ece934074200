// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef READERLIMITS_H
#define READERLIMITS_H

#include <QtGlobal>

// The bounds every reader of bytes from outside the process applies before
// it builds anything from them. The readers run on the host's main thread,
// so a bound is set far above what an honest source sends and far below what
// stalls the host or exhausts its memory.
namespace PluginKit {

// Nesting of any XML document from outside. Real replies, answers and tune
// documents nest less than twenty levels; the DOM builder and the
// destruction of its tree recurse per level.
constexpr int MaxXmlDepth = 64;

// Nodes (elements, attributes, texts) of a web service's reply: the search
// replies and the Last.fm answers. A real one holds a few thousand; the
// bound keeps what one reply costs the main thread, in time and in the
// places read before the end, to some tens of milliseconds.
constexpr int MaxReplyNodes = 100000;

// A tune file is read again whenever a poll finds it changed (a poll of a
// file as the last read left it reads nothing), and its path may name a
// huge log or a binary, so its bounds are tighter than a reply's: a tune
// document holds a dozen nodes, a plain text tune is five short lines.
constexpr int MaxTuneXmlNodes = 10000;
constexpr qint64 MaxTuneXmlBytes = 1024 * 1024;
constexpr qint64 MaxTunePlainTextBytes = 64 * 1024;
constexpr int MaxTuneLineLength = 4096;

// A places service's answer (the place view provider passes it on
// unparsed; the host's map window reads it). The service pages by 20
// places and an answer of a page is some 10 to 50 KB; three pages are the
// most it gives for one search.
constexpr qint64 MaxPlacesAnswerBytes = 1024 * 1024;
constexpr int MaxPlaces = 60;
// The answer nests five levels; deeper nesting is no answer of the service.
constexpr int MaxPlacesDepth = 16;
// What is kept of a place: a name fit for one line of a list, a photo
// reference as long as the service makes them (some 400 characters), a
// status or error message fit for a label.
constexpr int MaxPlaceNameLength = 200;
constexpr int MaxPhotoReferenceLength = 1024;
constexpr int MaxPlacesMessageLength = 300;

// Pictures from outside: map tiles, street views, place photos, covers.
// What a picture costs is its pixels, not its bytes: a header of a few
// bytes may declare 20000 by 20000 pixels, and a decoder takes 1.6 GB for
// them and fills in what the data lacks. So the declared size is read
// and bounded before anything is decoded, and what is kept is scaled down
// to what is shown.
//
// A tile is drawn at the tile size (256 pixels a side). Servers that send
// high-density tiles send two or three times that; four times the side,
// sixteen times the pixels (1024 by 1024, 4 MB decoded), is the most a
// tile may declare. A tile's bytes: a 256 pixel tile is 10 to 100 KB, a
// high-density one some hundreds.
constexpr int MaxTileSideFactor = 4;
constexpr qint64 MaxTileBytes = 2 * 1024 * 1024;
// A street view is at most 640 pixels a side, a place photo at most 1600
// (the widest the places service scales to), a cover some hundreds. A
// picture may declare 4096 pixels a side and, in all, the pixels of 2048 by
// 2048 (16 MB decoded): an honest 4096 by 4096 picture is refused, a wide
// one of 4096 by 1024 is taken.
constexpr int MaxPictureSide = 4096;
constexpr qint64 MaxPicturePixels = qint64(2048) * 2048;
constexpr qint64 MaxPictureBytes = 4 * 1024 * 1024;
// The panels show a picture at most 640 pixels wide; what is kept of one is
// scaled down to fit in this square (4 MB decoded at most).
constexpr int MaxPictureShownSide = 1024;

}

#endif // READERLIMITS_H
