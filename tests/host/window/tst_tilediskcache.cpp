// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDirIterator>
#include <QNetworkCacheMetaData>
#include <QTemporaryDir>
#include <QtTest>
#include <filenodes.h>
#include <sys/stat.h>
#include <unistd.h>
#include "tilediskcache.h"

static const QUrl TileUrl(QStringLiteral("http://tile.test/10/619/320.png"));

// The tile disk cache on a disk that fills up: an entry is kept whole or
// not at all. What it finds in its folder is untrusted: an entry that is
// damaged, oversized or no regular file is removed without being opened,
// and its trimming never reaches outside its folder.
class TestTileDiskCache : public QObject
{
	Q_OBJECT
private slots:
	void init();
	void cleanup();
	void entryIsKeptWholeOrNotAtAll_data();
	void entryIsKeptWholeOrNotAtAll();
	void textIsNotKept();
	void untrustedEntryIsRemovedUnopened_data();
	void untrustedEntryIsRemovedUnopened();
	void trimmingStaysInsideItsFolder_data();
	void trimmingStaysInsideItsFolder();
	void trimmingRemovesTheOldestFirst();
private:
	QNetworkCacheMetaData metaData(const QByteArray &AContentType, const QUrl &AUrl = TileUrl) const;
	// Keeps a whole tile for AUrl; the path of its file.
	QString store(const QUrl &AUrl = TileUrl);
	// Every file below the cache folder.
	QStringList files() const;
	QTemporaryDir *FDir = nullptr;
	TileDiskCache *FCache = nullptr;
};


static QByteArray tileBytes()
{
	QByteArray tile(65536, Qt::Uninitialized);
	for (int i = 0; i < tile.size(); ++i)
		tile[i] = char(i * 7 + i / 256);
	return tile;
}

// Whether anything, a link included, is at APath.
static bool nodeExists(const QString &APath)
{
	struct stat status;
	return ::lstat(QFile::encodeName(APath).constData(), &status) == 0;
}

void TestTileDiskCache::init()
{
	FDir = new QTemporaryDir;
	QVERIFY(FDir->isValid());
	FCache = new TileDiskCache;
	QVERIFY(QDir().mkdir(FDir->filePath(QStringLiteral("cache"))));
	QVERIFY(FCache->setCacheDirectory(FDir->filePath(QStringLiteral("cache"))));
}

void TestTileDiskCache::cleanup()
{
	delete FCache;
	FCache = nullptr;
	delete FDir;
	FDir = nullptr;
}

QNetworkCacheMetaData TestTileDiskCache::metaData(const QByteArray &AContentType, const QUrl &AUrl) const
{
	QNetworkCacheMetaData meta;
	meta.setUrl(AUrl);
	meta.setSaveToDisk(true);
	meta.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(30));
	meta.setRawHeaders({ { "Content-Type", AContentType }, { "Content-Length", "65536" } });
	return meta;
}

QStringList TestTileDiskCache::files() const
{
	QStringList found;
	QDirIterator it(FDir->filePath(QStringLiteral("cache")), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
	while (it.hasNext())
		found.append(it.next());
	return found;
}

QString TestTileDiskCache::store(const QUrl &AUrl)
{
	const QStringList before = files();
	QIODevice *device = FCache->prepare(metaData("image/png", AUrl));
	if (!device)
		return QString();
	device->write(tileBytes());
	FCache->insert(device);
	const QStringList after = files();
	for (const QString &file : after)
	{
		if (!before.contains(file))
			return file;
	}
	return QString();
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
	const QByteArray tile = tileBytes();
	if (limit < 0)
	{
		// The size of a whole entry, from one written without a limit.
		TileDiskCache measure;
		QTemporaryDir folder;
		QVERIFY(measure.setCacheDirectory(folder.path()));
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

void TestTileDiskCache::untrustedEntryIsRemovedUnopened_data()
{
	QTest::addColumn<QString>("damage");
	QTest::newRow("body one byte short") << "short";
	QTest::newRow("body one byte longer") << "longer";
	QTest::newRow("headers unreadable") << "garbled";
	QTest::newRow("file over the bound") << "oversized";
	QTest::newRow("FIFO") << "fifo";
	QTest::newRow("socket") << "socket";
	QTest::newRow("link to a FIFO outside") << "link:fifo";
	QTest::newRow("link loop") << "loop";
	QTest::newRow("link to a whole entry outside") << "link to entry";
	QTest::newRow("its folder a link to a folder outside") << "folder link";
}

// Whatever stands where an entry's file should be, the cache neither
// blocks on it nor gives it back nor touches what lies outside: it goes,
// and the tile fetched again is kept.
void TestTileDiskCache::untrustedEntryIsRemovedUnopened()
{
	QFETCH(QString, damage);
	const QString path = store();
	QVERIFY(!path.isEmpty());
	const QString outside = FDir->filePath(QStringLiteral("outside"));
	QVERIFY(QDir().mkpath(outside));
	QString watched;
	QString error;
	QFile file(path);
	if (damage == QLatin1String("short") || damage == QLatin1String("oversized"))
		QVERIFY(file.resize(damage == QLatin1String("short") ? file.size() - 1 : TileDiskCache::MaxEntryBytes + 1));
	else if (damage == QLatin1String("longer") || damage == QLatin1String("garbled"))
	{
		QVERIFY(file.open(QIODevice::ReadWrite));
		if (damage == QLatin1String("longer"))
			QVERIFY(file.seek(file.size()));
		QCOMPARE(file.write(QByteArray(12, '\xff')), qint64(12));
		file.close();
	}
	else if (damage == QLatin1String("link to entry") || damage == QLatin1String("folder link"))
	{
		// A copy of the whole entry outside, which a followed link would
		// give back.
		const QString entryFolder = QFileInfo(path).path();
		QVERIFY(QFile::copy(path, QDir(outside).filePath(QFileInfo(path).fileName())));
		const QString link = damage == QLatin1String("folder link") ? entryFolder : path;
		const QString target = damage == QLatin1String("folder link") ? outside : QDir(outside).filePath(QFileInfo(path).fileName());
		if (damage == QLatin1String("folder link"))
			QVERIFY(QDir(entryFolder).removeRecursively());
		else
			QVERIFY(QFile::remove(path));
		QVERIFY(QFile::link(target, link));
	}
	else
	{
		QVERIFY(QFile::remove(path));
		watched = TestLib::makeNode(damage, path, outside, &error);
		QVERIFY2(!watched.isEmpty(), qPrintable(error));
	}
	const QStringList outsideBefore = TestLib::folderEntries(outside);
	QStringList summariesBefore;
	for (const QString &name : outsideBefore)
		summariesBefore.append(TestLib::nodeSummary(QDir(outside).filePath(name)));
	{
		// Sets free a read stuck on a FIFO, so that the test fails instead
		// of hanging.
		QScopedPointer<TestLib::FifoReaderWatch> watch(watched.isEmpty() ? nullptr : new TestLib::FifoReaderWatch(watched));
		QVERIFY(!FCache->metaData(TileUrl).isValid());
		QScopedPointer<QIODevice> data(FCache->data(TileUrl));
		QVERIFY2(!data, "an untrusted entry was given back");
		QVERIFY2(!watch || !watch->readerSeen(), "the cache opened a FIFO");
	}
	QVERIFY2(!nodeExists(path), "the entry was left in place");
	QCOMPARE(TestLib::folderEntries(outside), outsideBefore);
	QStringList summariesAfter;
	for (const QString &name : outsideBefore)
		summariesAfter.append(TestLib::nodeSummary(QDir(outside).filePath(name)));
	QCOMPARE(summariesAfter, summariesBefore);

	QCOMPARE(store(), path);
	QScopedPointer<QIODevice> data(FCache->data(TileUrl));
	QVERIFY(data);
	QCOMPARE(data->readAll(), tileBytes());
}

void TestTileDiskCache::trimmingStaysInsideItsFolder_data()
{
	QTest::addColumn<QString>("link");
	QTest::newRow("cache folder a link to another folder") << "cache folder";
	QTest::newRow("a folder in the cache a link to a folder outside") << "folder";
	QTest::newRow("an entry a link to a file outside") << "entry";
}

// The cache is emptied (trimmed to nothing) with links to another folder
// holding entry files: its own entries go, the other folder's stay.
void TestTileDiskCache::trimmingStaysInsideItsFolder()
{
	QFETCH(QString, link);
	const QString outside = FDir->filePath(QStringLiteral("outside"));
	QVERIFY(QDir().mkpath(outside + QStringLiteral("/3")));
	for (const QString &name : { QStringLiteral("a1b2c3d4.d"), QStringLiteral("notes.d"), QStringLiteral("3/e5f6g7h8.d") })
	{
		QFile file(QDir(outside).filePath(name));
		QVERIFY(file.open(QIODevice::WriteOnly));
		file.write(QByteArray(1000, 'x'));
	}
	const QStringList before = TestLib::folderEntries(outside);
	QStringList summaries;
	for (const QString &name : before)
		summaries.append(TestLib::nodeSummary(QDir(outside).filePath(name)));

	if (link == QLatin1String("cache folder"))
	{
		const QString linked = FDir->filePath(QStringLiteral("linked"));
		QVERIFY(QFile::link(outside, linked));
		TileDiskCache cache;
		QVERIFY2(!cache.setCacheDirectory(linked), "a linked folder was taken");
		cache.clear();
	}
	else
	{
		const QString entry = store();
		QVERIFY(!entry.isEmpty());
		const QString entryFolder = QFileInfo(entry).path();
		if (link == QLatin1String("folder"))
			QVERIFY(QFile::link(outside, QFileInfo(entryFolder).path() + QStringLiteral("/linked")));
		else
			QVERIFY(QFile::link(QDir(outside).filePath(QStringLiteral("a1b2c3d4.d")), entryFolder + QStringLiteral("/a1b2c3d4.d")));
		FCache->clear();
		QVERIFY2(!nodeExists(entry), "the cache's own entry was kept");
	}
	QCOMPARE(TestLib::folderEntries(outside), before);
	QStringList after;
	for (const QString &name : before)
		after.append(TestLib::nodeSummary(QDir(outside).filePath(name)));
	QCOMPARE(after, summaries);
}

// Over its bound, the cache keeps the entries written last.
void TestTileDiskCache::trimmingRemovesTheOldestFirst()
{
	QStringList paths;
	const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
	for (int i = 0; i < 5; ++i)
	{
		const QString path = store(QUrl(QStringLiteral("http://tile.test/10/619/%1.png").arg(i)));
		QVERIFY(!path.isEmpty());
		QFile file(path);
		QVERIFY(file.open(QIODevice::ReadWrite));
		QVERIFY(file.setFileTime(start.addSecs(60 * i), QFileDevice::FileModificationTime));
		paths.append(path);
	}
	// Room for three and a half entries: trimmed to nine tenths, three.
	FCache->setMaximumCacheSize(QFileInfo(paths.first()).size() * 7 / 2);
	QStringList kept;
	for (const QString &path : qAsConst(paths))
	{
		if (nodeExists(path))
			kept.append(path);
	}
	QCOMPARE(kept, paths.mid(2));
}

QTEST_GUILESS_MAIN(TestTileDiskCache)
#include "tst_tilediskcache.moc"
