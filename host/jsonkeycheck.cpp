// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsonkeycheck.h"

#include <QSet>
#include <QVector>
#include <cstring>

namespace {

// The longest part of a key quoted in a report.
constexpr int ReportedKeyLength = 64;

// The state of one object or array not yet closed. isObject tells which; expectsKey is set after
// an object's opening brace and after each comma in it, so that only the next string there is read
// as a key; keys holds the decoded keys this object has had so far.
struct OpenContainer
{
	bool isObject = false;
	bool expectsKey = false;
	QSet<QString> keys;
};

int hexDigit(char AChar)
{
	if (AChar >= '0' && AChar <= '9')
		return AChar - '0';
	if (AChar >= 'a' && AChar <= 'f')
		return AChar - 'a' + 10;
	if (AChar >= 'A' && AChar <= 'F')
		return AChar - 'A' + 10;
	return -1;
}

// Reads the string whose opening quote is at AText[APos]; on success APos
// is past its closing quote and AValue holds it decoded when ADecode is set.
bool readString(const QByteArray &AText, int &APos, bool ADecode, QString &AValue)
{
	AValue.clear();
	int pos = APos + 1;
	int runStart = pos;
	// Adds the bytes since the last escape, read as UTF-8, only when the value is wanted; a string
	// that is not a key is only stepped over.
	auto flushRun = [&](int AEnd) {
		if (ADecode && AEnd > runStart)
			AValue += QString::fromUtf8(AText.constData() + runStart, AEnd - runStart);
	};
	while (pos < AText.size())
	{
		const char c = AText.at(pos);
		if (c == '"')
		{
			flushRun(pos);
			APos = pos + 1;
			return true;
		}
		if (c != '\\')
		{
			++pos;
			continue;
		}
		flushRun(pos);
		if (pos + 1 >= AText.size())
			return false;
		const char escape = AText.at(pos + 1);
		if (escape == 'u')
		{
			if (pos + 6 > AText.size())
				return false;
			int code = 0;
			for (int i = pos + 2; i < pos + 6; ++i)
			{
				const int digit = hexDigit(AText.at(i));
				if (digit < 0)
					return false;
				code = code * 16 + digit;
			}
			// Surrogate halves are kept as UTF-16 units, so a pair compares
			// equal to the same character written in UTF-8.
			if (ADecode)
				AValue += QChar(ushort(code));
			pos += 6;
		}
		else
		{
			static const char Escapes[] = "\"\\/bfnrt";
			static const char Decoded[] = "\"\\/\b\f\n\r\t";
			// strchr would match the terminating zero for a zero byte, so that byte is refused
			// first; the decoded character stands at the same place in Decoded as the escape in
			// Escapes.
			const char *found = escape ? strchr(Escapes, escape) : nullptr;
			if (!found)
				return false;
			if (ADecode)
				AValue += QLatin1Char(Decoded[found - Escapes]);
			pos += 2;
		}
		runStart = pos;
	}
	return false;
}

QString reportedKey(const QString &AKey)
{
	return AKey.size() > ReportedKeyLength ? AKey.left(ReportedKeyLength) + QStringLiteral("...") : AKey;
}

}

// Each quote starts a string that is read whole, so brackets and commas inside strings are never
// counted. For {"a":1,"a":2} the brace opens an object expecting a key, the first "a" is stored,
// the comma asks for a key again, and the second "a" is found in keys, giving: duplicate key "a".
QString jsonKeyProblem(const QByteArray &AText)
{
	QVector<OpenContainer> open;
	QString key;
	int pos = 0;
	while (pos < AText.size())
	{
		const char c = AText.at(pos);
		switch (c)
		{
		case '"':
		{
			const bool isKey = !open.isEmpty() && open.last().isObject && open.last().expectsKey;
			// A broken string, like a closing bracket that does not match, ends the check with no
			// problem found, for the parser to report.
			if (!readString(AText, pos, isKey, key))
				return QString();
			if (isKey)
			{
				OpenContainer &object = open.last();
				object.expectsKey = false;
				if (object.keys.contains(key))
					return QStringLiteral("duplicate key \"%1\"").arg(reportedKey(key));
				object.keys.insert(key);
			}
			continue;
		}
		case '{':
		case '[':
			if (open.size() >= JsonKeyCheckMaxDepth)
				return QStringLiteral("nested deeper than %1 levels").arg(JsonKeyCheckMaxDepth);
			open.append(OpenContainer());
			open.last().isObject = c == '{';
			open.last().expectsKey = c == '{';
			break;
		case '}':
		case ']':
			if (open.isEmpty() || open.last().isObject != (c == '}'))
				return QString();
			open.removeLast();
			break;
		case ',':
			if (!open.isEmpty() && open.last().isObject)
				open.last().expectsKey = true;
			break;
		default:
			break;
		}
		++pos;
	}
	return QString();
}
