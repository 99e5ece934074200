// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef NETWORKSETTINGS_H
#define NETWORKSETTINGS_H

#include <QNetworkProxy>
#include <QString>

class ProxyPassword;

// The settings of the host's network, which every request of every command
// and of the window honours: the proxy, and the size of the tile disk
// cache. They are the options group "network"; values an earlier version
// kept under "window." are moved there when the options are opened.
class NetworkSettings
{
public:
	// Registers the defaults and moves the values of earlier versions. A
	// password that an earlier version kept in the proxy's URL moves to
	// APassword and leaves the file.
	static void registerOptions(ProxyPassword *APassword);
	// "network.proxy": a proxy URL (see ProxySetting), empty for the
	// system's proxy. It holds no password: that is APassword's.
	static QString proxyOption();
	// "network.cache.size": megabytes of tiles kept on disk.
	static QString cacheSizeOption();
	static int defaultCacheSize();
	static int minimumCacheSize();
	static int maximumCacheSize();
	// The stored size held to its range, in bytes.
	static qint64 cacheBytes();

	// Stores the proxy AText: its password, where it has one, goes to
	// APassword, the rest to the option.
	static void storeProxy(const QString &AText, ProxyPassword *APassword);

	// The proxy every request goes through: AGiven where it is set (the
	// command line's), else the stored one, else the system's. A stored
	// value that is no proxy is not used, and ANotice tells why. A stored
	// proxy with a user name and no password gets APassword's once it is
	// read: true while that read is under way, and requests made meanwhile
	// go without it.
	static bool applyProxy(const QNetworkProxy *AGiven, QString *ANotice, ProxyPassword *APassword);
};

#endif // NETWORKSETTINGS_H
