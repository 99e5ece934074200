// SPDX-License-Identifier: GPL-3.0-or-later
#include "passwordmask.h"

#include <QUrl>

namespace {

// The password's characters: from AStart up to AEnd, the '@' that ends
// them. The colon before them is at AStart - 1.
bool passwordSpan(const QString &AText, int &AStart, int &AEnd)
{
	const int schemeEnd = AText.indexOf(QLatin1String("://"));
	const int userStart = schemeEnd < 0 ? 0 : schemeEnd + 3;
	const int at = AText.lastIndexOf(QLatin1Char('@'));
	if (at < userStart)
		return false;
	const int colon = AText.indexOf(QLatin1Char(':'), userStart);
	if (colon < 0 || colon > at)
		return false;
	AStart = colon + 1;
	AEnd = at;
	return true;
}

}

QString PasswordMask::masked(const QString &AText)
{
	int start = 0;
	int end = 0;
	if (!passwordSpan(AText, start, end))
		return AText;
	return AText.left(start) + QLatin1String("***") + AText.mid(end);
}

bool PasswordMask::takePassword(QString &AText, QString *APassword)
{
	int start = 0;
	int end = 0;
	if (!passwordSpan(AText, start, end))
	{
		if (APassword)
			APassword->clear();
		return false;
	}
	if (APassword)
		*APassword = QUrl::fromPercentEncoding(AText.mid(start, end - start).toUtf8());
	AText = AText.left(start - 1) + AText.mid(end);
	return true;
}
