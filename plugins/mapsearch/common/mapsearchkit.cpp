#include "mapsearchkit.h"

#include <QBuffer>
#include <QXmlStreamReader>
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

// A pass of the streaming reader before the DOM sees the body: the DOM
// builder recurses over nesting (a few thousand levels crash it), costs about
// a kilobyte a node, and expands internal entities. The real replies nest
// less than twenty levels, hold a few thousand nodes and declare no entity.
// The reader is fed through a device: given the bytes at once it would
// decode all of them to UTF-16 before looking at the first tag.
static bool isTameReply(const QByteArray &ABody)
{
	QBuffer buffer;
	buffer.setData(ABody);
	buffer.open(QIODevice::ReadOnly);
	QXmlStreamReader reader(&buffer);
	int depth = 0;
	int nodes = 0;
	while (!reader.atEnd())
	{
		switch (reader.readNext())
		{
		case QXmlStreamReader::StartElement:
			if (++depth > MaxReplyDepth)
				return false;
			nodes += 1 + reader.attributes().size();
			break;
		case QXmlStreamReader::EndElement:
			--depth;
			break;
		case QXmlStreamReader::Characters:
		case QXmlStreamReader::Comment:
		case QXmlStreamReader::ProcessingInstruction:
			++nodes;
			break;
		case QXmlStreamReader::DTD:
			if (!reader.entityDeclarations().isEmpty())
				return false;
			break;
		case QXmlStreamReader::EntityReference:
			return false;
		default:
			break;
		}
		if (nodes > MaxReplyNodes)
			return false;
	}
	return !reader.hasError();
}

bool loadReply(const QByteArray &ABody, QDomDocument &ADocument)
{
	ADocument.clear();
	if (!isTameReply(ABody))
		return false;
	QXmlStreamReader reader(ABody);
	if (!ADocument.setContent(&reader, false))
	{
		ADocument.clear();
		return false;
	}
	return true;
}

}
