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
class TileDiskCache : public QNetworkDiskCache
{
	Q_OBJECT
public:
	explicit TileDiskCache(QObject *AParent = nullptr);

	// Entries are written straight to their file, where every write can
	// be checked; a reply the base class would compress in memory first
	// (a text, never a tile) is not kept.
	QIODevice *prepare(const QNetworkCacheMetaData &AMetaData) override;
	void insert(QIODevice *ADevice) override;
	bool remove(const QUrl &AUrl) override;
private:
	void drop(CacheEntryWriter *AWriter);
	// The devices prepare() gave out, each a CacheEntryWriter.
	QSet<QIODevice *> FWriters;
};

#endif // TILEDISKCACHE_H
