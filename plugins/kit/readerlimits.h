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

}

#endif // READERLIMITS_H
