// SPDX-License-Identifier: GPL-3.0-or-later
#include "hostilebodies.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QtEndian>
#include <zlib.h>

namespace {

// The zeros are deflated one block at a time; a full flush after each block
// leaves the deflater as it started, so every block after the first comes
// out the same and one copy is repeated.
const int GzipBlockBytes = 4 * 1024 * 1024;
const int GzipBlocks = int(HostileBodies::GzipInflatedBytes / GzipBlockBytes);
const int PictureSide = 20000;
const int JpegSide = 16000;
const int GifSide = 16000;
const int GifFrames = 200;
const int HonestSide = 4096;

struct GzipParts
{
	QByteArray first;
	QByteArray repeated;
	QByteArray tail;
};

QByteArray deflateBlock(z_stream *AStream, const QByteArray &AZeros)
{
	QByteArray out;
	char buffer[16384];
	AStream->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(AZeros.constData()));
	AStream->avail_in = uInt(AZeros.size());
	do
	{
		AStream->next_out = reinterpret_cast<Bytef *>(buffer);
		AStream->avail_out = sizeof(buffer);
		deflate(AStream, Z_FULL_FLUSH);
		out.append(buffer, int(sizeof(buffer) - AStream->avail_out));
	} while (AStream->avail_out == 0);
	return out;
}

QByteArray littleEndian32(quint32 AValue)
{
	QByteArray bytes(4, '\0');
	qToLittleEndian(AValue, bytes.data());
	return bytes;
}

const GzipParts &gzipParts()
{
	static const GzipParts parts = [] {
		GzipParts made;
		const QByteArray zeros(GzipBlockBytes, '\0');
		z_stream stream = {};
		// 16 + 15: a gzip wrapper around a full window.
		deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + 15, 9, Z_DEFAULT_STRATEGY);
		made.first = deflateBlock(&stream, zeros);
		made.repeated = deflateBlock(&stream, zeros);
		deflateEnd(&stream);
		const uLong blockCrc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(zeros.constData()), uInt(zeros.size()));
		uLong crc = blockCrc;
		for (int i = 1; i < GzipBlocks; ++i)
			crc = crc32_combine(crc, blockCrc, GzipBlockBytes);
		// An empty final block of fixed codes, then the member's CRC-32 and
		// length modulo 2^32.
		made.tail = QByteArray("\x03\x00", 2) + littleEndian32(quint32(crc))
			+ littleEndian32(quint32(HostileBodies::GzipInflatedBytes & 0xffffffffu));
		return made;
	}();
	return parts;
}

QByteArray pngChunk(const QByteArray &AType, const QByteArray &AData)
{
	QByteArray chunk(4, '\0');
	qToBigEndian(quint32(AData.size()), chunk.data());
	chunk += AType + AData;
	const QByteArray crcInput = AType + AData;
	QByteArray crc(4, '\0');
	qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(crcInput.constData()), uInt(crcInput.size()))), crc.data());
	return chunk + crc;
}

// An RGBA PNG that declares PictureSide pixels a side and holds one row.
QByteArray hugePng()
{
	QByteArray header(13, '\0');
	qToBigEndian(quint32(PictureSide), header.data());
	qToBigEndian(quint32(PictureSide), header.data() + 4);
	header[8] = 8;      // bits per sample
	header[9] = 6;      // RGBA
	// qCompress puts the length in front of a zlib stream, which is what IDAT holds.
	const QByteArray row = qCompress(QByteArray(1 + 4 * PictureSide, '\0')).mid(4);
	return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", row) + pngChunk("IEND", QByteArray());
}

// A small real JPEG whose frame header is made to declare JpegSide pixels
// a side; the scan is that of 16x16 pixels.
QByteArray hugeJpeg()
{
	QImage image(16, 16, QImage::Format_RGB32);
	image.fill(QColor(0x3a, 0x77, 0x5c));
	QByteArray jpeg;
	QBuffer buffer(&jpeg);
	buffer.open(QIODevice::WriteOnly);
	if (!image.save(&buffer, "JPEG"))
		return QByteArray();
	const int frame = jpeg.indexOf("\xff\xc0");
	if (frame < 0 || frame + 9 > jpeg.size())
		return QByteArray();
	qToBigEndian(quint16(JpegSide), jpeg.data() + frame + 5);
	qToBigEndian(quint16(JpegSide), jpeg.data() + frame + 7);
	return jpeg;
}

QByteArray hugeSvg()
{
	const QByteArray side = QByteArray::number(PictureSide);
	return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + side + "\" height=\"" + side + "\">"
		"<rect width=\"" + side + "\" height=\"" + side + "\" fill=\"#3a775c\"/></svg>\n";
}

// A looping animation of GifFrames one-pixel frames on a logical screen of
// GifSide pixels a side: a reader that paints every frame on the whole
// screen holds the screen at full size.
QByteArray animatedGif()
{
	QByteArray gif("GIF89a");
	QByteArray screen(4, '\0');
	qToLittleEndian(quint16(GifSide), screen.data());
	qToLittleEndian(quint16(GifSide), screen.data() + 2);
	gif += screen;
	gif += QByteArray("\xf0\x00\x00" "\x00\x00\x00" "\xff\xff\xff", 9);          // a global table of two colours
	gif += QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);         // loop for ever
	for (int i = 0; i < GifFrames; ++i)
	{
		gif += QByteArray("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);                 // 1/10 s a frame
		gif += QByteArray("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);        // one pixel at 0,0
		gif += QByteArray("\x02\x02\x44\x01\x00", 5);
	}
	return gif + '\x3b';
}

QByteArray honestPng()
{
	static const QByteArray png = [] {
		QImage image(HonestSide, HonestSide, QImage::Format_RGB32);
		image.fill(QColor(0x3a, 0x77, 0x5c));
		QByteArray bytes;
		QBuffer buffer(&bytes);
		buffer.open(QIODevice::WriteOnly);
		image.save(&buffer, "PNG");
		return bytes;
	}();
	return png;
}

}

int HostileBodies::gzipPieceCount()
{
	return GzipBlocks + 1;
}

QByteArray HostileBodies::gzipPiece(int AIndex)
{
	const GzipParts &parts = gzipParts();
	if (AIndex == 0)
		return parts.first;
	if (AIndex < GzipBlocks)
		return parts.repeated;
	if (AIndex == GzipBlocks)
		return parts.tail;
	return QByteArray();
}

qint64 HostileBodies::gzipSize()
{
	const GzipParts &parts = gzipParts();
	return parts.first.size() + qint64(GzipBlocks - 1) * parts.repeated.size() + parts.tail.size();
}

QByteArray HostileBodies::picture(const QString &AName, QByteArray *AContentType)
{
	if (AName == QLatin1String("png-huge") || AName == QLatin1String("png-4096"))
	{
		*AContentType = "image/png";
		return AName == QLatin1String("png-huge") ? hugePng() : honestPng();
	}
	if (AName == QLatin1String("jpeg-huge"))
	{
		*AContentType = "image/jpeg";
		return hugeJpeg();
	}
	if (AName == QLatin1String("svg-huge"))
	{
		*AContentType = "image/svg+xml";
		return hugeSvg();
	}
	if (AName == QLatin1String("gif-anim"))
	{
		*AContentType = "image/gif";
		return animatedGif();
	}
	return QByteArray();
}
