// SPDX-License-Identifier: GPL-3.0-or-later
#include "iconstorage.h"

#include <map>
#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include "qtcompat.h"

namespace {

// One list shared by every storage; setResourcesDirs() replaces it, and fileFullName() searches it
// in order.
QStringList &resourcesDirs()
{
	static QStringList dirs;
	return dirs;
}

// Keeps the key as the icon's name, so that a caller can tell which icon it
// holds even when no picture file exists.
class StorageIconEngine : public QIconEngine
{
public:
	// An empty path leaves FIcon null, so paint(), pixmap() and actualSize() give nothing while
	// iconName() still gives the key.
	StorageIconEngine(const QString &AKey, const QString &AFile) : FKey(AKey), FFile(AFile)
	{
		if (!AFile.isEmpty())
			FIcon = QIcon(AFile);
	}
	void paint(QPainter *APainter, const QRect &ARect, QIcon::Mode AMode, QIcon::State AState) override
	{
		if (!FIcon.isNull())
			FIcon.paint(APainter, ARect, Qt::AlignCenter, AMode, AState);
	}
	QPixmap pixmap(const QSize &ASize, QIcon::Mode AMode, QIcon::State AState) override
	{
		return FIcon.isNull() ? QPixmap() : FIcon.pixmap(ASize, AMode, AState);
	}
	QSize actualSize(const QSize &ASize, QIcon::Mode AMode, QIcon::State AState) override
	{
		return FIcon.isNull() ? QSize() : FIcon.actualSize(ASize, AMode, AState);
	}
	QIconEngine *clone() const override
	{
		// The copy loads its picture again from the same path, not from FIcon.
		return new StorageIconEngine(FKey, FFile);
	}
	QString key() const override
	{
		return QStringLiteral("StorageIconEngine");
	}
	QString iconName() QTCOMPAT_ICONNAME_CONST override
	{
		return FKey;
	}
private:
	QString FKey;
	QString FFile;
	QIcon FIcon;
};

}

IconStorage::IconStorage(const QString &AStorage) : FStorage(AStorage)
{
}

// The first call for a name inserts an empty pointer through operator[] and fills it, so later
// calls return that same storage.
IconStorage *IconStorage::staticStorage(const QString &AStorage)
{
	// Kept until the process ends, and freed then.
	static std::map<QString, std::unique_ptr<IconStorage>> storages;
	std::unique_ptr<IconStorage> &storage = storages[AStorage];
	if (!storage)
		storage.reset(new IconStorage(AStorage));
	return storage.get();
}

void IconStorage::setResourcesDirs(const QStringList &ADirs)
{
	resourcesDirs() = ADirs;
}

QString IconStorage::storage() const
{
	return FStorage;
}

QString IconStorage::fileFullName(const QString &AKey, int AIndex) const
{
	// Key "arrow" with index 2 gives "arrow2"; an index of 0 or below gives "arrow".
	const QString base = AIndex > 0 ? QStringLiteral("%1%2").arg(AKey).arg(AIndex) : AKey;
	// A base with a slash or a leading dot is refused, so it stays a plain file name within the
	// storage folder.
	if (base.isEmpty() || base.contains(QLatin1Char('/')) || base.startsWith(QLatin1Char('.')))
		return QString();
	// Folders are tried first to last and .png before .svg in each; the first regular file wins.
	for (const QString &dir : resourcesDirs())
	{
		for (const char *suffix : {".png", ".svg"})
		{
			QFileInfo info(QDir(dir).filePath(FStorage + QLatin1Char('/') + base + QLatin1String(suffix)));
			if (info.isFile())
				return info.absoluteFilePath();
		}
	}
	return QString();
}

QIcon IconStorage::getIcon(const QString &AKey, int AIndex) const
{
	// An engine is made even when no file was found, so the returned icon is never without its
	// name.
	return QIcon(new StorageIconEngine(AKey, fileFullName(AKey, AIndex)));
}
