// SPDX-License-Identifier: GPL-3.0-or-later
#include "translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSet>
#include <QTranslator>
#include <qtcompat.h>

// The first bytes of every .qm file. A file of these alone is a translation
// without texts, as Qt ships for English; QTranslator refuses to load it.
static const char QmMagic[] = "\x3c\xb8\x64\x18\xca\xef\x9c\x95\xcd\x21\x1c\xbf\x60\xa1\xbd\xdd";

static bool isEmptyTranslation(const QString &AFile)
{
	QFile file(AFile);
	return file.size() == qint64(sizeof(QmMagic) - 1) && file.open(QIODevice::ReadOnly)
		&& file.readAll() == QByteArray(QmMagic, int(sizeof(QmMagic) - 1));
}

Translations::~Translations()
{
	clear();
}

int Translations::install(const QLocale &ALocale, const QString &ADirectory)
{
	clear();
	FDirectory = ADirectory;
	FLocaleName = ALocale.name();
	const QStringList suffixes = localeSuffixes(ALocale);
	if (!QCoreApplication::instance())
		return 0;
	FInstalled = true;
	if (suffixes.isEmpty())
		return 0;

	// Our files are named <name>_<language>.qm, and no name holds "_".
	QStringList names;
	QSet<QString> seen;
	// Folders and special files are listed too, to be reported below.
	const QFileInfoList qmFiles = QDir(ADirectory).entryInfoList({ QStringLiteral("*.qm") },
		QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
	for (const QFileInfo &file : qmFiles)
	{
		const QString name = file.fileName().section(QLatin1Char('_'), 0, 0);
		if (!name.isEmpty() && name != file.fileName() && !seen.contains(name))
		{
			seen.insert(name);
			names.append(name);
		}
	}

	QStringList candidates;
	for (const QString &name : names)
		for (const QString &suffix : suffixes)
			candidates.append(QDir(ADirectory).filePath(QStringLiteral("%1_%2.qm").arg(name, suffix)));
	const QString qtDirectory = QtCompat::libraryPath(QLibraryInfo::TranslationsPath);
	for (const QString &suffix : suffixes)
		candidates.append(QDir(qtDirectory).filePath(QStringLiteral("qtbase_%1.qm").arg(suffix)));

	// Of the candidates of one name, the most specific file present is
	// taken; a damaged one is not replaced by a less specific one, so that
	// the fault shows.
	QSet<QString> done;
	for (const QString &candidate : candidates)
	{
		const QFileInfo info(candidate);
		const QString name = info.path() + QLatin1Char('/') + info.fileName().section(QLatin1Char('_'), 0, 0);
		if (done.contains(name) || !info.exists())
			continue;
		done.insert(name);
		// A FIFO or a device would block or never end; only regular files
		// are read.
		if (!info.isFile())
			FProblems.append(QStringLiteral("%1: not a regular file").arg(candidate));
		else if (info.size() > MaxFileSize)
			FProblems.append(QStringLiteral("%1: larger than %2 bytes").arg(candidate).arg(MaxFileSize));
		else if (!installFile(candidate) && !isEmptyTranslation(candidate))
			FProblems.append(QStringLiteral("%1: not a translation file").arg(candidate));
	}
	return FTranslators.size();
}

bool Translations::installFile(const QString &AFile)
{
	QTranslator *translator = new QTranslator;
	if (!translator->load(AFile) || !QCoreApplication::installTranslator(translator))
	{
		delete translator;
		return false;
	}
	FTranslators.append(translator);
	FFiles.append(AFile);
	return true;
}

void Translations::clear()
{
	for (QTranslator *translator : qAsConst(FTranslators))
	{
		QCoreApplication::removeTranslator(translator);
		delete translator;
	}
	FTranslators.clear();
	FFiles.clear();
	FProblems.clear();
	FInstalled = false;
}

bool Translations::holds(const QLocale &ALocale, const QString &ADirectory) const
{
	return FInstalled && FLocaleName == ALocale.name() && FDirectory == ADirectory;
}

QString Translations::defaultDirectory()
{
	// The build keeps the host in bin/ and the translations in
	// share/seltra/translations/; the installed tree keeps them in the data
	// folder it was configured with.
	const QDir appDir(QCoreApplication::applicationDirPath());
	for (const char *relative : { "../share/seltra/translations", SELTRA_INSTALLED_TRANSLATION_DIR })
	{
		const QString candidate = appDir.absoluteFilePath(QLatin1String(relative));
		if (QFileInfo(candidate).isDir())
			return QDir::cleanPath(candidate);
	}
	return QDir::cleanPath(appDir.absoluteFilePath(QStringLiteral("../share/seltra/translations")));
}

QStringList Translations::localeSuffixes(const QLocale &ALocale)
{
	if (ALocale.language() == QLocale::C)
		return QStringList();
	const QString name = ALocale.name();
	QStringList suffixes{ name };
	const QString language = name.section(QLatin1Char('_'), 0, 0);
	if (language != name)
		suffixes.append(language);
	return suffixes;
}
