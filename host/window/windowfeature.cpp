// SPDX-License-Identifier: GPL-3.0-or-later
// The window command: the host's features in a map window.
#include <QApplication>
#include "host.h"
#include "mapwindow.h"
#include "windowfeature.h"

void registerWindowFeature(Host &AHost, CommandRegistry &ARegistry)
{
	Q_UNUSED(AHost)
	ARegistry.addCli(QStringLiteral("window"), CommandHelp{ QStringLiteral(R"(window)"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Opens the map window: the map, its sources, search and options; the exit code is 0 when it "
			"is closed.") },
		[](Host &AHost, const QStringList &) {
			MapWindow window(AHost);
			window.show();
			return QApplication::exec();
		});
}
