// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef WINDOWOPTIONS_H
#define WINDOWOPTIONS_H

#include <QObject>
#include <ioptionsmanager.h>

class Host;

// The window's own settings in the options dialog: the host registers its
// node and itself as the node's options holder with the options manager,
// as the plug-ins do, so the dialog shows its page like any other.
class WindowOptions : public QObject, public IOptionsHolder
{
	Q_OBJECT
	Q_INTERFACES(IOptionsHolder)
public:
	// Once per host; later calls find the holder already there.
	static void install(Host &AHost);
	static void registerOptions();
	static QString nodeId();
	// "window.proxy": the proxy URL, empty for the system's proxy.
	static QString proxyOption();
	static QString cacheSizeOption();
	static int defaultCacheSize();
	static int minimumCacheSize();
	static int maximumCacheSize();

	QMultiMap<int, IOptionsWidget *> optionsWidgets(const QString &ANodeId, QWidget *AParent) override;
private:
	explicit WindowOptions(QObject *AParent);
};

#endif // WINDOWOPTIONS_H
