#ifndef BOUNDEDXML_H
#define BOUNDEDXML_H

#include <QBuffer>
#include <QByteArray>
#include <QXmlStreamReader>

namespace PluginKit {

// Whether an XML document from outside (a reply, a file) is fit for the DOM
// builder. The builder and the destruction of its tree recurse over nesting
// (some ten thousand levels crash the process), a node costs about a
// kilobyte, and internal entities are expanded in full (a megabyte of
// references to one entity takes seconds and gigabytes). So a document that
// nests deeper than AMaxDepth, holds more than AMaxNodes nodes, declares or
// references entities, or is not well-formed is refused. The reader is fed
// through a device: given the bytes at once it would decode all of them to
// UTF-16 before looking at the first tag. The bounds each reader passes
// are named in readerlimits.h.
inline bool isBoundedXml(const QByteArray &ABody, int AMaxDepth, int AMaxNodes)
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
			if (++depth > AMaxDepth)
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
		if (nodes > AMaxNodes)
			return false;
	}
	return !reader.hasError();
}

}

#endif // BOUNDEDXML_H
