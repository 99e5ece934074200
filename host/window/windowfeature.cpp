// The window command: the host's features in a map window.
#include <QApplication>
#include "host.h"
#include "mapwindow.h"
#include "windowfeature.h"

void registerWindowFeature(Host &AHost, CommandRegistry &ARegistry)
{
	Q_UNUSED(AHost)
	ARegistry.addCli(QStringLiteral("window"), QStringLiteral("window                       the map window"),
		[](Host &AHost, const QStringList &) {
			MapWindow window(AHost);
			window.show();
			return QApplication::exec();
		});
}
