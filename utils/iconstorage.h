// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef ICONSTORAGE_H
#define ICONSTORAGE_H

#include <QIcon>
#include <QString>
#include "utilsexport.h"

// Named sets of icons ("menuicons"). Icons are looked up by key; the files
// live in <resources>/<storage>/<key>.png (or .svg), below the folders set
// with setResourcesDirs(). QIcon::name() of a returned icon is its key, also
// when no file was found.
class UTILS_EXPORT IconStorage
{
public:
	static IconStorage *staticStorage(const QString &AStorage);
	static void setResourcesDirs(const QStringList &ADirs);
	QString storage() const;
	QString fileFullName(const QString &AKey, int AIndex = 0) const;
	QIcon getIcon(const QString &AKey, int AIndex = 0) const;
private:
	explicit IconStorage(const QString &AStorage);
	QString FStorage;
};

#endif // ICONSTORAGE_H
