// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef URLENCODING_H
#define URLENCODING_H

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace PluginKit {

// Text a user typed, made into one query value: UTF-8, every byte but the
// unreserved characters (letters, digits, "-", ".", "_", "~") percent-encoded,
// so that "&", "#", "+", "%", "=" and blanks reach the service as typed.
// The result holds "%" signs: insert it after every placeholder of a URL
// template has been filled, so that no later substitution can mistake an
// encoded byte such as "%3A" for a placeholder.
inline QString encodeQueryValue(const QString &AText)
{
	return QString::fromLatin1(QUrl::toPercentEncoding(AText));
}

}

#endif // URLENCODING_H
