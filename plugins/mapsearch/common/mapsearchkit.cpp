// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsearchkit.h"

#include <httprequester.h>
#include <urlencoding.h>

namespace MapSearchKit {

QString formatCoordinate(double AValue)
{
	return QString::number(AValue, 'g', 6);
}

QUrl buildSearchUrl(const QString &ATemplate, const QString &AText, const QStringList &AValues)
{
	QString filled;
	filled.reserve(ATemplate.size() + AText.size() * 3);
	for (int i = 0; i < ATemplate.size(); ++i)
	{
		const QChar c = ATemplate.at(i);
		if (c == QLatin1Char('%') && i + 1 < ATemplate.size() && ATemplate.at(i + 1) >= QLatin1Char('1')
		    && ATemplate.at(i + 1) <= QLatin1Char('9'))
		{
			const int index = ATemplate.at(++i).digitValue();
			if (index == 1)
				filled += PluginKit::encodeQueryValue(AText);
			else if (index - 2 < AValues.size())
				filled += AValues.at(index - 2);
			continue;
		}
		filled += c;
	}
	// Tolerant parsing encodes what the services' own parameter values leave
	// bare ("|", blanks of an odd locale name) and keeps the text's "%XX".
	return QUrl(filled, QUrl::TolerantMode);
}

bool sendSearchRequest(HttpRequester *ARequester, const QUrl &AUrl, QObject *AReceiver)
{
	return ARequester && ARequester->request(AUrl, QStringLiteral("request"), AReceiver,
	                                         SLOT(onResultReceived(QByteArray,QString)));
}

}
