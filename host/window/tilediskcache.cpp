// SPDX-License-Identifier: GPL-3.0-or-later
#include "tilediskcache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder below the cache's folder where Qt 5.15 and Qt 6.4 keep the
// entry files, in sixteen subfolders.
const char DataFolder[] = "data8";

// What is at APath, the link itself for a link: never follows one, never
// opens anything. False when nothing is there.
bool statNoFollow(const QString &APath, struct stat *AStatus)
{
	return ::lstat(QFile::encodeName(APath).constData(), AStatus) == 0;
}

// Removes a name from its folder; for a link, the link.
void unlinkPath(const QString &APath)
{
	::unlink(QFile::encodeName(APath).constData());
}

// The length the body of an entry must have, from its Content-Length
// header; -1 when it has none. Qt drops the header of a reply it
// decompressed, so that what is left is the length of the body kept.
qint64 announcedLength(const QNetworkCacheMetaData &AMetaData)
{
	for (const QNetworkCacheMetaData::RawHeader &header : AMetaData.rawHeaders())
	{
		if (header.first.compare("Content-Length", Qt::CaseInsensitive) != 0)
			continue;
		bool number = false;
		const qint64 length = header.second.trimmed().toLongLong(&number);
		return number && length >= 0 ? length : -2;
	}
	return -1;
}

}

// What the network writes a reply into: each write goes on to the entry's
// file. A write the disk takes only in part (a full disk) fails as a
// whole, and the entry is marked as cut off.
class CacheEntryWriter : public QIODevice
{
public:
	CacheEntryWriter(QFileDevice *AFile, const QUrl &AUrl, QObject *AParent) : QIODevice(AParent), FFile(AFile), FUrl(AUrl)
	{
		open(QIODevice::WriteOnly);
	}
	QFileDevice *file() const { return FFile; }
	QUrl url() const { return FUrl; }
	// Whether the file holds every byte written to the entry: no write
	// failed, the file's buffer flushed without an error, and the file on
	// disk as long as what was written.
	bool writtenWhole() const
	{
		if (FFailed || !FFile || !FFile->flush() || FFile->error() != QFileDevice::NoError)
			return false;
		struct stat status;
		return ::fstat(FFile->handle(), &status) == 0 && status.st_size == FFile->pos();
	}
protected:
	qint64 readData(char *, qint64) override
	{
		return -1;
	}
	qint64 writeData(const char *AData, qint64 ALength) override
	{
		if (!FFailed && FFile && FFile->write(AData, ALength) == ALength)
			return ALength;
		FFailed = true;
		setErrorString(FFile ? FFile->errorString() : QString());
		return -1;
	}
private:
	// The base class owns the file, and deletes it when the entry is
	// inserted or removed.
	QPointer<QFileDevice> FFile;
	const QUrl FUrl;
	bool FFailed = false;
};

TileDiskCache::TileDiskCache(QObject *AParent) : QNetworkDiskCache(AParent)
{
}

bool TileDiskCache::setCacheDirectory(const QString &AFolder)
{
	FFolder.clear();
	FDataFolder.clear();
	const QString folder = QDir(AFolder).absolutePath();
	struct stat status;
	if (!statNoFollow(folder, &status) || !S_ISDIR(status.st_mode))
		return false;
	// Nothing but folders and regular files belongs in the cache: whatever
	// else is there would block a read (a FIFO, a device) or lead out of
	// the folder (a link), and goes, unopened. The iterator does not enter
	// a linked folder.
	QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
	while (it.hasNext())
	{
		const QString path = it.next();
		if (statNoFollow(path, &status) && !S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode))
			unlinkPath(path);
	}
	QNetworkDiskCache::setCacheDirectory(folder);
	// The base class made its folders; one it did not make where expected
	// would leave the entries unchecked, and the cache is not used.
	const QString dataFolder = QDir(folder).filePath(QLatin1String(DataFolder));
	if (!statNoFollow(dataFolder, &status) || !S_ISDIR(status.st_mode))
	{
		QNetworkDiskCache::setCacheDirectory(QString());
		return false;
	}
	FFolder = folder;
	FDataFolder = dataFolder + QLatin1Char('/');
	return true;
}

// The name Qt's disk cache gives the file of an entry: the first eight
// characters of the base-36 form of the first eight bytes of the SHA-1 of
// the URL without password and fragment, in the subfolder named by the
// last of them.
QString TileDiskCache::entryPath(const QUrl &AUrl) const
{
	QUrl url = AUrl;
	url.setPassword(QString());
	url.setFragment(QString());
	const QByteArray hash = QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha1);
	qlonglong value;
	std::memcpy(&value, hash.constData(), sizeof(value));
	const QByteArray id = QByteArray::number(value, 36).left(8);
	return FDataFolder + QString::number(uint(id.at(id.size() - 1)) % 16, 16) + QLatin1Char('/') + QString::fromLatin1(id)
		+ QLatin1String(".d");
}

// The folders on the way to an entry's file are the cache's own: a link
// or anything else put in place of one is removed, and the folder made
// again, before a file is looked for through it.
bool TileDiskCache::entryFoldersAreOwn(const QString &AEntryPath) const
{
	struct stat status;
	if (!statNoFollow(FFolder, &status) || !S_ISDIR(status.st_mode))
		return false;
	const QString dataFolder = FDataFolder.left(FDataFolder.size() - 1);
	for (const QString &folder : { dataFolder, QFileInfo(AEntryPath).path() })
	{
		if (statNoFollow(folder, &status) && S_ISDIR(status.st_mode))
			continue;
		unlinkPath(folder);
		if (!QDir().mkdir(folder))
			return false;
	}
	return true;
}

QNetworkCacheMetaData TileDiskCache::checkedEntry(const QUrl &AUrl, QIODevice **ABody)
{
	if (FFolder.isEmpty() || !AUrl.isValid())
		return QNetworkCacheMetaData();
	// Looked at before the base class opens the file: opening a FIFO
	// would block until something writes to it, and an oversized file
	// would be read whole.
	const QString path = entryPath(AUrl);
	if (!entryFoldersAreOwn(path))
		return QNetworkCacheMetaData();
	struct stat status;
	if (!statNoFollow(path, &status))
		return QNetworkCacheMetaData();
	if (!S_ISREG(status.st_mode) || status.st_size > MaxEntryBytes)
	{
		remove(AUrl);
		unlinkPath(path);
		return QNetworkCacheMetaData();
	}
	const QNetworkCacheMetaData meta = QNetworkDiskCache::metaData(AUrl);
	QIODevice *body = meta.isValid() ? QNetworkDiskCache::data(AUrl) : nullptr;
	const qint64 length = announcedLength(meta);
	if (!body || length == -2 || (length >= 0 && body->size() != length))
	{
		delete body;
		remove(AUrl);
		return QNetworkCacheMetaData();
	}
	if (ABody)
		*ABody = body;
	else
		delete body;
	return meta;
}

QNetworkCacheMetaData TileDiskCache::metaData(const QUrl &AUrl)
{
	return checkedEntry(AUrl, nullptr);
}

QIODevice *TileDiskCache::data(const QUrl &AUrl)
{
	QIODevice *body = nullptr;
	checkedEntry(AUrl, &body);
	return body;
}

// The base class rewrites the entry with the new headers and the old
// body, which it reads through data(): only a sound entry is rewritten.
void TileDiskCache::updateMetaData(const QNetworkCacheMetaData &AMetaData)
{
	if (checkedEntry(AMetaData.url(), nullptr).isValid())
		QNetworkDiskCache::updateMetaData(AMetaData);
}

// Trims the cache to nine tenths of its bound, oldest entries first, as
// the base class does, but only within its own folder: the iterator does
// not enter a linked folder, and only regular entry files are counted and
// removed; a link or a special file is removed itself, never followed.
qint64 TileDiskCache::expire()
{
	struct stat status;
	if (FFolder.isEmpty() || !statNoFollow(FFolder, &status) || !S_ISDIR(status.st_mode))
		return 0;
	struct Entry
	{
		qint64 time;
		qint64 size;
		QString path;
	};
	QVector<Entry> entries;
	qint64 total = 0;
	QDirIterator it(FFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
	while (it.hasNext())
	{
		const QString path = it.next();
		if (!statNoFollow(path, &status) || S_ISDIR(status.st_mode))
			continue;
		if (!S_ISREG(status.st_mode))
			unlinkPath(path);
		else if (path.endsWith(QLatin1String(".d")))
		{
			entries.append({ qint64(status.st_mtime), qint64(status.st_size), path });
			total += status.st_size;
		}
	}
	const qint64 goal = maximumCacheSize() * 9 / 10;
	if (total <= goal)
		return total;
	std::sort(entries.begin(), entries.end(), [](const Entry &A, const Entry &B) { return A.time < B.time; });
	for (const Entry &entry : qAsConst(entries))
	{
		if (total <= goal)
			break;
		if (::unlink(QFile::encodeName(entry.path).constData()) == 0)
			total -= entry.size;
	}
	return total;
}

QIODevice *TileDiskCache::prepare(const QNetworkCacheMetaData &AMetaData)
{
	QIODevice *device = QNetworkDiskCache::prepare(AMetaData);
	if (!device)
		return nullptr;
	auto *file = qobject_cast<QFileDevice *>(device);
	if (!file)
	{
		// Removing an entry still being written cancels it.
		QNetworkDiskCache::remove(AMetaData.url());
		return nullptr;
	}
	auto *writer = new CacheEntryWriter(file, AMetaData.url(), this);
	FWriters.insert(writer);
	return writer;
}

void TileDiskCache::insert(QIODevice *ADevice)
{
	if (!FWriters.contains(ADevice))
		return QNetworkDiskCache::insert(ADevice);
	auto *writer = static_cast<CacheEntryWriter *>(ADevice);
	QFileDevice *file = writer->file();
	const bool whole = writer->writtenWhole();
	const QUrl url = writer->url();
	drop(writer);
	if (whole)
		QNetworkDiskCache::insert(file);
	else
		QNetworkDiskCache::remove(url);
}

bool TileDiskCache::remove(const QUrl &AUrl)
{
	const QSet<QIODevice *> writers = FWriters;
	for (QIODevice *device : writers)
	{
		auto *writer = static_cast<CacheEntryWriter *>(device);
		if (writer->url() == AUrl)
			drop(writer);
	}
	return QNetworkDiskCache::remove(AUrl);
}

// The network stops writing to a device once it closes.
void TileDiskCache::drop(CacheEntryWriter *AWriter)
{
	FWriters.remove(AWriter);
	AWriter->close();
	delete AWriter;
}
