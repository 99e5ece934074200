// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef PROXYSETTING_H
#define PROXYSETTING_H

#include <QCoreApplication>
#include <QNetworkProxy>
#include <QString>

// The proxy every request of the host goes through, written as a URL:
// "host:port", "http://host:port" or "socks5://host:port", with a user and
// password where the proxy wants them. The command line's --proxy and the
// "network.proxy" option are read the same way.
class ProxySetting
{
	Q_DECLARE_TR_FUNCTIONS(ProxySetting)
public:
	// The proxy of AText, or false with the reason in AError.
	static bool parse(const QString &AText, QNetworkProxy &AProxy, QString *AError = nullptr);
};

#endif // PROXYSETTING_H
