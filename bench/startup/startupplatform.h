// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef STARTUPPLATFORM_H
#define STARTUPPLATFORM_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtGlobal>
#include <unistd.h>

// The platform seltra-host takes: without a display the offscreen one, with
// a private runtime folder of its own, so that the programs compared with
// the host start the same way.
inline void chooseHostPlatform()
{
	if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
	    && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
		qputenv("QT_QPA_PLATFORM", "offscreen");
	if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
	{
		const QString runtime = QDir::temp().filePath(QStringLiteral("seltra-runtime-%1").arg(getuid()));
		if (QDir().mkpath(runtime))
		{
			QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
			qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
		}
	}
}

#endif // STARTUPPLATFORM_H
