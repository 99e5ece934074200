// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TRANSLATIONS_H
#define TRANSLATIONS_H

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

class QTranslator;

// The translators of the host, its plug-ins and Qt itself for one locale,
// installed in the application. Every <name>_<language>.qm file of the
// translations folder is loaded (the host's, one per plug-in), then Qt's own
// "qtbase" translation. A missing file leaves its texts in English; a
// damaged one is reported and left out.
class Translations
{
public:
	// Larger files are no translation of ours and are not read.
	static const qint64 MaxFileSize = 16 * 1024 * 1024;

	Translations() = default;
	~Translations();
	Translations(const Translations &) = delete;
	Translations &operator=(const Translations &) = delete;

	// Removes the installed translators and installs those of ALocale from
	// ADirectory. The application sends every widget a language-change
	// event. Returns how many translators were installed.
	int install(const QLocale &ALocale, const QString &ADirectory);
	// Removes every installed translator.
	void clear();
	// Whether the last install() was for ALocale from ADirectory and
	// nothing was removed since.
	bool holds(const QLocale &ALocale, const QString &ADirectory) const;
	// The folder of the last install().
	QString directory() const { return FDirectory; }
	// The files of the installed translators, in the order installed.
	QStringList files() const { return FFiles; }
	// Files that were there for the locale but could not be loaded, with
	// the reason, as "file: reason".
	QStringList problems() const { return FProblems; }

	// The translations folder beside the host's binary: share/seltra/
	// translations of the build tree or of the installed tree.
	static QString defaultDirectory();
	// The names, of the form <name>_<language>, a translation of ALocale
	// may have, the most specific first: ru_RU gives ru_RU, then ru.
	static QStringList localeSuffixes(const QLocale &ALocale);
private:
	bool installFile(const QString &AFile);
private:
	QString FDirectory;
	QString FLocaleName;
	bool FInstalled = false;
	QList<QTranslator *> FTranslators;
	QStringList FFiles;
	QStringList FProblems;
};

#endif // TRANSLATIONS_H
