// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TESTLIB_H
#define TESTLIB_H

#include <QObject>
#include <QPluginLoader>
#include <QString>
#include <QStringList>

namespace TestLib {

// The path of a plug-in the test was built with (add_seltra_test PLUGINS).
QString pluginPath(const QString &ADeliverable);
// Every deliverable the test was built with, in the order given.
QStringList plugins();
// The path of a file below tests/data.
QString dataPath(const QString &AName);
// The built seltra-host and the build's plug-ins folder.
QString hostPath();
QString pluginDir();

// Loads a plug-in library and returns its root object (null with a QWARN on
// failure). The loader stays loaded for the rest of the test run.
QObject *loadPlugin(const QString &ADeliverable);

// Runs the built seltra-host with AArguments (and AInput on its standard
// input); returns its standard output, one entry per line. AExitCode and
// AStdErr receive the exit code and standard error when given.
QStringList runHost(const QStringList &AArguments, const QByteArray &AInput = QByteArray(),
                    int *AExitCode = nullptr, QString *AStdErr = nullptr);

}

#endif // TESTLIB_H
