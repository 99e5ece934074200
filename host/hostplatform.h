// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef HOSTPLATFORM_H
#define HOSTPLATFORM_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtGlobal>
#include <unistd.h>

// The platform seltra-host takes, chosen before its application object is
// made: pages are real widgets, so without a display they go to the
// offscreen platform, which wants a private runtime folder; it gets one
// rather than a warning on every start. Header only, so that the programs
// the host's start is measured against start the same way without linking
// the host.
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

#endif // HOSTPLATFORM_H
