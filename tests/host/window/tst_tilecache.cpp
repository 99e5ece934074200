// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include <tilecache.h>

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
// it.
class TestTileCache : public QObject
{
	Q_OBJECT
private slots:
	void insert_data();
	void insert();
	void tilesThatLeaveAreBounded();
	void tilesThatComeBackAreNotPushedOut();
	void smallerBoundLetsGo();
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
	// The least recently kept left first.
	QVERIFY(!cache.contains(tile(1)));
	QVERIFY(cache.contains(tile(5)));
	QCOMPARE(cache.memoryUsed(), 3 * TileBytes);
}

void TestTileCache::smallerBoundLetsGo()
{
	TileCache cache(8 * TileBytes);
	cache.setWanted({ tile(0) });
	for (int column = 0; column < 4; ++column)
		cache.insert(tile(column), image(column));
	cache.setMemoryBytes(TileBytes);
	QCOMPARE(heldOf(cache, 4), 2);
	QVERIFY(cache.contains(tile(0)));
	QCOMPARE(cache.memoryUsed(), 2 * TileBytes);
}

QTEST_GUILESS_MAIN(TestTileCache)
#include "tst_tilecache.moc"
