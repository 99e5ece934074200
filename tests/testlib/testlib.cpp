// SPDX-License-Identifier: GPL-3.0-or-later
#include "testlib.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

namespace TestLib {

namespace {

// SELTRA_TEST_PLUGINS: "deliverable=path;deliverable=path".
QList<QPair<QString, QString>> pluginEntries()
{
	// Each call parses SELTRA_TEST_PLUGINS again, so the functions below always see the current
	// environment. Only the first '=' splits an entry, so "a=/x=y" gives ("a", "/x=y"). An entry
	// without '=', or starting with it, is dropped.
	QList<QPair<QString, QString>> entries;
	for (const QString &entry : qEnvironmentVariable("SELTRA_TEST_PLUGINS").split(QLatin1Char(';'), Qt::SkipEmptyParts))
	{
		const int eq = entry.indexOf(QLatin1Char('='));
		if (eq > 0)
			entries.append(qMakePair(entry.left(eq), entry.mid(eq + 1)));
	}
	return entries;
}

}

QString pluginPath(const QString &ADeliverable)
{
	// With duplicate deliverables the first entry wins. An absent one gives an empty string, which
	// loadPlugin takes as "not given".
	for (const auto &entry : pluginEntries())
		if (entry.first == ADeliverable)
			return entry.second;
	return QString();
}

QStringList plugins()
{
	QStringList deliverables;
	// Duplicates are kept here, in the order of the variable.
	for (const auto &entry : pluginEntries())
		deliverables.append(entry.first);
	return deliverables;
}

QString dataPath(const QString &AName)
{
	// An absolute AName comes back unchanged from QDir::filePath.
	return QDir(qEnvironmentVariable("SELTRA_TEST_DATA")).filePath(AName);
}

QString hostPath()
{
	return qEnvironmentVariable("SELTRA_HOST");
}

QString pluginDir()
{
	return qEnvironmentVariable("SELTRA_PLUGIN_DIR");
}

QObject *loadPlugin(const QString &ADeliverable)
{
	const QString path = pluginPath(ADeliverable);
	if (path.isEmpty())
	{
		qWarning("plug-in %s was not given to this test", qPrintable(ADeliverable));
		return nullptr;
	}
	// The loader is parented to qApp and never unloaded, so the root object stays valid until the
	// application object goes. Each call makes a new loader.
	QPluginLoader *loader = new QPluginLoader(path, qApp);
	QObject *root = loader->instance();
	if (!root)
		qWarning("cannot load %s: %s", qPrintable(path), qPrintable(loader->errorString()));
	return root;
}

QStringList runHost(const QStringList &AArguments, const QByteArray &AInput, int *AExitCode, QString *AStdErr)
{
	QProcess process;
	process.setProgram(hostPath());
	process.setArguments(AArguments);
	process.start();
	// Returns an empty list without filling AExitCode or AStdErr.
	if (!process.waitForStarted(10000))
	{
		qWarning("cannot start %s", qPrintable(hostPath()));
		return QStringList();
	}
	if (!AInput.isEmpty())
		process.write(AInput);
	// Closing the write channel gives the host end-of-file on its standard input, so a host that
	// reads it does not wait for ever.
	process.closeWriteChannel();
	// After a timeout the host is killed, and whatever it had written is still read below.
	if (!process.waitForFinished(60000))
	{
		process.kill();
		process.waitForFinished();
		qWarning("seltra-host did not finish");
	}
	if (AExitCode)
		*AExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
	const QString err = QString::fromUtf8(process.readAllStandardError());
	if (AStdErr)
		*AStdErr = err;
	// Empty lines are dropped.
	return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}
