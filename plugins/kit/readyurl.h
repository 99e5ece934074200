// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef READYURL_H
#define READYURL_H

#include <algorithm>
#include <initializer_list>
#include <QLocale>
#include <QString>
#include <QVector>
#include "urltemplate.h"

namespace PluginKit {

// A tile URL template filled ahead with the values that change seldom (a
// layer version from the options, the language, a layer name) and open
// where the values of each tile go: the server character and the tile's
// numbers (x, y, zoom), or any values a source works out per tile (a
// quadkey, a row counted from the equator). A tile's URL then only writes
// those. Filled, it gives what UrlTemplate::fill gives with all the values
// in their places; a source makes it again when a value it holds changes.
class ReadyUrl
{
public:
	enum { MaxNumbers = 4, MaxOpen = 10 };

	ReadyUrl() = default;
	// AValues as UrlTemplate::fill takes them. The values at the rank
	// AServerRank (0 for the first value; -1 for none) and at the ranks
	// ANumberRanks (at most MaxNumbers) only keep their places: fill() gives
	// them.
	ReadyUrl(const UrlTemplate &ATemplate, std::initializer_list<UrlValue> AValues, int AServerRank,
	         std::initializer_list<int> ANumberRanks)
		: ReadyUrl(ATemplate, AValues.begin(), int(AValues.size()), AServerRank, ANumberRanks.begin(), int(ANumberRanks.size()))
	{
	}
	ReadyUrl(const UrlTemplate &ATemplate, const UrlValue *AValues, int ACount, int AServerRank, const int *ANumberRanks,
	         int ANumberCount)
	{
		int openRanks[MaxNumbers + 1] = { AServerRank };
		FNumberCount = qBound(0, ANumberCount, int(MaxNumbers));
		std::copy(ANumberRanks, ANumberRanks + FNumberCount, openRanks + 1);
		FOpenCount = FNumberCount + 1;
		prepare(ATemplate, AValues, qBound(0, ACount, ATemplate.FNumberCount), openRanks, FOpenCount);
	}
	// AValues as UrlTemplate::fill takes them; the values at the ranks
	// AOpenRanks (at most MaxOpen) only keep their places: fillOpen() gives
	// them, in the order of AOpenRanks.
	ReadyUrl(const UrlTemplate &ATemplate, std::initializer_list<UrlValue> AValues, std::initializer_list<int> AOpenRanks)
		: ReadyUrl(ATemplate, AValues.begin(), int(AValues.size()), AOpenRanks.begin(), int(AOpenRanks.size()))
	{
	}
	ReadyUrl(const UrlTemplate &ATemplate, const UrlValue *AValues, int ACount, const int *AOpenRanks, int AOpenCount)
	{
		FOpenCount = qBound(0, AOpenCount, int(MaxOpen));
		prepare(ATemplate, AValues, qBound(0, ACount, ATemplate.FNumberCount), AOpenRanks, FOpenCount);
	}
	// Every value open: fillOpen() takes the values as UrlTemplate::fill
	// takes them (at most MaxOpen).
	ReadyUrl(const UrlTemplate &ATemplate)
	{
		int openRanks[MaxOpen];
		FOpenCount = qBound(0, ATemplate.FNumberCount, int(MaxOpen));
		for (int i = 0; i < FOpenCount; ++i)
			openRanks[i] = i;
		prepare(ATemplate, nullptr, FOpenCount, openRanks, FOpenCount);
	}

	// The URL of a tile: its server character and its numbers in the order
	// of ANumberRanks.
	QString fill(QLatin1Char AServer, std::initializer_list<uint> ANumbers) const
	{
		return fill(AServer, ANumbers.begin(), int(ANumbers.size()));
	}
	QString fill(QLatin1Char AServer, const uint *ANumbers, int ACount) const
	{
		if (FLocalizedNumber)
			return fillLocalized(AServer, ANumbers, ACount);
		const int count = qBound(0, ACount, FNumberCount);
		const uint *numbers = ANumbers;
		int sizes[MaxNumbers];
		for (int i = 0; i < count; ++i)
			sizes[i] = UrlValue(numbers[i]).size();

		const Place *places = FPlaces.constData();
		const int placeCount = int(FPlaces.size());
		int length = int(FText.size());
		for (int p = 0; p < placeCount; ++p)
			length += places[p].open == 0 ? 1 : places[p].open <= count ? sizes[places[p].open - 1] : 0;
		QString url(length, Qt::Uninitialized);
		QChar *out = url.data();
		const QChar *text = FText.constData();
		int from = 0;
		for (int p = 0; p < placeCount; ++p)
		{
			out = copyText(out, text + from, places[p].at - from);
			from = places[p].at;
			const int open = places[p].open;
			if (open == 0)
			{
				*out++ = AServer;
			}
			else if (open <= count)
			{
				out = UrlValue(numbers[open - 1]).write(out, sizes[open - 1]);
			}
		}
		copyText(out, text + from, int(FText.size()) - from);
		return url;
	}

	// The URL with the open values in the order of the open ranks; the
	// places of a value that is not given keep their placeholder.
	QString fillOpen(std::initializer_list<UrlValue> AValues) const
	{
		return fillOpen(AValues.begin(), int(AValues.size()));
	}
	QString fillOpen(const UrlValue *AValues, int ACount) const
	{
		const int count = qBound(0, ACount, FOpenCount);
		if (FLocalizedOpen)
			return fillOpenLocalized(AValues, count);
		int sizes[MaxOpen];
		for (int i = 0; i < count; ++i)
			sizes[i] = AValues[i].size();

		const Place *places = FPlaces.constData();
		const int placeCount = int(FPlaces.size());
		int length = int(FText.size());
		for (int p = 0; p < placeCount; ++p)
			length += places[p].open < count ? sizes[places[p].open] : places[p].placeholderLength;
		QString url(length, Qt::Uninitialized);
		QChar *out = url.data();
		const QChar *text = FText.constData();
		int from = 0;
		for (int p = 0; p < placeCount; ++p)
		{
			const Place &place = places[p];
			out = copyText(out, text + from, place.at - from);
			from = place.at;
			if (place.open < count)
				out = AValues[place.open].write(out, sizes[place.open]);
			else
				out = copyText(out, FPlaceholders.constData() + place.placeholderAt, place.placeholderLength);
		}
		copyText(out, text + from, int(FText.size()) - from);
		return url;
	}

private:
	// Where an open value goes: at offset "at" of the fixed text.
	// A number in a "%L" place is written in the user's locale, as
	// UrlTemplate writes it.
	QString fillOpenLocalized(const UrlValue *AValues, int ACount) const
	{
		char buffers[MaxOpen][UrlValue::BufferSize];
		UrlValue::Piece pieces[MaxOpen];
		UrlValue::Piece localized[MaxOpen];
		QString localizedTexts[MaxOpen];
		for (int i = 0; i < ACount; ++i)
		{
			pieces[i] = AValues[i].piece(buffers[i]);
			localized[i] = pieces[i];
			if (AValues[i].isNumber())
			{
				localizedTexts[i] = AValues[i].argInto(QStringLiteral("%L1"));
				localized[i] = UrlValue::Piece{ nullptr, localizedTexts[i].constData(), int(localizedTexts[i].size()) };
			}
		}
		return fillPieces(pieces, localized, ACount);
	}

	// The URL with the pieces of the open values in their places: those of
	// ALocalized in "%L" places, those of APieces elsewhere.
	QString fillPieces(const UrlValue::Piece *APieces, const UrlValue::Piece *ALocalized, int ACount) const
	{
		const Place *places = FPlaces.constData();
		const int placeCount = int(FPlaces.size());
		int length = int(FText.size());
		for (int p = 0; p < placeCount; ++p)
		{
			const Place &place = places[p];
			length += place.open < ACount ? (place.localized ? ALocalized : APieces)[place.open].size : place.placeholderLength;
		}
		QString url(length, Qt::Uninitialized);
		QChar *out = url.data();
		const QChar *text = FText.constData();
		int from = 0;
		for (int p = 0; p < placeCount; ++p)
		{
			const Place &place = places[p];
			out = copyText(out, text + from, place.at - from);
			from = place.at;
			if (place.open >= ACount)
			{
				out = copyText(out, FPlaceholders.constData() + place.placeholderAt, place.placeholderLength);
				continue;
			}
			const UrlValue::Piece &piece = (place.localized ? ALocalized : APieces)[place.open];
			if (piece.text)
			{
				out = copyText(out, piece.text, piece.size);
			}
			else
			{
				for (int i = 0; i < piece.size; ++i)
					out[i] = QLatin1Char(piece.latin1[i]);
				out += piece.size;
			}
		}
		copyText(out, text + from, int(FText.size()) - from);
		return url;
	}

	// Fixes the values that are not open and notes the places of the open
	// ones: the value at rank AOpenRanks[i] is open value i. Placeholders of
	// the ranks from AFilledCount on stay as they are.
	void prepare(const UrlTemplate &ATemplate, const UrlValue *AValues, int AFilledCount, const int *AOpenRanks,
	             int AOpenCount)
	{
		const char *source = ATemplate.FLatin1.constData();
		int from = 0;
		for (const UrlTemplate::Slot &slot : ATemplate.FSlots)
		{
			FText += QLatin1String(source + from, slot.start - from);
			from = slot.start + slot.length;
			if (slot.rank >= AFilledCount)
			{
				FText += QLatin1String(source + slot.start, slot.length);
				continue;
			}
			int open = -1;
			for (int i = 0; open < 0 && i < AOpenCount; ++i)
				if (AOpenRanks[i] == slot.rank)
					open = i;
			if (open >= 0)
			{
				FPlaces.append(Place{ int(FText.size()), open, slot.localized, int(FPlaceholders.size()), slot.length });
				FPlaceholders += QLatin1String(source + slot.start, slot.length);
				FLocalizedNumber = FLocalizedNumber || (slot.localized && open > 0);
				FLocalizedOpen = FLocalizedOpen || slot.localized;
			}
			else
			{
				FText += valueText(AValues[slot.rank], slot.localized);
			}
		}
		FText += QLatin1String(source + from, ATemplate.FLatin1.size() - from);
	}

	struct Place
	{
		int at;
		int open;        // the open value; for fill(): 0 the server, 1 onwards the numbers
		bool localized;  // the "%L" form
		int placeholderAt;      // in FPlaceholders: the placeholder's own text
		int placeholderLength;
	};

	// A number in a "%L" place is written in the user's locale, as
	// UrlTemplate writes it.
	QString fillLocalized(QLatin1Char AServer, const uint *ANumbers, int ACount) const
	{
		const int count = qBound(0, ACount, FNumberCount);
		QString url;
		int from = 0;
		for (const Place &place : FPlaces)
		{
			url += QStringView(FText.constData() + from, place.at - from);
			from = place.at;
			if (place.open == 0)
				url += AServer;
			else if (place.open <= count)
				url += UrlValue(ANumbers[place.open - 1]).argInto(place.localized ? QStringLiteral("%L1") : QStringLiteral("%1"));
		}
		url += QStringView(FText.constData() + from, FText.size() - from);
		return url;
	}

	static QString valueText(const UrlValue &AValue, bool ALocalized)
	{
		if (ALocalized && AValue.isNumber())
			return AValue.argInto(QStringLiteral("%L1"));
		char buffer[UrlValue::BufferSize];
		const UrlValue::Piece piece = AValue.piece(buffer);
		return piece.text ? QString(piece.text, piece.size) : QString::fromLatin1(piece.latin1, piece.size);
	}

	// The pieces of a tile URL are short: copied eight bytes at a time in
	// line, they cost less than a call of memcpy each.
	static QChar *copyText(QChar *AOut, const QChar *AFrom, int ACount)
	{
		char *out = reinterpret_cast<char *>(AOut);
		const char *from = reinterpret_cast<const char *>(AFrom);
		int bytes = ACount * int(sizeof(QChar));
		for (; bytes >= 8; bytes -= 8, out += 8, from += 8)
		{
			quint64 word;
			memcpy(&word, from, 8);
			memcpy(out, &word, 8);
		}
		for (; bytes > 0; bytes -= 2, out += 2, from += 2)
		{
			quint16 unit;
			memcpy(&unit, from, 2);
			memcpy(out, &unit, 2);
		}
		return AOut + qMax(0, ACount);
	}

	QString FText;           // the URL without its open values
	QVector<Place> FPlaces;  // in the order of the text
	QString FPlaceholders;
	int FNumberCount = 0;
	int FOpenCount = 0;
	bool FLocalizedNumber = false;
	bool FLocalizedOpen = false;
};

// The default locale that ready URLs holding a language were made in.
// QLocale::setDefault sends no event, and a tile's URL carries the language
// of the default locale at the time of its query: a source asks at every
// query whether the locale is still the one it took. Asking costs making a
// QLocale (Qt locks its system locale data and counts a reference, some 15
// ns); the comparison itself is that of two data pointers.
class DefaultLocale
{
public:
	// The default locale, noted as the one the URLs are now made in.
	const QLocale &take()
	{
		FLocale = QLocale();
		return FLocale;
	}
	// Whether the default locale is still the one last taken.
	bool isTaken() const { return QLocale() == FLocale; }

private:
	QLocale FLocale;
};

}

#endif // READYURL_H
