// SPDX-License-Identifier: GPL-3.0-or-later
#include "networksettings.h"

#include <options.h>
#include "headercapproxy.h"
#include "passwordmask.h"
#include "proxypassword.h"
#include "proxysetting.h"

#define OPV_NETWORK_PROXY      "network.proxy"
#define OPV_NETWORK_CACHE_SIZE "network.cache.size"

namespace {

// Megabytes of tiles on disk, as the window reads them at its start.
const int DefaultCacheMegabytes = 100;
const int MinCacheMegabytes = 1;
const int MaxCacheMegabytes = 100000;

// Where earlier versions kept the same values.
const struct { const char *old; const char *now; } MovedOptions[] = {
	{ "window.proxy", OPV_NETWORK_PROXY },
	{ "window.cache.size", OPV_NETWORK_CACHE_SIZE },
};

}

void NetworkSettings::registerOptions(ProxyPassword *APassword)
{
	Options::setDefaultValue(cacheSizeOption(), DefaultCacheMegabytes);
	Options::setDefaultValue(proxyOption(), QString());
	// A value already stored under the new key wins; the old one goes
	// either way, so that the file holds each setting once.
	const QMap<QString, QVariant> stored = Options::storedValues();
	for (const auto &moved : MovedOptions)
	{
		const QString old = QLatin1String(moved.old);
		if (!stored.contains(old))
			continue;
		if (!stored.contains(QLatin1String(moved.now)))
			Options::node(QLatin1String(moved.now)).setValue(stored.value(old));
		Options::node(old).removeNode();
	}
	const QString proxy = Options::storedValues().value(proxyOption()).toString();
	if (PasswordMask::masked(proxy) != proxy)
		storeProxy(proxy, APassword);
}

void NetworkSettings::storeProxy(const QString &AText, ProxyPassword *APassword)
{
	QString proxy = AText;
	QString password;
	// The password goes to its store before the option is written, so
	// that a failed store leaves it in the session, never in the file.
	if (PasswordMask::takePassword(proxy, &password) && APassword)
		APassword->setPassword(password);
	Options::node(proxyOption()).setValue(proxy);
}

QString NetworkSettings::proxyOption()
{
	return QStringLiteral(OPV_NETWORK_PROXY);
}

QString NetworkSettings::cacheSizeOption()
{
	return QStringLiteral(OPV_NETWORK_CACHE_SIZE);
}

int NetworkSettings::defaultCacheSize()
{
	return DefaultCacheMegabytes;
}

int NetworkSettings::minimumCacheSize()
{
	return MinCacheMegabytes;
}

int NetworkSettings::maximumCacheSize()
{
	return MaxCacheMegabytes;
}

qint64 NetworkSettings::cacheBytes()
{
	bool number = false;
	qint64 megabytes = Options::node(cacheSizeOption()).value().toLongLong(&number);
	megabytes = number ? qBound(qint64(MinCacheMegabytes), megabytes, qint64(MaxCacheMegabytes)) : DefaultCacheMegabytes;
	return megabytes * 1024 * 1024;
}

bool NetworkSettings::applyProxy(const QNetworkProxy *AGiven, QString *ANotice, ProxyPassword *APassword)
{
	QNetworkProxy proxy;
	bool useProxy = AGiven != nullptr;
	if (AGiven)
	{
		proxy = *AGiven;
	}
	else
	{
		// The options file may have been edited by hand: a value that is
		// no proxy is reported and left alone.
		const QString stored = Options::node(proxyOption()).value().toString();
		QString reason;
		if (!stored.trimmed().isEmpty())
		{
			useProxy = ProxySetting::parse(stored, proxy, &reason);
			if (!useProxy && ANotice)
				*ANotice = QCoreApplication::translate("seltra-host", "the proxy of the options is not used: %1").arg(reason);
		}
	}
	if (!useProxy)
	{
		HeaderCapProxy::useProxy(nullptr);
		return false;
	}
	HeaderCapProxy::useProxy(&proxy);
	if (AGiven || proxy.user().isEmpty() || !proxy.password().isEmpty() || !APassword)
		return false;
	const auto withPassword = [proxy](const QString &APasswordRead) {
		QNetworkProxy completed = proxy;
		completed.setPassword(APasswordRead);
		HeaderCapProxy::useProxy(&completed);
	};
	if (APassword->isLoaded())
	{
		withPassword(APassword->password());
		return false;
	}
	QObject::connect(APassword, &ProxyPassword::loaded, APassword, withPassword);
	APassword->load();
	return !APassword->isLoaded();
}
