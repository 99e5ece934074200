// SPDX-License-Identifier: GPL-3.0-or-later
#include "tilediskcache.h"

#include <QFileDevice>
#include <QPointer>
#include <QUrl>
#include <sys/stat.h>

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
