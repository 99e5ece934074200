// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef NETWORKSETTINGS_H
#define NETWORKSETTINGS_H

#include <QNetworkProxy>
#include <QString>

// The settings of the host's network, which every request of every command
// and of the window honours: the proxy, and the size of the tile disk
// cache. They are the options group "network"; values an earlier version
// kept under "window." are moved there when the options are opened.
class NetworkSettings
{
public:
	// Registers the defaults and moves the values of earlier versions.
	static void registerOptions();
	// "network.proxy": a proxy URL (see ProxySetting), empty for the
	// system's proxy.
	static QString proxyOption();
	// "network.cache.size": megabytes of tiles kept on disk.
	static QString cacheSizeOption();
	static int defaultCacheSize();
	static int minimumCacheSize();
	static int maximumCacheSize();
	// The stored size held to its range, in bytes.
	static qint64 cacheBytes();

	// The proxy every request goes through: AGiven where it is set (the
	// command line's), else the stored one, else the system's. A stored
	// value that is no proxy is not used, and ANotice tells why.
	static void applyProxy(const QNetworkProxy *AGiven, QString *ANotice);
};

#endif // NETWORKSETTINGS_H
