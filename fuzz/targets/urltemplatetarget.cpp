// SPDX-License-Identifier: GPL-3.0-or-later
// The URL filler of the map sources: a template and values from the input,
// filled directly and compared with the chain of QString::arg calls placing
// every value as it is.
//
// Input: one byte N, then N bytes of template (Latin-1), then values, each
// a kind byte and its bytes, until the input ends (at most MaxValues):
//   kind % 8 = 0  int           4 bytes, little-endian
//              1  qint64        8 bytes
//              2  uint          4 bytes
//              3  quint64       8 bytes
//              4  padded        8 bytes of value, 1 byte of width (signed)
//              5  character     1 byte (Latin-1)
//              6  Latin-1 text  1 byte of length L, L bytes
//              7  UTF-16 text   1 byte of length L, 2 L bytes (little-endian)
// A value cut short by the end of the input takes what is left.
#include <deque>
#include <QVector>
#include <urltemplate.h>
#include "fuzzsupport.h"
#include "fuzztargets.h"

using PluginKit::UrlTemplate;
using PluginKit::UrlValue;

namespace {

// Placeholders run from %0 to %99; a few more values than that also
// exercise the values no placeholder takes.
const int MaxValues = 104;

class InputReader
{
public:
	InputReader(const uint8_t *AData, size_t ASize) : FData(AData), FSize(ASize) {}
	bool atEnd() const { return FPos >= FSize; }
	uint8_t byte() { return FPos < FSize ? FData[FPos++] : 0; }
	quint64 number(int ABytes)
	{
		quint64 value = 0;
		for (int i = 0; i < ABytes; ++i)
			value |= quint64(byte()) << (8 * i);
		return value;
	}
	// Up to ACount bytes, fewer at the end of the input.
	QByteArray bytes(size_t ACount)
	{
		const size_t count = qMin(ACount, FSize - qMin(FPos, FSize));
		const QByteArray result = fuzzBytes(FData + FPos, count);
		FPos += count;
		return result;
	}
private:
	const uint8_t *FData;
	size_t FSize;
	size_t FPos = 0;
};

// Stand-ins for "%" in the chain that places values as they are: one for
// each "%" of a value, and one put before each "%" of the template, so that
// no "%" of a value and no value after a "%" of the template forms a
// placeholder for a later QString::arg call.
const QChar ValuePercent(0xE000);
const QChar Separator(0xE001);

QString withStandIns(QString AText)
{
	return AText.replace(QLatin1Char('%'), ValuePercent);
}

QString describe(const QString &AText)
{
	QString result;
	for (const QChar c : AText)
		result += c.unicode() >= 0x20 && c.unicode() < 0x7F ? QString(c) : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
	return result;
}

}

int fuzzUrlTemplate(const uint8_t *AData, size_t ASize)
{
	InputReader input(AData, ASize);
	const QByteArray templateBytes = input.bytes(input.byte());

	// The values point into these; a deque never moves what it holds.
	std::deque<QByteArray> latin1Texts;
	std::deque<QString> texts;
	QVector<UrlValue> values;
	// The same values with stand-ins for their "%".
	std::deque<QString> standInTexts;
	QVector<UrlValue> standIns;
	bool standInClash = false;
	while (!input.atEnd() && values.size() < MaxValues)
	{
		switch (input.byte() % 8)
		{
		case 0:
			values.append(UrlValue(int(qint32(input.number(4)))));
			standIns.append(values.last());
			break;
		case 1:
			values.append(UrlValue(qint64(input.number(8))));
			standIns.append(values.last());
			break;
		case 2:
			values.append(UrlValue(uint(input.number(4))));
			standIns.append(values.last());
			break;
		case 3:
			values.append(UrlValue(quint64(input.number(8))));
			standIns.append(values.last());
			break;
		case 4:
		{
			const qint64 value = qint64(input.number(8));
			values.append(UrlValue::padded(value, int(qint8(input.byte()))));
			standIns.append(values.last());
			break;
		}
		case 5:
		{
			const char c = char(input.byte());
			values.append(UrlValue(QLatin1Char(c)));
			standInTexts.push_back(withStandIns(QString(QLatin1Char(c))));
			standIns.append(UrlValue(QStringView(standInTexts.back())));
			break;
		}
		case 6:
		{
			latin1Texts.push_back(input.bytes(input.byte()));
			const QByteArray &text = latin1Texts.back();
			values.append(UrlValue(QLatin1String(text.constData(), text.size())));
			standInTexts.push_back(withStandIns(QString::fromLatin1(text.constData(), text.size())));
			standIns.append(UrlValue(QStringView(standInTexts.back())));
			break;
		}
		case 7:
		{
			const QByteArray units = input.bytes(size_t(input.byte()) * 2);
			QString text(units.size() / 2, Qt::Uninitialized);
			for (int i = 0; i < text.size(); ++i)
				text[i] = QChar(ushort(uchar(units.at(2 * i)) | (uchar(units.at(2 * i + 1)) << 8)));
			texts.push_back(text);
			values.append(UrlValue(QStringView(texts.back())));
			standInClash = standInClash || text.contains(ValuePercent) || text.contains(Separator);
			standInTexts.push_back(withStandIns(text));
			standIns.append(UrlValue(QStringView(standInTexts.back())));
			break;
		}
		}
	}

	const UrlTemplate urlTemplate(templateBytes);
	const QString filled = urlTemplate.fill(values.constData(), values.size());
	// A text of the input holding a stand-in cannot be compared.
	if (standInClash)
		return 0;
	QString expected = QString::fromLatin1(templateBytes.constData(), templateBytes.size());
	expected.replace(QLatin1String("%"), QString(Separator) + QLatin1Char('%'));
	for (const UrlValue &value : qAsConst(standIns))
		expected = value.argInto(expected);
	expected.remove(Separator);
	expected.replace(ValuePercent, QLatin1Char('%'));
	if (filled != expected)
		fuzzFailure(QStringLiteral("urltemplate: template \"%1\", %2 values: fill gives \"%3\", the chain placing values as they are \"%4\"")
		                .arg(describe(QString::fromLatin1(templateBytes.constData(), templateBytes.size())),
		                     QString::number(values.size()), describe(filled), describe(expected)));
	return 0;
}
