// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef BOUNDEDXML_H
#define BOUNDEDXML_H

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

namespace PluginKit {

// Reads an XML document from outside token by token and gives up at the
// first token that breaks its bounds: nesting deeper than AMaxDepth, more
// than AMaxNodes nodes (elements, attributes, texts, comments, processing
// instructions), a declared or referenced entity, or a syntax error. A tree
// of the document would cost recursion per level and about a kilobyte a
// node, and internal entities are expanded in full (a megabyte of
// references to one entity takes seconds and gigabytes); this reader checks
// the bounds as it goes and builds nothing. A reader of it keeps what it
// read only once readToEnd() has accepted the whole document. The reader is
// fed through a device: given the bytes at once it would decode all of them
// to UTF-16 before looking at the first tag. The bounds each reader passes
// are named in readerlimits.h.
class BoundedXmlReader
{
public:
	// How the text of an element is gathered. All leave out a run of
	// characters that holds nothing but blanks between two pieces of markup
	// (a reply's indentation); KeepBlankCData still keeps such a run when it
	// is a CDATA section. The stream reader gives a character or entity
	// reference as a run of its own: KeepBlankCDataJoinReferences joins it
	// with the characters around it into one run, as a DOM built from the
	// document holds them, so that the blanks next to a reference stay.
	enum BlankText { DropBlankRuns, KeepBlankCData, KeepBlankCDataJoinReferences };

	BoundedXmlReader(const QByteArray &ABody, int AMaxDepth, int AMaxNodes)
		: FMaxDepth(AMaxDepth), FMaxNodes(AMaxNodes)
	{
		FBuffer.setData(ABody);
		FBuffer.open(QIODevice::ReadOnly);
		FReader.setDevice(&FBuffer);
	}
	BoundedXmlReader(const BoundedXmlReader &) = delete;
	BoundedXmlReader &operator=(const BoundedXmlReader &) = delete;

	// The next token; Invalid once the document is refused, EndDocument
	// after its end.
	QXmlStreamReader::TokenType readNext()
	{
		if (FRefused)
			return QXmlStreamReader::Invalid;
		const QXmlStreamReader::TokenType token = FReader.readNext();
		switch (token)
		{
		case QXmlStreamReader::StartElement:
			if (++FDepth > FMaxDepth)
				return refuse();
			FNodes += 1 + FReader.attributes().size();
			break;
		case QXmlStreamReader::EndElement:
			--FDepth;
			break;
		case QXmlStreamReader::Characters:
		case QXmlStreamReader::Comment:
		case QXmlStreamReader::ProcessingInstruction:
			++FNodes;
			break;
		case QXmlStreamReader::DTD:
			if (!FReader.entityDeclarations().isEmpty())
				return refuse();
			break;
		case QXmlStreamReader::EntityReference:
		case QXmlStreamReader::Invalid:
			return refuse();
		default:
			break;
		}
		if (FNodes > FMaxNodes)
			return refuse();
		return token;
	}

	// Moves to the next start of an element at any level; false at the end
	// of the document or once it is refused.
	bool readNextStartElement()
	{
		for (;;)
		{
			switch (readNext())
			{
			case QXmlStreamReader::StartElement:
				return true;
			case QXmlStreamReader::Invalid:
			case QXmlStreamReader::EndDocument:
				return false;
			default:
				break;
			}
		}
	}

	// Moves to the next child element of the element that was open at
	// AParentDepth; false at that element's end or once the document is
	// refused.
	bool readNextChild(int AParentDepth)
	{
		for (;;)
		{
			switch (readNext())
			{
			case QXmlStreamReader::StartElement:
				if (FDepth == AParentDepth + 1)
					return true;
				break;
			case QXmlStreamReader::EndElement:
				if (FDepth < AParentDepth)
					return false;
				break;
			case QXmlStreamReader::Invalid:
			case QXmlStreamReader::EndDocument:
				return false;
			default:
				break;
			}
		}
	}

	// Reads from the start of an element to its end and returns the text of
	// the element and all its descendants in document order: an empty, not
	// a null, string for an element without text.
	QString readElementText(BlankText ABlankText = DropBlankRuns)
	{
		QString text(QLatin1String(""));
		// The characters since the last piece of markup, when they are joined.
		QString run;
		const bool keepBlankCData = ABlankText != DropBlankRuns;
		const bool joinReferences = ABlankText == KeepBlankCDataJoinReferences;
		const int depth = FDepth;
		for (;;)
		{
			const QXmlStreamReader::TokenType token = readNext();
			if (token == QXmlStreamReader::Characters && joinReferences && !FReader.isCDATA())
			{
				run += FReader.text();
				continue;
			}
			if (!run.isEmpty())
			{
				if (!isBlank(run))
					text += run;
				run.clear();
			}
			switch (token)
			{
			case QXmlStreamReader::Characters:
				if ((keepBlankCData && FReader.isCDATA()) || !isBlank(FReader.text()))
					text += FReader.text();
				break;
			case QXmlStreamReader::EndElement:
				if (FDepth < depth)
					return text;
				break;
			case QXmlStreamReader::Invalid:
			case QXmlStreamReader::EndDocument:
				return text;
			default:
				break;
			}
		}
	}

	// Reads from the start of an element to its end, keeping nothing.
	void skipElement()
	{
		const int depth = FDepth;
		for (;;)
		{
			switch (readNext())
			{
			case QXmlStreamReader::EndElement:
				if (FDepth < depth)
					return;
				break;
			case QXmlStreamReader::Invalid:
			case QXmlStreamReader::EndDocument:
				return;
			default:
				break;
			}
		}
	}

	// Reads the rest of the document; true when the whole of it is
	// well-formed and within the bounds.
	bool readToEnd()
	{
		while (!FReader.atEnd() && readNext() != QXmlStreamReader::Invalid)
		{
		}
		return !FRefused && !FReader.hasError();
	}

	// The open elements, the one just started included.
	int depth() const { return FDepth; }

	// The current token as the reader sees it: its name, attributes, text.
	const QXmlStreamReader &reader() const { return FReader; }

private:
	QXmlStreamReader::TokenType refuse()
	{
		FRefused = true;
		return QXmlStreamReader::Invalid;
	}

	template <typename Text>
	static bool isBlank(const Text &AText)
	{
		for (const QChar c : AText)
			if (!c.isSpace())
				return false;
		return true;
	}

	QBuffer FBuffer;
	QXmlStreamReader FReader;
	const int FMaxDepth;
	const int FMaxNodes;
	int FDepth = 0;
	int FNodes = 0;
	bool FRefused = false;
};

// Whether an XML document from outside is well-formed and within the bounds
// that BoundedXmlReader checks, before a tree is built of it.
inline bool isBoundedXml(const QByteArray &ABody, int AMaxDepth, int AMaxNodes)
{
	BoundedXmlReader reader(ABody, AMaxDepth, AMaxNodes);
	return reader.readToEnd();
}

}

#endif // BOUNDEDXML_H
