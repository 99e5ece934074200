// SPDX-License-Identifier: GPL-3.0-or-later
#include "tunexmlscanner.h"

#include <cstring>
#include <QVarLengthArray>
#include <readerlimits.h>

namespace TuneXmlScanner {

namespace {

// Nesting and markup this scanner reads stay well inside the general
// reader's bounds, so that every document it reads is one that reader
// accepts; a deeper or larger one is left to that reader.
const int MaxDepth = PluginKit::MaxXmlDepth / 2;
const int MaxNodes = PluginKit::MaxTuneXmlNodes / 4;
const int MaxAttributes = 16;

const char *const FieldNames[Fields] = { "title", "artist", "album", "track", "length" };

inline bool isNameStart(char AChar)
{
	return (AChar >= 'a' && AChar <= 'z') || (AChar >= 'A' && AChar <= 'Z') || AChar == '_';
}

inline bool isNameChar(char AChar)
{
	return isNameStart(AChar) || (AChar >= '0' && AChar <= '9') || AChar == '-' || AChar == '.';
}

inline bool isBlankByte(char AChar)
{
	return AChar == ' ' || AChar == '\t' || AChar == '\n';
}

// A character this scanner takes as it stands: tab, LF, printable ASCII, and
// every other character XML allows but the C1 controls.
inline bool isPlainCharacter(uint ACode)
{
	if (ACode < 0x20)
		return ACode == '\t' || ACode == '\n';
	if (ACode >= 0x7F && ACode < 0xA0)
		return false;
	if (ACode >= 0xD800 && ACode <= 0xDFFF)
		return false;
	return ACode != 0xFFFE && ACode != 0xFFFF && ACode <= 0x10FFFF;
}

// Whether the bytes are strict UTF-8 of plain characters only.
bool hasPlainCharacters(const uchar *ABegin, const uchar *AEnd)
{
	const quint64 ones = 0x0101010101010101ULL;
	const quint64 highs = 0x8080808080808080ULL;
	const uchar *p = ABegin;
	while (p < AEnd)
	{
		// Eight printable ASCII bytes at a time: none below 0x20, none
		// above 0x7E.
		if (AEnd - p >= 8)
		{
			quint64 word;
			std::memcpy(&word, p, sizeof(word));
			const quint64 below = (word - ones * 0x20) & ~word;
			const quint64 above = (word + ones * (0x7F - 0x7E)) | word;
			if (((below | above) & highs) == 0)
			{
				p += 8;
				continue;
			}
		}
		const uchar lead = *p;
		if (lead >= 0x20 && lead < 0x7F)
		{
			++p;
			continue;
		}
		if (lead < 0x80)
		{
			if (!isPlainCharacter(lead))
				return false;
			++p;
			continue;
		}
		int follow;
		uint code;
		uint least;
		if (lead >= 0xC2 && lead <= 0xDF)
		{
			follow = 1;
			code = lead & 0x1F;
			least = 0x80;
		}
		else if (lead >= 0xE0 && lead <= 0xEF)
		{
			follow = 2;
			code = lead & 0x0F;
			least = 0x800;
		}
		else if (lead >= 0xF0 && lead <= 0xF4)
		{
			follow = 3;
			code = lead & 0x07;
			least = 0x10000;
		}
		else
			return false;
		if (AEnd - p <= follow)
			return false;
		for (int i = 1; i <= follow; ++i)
		{
			if ((p[i] & 0xC0) != 0x80)
				return false;
			code = (code << 6) | (p[i] & 0x3F);
		}
		if (code < least || !isPlainCharacter(code))
			return false;
		p += follow + 1;
	}
	return true;
}

template <typename Bytes>
void appendUtf8(Bytes &AText, uint ACode)
{
	if (ACode < 0x80)
		AText.append(char(ACode));
	else if (ACode < 0x800)
	{
		AText.append(char(0xC0 | (ACode >> 6)));
		AText.append(char(0x80 | (ACode & 0x3F)));
	}
	else if (ACode < 0x10000)
	{
		AText.append(char(0xE0 | (ACode >> 12)));
		AText.append(char(0x80 | ((ACode >> 6) & 0x3F)));
		AText.append(char(0x80 | (ACode & 0x3F)));
	}
	else
	{
		AText.append(char(0xF0 | (ACode >> 18)));
		AText.append(char(0x80 | ((ACode >> 12) & 0x3F)));
		AText.append(char(0x80 | ((ACode >> 6) & 0x3F)));
		AText.append(char(0x80 | (ACode & 0x3F)));
	}
}

// A run of characters between two pieces of markup that holds nothing but
// blanks, as QChar::isSpace() reads them.
bool isBlankRun(const char *ABegin, const char *AEnd)
{
	for (const char *p = ABegin; p < AEnd; ++p)
	{
		if (uchar(*p) >= 0x80)
		{
			for (const QChar unit : QString::fromUtf8(ABegin, int(AEnd - ABegin)))
				if (!unit.isSpace())
					return false;
			return true;
		}
		if (!isBlankByte(*p))
			return false;
	}
	return true;
}

class Scanner
{
public:
	Scanner(const QByteArray &ABytes, Song &ASong)
		: FPos(ABytes.constData()), FEnd(ABytes.constData() + ABytes.size()), FSong(ASong)
	{
	}

	bool document()
	{
		if (startsWith("\xEF\xBB\xBF"))
			FPos += 3;
		if (!hasPlainCharacters(reinterpret_cast<const uchar *>(FPos), reinterpret_cast<const uchar *>(FEnd)))
			return false;
		if (startsWith("<?xml") && !declaration())
			return false;
		if (!misc())
			return false;
		if (!tree())
			return false;
		if (!misc())
			return false;
		return FPos == FEnd;
	}

private:
	// What an open element is to the tune: the document element, the song,
	// a field of the song, an element inside a field, or one whose content
	// is not looked at.
	enum Role { Document, SongElement, FieldElement, InField, Skipped };

	struct Open
	{
		const char *name;
		int size;
		Role role;
	};

	bool startsWith(const char *ALiteral) const
	{
		const size_t size = std::strlen(ALiteral);
		return size_t(FEnd - FPos) >= size && std::memcmp(FPos, ALiteral, size) == 0;
	}

	bool skipBlanks()
	{
		const char *start = FPos;
		while (FPos < FEnd && isBlankByte(*FPos))
			++FPos;
		return FPos != start;
	}

	bool name(const char *&AName, int &ASize)
	{
		if (FPos == FEnd || !isNameStart(*FPos))
			return false;
		AName = FPos;
		while (FPos < FEnd && isNameChar(*FPos))
			++FPos;
		ASize = int(FPos - AName);
		return true;
	}

	// From after an attribute's name to after the quote that opens its value.
	bool valueStart(char &AQuote)
	{
		skipBlanks();
		if (FPos == FEnd || *FPos != '=')
			return false;
		++FPos;
		skipBlanks();
		if (FPos == FEnd || (*FPos != '"' && *FPos != '\''))
			return false;
		AQuote = *FPos++;
		return true;
	}

	// version="1.0", then an optional encoding="UTF-8", in either quotes.
	bool pseudoAttribute(const char *AName, const char *&AValue, int &ASize)
	{
		if (!startsWith(AName))
			return false;
		FPos += std::strlen(AName);
		char quote;
		if (!valueStart(quote))
			return false;
		AValue = FPos;
		while (FPos < FEnd && *FPos != quote)
			++FPos;
		if (FPos == FEnd)
			return false;
		ASize = int(FPos - AValue);
		++FPos;
		return true;
	}

	bool declaration()
	{
		FPos += 5;
		if (!skipBlanks())
			return false;
		const char *value = nullptr;
		int size = 0;
		if (!pseudoAttribute("version", value, size) || size != 3 || std::memcmp(value, "1.0", 3) != 0)
			return false;
		if (skipBlanks() && startsWith("encoding"))
		{
			if (!pseudoAttribute("encoding", value, size) || size != 5 || qstrnicmp(value, "utf-8", 5) != 0)
				return false;
			skipBlanks();
		}
		if (!startsWith("?>"))
			return false;
		FPos += 2;
		return true;
	}

	// Blanks and comments outside the document element.
	bool misc()
	{
		for (;;)
		{
			skipBlanks();
			if (!startsWith("<!--"))
				return true;
			if (!comment())
				return false;
		}
	}

	bool counted()
	{
		return ++FNodes <= MaxNodes;
	}

	bool comment()
	{
		FPos += 4;
		// "--" may stand only at the comment's end.
		const char *dashes = static_cast<const char *>(memmem(FPos, size_t(FEnd - FPos), "--", 2));
		if (!dashes || dashes + 2 == FEnd || dashes[2] != '>')
			return false;
		FPos = dashes + 3;
		return counted();
	}

	bool gathering() const
	{
		return FField >= 0;
	}

	// Markup inside a field ends the run of characters before it.
	void markup()
	{
		if (!gathering() || FRun.isEmpty())
			return;
		if (!isBlankRun(FRun.constBegin(), FRun.constEnd()))
			FText.append(FRun.constData(), FRun.size());
		FRun.resize(0);
	}

	bool tree()
	{
		Open open[MaxDepth];
		int depth = 0;
		if (FPos == FEnd || *FPos != '<' || !startTag(open, depth))
			return false;
		while (depth > 0)
		{
			if (FPos == FEnd)
				return false;
			bool ok;
			if (*FPos == '&')
				ok = reference();
			else if (*FPos != '<')
				ok = characters();
			else if (FEnd - FPos > 1 && FPos[1] == '/')
				ok = endTag(open, depth);
			else if (startsWith("<!--"))
			{
				markup();
				ok = comment();
			}
			else if (startsWith("<![CDATA["))
				ok = cdata();
			else
				ok = startTag(open, depth);
			if (!ok)
				return false;
		}
		return true;
	}

	bool startTag(Open *AOpen, int &ADepth)
	{
		++FPos;
		const char *tagName = nullptr;
		int size = 0;
		if (!name(tagName, size))
			return false;
		bool empty = false;
		const char *attributes[MaxAttributes];
		int attributeSizes[MaxAttributes];
		int attributeCount = 0;
		for (;;)
		{
			const bool blank = skipBlanks();
			if (startsWith("/>"))
			{
				empty = true;
				FPos += 2;
				break;
			}
			if (FPos < FEnd && *FPos == '>')
			{
				++FPos;
				break;
			}
			if (!blank || attributeCount == MaxAttributes)
				return false;
			if (!attribute(attributes[attributeCount], attributeSizes[attributeCount]))
				return false;
			for (int i = 0; i < attributeCount; ++i)
				if (attributeSizes[i] == attributeSizes[attributeCount]
				    && std::memcmp(attributes[i], attributes[attributeCount], size_t(attributeSizes[i])) == 0)
					return false;
			++attributeCount;
		}
		if (ADepth == MaxDepth || !counted())
			return false;
		for (int i = 0; i < attributeCount; ++i)
			if (!counted())
				return false;

		markup();
		Role role = Document;
		int field = -1;
		if (ADepth > 0)
		{
			switch (AOpen[ADepth - 1].role)
			{
			case Document:
				role = !FSongFound && size == 4 && std::memcmp(tagName, "song", 4) == 0 ? SongElement : Skipped;
				FSongFound = FSongFound || role == SongElement;
				break;
			case SongElement:
				field = fieldNamed(tagName, size);
				role = field >= 0 && !FSong.found[field] ? FieldElement : Skipped;
				break;
			case FieldElement:
			case InField:
				role = InField;
				break;
			case Skipped:
				role = Skipped;
				break;
			}
		}
		if (role == FieldElement)
		{
			FSong.found[field] = true;
			FField = field;
			FText.resize(0);
			FRun.resize(0);
		}
		if (empty)
		{
			if (role == FieldElement)
				endField();
			return true;
		}
		AOpen[ADepth++] = Open{ tagName, size, role };
		return true;
	}

	// An attribute is checked and not kept. A namespace declaration is left
	// to the general reader.
	bool attribute(const char *&AName, int &ASize)
	{
		if (!name(AName, ASize) || (ASize == 5 && std::memcmp(AName, "xmlns", 5) == 0))
			return false;
		char quote;
		if (!valueStart(quote))
			return false;
		while (FPos < FEnd && *FPos != quote)
		{
			if (*FPos == '<')
				return false;
			uint code = 0;
			if (*FPos == '&')
			{
				if (!reference(code))
					return false;
			}
			else
				++FPos;
		}
		if (FPos == FEnd)
			return false;
		++FPos;
		return true;
	}

	bool endTag(Open *AOpen, int &ADepth)
	{
		FPos += 2;
		const char *tagName = nullptr;
		int size = 0;
		if (!name(tagName, size))
			return false;
		skipBlanks();
		if (FPos == FEnd || *FPos != '>')
			return false;
		++FPos;
		const Open &element = AOpen[ADepth - 1];
		if (size != element.size || std::memcmp(tagName, element.name, size_t(size)) != 0)
			return false;
		markup();
		if (element.role == FieldElement)
			endField();
		--ADepth;
		return true;
	}

	void endField()
	{
		FSong.texts[FField] = FText.isEmpty() ? QString(QLatin1String("")) : QString::fromUtf8(FText.constData(), FText.size());
		FField = -1;
	}

	static int fieldNamed(const char *AName, int ASize)
	{
		for (int field = 0; field < Fields; ++field)
			if (std::strlen(FieldNames[field]) == size_t(ASize) && std::memcmp(AName, FieldNames[field], size_t(ASize)) == 0)
				return field;
		return -1;
	}

	bool characters()
	{
		const char *start = FPos;
		for (; FPos < FEnd && *FPos != '<' && *FPos != '&'; ++FPos)
			// "]]>" may not stand in character data.
			if (*FPos == '>' && FPos - start >= 2 && FPos[-1] == ']' && FPos[-2] == ']')
				return false;
		// Characters right before markup, with no reference before them,
		// are a whole run.
		if (gathering() && FRun.isEmpty() && FPos < FEnd && *FPos == '<')
		{
			if (!isBlankRun(start, FPos))
				FText.append(start, int(FPos - start));
		}
		else if (gathering())
			FRun.append(start, int(FPos - start));
		return counted();
	}

	bool reference()
	{
		uint code = 0;
		if (!reference(code))
			return false;
		if (gathering())
			appendUtf8(FRun, code);
		// The general reader gives a reference as a text of its own.
		return counted() && counted();
	}

	// A character or predefined entity reference, from its "&" to its ";".
	bool reference(uint &ACode)
	{
		++FPos;
		uint code = 0;
		if (FPos < FEnd && *FPos == '#')
		{
			++FPos;
			const bool hex = FPos < FEnd && *FPos == 'x';
			if (hex)
				++FPos;
			int digits = 0;
			for (; FPos < FEnd && *FPos != ';'; ++FPos, ++digits)
			{
				const char c = *FPos;
				uint digit;
				if (c >= '0' && c <= '9')
					digit = uint(c - '0');
				else if (hex && c >= 'a' && c <= 'f')
					digit = uint(c - 'a' + 10);
				else if (hex && c >= 'A' && c <= 'F')
					digit = uint(c - 'A' + 10);
				else
					return false;
				if (digits == 8)
					return false;
				code = code * (hex ? 16 : 10) + digit;
			}
			if (digits == 0 || FPos == FEnd || !isPlainCharacter(code))
				return false;
			++FPos;
		}
		else
		{
			static const struct { const char *name; char character; } Predefined[] = {
				{ "lt;", '<' }, { "gt;", '>' }, { "amp;", '&' }, { "apos;", '\'' }, { "quot;", '"' },
			};
			bool known = false;
			for (const auto &entity : Predefined)
				if (startsWith(entity.name))
				{
					code = uint(uchar(entity.character));
					FPos += std::strlen(entity.name);
					known = true;
					break;
				}
			if (!known)
				return false;
		}
		ACode = code;
		return true;
	}

	bool cdata()
	{
		FPos += 9;
		const char *close = static_cast<const char *>(memmem(FPos, size_t(FEnd - FPos), "]]>", 3));
		if (!close)
			return false;
		if (gathering())
		{
			markup();
			FText.append(FPos, int(close - FPos));
		}
		FPos = close + 3;
		return counted();
	}

	const char *FPos;
	const char *const FEnd;
	Song &FSong;
	int FNodes = 0;
	bool FSongFound = false;
	// The field whose text is being gathered, or -1.
	int FField = -1;
	// The field's text so far, and the characters since the last markup
	// inside it, both UTF-8.
	// Texts of a tune fit on the stack.
	QVarLengthArray<char, 256> FText;
	QVarLengthArray<char, 256> FRun;
};

}

Result scan(const QByteArray &ABytes, Song &ASong)
{
	Scanner scanner(ABytes, ASong);
	return scanner.document() ? Read : NotPlain;
}

}
