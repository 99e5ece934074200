// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef HOSTILEBODIES_H
#define HOSTILEBODIES_H

#include <QByteArray>
#include <QString>

// The bodies of the tile server's hostile faults: small to hold and to send,
// ruinous to a client that takes them at their word.
namespace HostileBodies {

// A gzip member whose inflated size is GzipInflatedBytes of zeros, in pieces
// that are sent one after the other: piece 0 is the header and the first
// deflate block, every later one up to gzipPieceCount() - 2 repeats the same
// block, the last ends the stream with its CRC and length. Some 1 MB in all.
const qint64 GzipInflatedBytes = qint64(1) << 30;
int gzipPieceCount();
QByteArray gzipPiece(int AIndex);
qint64 gzipSize();

// A tile that is a picture bomb: "png-huge", "jpeg-huge", "svg-huge" and
// "gif-anim" are a few hundred bytes declaring sides of 16000 to 20000
// pixels (the GIF as many frames); "png-4096" is an honest 4096x4096 PNG,
// made on first use and kept. The Content-Type goes into AContentType.
QByteArray picture(const QString &AName, QByteArray *AContentType);

}

#endif // HOSTILEBODIES_H
