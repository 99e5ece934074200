// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef PICTUREREADER_H
#define PICTUREREADER_H

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QSize>
#include <QString>

// Reads a picture from outside (a map tile, a street view, a place photo, a
// cover) into an image, within bounds: the bytes, the size the picture
// declares (read before anything is decoded), the formats taken and the
// size of what is kept. The formats taken are PNG, JPEG and GIF, told by
// their first bytes; vector pictures (SVG) are never taken, since what
// rendering one costs is not bounded by its size, and animated ones only
// where a still of their first frame will do. What is kept is scaled down
// to the shown size, so that a kept picture costs at most the shown size's
// pixels whatever it declared.
class PictureReader
{
	Q_DECLARE_TR_FUNCTIONS(PictureReader)
public:
	enum Error
	{
		NoError,
		NotPicture,   // empty, text, or a format no reader knows
		TooLarge,     // more bytes, or a larger declared or decoded size, than the bounds
		Refused,      // a format not taken: vector, animated where a still is wanted, or another kind
		Damaged       // a format taken, but no size declared or the data does not decode
	};

	struct Limits
	{
		qint64 maxBytes;
		// The most pixels a side and in all that a picture may declare; the
		// decoder allocates them before it scales.
		int maxSide;
		qint64 maxPixels;
		// Refuses animated pictures rather than keeping their first frame.
		bool rasterStillOnly;
		// A larger picture is scaled down to fit in it, keeping its aspect;
		// an invalid size keeps the picture as decoded.
		QSize shownSize;
	};

	// A tile of ATileSize pixels: it may declare a small multiple of the
	// tile size, and is kept at the tile size.
	static Limits tileLimits(const QSize &ATileSize);
	// A street view, a place photo or a cover picture.
	static Limits pictureLimits();

	explicit PictureReader(const Limits &ALimits);

	// The picture; a null image on failure, with error() telling why.
	QImage read(const QByteArray &ABytes);
	Error error() const { return FError; }
	// Why the last picture was not read, for the user; empty after a read
	// that succeeded.
	QString errorString() const { return FErrorString; }
private:
	QImage fail(Error AError, const QString &AText);

	Limits FLimits;
	Error FError = NoError;
	QString FErrorString;
};

#endif // PICTUREREADER_H
