#ifndef READYURL_H
#define READYURL_H

#include <initializer_list>
#include <QString>
#include <QVector>
#include "urltemplate.h"

namespace PluginKit {

// A tile URL template filled ahead with the values that change seldom (a
// layer version from the options, the language) and open where the values
// of each tile go: the server character and the tile's numbers (x, y,
// zoom). A tile's URL then only writes those. Filled, it gives what
// UrlTemplate::fill gives with all the values in their places; a source
// makes it again when a value it holds changes.
class ReadyUrl
{
public:
	enum { MaxNumbers = 4 };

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
		const int valueCount = qBound(0, ACount, ATemplate.FNumberCount);
		const char *source = ATemplate.FLatin1.constData();
		FNumberCount = qBound(0, ANumberCount, int(MaxNumbers));
		int from = 0;
		for (const UrlTemplate::Slot &slot : ATemplate.FSlots)
		{
			FText += QLatin1String(source + from, slot.start - from);
			from = slot.start + slot.length;
			if (slot.rank >= valueCount)
			{
				FText += QLatin1String(source + slot.start, slot.length);
				continue;
			}
			int open = slot.rank == AServerRank ? 0 : -1;
			for (int i = 0; open < 0 && i < FNumberCount; ++i)
				if (ANumberRanks[i] == slot.rank)
					open = i + 1;
			if (open >= 0)
			{
				FPlaces.append(Place{ int(FText.size()), open, slot.localized });
				FLocalizedNumber = FLocalizedNumber || (slot.localized && open > 0);
			}
			else
			{
				FText += valueText(AValues[slot.rank], slot.localized);
			}
		}
		FText += QLatin1String(source + from, ATemplate.FLatin1.size() - from);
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
			sizes[i] = decimalSize(numbers[i]);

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
				out += sizes[open - 1];
				writeDecimal(out, numbers[open - 1]);
			}
		}
		copyText(out, text + from, int(FText.size()) - from);
		return url;
	}

private:
	// Where an open value goes: at offset "at" of the fixed text.
	struct Place
	{
		int at;
		int open;        // 0 the server, 1 onwards the numbers
		bool localized;  // the "%L" form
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
	static int decimalSize(uint AValue)
	{
		int size = 1;
		while (AValue >= 10)
		{
			AValue /= 10;
			++size;
		}
		return size;
	}
	// Writes AValue in decimal so that it ends at AEnd.
	static void writeDecimal(QChar *AEnd, uint AValue)
	{
		do
		{
			*--AEnd = QLatin1Char(char('0' + AValue % 10));
			AValue /= 10;
		} while (AValue > 0);
	}
	static QChar *copyText(QChar *AOut, const QChar *AFrom, int ACount)
	{
		if (ACount > 0)
			memcpy(static_cast<void *>(AOut), AFrom, size_t(ACount) * sizeof(QChar));
		return AOut + ACount;
	}

	QString FText;           // the URL without its open values
	QVector<Place> FPlaces;  // in the order of the text
	int FNumberCount = 0;
	bool FLocalizedNumber = false;
};

}

#endif // READYURL_H
