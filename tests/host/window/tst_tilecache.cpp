// SPDX-License-Identifier: GPL-3.0-or-later
#include <QBuffer>
#include <QtTest>
#include <picturereader.h>
#include <tilecache.h>
#include <tilelayout.h>
#include <tileloader.h>

namespace {

// 16 by 16 pixels of four bytes.
const qint64 TileBytes = 1024;

TileKey tile(int AColumn)
{
	TileKey key;
	key.source = QStringLiteral("test");
	key.zoom = 3;
	key.column = AColumn;
	return key;
}

QImage image(int AColumn)
{
	QImage made(16, 16, QImage::Format_ARGB32_Premultiplied);
	made.fill(qRgb(AColumn, 100, 200));
	return made;
}

QSet<TileKey> tiles(int AFirst, int ACount)
{
	QSet<TileKey> keys;
	for (int column = AFirst; column < AFirst + ACount; ++column)
		keys.insert(tile(column));
	return keys;
}

int heldOf(const TileCache &ACache, int ACount)
{
	int held = 0;
	for (int column = 0; column < ACount; ++column)
		if (ACache.contains(tile(column)))
			++held;
	return held;
}

}

// The decoded tiles: the wanted ones whatever the bound, the others within
// what they leave of it.
class TestTileCache : public QObject
{
	Q_OBJECT
private slots:
	void insert_data();
	void insert();
	void tilesThatLeaveAreBounded();
	void tilesThatComeBackAreNotPushedOut();
	void smallerBoundLetsGo();
	void wantedTilesCountAgainstTheBound_data();
	void wantedTilesCountAgainstTheBound();
	void largeViewOfLargeTilesFitsTheBound();
};

void TestTileCache::insert_data()
{
	QTest::addColumn<bool>("wanted");
	QTest::addColumn<qint64>("bound");
	QTest::addColumn<bool>("held");
	QTest::newRow("wanted, within the bound") << true << 4 * TileBytes << true;
	QTest::newRow("wanted, larger than the bound") << true << TileBytes / 2 << true;
	QTest::newRow("not wanted, within the bound") << false << 4 * TileBytes << true;
	QTest::newRow("not wanted, larger than the bound") << false << TileBytes / 2 << false;
	QTest::newRow("not wanted, no bound") << false << qint64(0) << false;
}

void TestTileCache::insert()
{
	QFETCH(bool, wanted);
	QFETCH(qint64, bound);
	QFETCH(bool, held);
	TileCache cache(bound);
	if (wanted)
		cache.setWanted({ tile(1) });
	cache.insert(tile(1), image(1));
	QCOMPARE(cache.contains(tile(1)), held);
	QCOMPARE(cache.image(tile(1)), held ? image(1) : QImage());
	QCOMPARE(cache.memoryUsed(), held ? TileBytes : 0);
	QVERIFY(!cache.contains(tile(2)));
	QVERIFY(cache.image(tile(2)).isNull());
}

// The view moves on: what it showed stays only as far as the bound goes.
void TestTileCache::tilesThatLeaveAreBounded()
{
	TileCache cache(3 * TileBytes);
	cache.setWanted(tiles(0, 8));
	for (int column = 0; column < 8; ++column)
		cache.insert(tile(column), image(column));
	QCOMPARE(cache.memoryUsed(), 8 * TileBytes);
	cache.setWanted(tiles(100, 2));
	QCOMPARE(heldOf(cache, 8), 3);
	QCOMPARE(cache.memoryUsed(), 3 * TileBytes);
}

void TestTileCache::tilesThatComeBackAreNotPushedOut()
{
	TileCache cache(2 * TileBytes);
	cache.insert(tile(0), image(0));
	cache.insert(tile(1), image(1));
	cache.setWanted({ tile(0) });
	for (int column = 2; column < 6; ++column)
		cache.insert(tile(column), image(column));
	QCOMPARE(cache.image(tile(0)), image(0));
	// The least recently kept left first; the wanted tile took its share.
	QVERIFY(!cache.contains(tile(1)));
	QVERIFY(!cache.contains(tile(4)));
	QVERIFY(cache.contains(tile(5)));
	QCOMPARE(cache.memoryUsed(), 2 * TileBytes);
}

void TestTileCache::smallerBoundLetsGo()
{
	TileCache cache(8 * TileBytes);
	cache.setWanted({ tile(0) });
	for (int column = 0; column < 4; ++column)
		cache.insert(tile(column), image(column));
	cache.setMemoryBytes(TileBytes);
	QCOMPARE(heldOf(cache, 4), 1);
	QVERIFY(cache.contains(tile(0)));
	QCOMPARE(cache.memoryUsed(), TileBytes);
}

// Tiles the view comes to want push the others out, down to nothing when
// the view's own take the whole bound; a view larger than the bound keeps
// all its tiles.
void TestTileCache::wantedTilesCountAgainstTheBound_data()
{
	QTest::addColumn<int>("wanted");
	QTest::addColumn<int>("othersHeld");
	QTest::newRow("one wanted, three others stay") << 1 << 3;
	QTest::newRow("three wanted, one other stays") << 3 << 1;
	QTest::newRow("as many wanted as the bound, no other") << 4 << 0;
	QTest::newRow("more wanted than the bound, all kept") << 6 << 0;
}

void TestTileCache::wantedTilesCountAgainstTheBound()
{
	QFETCH(int, wanted);
	QFETCH(int, othersHeld);
	TileCache cache(4 * TileBytes);
	for (int column = 0; column < 4; ++column)
		cache.insert(tile(column), image(column));
	QCOMPARE(cache.memoryUsed(), 4 * TileBytes);
	cache.setWanted(tiles(100, wanted));
	for (int column = 100; column < 100 + wanted; ++column)
		cache.insert(tile(column), image(column));
	QCOMPARE(heldOf(cache, 4), othersHeld);
	for (int column = 100; column < 100 + wanted; ++column)
		QVERIFY(cache.contains(tile(column)));
	QCOMPARE(cache.memoryUsed(), qMax(wanted, 4) * TileBytes);
}

// The worst a view asks of the default bound: a view of 3840 by 2160
// pixels whose every tile is the largest a tile server may send, read as
// the window reads tiles and drawn as premultiplied ARGB32.
void TestTileCache::largeViewOfLargeTilesFitsTheBound()
{
	const QSize tileSize(256, 256);
	const PictureReader::Limits limits = PictureReader::tileLimits(tileSize);
	QImage sent(limits.maxSide, limits.maxSide, QImage::Format_RGB32);
	sent.fill(qRgb(20, 120, 220));
	QByteArray bytes;
	QBuffer buffer(&bytes);
	buffer.open(QIODevice::WriteOnly);
	QVERIFY(sent.save(&buffer, "png"));
	PictureReader reader(limits);
	const QImage decoded = reader.read(bytes).convertToFormat(QImage::Format_ARGB32_Premultiplied);
	QCOMPARE(decoded.size(), tileSize);

	MapViewState view;
	view.zoom = 6;
	view.size = QSize(3840, 2160);
	// Off the grid by part of a tile across and down, so that the view cuts
	// the most tiles: one more than it spans each way.
	view.centre = QPointF(0.5 + 100.0 / (256 << 6), 0.5);
	const QVector<TilePlacement> placements = TileGrid().visibleTiles(view);
	QCOMPARE(placements.size(), 16 * 10);
	TileCache cache;
	QSet<TileKey> wanted;
	for (const TilePlacement &placement : placements)
	{
		TileKey key = tile(placement.column);
		key.row = placement.row;
		wanted.insert(key);
	}
	cache.setWanted(wanted);
	for (const TileKey &key : qAsConst(wanted))
		cache.insert(key, decoded);
	QCOMPARE(cache.memoryUsed(), qint64(placements.size()) * decoded.sizeInBytes());
	QVERIFY(cache.memoryUsed() <= TileLoader::Limits().memoryBytes);
}

QTEST_GUILESS_MAIN(TestTileCache)
#include "tst_tilecache.moc"
