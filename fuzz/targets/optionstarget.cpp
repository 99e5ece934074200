// SPDX-License-Identifier: GPL-3.0-or-later
// The options file, read through the normal API: the input is written to a
// file in a private folder and opened as the host opens its options.
#include <QDir>
#include <QFile>
#include <options.h>
#include "fuzzsupport.h"
#include "fuzztargets.h"

static QByteArray readFile(const QString &AFileName)
{
	QFile file(AFileName);
	return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int fuzzOptionsFile(const uint8_t *AData, size_t ASize)
{
	// A folder of its own for each input: a damaged file is moved aside
	// next to it.
	const QString folder = fuzzPrivateFolder() + QStringLiteral("/options");
	QDir(folder).removeRecursively();
	QDir().mkpath(folder);
	const QString fileName = folder + QStringLiteral("/options.xml");
	{
		QFile file(fileName);
		if (!file.open(QIODevice::WriteOnly) || file.write(fuzzBytes(AData, ASize)) != qint64(ASize))
		{
			fuzzFailure(QStringLiteral("optionsfile: cannot write %1").arg(fileName));
			return 0;
		}
	}

	const Options::LoadResult result = Options::openFile(fileName);
	// Every value as a plug-in reads it.
	const QMap<QString, QVariant> values = Options::storedValues();
	for (auto it = values.constBegin(); it != values.constEnd(); ++it)
	{
		const OptionsNode node = Options::node(it.key());
		(void)node.value().toString();
		(void)node.nspace();
	}
	// Closing writes the tree back.
	Options::closeFile();

	// What the tree wrote itself is an options file: it loads again and is
	// written back the same.
	if (result == Options::Loaded)
	{
		const QByteArray written = readFile(fileName);
		if (Options::openFile(fileName) != Options::Loaded)
			fuzzFailure(QStringLiteral("optionsfile: the file the tree wrote does not load again: %1\n%2")
			                .arg(Options::loadError(), QString::fromUtf8(written)));
		Options::closeFile();
		const QByteArray again = readFile(fileName);
		if (again != written)
			fuzzFailure(QStringLiteral("optionsfile: loaded and written again, the file changes:\n%1\n---\n%2")
			                .arg(QString::fromUtf8(written), QString::fromUtf8(again)));
	}
	QDir(folder).removeRecursively();
	return 0;
}
