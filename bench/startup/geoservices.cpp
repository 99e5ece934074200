// SPDX-License-Identifier: GPL-3.0-or-later
// A start that loads plug-ins of some weight: the application object on the
// host's platform, then every geoservice plug-in that Qt Location installed.
// Exit status 3 when there are none.
#include <QApplication>
#include <QLibraryInfo>
#include <qtcompat.h>
#include <QPluginLoader>
#include <cstdio>
#include <hostplatform.h>

int main(int argc, char *argv[])
{
	chooseHostPlatform();
	QApplication app(argc, argv);
	const QDir folder(QtCompat::libraryPath(QLibraryInfo::PluginsPath) + QStringLiteral("/geoservices"));
	const QStringList files = folder.entryList({ QStringLiteral("*.so") }, QDir::Files, QDir::Name);
	if (files.isEmpty())
	{
		fprintf(stderr, "no geoservice plug-ins in %s\n", qPrintable(folder.path()));
		return 3;
	}
	int failed = 0;
	for (const QString &file : files)
	{
		QPluginLoader loader(folder.filePath(file));
		if (!loader.instance())
		{
			fprintf(stderr, "%s: %s\n", qPrintable(file), qPrintable(loader.errorString()));
			++failed;
		}
	}
	printf("%d\n", int(files.size()) - failed);
	return failed == 0 ? 0 : 1;
}
