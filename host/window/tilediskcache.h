// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TILEDISKCACHE_H
#define TILEDISKCACHE_H

#include <QNetworkDiskCache>
#include <QSet>

class CacheEntryWriter;

// The window's disk cache of tiles. Qt's disk cache writes a reply into a
// temporary file and moves it into place without looking whether the
// writes reached the disk: on a full disk it would keep a cut-off tile and
// give it back at every later start. This one keeps an entry only when
// every byte written to it is in its file on disk; what could not be
// written whole is dropped, and the tile is fetched again next time.
//
// Every file in the cache's folder is untrusted: an entry is given back
// only when its file is a regular file of at most MaxEntryBytes whose body
// is as long as its Content-Length says. Anything else in an entry's place
// (a damaged or oversized file, a FIFO, a device, a socket, a link) is
// removed without being opened, and the tile is fetched again. The cache
// refuses a folder that is a symbolic link, and its trimming removes only
// regular files inside its own folder, never following a link.
class TileDiskCache : public QNetworkDiskCache
{
	Q_OBJECT
public:
	// The largest entry file kept: four times the largest reply the tile
	// fetcher takes, with room for the headers.
	static constexpr qint64 MaxEntryBytes = 16 * 1024 * 1024;

	explicit TileDiskCache(QObject *AParent = nullptr);

	// Keeps the entries in AFolder, an existing folder. A folder that is a
	// symbolic link is refused (false, and the cache keeps nothing): the
	// cache removes files in its folder when it trims itself, and those
	// of the folder a link leads to are not its own. Links, FIFOs, sockets
	// and devices found in the folder are removed first.
	bool setCacheDirectory(const QString &AFolder);

	QNetworkCacheMetaData metaData(const QUrl &AUrl) override;
	QIODevice *data(const QUrl &AUrl) override;
	void updateMetaData(const QNetworkCacheMetaData &AMetaData) override;
	// Entries are written straight to their file, where every write can
	// be checked; a reply the base class would compress in memory first
	// (a text, never a tile) is not kept.
	QIODevice *prepare(const QNetworkCacheMetaData &AMetaData) override;
	void insert(QIODevice *ADevice) override;
	bool remove(const QUrl &AUrl) override;
protected:
	qint64 expire() override;
private:
	// The entry of AUrl when it can be trusted, with its body in ABody
	// (owned by the caller); an entry that cannot is removed.
	QNetworkCacheMetaData checkedEntry(const QUrl &AUrl, QIODevice **ABody);
	QString entryPath(const QUrl &AUrl) const;
	bool entryFoldersAreOwn(const QString &AEntryPath) const;
	void drop(CacheEntryWriter *AWriter);
	// The folder given, and the folder of the entry files in it.
	QString FFolder;
	QString FDataFolder;
	// The devices prepare() gave out, each a CacheEntryWriter.
	QSet<QIODevice *> FWriters;
};

#endif // TILEDISKCACHE_H
