// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDirIterator>
#include <QNetworkCacheMetaData>
#include <QTemporaryDir>
#include <QtTest>
#include <filenodes.h>
#include "tilediskcache.h"

// The tile disk cache on a disk that fills up: an entry is kept whole or
// not at all.
class TestTileDiskCache : public QObject
{
	Q_OBJECT
private slots:
	void init();
	void cleanup();
	void entryIsKeptWholeOrNotAtAll_data();
	void entryIsKeptWholeOrNotAtAll();
	void textIsNotKept();
private:
	QNetworkCacheMetaData metaData(const QByteArray &AContentType) const;
	// Every file below the cache folder.
	QStringList files() const;
	QTemporaryDir *FDir = nullptr;
	TileDiskCache *FCache = nullptr;
};

static const QUrl TileUrl(QStringLiteral("http://tile.test/10/619/320.png"));

void TestTileDiskCache::init()
{
	FDir = new QTemporaryDir;
	QVERIFY(FDir->isValid());
	FCache = new TileDiskCache;
	FCache->setCacheDirectory(FDir->path());
}

void TestTileDiskCache::cleanup()
{
	delete FCache;
	FCache = nullptr;
	delete FDir;
	FDir = nullptr;
}

QNetworkCacheMetaData TestTileDiskCache::metaData(const QByteArray &AContentType) const
{
	QNetworkCacheMetaData meta;
	meta.setUrl(TileUrl);
	meta.setSaveToDisk(true);
	meta.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(30));
	meta.setRawHeaders({ { "Content-Type", AContentType }, { "Content-Length", "65536" } });
	return meta;
}

QStringList TestTileDiskCache::files() const
{
	QStringList found;
	QDirIterator it(FDir->path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
	while (it.hasNext())
		found.append(it.next());
	return found;
}

void TestTileDiskCache::entryIsKeptWholeOrNotAtAll_data()
{
	QTest::addColumn<qint64>("limit");   // bytes a file may grow to; 0: none
	QTest::addColumn<bool>("kept");
	QTest::newRow("room enough") << qint64(0) << true;
	QTest::newRow("full disk") << qint64(1) << false;
	QTest::newRow("fills up in the header") << qint64(64) << false;
	QTest::newRow("fills up in the picture") << qint64(20000) << false;
	QTest::newRow("one byte short") << qint64(-1) << false;
}

void TestTileDiskCache::entryIsKeptWholeOrNotAtAll()
{
	QFETCH(qint64, limit);
	QFETCH(bool, kept);
	QByteArray tile(65536, Qt::Uninitialized);
	for (int i = 0; i < tile.size(); ++i)
		tile[i] = char(i * 7 + i / 256);

	if (limit < 0)
	{
		// The size of a whole entry, from one written without a limit.
		TileDiskCache measure;
		QTemporaryDir folder;
		measure.setCacheDirectory(folder.path());
		QIODevice *device = measure.prepare(metaData("image/png"));
		QVERIFY(device);
		device->write(tile);
		measure.insert(device);
		QDirIterator it(folder.path(), QDir::Files, QDirIterator::Subdirectories);
		QVERIFY(it.hasNext());
		limit += QFileInfo(it.next()).size();
	}
	{
		TestLib::FileSizeLimit full(limit > 0 ? rlim_t(limit) : RLIM_INFINITY);
		QVERIFY(full.isSet());
		QIODevice *device = FCache->prepare(metaData("image/png"));
		QVERIFY(device);
		device->write(tile);
		FCache->insert(device);
	}
	QScopedPointer<QIODevice> data(FCache->data(TileUrl));
	if (kept)
	{
		QVERIFY(data);
		QCOMPARE(data->readAll(), tile);
		QCOMPARE(files().size(), 1);
		return;
	}
	QVERIFY2(!data, "a cut-off tile was kept");
	QVERIFY(!FCache->metaData(TileUrl).isValid());
	QCOMPARE(files(), QStringList());
}

// A text reply is compressed in memory by Qt's cache and written at once
// where no write can be checked: the tile cache does not keep it.
void TestTileDiskCache::textIsNotKept()
{
	QVERIFY(!FCache->prepare(metaData("text/html")));
	QVERIFY(!FCache->data(TileUrl));
	QCOMPARE(files(), QStringList());
}

QTEST_GUILESS_MAIN(TestTileDiskCache)
#include "tst_tilediskcache.moc"
