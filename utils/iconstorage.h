// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef ICONSTORAGE_H
#define ICONSTORAGE_H

/// \file
/// The icons the host keeps by storage and key.

#include <QIcon>
#include <QString>
#include "utilsexport.h"

/// Named sets of icons ("menuicons"). Icons are looked up by key; the files
/// live in `RESOURCES/STORAGE/KEY.png` (or .svg), below the folders set
/// with setResourcesDirs(). QIcon::name() of a returned icon is its key, also
/// when no file was found.
class UTILS_EXPORT IconStorage
{
public:
	/// The storage named AStorage, made on first use and kept for the
	/// process's lifetime.
	static IconStorage *staticStorage(const QString &AStorage);
	/// The folders the storages look in, first to last.
	static void setResourcesDirs(const QStringList &ADirs);
	/// The storage's name.
	QString storage() const;
	/// The path of the file of icon AKey (the key followed by AIndex when
	/// AIndex is above 0), or an empty string when there is none.
	QString fileFullName(const QString &AKey, int AIndex = 0) const;
	/// The icon AKey, of the file fileFullName() finds; an icon without
	/// pictures, named AKey, when there is none.
	QIcon getIcon(const QString &AKey, int AIndex = 0) const;
private:
	explicit IconStorage(const QString &AStorage);
	QString FStorage;
};

#endif // ICONSTORAGE_H
