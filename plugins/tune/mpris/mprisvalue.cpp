// SPDX-License-Identifier: GPL-3.0-or-later
#include "mprisvalue.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <cmath>
#include <limits>

namespace {

// Deeper values than any real player sends are cut off, as are longer
// lists and maps.
const int MaxDepth = 16;
// Each list, structure or map is capped on its own: a 300-item array yields its first 256 items.
const int MaxEntries = 256;

// Declared ahead because plainArgument() and plainValue() call each other.
QVariant plainValue(const QVariant &AValue, int ADepth);

// Reads the argument's current element by its D-Bus kind. Every element it reads goes back through
// plainValue() one level deeper, so the depth limit covers containers too. Kinds not handled here
// become null.
QVariant plainArgument(const QDBusArgument &AArgument, int ADepth)
{
	switch (AArgument.currentType())
	{
	case QDBusArgument::BasicType:
	case QDBusArgument::VariantType:
		return plainValue(AArgument.asVariant(), ADepth + 1);
	case QDBusArgument::ArrayType:
	{
		QVariantList list;
		AArgument.beginArray();
		while (!AArgument.atEnd() && list.size() < MaxEntries)
			list.append(plainValue(AArgument.asVariant(), ADepth + 1));
		AArgument.endArray();
		return list;
	}
	case QDBusArgument::StructureType:
	{
		QVariantList fields;
		AArgument.beginStructure();
		while (!AArgument.atEnd() && fields.size() < MaxEntries)
			fields.append(plainValue(AArgument.asVariant(), ADepth + 1));
		AArgument.endStructure();
		return fields;
	}
	case QDBusArgument::MapType:
	{
		// Only a dictionary keyed by strings is a map of named values; one
		// keyed by numbers or paths is nothing a player's names can be read
		// from, and its keys made text would pass for names.
		QVariantMap map;
		bool named = true;
		int entries = 0;
		AArgument.beginMap();
		// The count is compared before it is incremented, so at most 256 entries are read. The
		// first key that is not a string ends the loop.
		while (named && !AArgument.atEnd() && entries++ < MaxEntries)
		{
			AArgument.beginMapEntry();
			const QVariant key = AArgument.asVariant();
			const QVariant value = AArgument.asVariant();
			AArgument.endMapEntry();
			named = key.userType() == QMetaType::QString;
			if (named)
				map.insert(key.toString(), plainValue(value, ADepth + 1));
		}
		AArgument.endMap();
		// One wrong key makes the whole map null, not a partial map, so a caller checking for a
		// map type sees the mismatch.
		return named ? QVariant(map) : QVariant();
	}
	default:
		return QVariant();
	}
}

QVariant plainValue(const QVariant &AValue, int ADepth)
{
	// Each QDBusVariant wrapper adds one level. A value inside 17 nested variants reaches depth 17
	// and comes back null.
	if (ADepth > MaxDepth)
		return QVariant();
	const int type = AValue.userType();
	if (type == qMetaTypeId<QDBusVariant>())
		return plainValue(AValue.value<QDBusVariant>().variant(), ADepth + 1);
	if (type == qMetaTypeId<QDBusArgument>())
		return plainArgument(AValue.value<QDBusArgument>(), ADepth);
	if (type == QMetaType::QStringList)
	{
		QVariantList list;
		for (const QString &item : AValue.toStringList().mid(0, MaxEntries))
			list.append(item);
		return list;
	}
	// Strings, numbers, object paths and signatures pass through unchanged.
	return AValue;
}

// Types not listed here, such as float or long, count as no number for text() and integer().
bool isNumber(int AType)
{
	switch (AType)
	{
	case QMetaType::Int:
	case QMetaType::UInt:
	case QMetaType::LongLong:
	case QMetaType::ULongLong:
	case QMetaType::Short:
	case QMetaType::UShort:
	case QMetaType::UChar:
	case QMetaType::Double:
		return true;
	default:
		return false;
	}
}

}

namespace MprisValue {

QVariant plain(const QVariant &AValue)
{
	return plainValue(AValue, 0);
}

QString text(const QVariant &AValue)
{
	const QVariant value = plain(AValue);
	const int type = value.userType();
	if (type == QMetaType::QString)
		return value.toString();
	if (type == QMetaType::QByteArray)
		return QString::fromUtf8(value.toByteArray());
	if (type == QMetaType::Bool || isNumber(type))
		return value.toString();
	if (type == QMetaType::QVariantList)
	{
		QStringList parts;
		// Nested lists are flattened and empty parts dropped: ["A", "", ["B"]] gives "A, B".
		for (const QVariant &item : value.toList())
		{
			const QString part = text(item);
			if (!part.isEmpty())
				parts.append(part);
		}
		// A list with no text gives null rather than an empty join.
		return parts.isEmpty() ? QString() : parts.join(QStringLiteral(", "));
	}
	return QString();
}

qint64 integer(const QVariant &AValue, bool *AOk)
{
	*AOk = false;
	const QVariant value = plain(AValue);
	const int type = value.userType();
	if (type == QMetaType::Double)
	{
		const double number = value.toDouble();
		// Beyond 2^63 the conversion would be undefined.
		if (!std::isfinite(number) || std::fabs(number) >= 9.2e18)
			return 0;
		*AOk = true;
		return qint64(number);
	}
	if (type == QMetaType::ULongLong)
	{
		*AOk = true;
		// Clamped to the qint64 maximum so that a huge unsigned length cannot turn negative.
		return qint64(qMin<qulonglong>(value.toULongLong(), qulonglong(std::numeric_limits<qint64>::max())));
	}
	if (isNumber(type))
	{
		*AOk = true;
		return value.toLongLong();
	}
	if (type == QMetaType::QString)
	{
		// Tried in order: a whole number, then a real number truncated toward zero ("3.9" gives
		// 3), then leading digits ("12 of 14" gives 12). A leading sign fails the last step: "-5x"
		// has no leading digits.
		const QString text = value.toString().trimmed();
		bool ok = false;
		const qint64 number = text.toLongLong(&ok);
		if (ok)
		{
			*AOk = true;
			return number;
		}
		const double real = text.toDouble(&ok);
		if (ok && std::isfinite(real) && std::fabs(real) < 9.2e18)
		{
			*AOk = true;
			return qint64(real);
		}
		int digits = 0;
		while (digits < text.size() && text.at(digits).unicode() >= '0' && text.at(digits).unicode() <= '9')
			++digits;
		const qint64 leading = text.left(digits).toLongLong(&ok);
		if (ok)
		{
			*AOk = true;
			return leading;
		}
	}
	// Any other type, or text with no usable number, gives 0 with AOk false.
	return 0;
}

}
