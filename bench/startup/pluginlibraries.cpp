// SPDX-License-Identifier: GPL-3.0-or-later
// The least a host of the plug-ins does at start: the application object on
// the host's platform, then every plug-in library of the folder given mapped
// by the dynamic loader, with the libraries each needs, and nothing more: no
// plug-in loader reads their metadata and no root object is made. Prints how
// many; exit status 3 when the folder holds none, 1 when one does not load.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <dlfcn.h>
#include <hostplatform.h>

int main(int argc, char *argv[])
{
	chooseHostPlatform();
	QApplication app(argc, argv);
	if (argc < 2)
	{
		fprintf(stderr, "usage: %s PLUGIN-FOLDER\n", argv[0]);
		return 2;
	}
	const QDir folder(QFile::decodeName(argv[1]));
	const QStringList files = folder.entryList({ QStringLiteral("*.so") }, QDir::Files, QDir::Name);
	if (files.isEmpty())
	{
		fprintf(stderr, "no plug-in libraries in %s\n", qPrintable(folder.path()));
		return 3;
	}
	for (const QString &file : files)
	{
		if (!dlopen(QFile::encodeName(folder.filePath(file)).constData(), RTLD_LAZY | RTLD_LOCAL))
		{
			fprintf(stderr, "%s\n", dlerror());
			return 1;
		}
	}
	printf("%d\n", int(files.size()));
	return 0;
}
