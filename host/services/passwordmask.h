// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef PASSWORDMASK_H
#define PASSWORDMASK_H

#include <QString>

// The password a URL may carry in its user info ("http://user:secret@host"),
// for every text that shows a URL to the user or a log: the proxy in
// warnings, errors, events and the options page, and the errors of requests.
// The URL need not parse: a text that does not is shown too, and a password
// with characters a URL forbids must not show through. So the password is
// taken generously: from the first colon after the scheme's "://" (or the
// text's start when it has none) to the text's last '@'. A text with no
// colon before its last '@' holds a user name at most, and is left as it is.
namespace PasswordMask {

// The text with the password in its place shown as "***".
QString masked(const QString &AText);
// The text with the password and the colon before it cut out; the password,
// percent-decoded, in APassword (empty when the text holds none). False
// when there was none to cut out.
bool takePassword(QString &AText, QString *APassword);

}

#endif // PASSWORDMASK_H
