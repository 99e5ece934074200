// SPDX-License-Identifier: GPL-3.0-or-later
// The window command: the host's features in a map window.
#include <QApplication>
#include <QDir>
#include <replaynetworkaccessmanager.h>
#include "commandarguments.h"
#include "host.h"
#include "mapwindow.h"
#include "windowfeature.h"

namespace {

// The exit codes of the command line (see main.cpp).
enum { ExitFailure = 1, ExitUsage = 2 };

}

bool loadWindowReplies(Host &AHost, const QString &AFolder, QString *AError)
{
	ReplayNetworkAccessManager *network = AHost.network();
	if (!network->loadRecording(AFolder, AError))
		return false;
	// What the recording does not answer is not sent either: the window
	// runs offline, apart from its tiles, which have a network of their own.
	network->setUnmatched(ReplayNetworkAccessManager::Fail);
	return true;
}

void registerWindowFeature(Host &AHost, CommandRegistry &ARegistry)
{
	Q_UNUSED(AHost)
	ARegistry.addCli(QStringLiteral("window"), CommandHelp{ QStringLiteral(R"(window [--replies DIR])"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Opens the map window: the map, its sources, search and options; the exit code is 0 when it "
			"is closed. --replies answers the requests of search, imagery and track information from the "
			"recording in DIR (its index replies.json) and sends none of them; tiles are still fetched.") },
		[](Host &AHost, const QStringList &AArguments) {
			const QString command = QStringLiteral("window");
			QString replies;
			for (int i = 0; i < AArguments.size(); ++i)
			{
				const QString &argument = AArguments.at(i);
				if (argument == QLatin1String("--replies") && i + 1 < AArguments.size())
					replies = AArguments.at(++i);
				else if (argument.startsWith(QLatin1String("--replies=")))
					replies = argument.mid(int(qstrlen("--replies=")));
				else
				{
					commandLineMessage(command, hostText(QT_TRANSLATE_NOOP("seltra-host",
						"unexpected argument \"%1\"; \"seltra-host window --help\" tells the arguments")).arg(argument));
					return int(ExitUsage);
				}
			}
			QString error;
			if (!replies.isEmpty() && !loadWindowReplies(AHost, replies, &error))
			{
				commandLineMessage(command, hostText(QT_TRANSLATE_NOOP("seltra-host", "--replies %1: %2"))
				                 .arg(QDir::toNativeSeparators(replies), error));
				return int(ExitFailure);
			}
			MapWindow window(AHost);
			window.show();
			return QApplication::exec();
		});
}
