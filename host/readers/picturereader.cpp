// SPDX-License-Identifier: GPL-3.0-or-later
#include "picturereader.h"

#include <QBuffer>
#include <QImageReader>
#include <qtcompat.h>
#include <readerlimits.h>

namespace {

// The formats taken, by the bytes each begins with.
struct TakenFormat
{
	const char *format;
	const char *signature;
	int length;
};
const TakenFormat TakenFormats[] = {
	{ "png", "\x89PNG\r\n\x1a\n", 8 },
	{ "jpeg", "\xff\xd8\xff", 3 },
	{ "gif", "GIF87a", 6 },
	{ "gif", "GIF89a", 6 },
};

QByteArray takenFormatOf(const QByteArray &ABytes)
{
	for (const TakenFormat &taken : TakenFormats)
		if (ABytes.startsWith(QByteArray::fromRawData(taken.signature, taken.length)))
			return taken.format;
	return QByteArray();
}

// An SVG document, told without the SVG reader (which may not be
// installed): markup whose first kilobytes open an "svg" element.
bool isSvg(const QByteArray &ABytes)
{
	const QByteArray start = ABytes.left(4096).trimmed();
	return (start.startsWith('<') || start.startsWith("\xef\xbb\xbf<")) && start.toLower().contains("<svg");
}

// The size a GIF's decoder allocates: its logical screen, which the image
// reader does not report (it reports the first frame's size), and which a
// frame of one pixel may declare 16000 pixels a side.
QSize gifScreenSize(const QByteArray &ABytes)
{
	if (ABytes.size() < 10)
		return QSize();
	const auto byteAt = [&ABytes](int AIndex) { return int(uchar(ABytes.at(AIndex))); };
	return QSize(byteAt(6) | byteAt(7) << 8, byteAt(8) | byteAt(9) << 8);
}

// Megabytes of the most pixels a picture may declare, at the widest pixel a
// reader gives (64-bit colour for a 16-bit PNG on Qt 6).
int allocationMegabytes(qint64 APixels)
{
	return int(qMin<qint64>(APixels * 8 / (1024 * 1024) + 1, INT_MAX));
}

}

PictureReader::Limits PictureReader::tileLimits(const QSize &ATileSize)
{
	const int side = qMax(ATileSize.width(), ATileSize.height()) * PluginKit::MaxTileSideFactor;
	return Limits{ PluginKit::MaxTileBytes, side, qint64(side) * side, true, ATileSize };
}

PictureReader::Limits PictureReader::pictureLimits()
{
	return Limits{ PluginKit::MaxPictureBytes, PluginKit::MaxPictureSide, PluginKit::MaxPicturePixels, false,
	               QSize(PluginKit::MaxPictureShownSide, PluginKit::MaxPictureShownSide) };
}

PictureReader::PictureReader(const Limits &ALimits) : FLimits(ALimits)
{
}

QImage PictureReader::fail(Error AError, const QString &AText)
{
	FError = AError;
	FErrorString = AText;
	return QImage();
}

QImage PictureReader::read(const QByteArray &ABytes)
{
	FError = NoError;
	FErrorString.clear();
	if (ABytes.isEmpty())
		return fail(NotPicture, tr("The answer is empty, not a picture."));
	if (ABytes.size() > FLimits.maxBytes)
		return fail(TooLarge, tr("The picture is larger than %1 KiB.").arg(FLimits.maxBytes / 1024));

	QBuffer buffer;
	buffer.setData(ABytes);
	buffer.open(QIODevice::ReadOnly);
	const QByteArray format = takenFormatOf(ABytes);
	if (format.isEmpty())
	{
		// SVG by its own element: Qt's SVG reader, where it is installed,
		// claims any XML, and an XML answer is no picture.
		QByteArray other = QImageReader::imageFormat(&buffer).toLower();
		if (other.startsWith("svg"))
			other.clear();
		if (isSvg(ABytes))
			other = "svg";
		if (other.isEmpty())
			return fail(NotPicture, tr("The answer is not a picture."));
		return fail(Refused, tr("Pictures in the format %1 are not shown.").arg(QString::fromLatin1(other.toUpper())));
	}

	QImageReader reader(&buffer, format);
	reader.setAutoDetectImageFormat(false);
	QtCompat::setAllocationLimit(reader, allocationMegabytes(FLimits.maxPixels));
	QSize declared = reader.size();
	if (format == "gif")
		declared = declared.expandedTo(gifScreenSize(ABytes));
	if (declared.isEmpty())
		return fail(Damaged, tr("The picture declares no size."));
	const auto withinBounds = [this](const QSize &ASize) {
		return ASize.width() <= FLimits.maxSide && ASize.height() <= FLimits.maxSide
			&& qint64(ASize.width()) * ASize.height() <= FLimits.maxPixels;
	};
	const auto tooLarge = [this](const QSize &ASize) {
		return fail(TooLarge, tr("The picture is too large: %1 × %2 pixels.").arg(ASize.width()).arg(ASize.height()));
	};
	if (!withinBounds(declared))
		return tooLarge(declared);
	if (FLimits.rasterStillOnly && reader.supportsAnimation() && reader.imageCount() > 1)
		return fail(Refused, tr("Animated pictures are not shown here."));

	QSize target = declared;
	const QSize shown = FLimits.shownSize;
	if (shown.isValid() && (declared.width() > shown.width() || declared.height() > shown.height()))
		target = declared.scaled(shown, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
	// The JPEG reader decodes straight to a smaller size; the PNG reader
	// scales what it decoded; the others are scaled below.
	if (target != declared && reader.supportsOption(QImageIOHandler::ScaledSize))
		reader.setScaledSize(target);
	QImage image = reader.read();
	if (image.isNull())
		return fail(Damaged, tr("The picture could not be decoded: %1").arg(reader.errorString()));
	if (!withinBounds(image.size()))
		return tooLarge(image.size());
	if (image.width() > target.width() || image.height() > target.height())
		image = image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
	return image;
}
