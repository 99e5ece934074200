// SPDX-License-Identifier: GPL-3.0-or-later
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
	UrlValue(QLatin1String AValue) : FKind(Latin1), FLatin1{ AValue.data(), int(AValue.size()) } {}
	UrlValue(QStringView AValue) : FKind(Text), FText{ AValue.data(), int(AValue.size()) } {}
	UrlValue(const QString &AValue) : FKind(Text), FText{ AValue.constData(), int(AValue.size()) } {}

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
	bool isNumber() const { return FKind == Signed || FKind == Unsigned; }
	// The value as one QString::arg call puts it into AString.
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
			return AString.arg(QLatin1String(FLatin1.data, FLatin1.size));
		case Text:
			break;
		}
		return AString.arg(QStringView(FText.data, FText.size));
	}

	// The widest padding and the buffer the direct writer needs for it.
	enum { MaxWidth = 32, BufferSize = 40 };
	// The value's characters, for the direct writer: numbers and characters
	// are written into ABuffer (BufferSize bytes), text is pointed to.
	struct Piece
	{
		const char *latin1;
		const QChar *text;
		int size;
	};
	Piece piece(char *ABuffer) const
	{
		Piece result = { nullptr, nullptr, 0 };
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
			result.latin1 = FLatin1.data;
			result.size = FLatin1.size;
			break;
		case Text:
			result.text = FText.data;
			result.size = FText.size;
			break;
		}
		return result;
	}
	// The number of characters piece() gives, and those characters written
	// straight to AOut, which has room for them; returns the end.
	int size() const
	{
		switch (FKind)
		{
		case Signed:
		case Unsigned:
		{
			const bool negative = FKind == Signed && FSigned < 0;
			const quint64 magnitude = this->magnitude();
			const int digits = magnitude <= 0xffffffffu ? decimalSize(quint32(magnitude)) : decimalSize(magnitude);
			return qMax(FWidth, int(negative) + digits);
		}
		case Character:
			return 1;
		case Latin1:
			return FLatin1.size;
		case Text:
			break;
		}
		return FText.size;
	}
	QChar *write(QChar *AOut, int ASize) const
	{
		switch (FKind)
		{
		case Signed:
		case Unsigned:
		{
			QChar *end = AOut + ASize;
			QChar *at = end;
			const quint64 magnitude = this->magnitude();
			// Tile numbers fit in 32 bits, where a digit costs less.
			if (magnitude <= 0xffffffffu)
				at = writeDigits(at, quint32(magnitude));
			else
				at = writeDigits(at, magnitude);
			const bool negative = FKind == Signed && FSigned < 0;
			while (at > AOut + int(negative))
				*--at = QLatin1Char('0');
			if (negative)
				*AOut = QLatin1Char('-');
			return end;
		}
		case Character:
			*AOut = QLatin1Char(FChar);
			return AOut + 1;
		case Latin1:
			for (int i = 0; i < FLatin1.size; ++i)
				AOut[i] = QLatin1Char(FLatin1.data[i]);
			return AOut + FLatin1.size;
		case Text:
			break;
		}
		if (FText.size > 0)
			memcpy(static_cast<void *>(AOut), FText.data, size_t(FText.size) * sizeof(QChar));
		return AOut + FText.size;
	}

private:
	// The magnitude of the smallest qint64 does not fit in qint64.
	quint64 magnitude() const
	{
		return FKind == Unsigned ? FUnsigned : FSigned < 0 ? 0 - quint64(FSigned) : quint64(FSigned);
	}
	// Writes AValue in decimal so that it ends at AEnd; returns its start.
	template <typename Number>
	static QChar *writeDigits(QChar *AEnd, Number AValue)
	{
		do
		{
			*--AEnd = QLatin1Char(char('0' + AValue % 10));
			AValue /= 10;
		} while (AValue > 0);
		return AEnd;
	}
	template <typename Number>
	static int decimalSize(Number AValue)
	{
		int size = 1;
		while (AValue >= 10)
		{
			AValue /= 10;
			++size;
		}
		return size;
	}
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

	// Text values as their pointer and size, in the union with the numbers.
	struct Latin1Text
	{
		const char *data;
		int size;
	};
	struct Utf16Text
	{
		const QChar *data;
		int size;
	};

	Kind FKind;
	union
	{
		qint64 FSigned;
		quint64 FUnsigned;
		char FChar;
		Latin1Text FLatin1;
		Utf16Text FText;
	};
	int FWidth = 0;
};

// A tile URL template with numbered placeholders "%0" to "%99" (and their
// "%L" forms), filled as a chain of QString::arg calls fills it: the first
// value replaces every occurrence of the lowest-numbered placeholder, the
// second value those of the next number, and so on; placeholders without a
// value stay as they are. Placeholders are read once, from the template, as
// QString::arg reads them ("%", an optional "L", one or two characters with
// a digit value, Latin-1 superscripts included).
//
// Values are placed as they are. Unlike the chain, which reads its own
// output again for every value, a "%" inside a value (a layer version a
// user typed) never forms a placeholder, and a value never joins a "%" of
// the template into a new one: what a user typed reaches the service
// exactly as typed, and no value can change which placeholders are filled.
// For every template whose "%" signs all start placeholders, none directly
// after another, the result equals the chain's for values without "%".
class UrlTemplate
{
public:
	explicit UrlTemplate(const QByteArray &ATemplate)
		: FLatin1(ATemplate), FText(QString::fromLatin1(ATemplate.constData(), ATemplate.size()))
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
		const int valueCount = qBound(0, ACount, int(FNumberCount));
		QVarLengthArray<char, 10 * UrlValue::BufferSize> buffers(valueCount * UrlValue::BufferSize);
		QVarLengthArray<UrlValue::Piece, 16> pieces(valueCount);
		for (int i = 0; i < valueCount; ++i)
			pieces[i] = AValues[i].piece(buffers.data() + i * UrlValue::BufferSize);
		// A number in a "%L" placeholder is written in the user's locale, as
		// QString::arg writes it there.
		QVarLengthArray<QString, 4> localized(FLocalized ? valueCount : 0);
		for (int i = 0; i < localized.size(); ++i)
			if (AValues[i].isNumber())
				localized[i] = AValues[i].argInto(QStringLiteral("%L1"));

		auto valueSize = [&](const Slot &ASlot) {
			if (ASlot.localized && AValues[ASlot.rank].isNumber())
				return int(localized[ASlot.rank].size());
			return pieces[ASlot.rank].size;
		};
		int length = FLiteralLength;
		for (const Slot &slot : FSlots)
			length += slot.rank < valueCount ? valueSize(slot) : slot.length;

		QString url(length, Qt::Uninitialized);
		QChar *out = url.data();
		const char *source = FLatin1.constData();
		int from = 0;
		for (const Slot &slot : FSlots)
		{
			out = copyLatin1(out, source + from, slot.start - from);
			if (slot.rank >= valueCount)
				out = copyLatin1(out, source + slot.start, slot.length);
			else if (slot.localized && AValues[slot.rank].isNumber())
				out = copyText(out, localized[slot.rank].constData(), int(localized[slot.rank].size()));
			else if (pieces[slot.rank].text)
				out = copyText(out, pieces[slot.rank].text, pieces[slot.rank].size);
			else
				out = copyLatin1(out, pieces[slot.rank].latin1, pieces[slot.rank].size);
			from = slot.start + slot.length;
		}
		copyLatin1(out, source + from, FLatin1.size() - from);
		return url;
	}

private:
	friend class ReadyUrl;

	struct Slot
	{
		int start;       // offset of the "%"
		int length;      // "%", an optional "L" and the digits
		int rank;        // position of its number among the template's numbers
		bool localized;  // the "%L" form
	};

	static QChar *copyLatin1(QChar *AOut, const char *AFrom, int ACount)
	{
		for (int i = 0; i < ACount; ++i)
			AOut[i] = QLatin1Char(AFrom[i]);
		return AOut + ACount;
	}
	static QChar *copyText(QChar *AOut, const QChar *AFrom, int ACount)
	{
		if (ACount > 0)
			memcpy(static_cast<void *>(AOut), AFrom, size_t(ACount) * sizeof(QChar));
		return AOut + ACount;
	}
	static int digitValue(char ACharacter)
	{
		return QChar(QLatin1Char(ACharacter)).digitValue();
	}

	// Reads the placeholders as QString::arg does: after a "%" and an
	// optional "L" comes a character with a digit value, then perhaps a
	// second one; a "%" followed by anything else is text, and reading goes
	// on from the character after it.
	void parse()
	{
		FLiteralLength = FLatin1.size();
		const char *data = FLatin1.constData();
		const int size = FLatin1.size();
		QVarLengthArray<int, 16> numbers;
		int i = 0;
		while (i < size)
		{
			if (data[i] != '%')
			{
				++i;
				continue;
			}
			const int start = i++;
			bool localized = false;
			if (i < size && data[i] == 'L')
			{
				localized = true;
				++i;
			}
			if (i >= size || digitValue(data[i]) < 0)
				continue;
			int number = digitValue(data[i++]);
			if (i < size && digitValue(data[i]) >= 0)
				number = number * 10 + digitValue(data[i++]);
			FSlots.append(Slot{ start, i - start, number, localized });
			FLiteralLength -= i - start;
			FLocalized = FLocalized || localized;
			if (!numbers.contains(number))
				numbers.append(number);
		}
		std::sort(numbers.begin(), numbers.end());
		for (Slot &slot : FSlots)
			slot.rank = int(std::find(numbers.begin(), numbers.end(), slot.rank) - numbers.begin());
		FNumberCount = numbers.size();
	}

	QByteArray FLatin1;
	QString FText;
	QVector<Slot> FSlots;
	int FNumberCount = 0;     // distinct placeholder numbers
	int FLiteralLength = 0;
	bool FLocalized = false;
};

}

#endif // URLTEMPLATE_H
