// SPDX-License-Identifier: GPL-3.0-or-later
#include "proxysetting.h"

#include <QUrl>
#include "passwordmask.h"

namespace {

// Longer than any proxy address a person writes; a longer text is pasted
// by mistake.
const int MaxLength = 1024;
const quint16 HttpPort = 8080;
const quint16 SocksPort = 1080;

bool refuse(QString *AError, const QString &AReason)
{
	if (AError)
		*AError = AReason;
	return false;
}

}

bool ProxySetting::parse(const QString &AText, QNetworkProxy &AProxy, QString *AError)
{
	const QString text = AText.trimmed();
	if (text.isEmpty())
		return refuse(AError, tr("No proxy URL given."));
	if (text.size() > MaxLength)
		return refuse(AError, tr("The proxy URL is longer than %1 characters.").arg(MaxLength));
	const QUrl url(text.contains(QLatin1String("://")) ? text : QStringLiteral("http://") + text, QUrl::StrictMode);
	if (!url.isValid() || url.host().isEmpty())
		return refuse(AError, tr("\"%1\" is not a proxy URL: write host:port, http://host:port or socks5://host:port.").arg(PasswordMask::masked(text)));
	const QString scheme = url.scheme().toLower();
	if (scheme != QLatin1String("http") && scheme != QLatin1String("socks5"))
		return refuse(AError, tr("The proxy must be an http:// or socks5:// proxy, not %1://.").arg(url.scheme()));
	if ((!url.path().isEmpty() && url.path() != QLatin1String("/")) || url.hasQuery() || url.hasFragment())
		return refuse(AError, tr("A proxy URL names a host and a port only, with no path or query."));
	if (url.port() == 0)
		return refuse(AError, tr("The proxy's port must be between 1 and 65535."));
	const bool socks = scheme == QLatin1String("socks5");
	AProxy = QNetworkProxy(socks ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy, url.host(),
	                       quint16(url.port(socks ? SocksPort : HttpPort)), url.userName(), url.password());
	return true;
}
