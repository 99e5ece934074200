#ifndef URLTEMPLATE_H
#define URLTEMPLATE_H

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <QVector>

namespace PluginKit {

// One value for a tile URL: a number (optionally zero-padded to a width), a
// single character, or a piece of text. It writes itself exactly as the
// matching QString::arg overload would.
class UrlValue
{
public:
	enum Kind { Signed, Unsigned, Character, Latin1, Text };

	UrlValue(int AValue) : FKind(Signed), FSigned(AValue) {}
	UrlValue(qint64 AValue) : FKind(Signed), FSigned(AValue) {}
	UrlValue(uint AValue) : FKind(Unsigned), FUnsigned(AValue) {}
	UrlValue(quint64 AValue) : FKind(Unsigned), FUnsigned(AValue) {}
	UrlValue(QLatin1Char AValue) : FKind(Character), FChar(AValue.toLatin1()) {}
	UrlValue(QLatin1String AValue) : FKind(Latin1), FLatin1(AValue) {}
	UrlValue(QStringView AValue) : FKind(Text), FText(AValue) {}
	UrlValue(const QString &AValue) : FKind(Text), FText(AValue) {}

	// A number written with leading "0" to AWidth characters (at most
	// MaxWidth); a minus sign comes first and counts towards the width
	// (QString::arg with fill "0").
	static UrlValue padded(qint64 AValue, int AWidth)
	{
		UrlValue value(AValue);
		value.FWidth = qBound(0, AWidth, int(MaxWidth));
		return value;
	}

	Kind kind() const { return FKind; }
	// True when only the chain of QString::arg calls gives this value's
	// result: it holds a "%", which may form a placeholder of its own for a
	// later substitution.
	bool needsChain() const
	{
		if (FKind == Character)
			return FChar == '%';
		if (FKind == Latin1)
			return memchr(FLatin1.data(), '%', size_t(FLatin1.size())) != nullptr;
		if (FKind == Text)
			return FText.contains(QLatin1Char('%'));
		return false;
	}
	// The successive-substitution step: AString.arg(value).
	QString argInto(const QString &AString) const
	{
		switch (FKind)
		{
		case Signed:
			return AString.arg(qlonglong(FSigned), FWidth, 10, FWidth > 0 ? QLatin1Char('0') : QLatin1Char(' '));
		case Unsigned:
			return AString.arg(qulonglong(FUnsigned), FWidth, 10, FWidth > 0 ? QLatin1Char('0') : QLatin1Char(' '));
		case Character:
			return AString.arg(QLatin1Char(FChar));
		case Latin1:
			return AString.arg(FLatin1);
		case Text:
			break;
		}
		return AString.arg(FText);
	}

	// The widest padding and the buffer the direct writer needs for it.
	enum { MaxWidth = 32, BufferSize = 40 };
	// The value's characters, for the direct writer: numbers and characters
	// are written into ABuffer (BufferSize bytes), text is pointed to.
	struct Piece
	{
		const char *latin1 = nullptr;
		const QChar *text = nullptr;
		int size = 0;
	};
	Piece piece(char *ABuffer) const
	{
		Piece result;
		switch (FKind)
		{
		case Signed:
		case Unsigned:
			result.latin1 = ABuffer;
			result.size = writeNumber(ABuffer);
			break;
		case Character:
			ABuffer[0] = FChar;
			result.latin1 = ABuffer;
			result.size = 1;
			break;
		case Latin1:
			result.latin1 = FLatin1.data();
			result.size = FLatin1.size();
			break;
		case Text:
			result.text = FText.data();
			result.size = int(FText.size());
			break;
		}
		return result;
	}
private:
	int writeNumber(char *ABuffer) const
	{
		char digits[24];
		int count = 0;
		const bool negative = FKind == Signed && FSigned < 0;
		// The magnitude of the smallest qint64 does not fit in qint64.
		quint64 magnitude = FKind == Unsigned ? FUnsigned : negative ? 0 - quint64(FSigned) : quint64(FSigned);
		do
		{
			digits[count++] = char('0' + magnitude % 10);
			magnitude /= 10;
		} while (magnitude > 0);
		int size = 0;
		if (negative)
			ABuffer[size++] = '-';
		for (int pad = FWidth - count - size; pad > 0; --pad)
			ABuffer[size++] = '0';
		while (count > 0)
			ABuffer[size++] = digits[--count];
		return size;
	}

	Kind FKind;
	union
	{
		qint64 FSigned;
		quint64 FUnsigned;
		char FChar;
	};
	QLatin1String FLatin1;
	QStringView FText;
	int FWidth = 0;
};

// A tile URL template with numbered placeholders "%1" to "%99", filled by
// successive substitution: each value replaces every occurrence of the
// lowest-numbered placeholder still present, as a chain of QString::arg
// calls does. The template is taken apart once; filling then writes the URL
// in one pass. When the chain could behave otherwise than a plain
// placement of values (a value holding "%", a "%" of the template that is
// not a plain placeholder, two placeholders side by side), the chain of
// QString::arg calls itself makes the URL.
class UrlTemplate
{
public:
	explicit UrlTemplate(const QByteArray &ATemplate) : FLatin1(ATemplate), FText(QString::fromLatin1(ATemplate))
	{
		parse();
	}

	const QString &text() const { return FText; }

	QString fill(std::initializer_list<UrlValue> AValues) const
	{
		return fill(AValues.begin(), int(AValues.size()));
	}

	QString fill(const UrlValue *AValues, int ACount) const
	{
		if (!FDirect || ACount > FOrder.size())
			return fillByArg(AValues, ACount);
		for (int i = 0; i < ACount; ++i)
			if (AValues[i].needsChain())
				return fillByArg(AValues, ACount);

		const int valueCount = ACount;
		QVarLengthArray<char, 10 * UrlValue::BufferSize> buffers(valueCount * UrlValue::BufferSize);
		QVarLengthArray<UrlValue::Piece, 16> pieces(valueCount);
		const UrlValue *values = AValues;
		for (int i = 0; i < valueCount; ++i)
			pieces[i] = values[i].piece(buffers.data() + i * UrlValue::BufferSize);

		int length = FLiteralLength;
		for (const Slot &slot : FSlots)
			length += slot.rank < valueCount ? pieces[slot.rank].size : slot.length;

		QString url(length, Qt::Uninitialized);
		QChar *out = url.data();
		const char *source = FLatin1.constData();
		int from = 0;
		for (const Slot &slot : FSlots)
		{
			out = copyLatin1(out, source + from, slot.start - from);
			if (slot.rank < valueCount)
			{
				const UrlValue::Piece &piece = pieces[slot.rank];
				if (piece.text)
				{
					memcpy(static_cast<void *>(out), piece.text, size_t(piece.size) * sizeof(QChar));
					out += piece.size;
				}
				else
				{
					out = copyLatin1(out, piece.latin1, piece.size);
				}
			}
			else
			{
				out = copyLatin1(out, source + slot.start, slot.length);
			}
			from = slot.start + slot.length;
		}
		copyLatin1(out, source + from, FLatin1.size() - from);
		return url;
	}

	// The chain of QString::arg calls, one per value.
	QString fillByArg(const UrlValue *AValues, int ACount) const
	{
		QString url = FText;
		for (int i = 0; i < ACount; ++i)
			url = AValues[i].argInto(url);
		return url;
	}
private:
	struct Slot
	{
		int start;    // offset of the "%"
		int length;   // "%" and its digits
		int rank;     // position of its number among the template's numbers
	};

	static QChar *copyLatin1(QChar *AOut, const char *AFrom, int ACount)
	{
		for (int i = 0; i < ACount; ++i)
			AOut[i] = QLatin1Char(AFrom[i]);
		return AOut + ACount;
	}

	// Placeholders are read as QString::arg reads them: "%" and one or two
	// digits. Only "%" followed by an ASCII digit is taken apart; any other
	// "%" ("%L1", a lone "%", a "%" before another kind of digit) leaves the
	// template to the chain of QString::arg calls.
	void parse()
	{
		FDirect = true;
		FLiteralLength = FLatin1.size();
		const char *data = FLatin1.constData();
		const int size = FLatin1.size();
		QVarLengthArray<int, 16> numbers;
		for (int i = 0; i < size; ++i)
		{
			if (data[i] != '%')
				continue;
			if (i + 1 >= size || data[i + 1] < '0' || data[i + 1] > '9')
			{
				FDirect = false;
				continue;
			}
			int number = data[i + 1] - '0';
			int length = 2;
			if (i + 2 < size && data[i + 2] >= '0' && data[i + 2] <= '9')
			{
				number = number * 10 + (data[i + 2] - '0');
				length = 3;
			}
			if (!FSlots.isEmpty() && FSlots.last().start + FSlots.last().length == i)
				FDirect = false;
			FSlots.append(Slot{ i, length, number });
			FLiteralLength -= length;
			if (!numbers.contains(number))
				numbers.append(number);
			i += length - 1;
		}
		std::sort(numbers.begin(), numbers.end());
		for (Slot &slot : FSlots)
			slot.rank = int(std::find(numbers.begin(), numbers.end(), slot.rank) - numbers.begin());
		FOrder = QVector<int>(numbers.begin(), numbers.end());
	}

	QByteArray FLatin1;
	QString FText;
	QVector<Slot> FSlots;
	QVector<int> FOrder;      // the template's placeholder numbers, ascending
	int FLiteralLength = 0;
	bool FDirect = true;
};

}

#endif // URLTEMPLATE_H
