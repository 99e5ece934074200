// SPDX-License-Identifier: GPL-3.0-or-later
#include <QRandomGenerator>
#include <QtTest>
#include <readyurl.h>
#include <urltemplate.h>

using PluginKit::UrlTemplate;
using PluginKit::UrlValue;

// A value as the tests describe it, so that the reference below can call
// QString::arg itself rather than trust UrlValue.
struct Value
{
	enum Kind { Signed, Unsigned, Padded, Character, Text } kind;
	qint64 number;
	QString text;
	int width;

	static Value sign(qint64 ANumber) { return Value{ Signed, ANumber, QString(), 0 }; }
	static Value unsign(quint32 ANumber) { return Value{ Unsigned, ANumber, QString(), 0 }; }
	static Value padded(qint64 ANumber, int AWidth) { return Value{ Padded, ANumber, QString(), AWidth }; }
	static Value character(char AChar) { return Value{ Character, uchar(AChar), QString(), 0 }; }
	static Value string(const QString &AText) { return Value{ Text, 0, AText, 0 }; }

	QString describe() const
	{
		switch (kind)
		{
		case Signed: return QStringLiteral("signed ") + QString::number(number);
		case Unsigned: return QStringLiteral("unsigned ") + QString::number(number);
		case Padded: return QStringLiteral("padded ") + QString::number(number) + QLatin1Char('/') + QString::number(width);
		case Character: return QStringLiteral("char ") + QChar(ushort(number));
		case Text: break;
		}
		return QStringLiteral("text \"") + text + QLatin1Char('"');
	}

	UrlValue toUrlValue() const
	{
		switch (kind)
		{
		case Signed: return UrlValue(number);
		case Unsigned: return UrlValue(uint(number));
		case Padded: return UrlValue::padded(number, width);
		case Character: return UrlValue(QLatin1Char(char(number)));
		case Text: break;
		}
		return UrlValue(text);
	}
};
Q_DECLARE_METATYPE(Value)
Q_DECLARE_METATYPE(QList<Value>)

// The rule the filling stands for: one QString::arg call per value, in order.
static QString argChain(const QString &ATemplate, const QList<Value> &AValues)
{
	QString url = ATemplate;
	for (const Value &value : AValues)
	{
		switch (value.kind)
		{
		case Value::Signed: url = url.arg(value.number); break;
		case Value::Unsigned: url = url.arg(uint(value.number)); break;
		case Value::Padded: url = url.arg(value.number, value.width, 10, QLatin1Char('0')); break;
		case Value::Character: url = url.arg(QChar(ushort(value.number))); break;
		case Value::Text: url = url.arg(value.text); break;
		}
	}
	return url;
}

static QString fromLatin1(const QByteArray &ATemplate)
{
	return QString::fromLatin1(ATemplate.constData(), ATemplate.size());
}

// The same chain with every value placed as it is: characters of the
// private use area stand for each "%" of the values, and one goes before
// each "%" of the template, so that no "%" of a value and no value after a
// "%" of the template can form a placeholder for a later call.
static QString literalChain(const QByteArray &ATemplate, QList<Value> AValues)
{
	const QChar valuePercent(0xE000);
	const QChar separator(0xE001);
	for (Value &value : AValues)
	{
		if (value.kind == Value::Text)
			value.text.replace(QLatin1Char('%'), valuePercent);
		else if (value.kind == Value::Character && value.number == '%')
			value.number = valuePercent.unicode();
	}
	QString pattern = fromLatin1(ATemplate);
	pattern.replace(QLatin1String("%"), QString(separator) + QLatin1Char('%'));
	QString url = argChain(pattern, AValues);
	url.remove(separator);
	url.replace(valuePercent, QLatin1Char('%'));
	return url;
}

static QString fill(const QByteArray &ATemplate, const QList<Value> &AValues)
{
	QVector<UrlValue> values;
	for (const Value &value : AValues)
		values.append(value.toUrlValue());
	return UrlTemplate(ATemplate).fill(values.constData(), values.size());
}

// QString::arg warns when a value finds no placeholder left; the tests that
// provoke it on purpose keep the log quiet while they run.
class QuietArgWarnings
{
public:
	QuietArgWarnings() { FPrevious = qInstallMessageHandler(handler); }
	~QuietArgWarnings() { qInstallMessageHandler(FPrevious); }
private:
	static void handler(QtMsgType AType, const QMessageLogContext &AContext, const QString &AMessage)
	{
		if (AType != QtWarningMsg || !AMessage.startsWith(QLatin1String("QString::arg")))
			FPrevious(AType, AContext, AMessage);
	}
	static QtMessageHandler FPrevious;
};
QtMessageHandler QuietArgWarnings::FPrevious = nullptr;

class TestUrlTemplate : public QObject
{
	Q_OBJECT
private slots:
	// "%L" placeholders write numbers in the default locale.
	void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
	void fill_data();
	void fill();
	void manyTiles_data();
	void manyTiles();
	void randomTemplatesAndValues();
	void readyUrlFillsAsTheTemplate();
	void readyUrlWithAnyValuesOpen();
};

void TestUrlTemplate::fill_data()
{
	QTest::addColumn<QByteArray>("pattern");
	QTest::addColumn<QList<Value>>("values");
	QTest::addColumn<QString>("url");
	// Whether the chain of QString::arg calls gives the same: it does unless
	// it reads a value again as part of the template.
	QTest::addColumn<bool>("asChain");

	QTest::newRow("in placeholder order") << QByteArray("/%1/%2/%3.png")
		<< QList<Value>{ Value::unsign(5), Value::unsign(17), Value::unsign(9) } << "/5/17/9.png" << true;
	QTest::newRow("placeholders out of order") << QByteArray("/tile/%1/%3/%2")
		<< QList<Value>{ Value::unsign(5), Value::unsign(17), Value::unsign(9) } << "/tile/5/9/17" << true;
	QTest::newRow("fourth value lands in the lowest left, %6") << QByteArray("%1%2%3-%6-%7")
		<< QList<Value>{ Value::string("a"), Value::string("b"), Value::string("c"), Value::string("d") }
		<< "abc-d-%7" << true;
	QTest::newRow("gap in the numbers") << QByteArray("x=%2&y=%3&z=%4&lang=%6")
		<< QList<Value>{ Value::sign(1), Value::sign(2), Value::sign(3), Value::string("ru_RU") } << "x=1&y=2&z=3&lang=ru_RU" << true;
	QTest::newRow("one placeholder twice") << QByteArray("/gmap/%1/x%2y%3z%1.png")
		<< QList<Value>{ Value::sign(7), Value::unsign(600), Value::unsign(300) } << "/gmap/7/x600y300z7.png" << true;
	QTest::newRow("two-digit placeholder") << QByteArray("%10|%2|%1")
		<< QList<Value>{ Value::string("a"), Value::string("b"), Value::string("c") } << "c|b|a" << true;
	QTest::newRow("placeholder zero") << QByteArray("%1/%0")
		<< QList<Value>{ Value::string("a"), Value::string("b") } << "b/a" << true;
	QTest::newRow("placeholders left over stay") << QByteArray("%1-%2-%3")
		<< QList<Value>{ Value::string("a") } << "a-%2-%3" << true;
	QTest::newRow("negative numbers") << QByteArray("x=%1&y=%2")
		<< QList<Value>{ Value::sign(-12), Value::sign(-89) } << "x=-12&y=-89" << true;
	QTest::newRow("zero padding") << QByteArray("t=%1,%2,%3")
		<< QList<Value>{ Value::padded(600, 8), Value::padded(723, 8), Value::padded(5, 2) } << "t=00000600,00000723,05" << true;
	QTest::newRow("padding after the minus sign") << QByteArray("%1")
		<< QList<Value>{ Value::padded(-12, 8) } << "-0000012" << true;
	QTest::newRow("number wider than its padding") << QByteArray("%1")
		<< QList<Value>{ Value::padded(123456789, 2) } << "123456789" << true;
	QTest::newRow("smallest 64-bit number") << QByteArray("%1")
		<< QList<Value>{ Value::sign(std::numeric_limits<qint64>::min()) } << "-9223372036854775808" << true;
	QTest::newRow("largest unsigned 32-bit number") << QByteArray("%1")
		<< QList<Value>{ Value::unsign(4294967295u) } << "4294967295" << true;
	QTest::newRow("empty text") << QByteArray("v=%1&x=%2")
		<< QList<Value>{ Value::string(QString()), Value::unsign(3) } << "v=&x=3" << true;
	QTest::newRow("text beyond Latin-1") << QByteArray("v=%1&x=%2")
		<< QList<Value>{ Value::string(QStringLiteral("\u0432\u0435\u0440\u0441\u0438\u044f")), Value::unsign(3) }
		<< QStringLiteral("v=\u0432\u0435\u0440\u0441\u0438\u044f&x=3") << true;
	QTest::newRow("value holding a lone %") << QByteArray("v=%1&x=%2")
		<< QList<Value>{ Value::string("100%"), Value::unsign(3) } << "v=100%&x=3" << true;
	QTest::newRow("lone percent sign of the template") << QByteArray("100% %1")
		<< QList<Value>{ Value::unsign(2) } << "100% 2" << true;
	QTest::newRow("locale placeholder of the template") << QByteArray("%L1/%2")
		<< QList<Value>{ Value::unsign(2), Value::unsign(3) } << "2/3" << true;
	QTest::newRow("locale placeholder with a large number") << QByteArray("%L1/%1/%L2")
		<< QList<Value>{ Value::sign(-1234567), Value::string("a") } << "-1,234,567/-1234567/a" << true;
	// Placeholders are read as QString::arg reads them: Latin-1 superscript
	// digits count as digits.
	QTest::newRow("superscript digit after a placeholder") << QByteArray("x=%1\xB2&y=%2")
		<< QList<Value>{ Value::string("a"), Value::string("b") } << "x=b&y=a" << true;
	QTest::newRow("superscript digit as the number") << QByteArray("%\xB9-%\xB3-%2")
		<< QList<Value>{ Value::string("a"), Value::string("b"), Value::string("c") } << "a-c-b" << true;
	QTest::newRow("NUL in the template") << QByteArray("a\0%1b", 5)
		<< QList<Value>{ Value::string("x") } << QString::fromLatin1("a\0xb", 4) << true;
	QTest::newRow("more values than placeholders") << QByteArray("%1")
		<< QList<Value>{ Value::string("a"), Value::string("b") } << "a" << true;
	QTest::newRow("no placeholder") << QByteArray("http://host/")
		<< QList<Value>{} << "http://host/" << true;

	// Values are sent as they are: a "%" in a value, or a value after a "%"
	// of the template, never forms a placeholder, where the chain would fill
	// it with a later value.
	QTest::newRow("value holding the next placeholder") << QByteArray("v=%2&x=%3&y=%4")
		<< QList<Value>{ Value::string("%3"), Value::unsign(17), Value::unsign(9) } << "v=%3&x=17&y=9" << false;
	QTest::newRow("value holding a lower placeholder") << QByteArray("%1|%2|%3|%4")
		<< QList<Value>{ Value::string("a"), Value::string("%0"), Value::string("c"), Value::string("d") } << "a|%0|c|d" << false;
	QTest::newRow("value holding %L") << QByteArray("v=%1&x=%2")
		<< QList<Value>{ Value::string("%L2"), Value::unsign(3) } << "v=%L2&x=3" << false;
	QTest::newRow("character % before a template digit") << QByteArray("%015/%6/%7")
		<< QList<Value>{ Value::character('%'), Value::string("b"), Value::string("c") } << "%5/b/c" << false;
	QTest::newRow("percent sign of the template before a placeholder") << QByteArray("%%1")
		<< QList<Value>{ Value::unsign(2), Value::string("b") } << "%2" << false;
	QTest::newRow("placeholders side by side") << QByteArray("%2%1")
		<< QList<Value>{ Value::unsign(5), Value::string("b") } << "b5" << false;
}

void TestUrlTemplate::fill()
{
	QFETCH(QByteArray, pattern);
	QFETCH(QList<Value>, values);
	QFETCH(QString, url);
	QFETCH(bool, asChain);
	const QuietArgWarnings quiet;
	QCOMPARE(::fill(pattern, values), url);
	QCOMPARE(literalChain(pattern, values), url);
	if (asChain)
		QCOMPARE(argChain(fromLatin1(pattern), values), url);
	else
		QVERIFY(argChain(fromLatin1(pattern), values) != url);
}

void TestUrlTemplate::manyTiles_data()
{
	QTest::addColumn<QByteArray>("pattern");
	QTest::addColumn<QString>("version");
	QTest::newRow("zoom, x, y") << QByteArray("http://%1.tile.example/%2/%3/%4.png") << QString();
	QTest::newRow("zoom, row, column") << QByteArray("http://maps.example/tile/%1/%3/%2") << QString();
	QTest::newRow("plain version") << QByteArray("http://vec0%1.example/tiles?l=%7&v=%2&x=%3&y=%4&z=%5&lang=%6") << "2.33.0";
	QTest::newRow("version holding %3") << QByteArray("http://vec0%1.example/tiles?l=%7&v=%2&x=%3&y=%4&z=%5&lang=%6") << "%3";
	QTest::newRow("version holding %0") << QByteArray("http://vec0%1.example/tiles?l=%7&v=%2&x=%3&y=%4&z=%5&lang=%6") << "1.%0";
	QTest::newRow("version holding %99") << QByteArray("http://vec0%1.example/tiles?l=%7&v=%2&x=%3&y=%4&z=%5&lang=%6") << "%99";
}

// Every tile of the low zoom levels, the edges of the world and beyond it,
// filled both ways; a version holding "%" is sent as it is.
void TestUrlTemplate::manyTiles()
{
	QFETCH(QByteArray, pattern);
	QFETCH(QString, version);
	const UrlTemplate url(pattern);
	const QString language = QStringLiteral("ru-RU");
	const QuietArgWarnings quiet;
	int compared = 0;
	for (int zoom = 0; zoom <= 22; ++zoom)
	{
		const qint64 last = (qint64(1) << zoom) - 1;
		QList<qint64> columns{ -1, 0, last, last + 1, INT_MAX, INT_MIN };
		if (zoom <= 5)
			for (qint64 i = 1; i < last; ++i)
				columns.append(i);
		for (qint64 x : columns)
		{
			for (qint64 y : columns)
			{
				const QChar server = QLatin1Char(char('0' + (x & 3)));
				const QList<Value> values{ Value::character(char('0' + (x & 3))), Value::string(version),
					Value::unsign(quint32(x)), Value::unsign(quint32(y)), Value::sign(zoom), Value::string(language),
					Value::string(QStringLiteral("map")) };
				const UrlValue urlValues[] = { QLatin1Char(server.toLatin1()), version, uint(x), uint(y), zoom, language,
					QLatin1String("map") };
				const QString expected = version.contains(QLatin1Char('%')) ? literalChain(pattern, values)
					: argChain(url.text(), values);
				const QString filled = url.fill(urlValues, 7);
				if (filled != expected)
					QFAIL(qPrintable(QStringLiteral("zoom %1, x %2, y %3: ").arg(zoom).arg(x).arg(y) + filled
						+ QLatin1String(" instead of ") + expected));
				++compared;
			}
		}
	}
	QVERIFY(compared > 1000);
}

// Templates and values made of the characters that matter to the rule:
// "%", digits (Latin-1 superscripts and NUL included), "L" and a few others,
// compared with the chain of QString::arg calls placing values as they are.
void TestUrlTemplate::randomTemplatesAndValues()
{
	QRandomGenerator random(20261212);
	static const char alphabet[] = "%%%%123456789000L/a\xB2\xB9\xBC";
	const int alphabetSize = int(sizeof(alphabet) - 1) + 1; // and NUL
	auto randomText = [&](int AMaxLength) {
		QByteArray text;
		const int length = int(random.bounded(AMaxLength + 1));
		for (int i = 0; i < length; ++i)
			text.append(alphabet[random.bounded(alphabetSize)]);
		return text;
	};
	const QuietArgWarnings quiet;
	for (int round = 0; round < 100000; ++round)
	{
		const QByteArray pattern = randomText(14);
		QList<Value> values;
		const int count = int(random.bounded(6));
		for (int i = 0; i < count; ++i)
		{
			switch (random.bounded(5))
			{
			case 0: values.append(Value::sign(qint64(random.bounded(20000001)) - 10000000)); break;
			case 1: values.append(Value::unsign(random.generate())); break;
			case 2: values.append(Value::padded(qint64(random.bounded(2001)) - 1000, int(random.bounded(12)))); break;
			case 3: values.append(Value::character(alphabet[random.bounded(alphabetSize - 1)])); break;
			default: values.append(Value::string(fromLatin1(randomText(4)))); break;
			}
		}
		const QString expected = literalChain(pattern, values);
		const QString filled = ::fill(pattern, values);
		if (filled != expected)
		{
			QStringList described;
			for (const Value &value : values)
				described.append(value.describe());
			QFAIL(qPrintable(QLatin1String("template \"") + fromLatin1(pattern) + QLatin1String("\", values ")
				+ described.join(QLatin1String(", ")) + QLatin1String(": \"") + filled
				+ QLatin1String("\" instead of \"") + expected + QLatin1Char('"')));
		}
	}
}

// A URL made ready with some of its values left open, the server
// character and unsigned numbers among them, then filled with the values
// of a tile: the same as the template filled with all of them, for the
// same random templates ("%L" places included) and for a few tiles each.
void TestUrlTemplate::readyUrlFillsAsTheTemplate()
{
	QRandomGenerator random(20261213);
	static const char alphabet[] = "%%%%123456789000L/a\xB2\xB9\xBC";
	const int alphabetSize = int(sizeof(alphabet) - 1) + 1; // and NUL
	const QuietArgWarnings quiet;
	for (int round = 0; round < 50000; ++round)
	{
		QByteArray pattern;
		const int length = int(random.bounded(15));
		for (int i = 0; i < length; ++i)
			pattern.append(alphabet[random.bounded(alphabetSize)]);
		const UrlTemplate url(pattern);
		QList<Value> values;
		int serverRank = -1;
		QVector<int> numberRanks;
		const int count = int(random.bounded(7));
		for (int i = 0; i < count; ++i)
		{
			const bool open = random.bounded(2) == 1;
			switch (random.bounded(4))
			{
			case 0:
				values.append(Value::character(alphabet[random.bounded(alphabetSize - 1)]));
				if (open && serverRank < 0)
					serverRank = i;
				break;
			case 1:
			case 2:
				values.append(Value::unsign(random.generate()));
				if (open && numberRanks.size() < PluginKit::ReadyUrl::MaxNumbers)
					numberRanks.append(i);
				break;
			default:
				values.append(Value::string(QString::fromLatin1(pattern.left(int(random.bounded(4))))));
				break;
			}
		}
		QVector<UrlValue> urlValues;
		for (const Value &value : values)
			urlValues.append(value.toUrlValue());
		const PluginKit::ReadyUrl ready(url, urlValues.constData(), urlValues.size(), serverRank, numberRanks.constData(),
		                                numberRanks.size());
		for (int tile = 0; tile < 3; ++tile)
		{
			const char server = char('0' + tile);
			QVector<uint> numbers;
			if (serverRank >= 0)
				urlValues[serverRank] = UrlValue(QLatin1Char(server));
			for (const int rank : numberRanks)
			{
				numbers.append(tile == 0 ? 0u : random.generate());
				urlValues[rank] = UrlValue(numbers.last());
			}
			const QString expected = url.fill(urlValues.constData(), urlValues.size());
			const QString filled = ready.fill(QLatin1Char(server), numbers.constData(), numbers.size());
			if (filled != expected)
				QFAIL(qPrintable(QStringLiteral("template \"%1\", server rank %2, %3 numbers: \"%4\" instead of \"%5\"")
					.arg(fromLatin1(pattern)).arg(serverRank).arg(numberRanks.size()).arg(filled, expected)));
		}
	}
}

// A URL made ready with values of any kind left open (padded and signed
// numbers, characters, text) or with all of them open, then filled with
// other values of the same kinds: the same as the template filled with all
// of them, for random templates ("%L" places included).
void TestUrlTemplate::readyUrlWithAnyValuesOpen()
{
	QRandomGenerator random(20261214);
	static const char alphabet[] = "%%%%123456789000L/a\xB2\xB9\xBC";
	const int alphabetSize = int(sizeof(alphabet) - 1) + 1; // and NUL
	const QuietArgWarnings quiet;
	auto randomValue = [&](int AKind) {
		switch (AKind)
		{
		case 0: return Value::character(alphabet[random.bounded(alphabetSize - 1)]);
		case 1: return Value::sign(qint64(random.generate64()) >> random.bounded(64));
		case 2: return Value::padded(qint64(random.bounded(200000)) - 100000, int(random.bounded(12)));
		case 3: return Value::unsign(random.generate());
		}
		return Value::string(QString::fromLatin1(QByteArray(alphabet).mid(int(random.bounded(alphabetSize)), int(random.bounded(4)))));
	};
	for (int round = 0; round < 50000; ++round)
	{
		QByteArray pattern;
		const int length = int(random.bounded(15));
		for (int i = 0; i < length; ++i)
			pattern.append(alphabet[random.bounded(alphabetSize)]);
		const UrlTemplate url(pattern);
		const bool allOpen = random.bounded(4) == 0;
		const int count = int(random.bounded(7));
		QVector<int> kinds;
		QVector<int> openRanks;
		QVector<UrlValue> urlValues;
		QList<Value> values;
		for (int i = 0; i < count; ++i)
		{
			kinds.append(int(random.bounded(5)));
			values.append(randomValue(kinds.last()));
			if (allOpen || random.bounded(2) == 1)
				openRanks.append(i);
		}
		for (const Value &value : values)
			urlValues.append(value.toUrlValue());
		// The open ranks in a random order: fillOpen() takes the values in
		// that order.
		std::shuffle(openRanks.begin(), openRanks.end(), random);
		const PluginKit::ReadyUrl ready = allOpen ? PluginKit::ReadyUrl(url)
			: PluginKit::ReadyUrl(url, urlValues.constData(), urlValues.size(), openRanks.constData(), openRanks.size());
		for (int tile = 0; tile < 3; ++tile)
		{
			QVector<UrlValue> openValues;
			for (const int rank : openRanks)
				values[rank] = randomValue(kinds[rank]);
			urlValues.clear();
			for (const Value &value : values)
				urlValues.append(value.toUrlValue());
			if (allOpen)
				openValues = urlValues;
			else
				for (const int rank : openRanks)
					openValues.append(urlValues[rank]);
			const QString expected = url.fill(urlValues.constData(), urlValues.size());
			const QString filled = ready.fillOpen(openValues.constData(), openValues.size());
			if (filled != expected)
			{
				QStringList described;
				for (const Value &value : values)
					described.append(value.describe());
				QFAIL(qPrintable(QStringLiteral("template \"%1\", %2, values %3: \"%4\" instead of \"%5\"")
					.arg(fromLatin1(pattern), allOpen ? QStringLiteral("all open") : QStringLiteral("%1 open").arg(openRanks.size()),
					     described.join(QLatin1String(", ")), filled, expected)));
			}
		}
	}
}

QTEST_MAIN(TestUrlTemplate)
#include "tst_urltemplate.moc"
