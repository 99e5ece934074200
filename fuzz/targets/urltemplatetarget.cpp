// The URL filler of the map sources: a template and values from the input,
// filled directly and by the chain of QString::arg calls.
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

// True when every "%" of the template starts a placeholder as QString::arg
// reads it: "%" and a character with a digit value (ASCII digits and the
// Latin-1 superscripts). This also leaves out "%L".
bool placeholdersOnly(const QByteArray &ATemplate)
{
	for (int i = 0; i < ATemplate.size(); ++i)
		if (ATemplate.at(i) == '%' && (i + 1 >= ATemplate.size() || QChar(QLatin1Char(ATemplate.at(i + 1))).digitValue() < 0))
			return false;
	return true;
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
	bool percentInValue = false;
	while (!input.atEnd() && values.size() < MaxValues)
	{
		switch (input.byte() % 8)
		{
		case 0:
			values.append(UrlValue(int(qint32(input.number(4)))));
			break;
		case 1:
			values.append(UrlValue(qint64(input.number(8))));
			break;
		case 2:
			values.append(UrlValue(uint(input.number(4))));
			break;
		case 3:
			values.append(UrlValue(quint64(input.number(8))));
			break;
		case 4:
		{
			const qint64 value = qint64(input.number(8));
			values.append(UrlValue::padded(value, int(qint8(input.byte()))));
			break;
		}
		case 5:
		{
			const char c = char(input.byte());
			percentInValue = percentInValue || c == '%';
			values.append(UrlValue(QLatin1Char(c)));
			break;
		}
		case 6:
		{
			latin1Texts.push_back(input.bytes(input.byte()));
			const QByteArray &text = latin1Texts.back();
			percentInValue = percentInValue || text.contains('%');
			values.append(UrlValue(QLatin1String(text.constData(), text.size())));
			break;
		}
		case 7:
		{
			const QByteArray units = input.bytes(size_t(input.byte()) * 2);
			QString text(units.size() / 2, Qt::Uninitialized);
			for (int i = 0; i < text.size(); ++i)
				text[i] = QChar(ushort(uchar(units.at(2 * i)) | (uchar(units.at(2 * i + 1)) << 8)));
			texts.push_back(text);
			percentInValue = percentInValue || text.contains(QLatin1Char('%'));
			values.append(UrlValue(QStringView(texts.back())));
			break;
		}
		}
	}

	const UrlTemplate urlTemplate(templateBytes);
	const QString filled = urlTemplate.fill(values.constData(), values.size());
	const QString chained = urlTemplate.fillByArg(values.constData(), values.size());
	// Where the direct filler and the chain of QString::arg calls have to
	// agree: every "%" of the template starts a placeholder and no value
	// holds a "%" (which the chain would take for a placeholder of its own).
	if (placeholdersOnly(templateBytes) && !percentInValue && filled != chained)
		fuzzFailure(QStringLiteral("urltemplate: template \"%1\", %2 values: fill gives \"%3\", fillByArg \"%4\"")
		                .arg(describe(QString::fromLatin1(templateBytes.constData(), templateBytes.size())),
		                     QString::number(values.size()), describe(filled), describe(chained)));
	return 0;
}
