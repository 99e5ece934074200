// SPDX-License-Identifier: GPL-3.0-or-later
#include <QBuffer>
#include <QFile>
#include <QtTest>
#include <picturereader.h>
#include <readerlimits.h>
#include <testlib.h>

// Registers the enum with Qt's meta-type system so it can be a QTest data column, be fetched with
// QFETCH and be compared by QCOMPARE.
Q_DECLARE_METATYPE(PictureReader::Error)

namespace QTest {
// QCOMPARE prints a mismatched error through this function. It indexes Names by the enum's value,
// so the array must stay in the enum's order, from NoError as 0 through Damaged as 4. qstrdup
// allocates with new[], and QTest frees the returned text with delete[].
template<> char *toString(const PictureReader::Error &AError)
{
	static const char *const Names[] = { "NoError", "NotPicture", "TooLarge", "Refused", "Damaged" };
	return qstrdup(Names[AError]);
}
}

namespace {

// Tile reads are bounded to this size. The rows that scale a tile down expect a result no larger
// than it.
const QSize TileSize(256, 256);

// Returns the whole file, or a short text when the file can't be opened, so the row still has
// bytes to read.
QByteArray fixture(const QString &AName)
{
	QFile file(TestLib::dataPath(AName));
	return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing fixture");
}

// An honest picture of the size, in the format; a one-bit picture where it
// is large, so that making it costs little.
QByteArray picture(int AWidth, int AHeight, const char *AFormat)
{
	// The product is taken in 64 bits. For 4096x4096 it is 16777216, which is over 2048*2048 =
	// 4194304, so that picture is one-bit. For 4096x1024 it is exactly 4194304, which is not over,
	// so that picture stays RGB32.
	const bool large = qint64(AWidth) * AHeight > 2048 * 2048;
	QImage image(AWidth, AHeight, large ? QImage::Format_Mono : QImage::Format_RGB32);
	// On a one-bit image, fill(1) sets every pixel to colour index 1. This avoids a 32-bit buffer
	// of many megabytes for the large rows.
	if (large)
		image.fill(1);
	else
		image.fill(qRgb(40, 160, 80));
	QByteArray bytes;
	QBuffer buffer(&bytes);
	buffer.open(QIODevice::WriteOnly);
	// The encoder is chosen by the format name ("png", "jpeg"), and it writes through the buffer
	// into bytes.
	image.save(&buffer, AFormat);
	return bytes;
}

// The data rows name their limits as text. "tile" gives the tile limits bounded by TileSize, and
// any other text gives the picture limits.
PictureReader::Limits limitsOf(const QString &AKind)
{
	return AKind == QLatin1String("tile") ? PictureReader::tileLimits(TileSize) : PictureReader::pictureLimits();
}

}

// Pictures from outside as the window reads them: hostile headers that
// declare huge sizes, formats not taken, damaged and honest pictures, each
// read as a tile of 256 pixels and as a picture of a panel.
class TestPictureReader : public QObject
{
	Q_OBJECT
private slots:
	void read_data();
	void read();
	void readerIsReusable();
};

void TestPictureReader::read_data()
{
	QTest::addColumn<QByteArray>("bytes");
	QTest::addColumn<QString>("limits");
	QTest::addColumn<PictureReader::Error>("error");
	QTest::addColumn<QSize>("size");
	// A null QImage has size 0x0, so every row that expects an error also expects this size.
	const QSize none(0, 0);
	const QString tile = QStringLiteral("tile");
	const QString photo = QStringLiteral("picture");

	// Each of these files is read twice, as a tile and as a picture. Each read must end in the
	// same error with no image, whatever the limits.
	const struct { const char *row; const char *file; PictureReader::Error error; } hostile[] = {
		{ "PNG header declaring 20000x20000", "pictures/png-declares-20000x20000.png", PictureReader::TooLarge },
		{ "JPEG header declaring 20000x20000", "pictures/jpeg-declares-20000x20000.jpg", PictureReader::TooLarge },
		{ "GIF screen of 16000x16000 around a frame of one pixel", "pictures/gif-screen-16000x16000.gif", PictureReader::TooLarge },
		{ "BMP declaring 20000x20000: a format not taken", "pictures/bmp-declares-20000x20000.bmp", PictureReader::Refused },
		{ "SVG declaring 20000x20000: vector", "pictures/svg-declares-20000x20000.svg", PictureReader::Refused },
	};
	for (const auto &row : hostile)
	{
		const QByteArray bytes = fixture(QLatin1String(row.file));
		QTest::newRow(qPrintable(QStringLiteral("%1, tile").arg(QLatin1String(row.row)))) << bytes << tile << row.error << none;
		QTest::newRow(qPrintable(QStringLiteral("%1, picture").arg(QLatin1String(row.row)))) << bytes << photo << row.error << none;
	}

	// The same bytes have two outcomes: a tile refuses animation, while a picture keeps the first
	// frame, of 1x1.
	const QByteArray animated = fixture(QStringLiteral("pictures/gif-animated-3-frames.gif"));
	QTest::newRow("animated GIF, tile") << animated << tile << PictureReader::Refused << none;
	QTest::newRow("animated GIF, picture: its first frame") << animated << photo << PictureReader::NoError << QSize(1, 1);
	QTest::newRow("still GIF, tile") << fixture(QStringLiteral("pictures/gif-1x1.gif")) << tile << PictureReader::NoError << QSize(1, 1);
	QTest::newRow("GIF frame larger than its screen: drawn on the screen")
		<< fixture(QStringLiteral("pictures/gif-frame-larger-than-screen.gif")) << photo << PictureReader::NoError << QSize(1, 1);

	// Cutting 20 bytes off the end leaves a PNG that declares its size but lacks data, which gives
	// Damaged. Keeping only the first 20 bytes stops inside the header, before the size is whole,
	// which also gives Damaged rather than NotPicture.
	const QByteArray honestPng = picture(64, 64, "png");
	QTest::newRow("PNG cut in its data") << honestPng.left(honestPng.size() - 20) << tile << PictureReader::Damaged << none;
	QTest::newRow("PNG cut in its header: no size declared") << honestPng.left(20) << tile << PictureReader::Damaged << none;
	QTest::newRow("text") << QByteArray("The tile server is down for maintenance.\n") << tile << PictureReader::NotPicture << none;
	QTest::newRow("HTML") << fixture(QStringLiteral("imagery/html-instead-of-xml.html")) << photo << PictureReader::NotPicture << none;
	// QByteArray("") is empty but not null, while QByteArray() is null. The reader gives
	// NotPicture for both, unlike PlacesAnswer::parse, which tells them apart.
	QTest::newRow("empty") << QByteArray("") << tile << PictureReader::NotPicture << none;
	QTest::newRow("null") << QByteArray() << photo << PictureReader::NotPicture << none;
	// The honest 64x64 PNG is followed by MaxTileBytes zero bytes. The total exceeds the tile's
	// byte bound by the PNG's own length, so TooLarge comes from the byte count alone, not from
	// the picture.
	QByteArray heavy = honestPng;
	heavy += QByteArray(int(PluginKit::MaxTileBytes), '\0');
	QTest::newRow("more bytes than a tile may have") << heavy << tile << PictureReader::TooLarge << none;

	QTest::newRow("honest tile") << picture(256, 256, "png") << tile << PictureReader::NoError << QSize(256, 256);
	QTest::newRow("honest street view") << fixture(QStringLiteral("imagery/streetview-1x1-green.png")) << photo
		<< PictureReader::NoError << QSize(1, 1);
	QTest::newRow("PNG tile of 512 kept at the tile size") << picture(512, 512, "png") << tile << PictureReader::NoError << TileSize;
	QTest::newRow("JPEG tile of 1024 kept at the tile size") << picture(1024, 1024, "jpeg") << tile << PictureReader::NoError << TileSize;
	// Scaling by 256/1024 = 1/4 keeps the aspect: 1024x512 becomes 256x128.
	QTest::newRow("wide tile kept within the tile size") << picture(1024, 512, "png") << tile << PictureReader::NoError << QSize(256, 128);
	// A width of 1025 is one over 4 x 256 = 1024, so the tile is refused even though it is only 16
	// high.
	QTest::newRow("tile over four times the tile size") << picture(1025, 16, "png") << tile << PictureReader::TooLarge << none;
	QTest::newRow("honest 4096x4096 photo, over the picture bound") << picture(4096, 4096, "png") << photo << PictureReader::TooLarge << none;
	// Here 4096x1024 is expected at a quarter of its size, 1024x256, while 4096x4096 above is
	// refused outright.
	QTest::newRow("honest 4096x1024 photo kept at the shown size") << picture(4096, 1024, "png") << photo
		<< PictureReader::NoError << QSize(1024, 256);
	QTest::newRow("photo of 640x480 kept as it is") << picture(640, 480, "jpeg") << photo << PictureReader::NoError << QSize(640, 480);
}

// Each row builds a new reader from its limits. The checks tie the outcome together: the image is
// null exactly when an error is set, and errorString is empty exactly when there is no error.
void TestPictureReader::read()
{
	QFETCH(QByteArray, bytes);
	QFETCH(QString, limits);
	QFETCH(PictureReader::Error, error);
	QFETCH(QSize, size);
	PictureReader reader(limitsOf(limits));
	const QImage image = reader.read(bytes);
	QCOMPARE(reader.error(), error);
	QCOMPARE(image.size(), size);
	QCOMPARE(image.isNull(), error != PictureReader::NoError);
	QCOMPARE(reader.errorString().isEmpty(), error == PictureReader::NoError);
}

// A fetcher may keep one reader for many tiles: a failure does not
// stay with the next tile.
void TestPictureReader::readerIsReusable()
{
	// The first read ends in TooLarge. The honest 256x256 tile read next must come back whole,
	// with the error and the message both cleared by that read.
	PictureReader reader(PictureReader::tileLimits(TileSize));
	QVERIFY(reader.read(fixture(QStringLiteral("pictures/png-declares-20000x20000.png"))).isNull());
	QCOMPARE(reader.error(), PictureReader::TooLarge);
	QCOMPARE(reader.read(picture(256, 256, "png")).size(), TileSize);
	QCOMPARE(reader.error(), PictureReader::NoError);
	QVERIFY(reader.errorString().isEmpty());
}

// The macro runs with a QCoreApplication, and image decoding needs no GUI.
QTEST_GUILESS_MAIN(TestPictureReader)
#include "tst_picturereader.moc"
