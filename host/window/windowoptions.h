// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef WINDOWOPTIONS_H
#define WINDOWOPTIONS_H

#include <QObject>
#include <ioptionsmanager.h>

class Host;
class ProxyPassword;

// The window's page in the options dialog, which sets the host's network
// settings: the window registers its node and itself as the node's options
// holder with the options manager, as the plug-ins do, so the dialog shows
// its page like any other.
class WindowOptions : public QObject, public IOptionsHolder
{
	Q_OBJECT
	Q_INTERFACES(IOptionsHolder)
public:
	// Once per host; later calls find the holder already there.
	static void install(Host &AHost);
	static QString nodeId();

	QMultiMap<int, IOptionsWidget *> optionsWidgets(const QString &ANodeId, QWidget *AParent) override;
private:
	WindowOptions(ProxyPassword *AProxyPassword, QObject *AParent);
	ProxyPassword *FProxyPassword;
};

#endif // WINDOWOPTIONS_H
