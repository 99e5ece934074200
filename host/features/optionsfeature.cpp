// SPDX-License-Identifier: GPL-3.0-or-later
// The options tree, read and written as a user's settings would be.
#include <limits>
#include <options.h>
#include "features.h"
#include "host.h"
#include "services/networksettings.h"
#include "services/passwordmask.h"

// JSON numbers without a fraction are stored as integers, as the plug-ins
// store their numeric options: an int where one holds it, else a 64-bit
// integer, exact beyond 2^53 too. Numbers with a fraction, or beyond 64
// bits, are doubles.
static QVariant optionValue(const QJsonValue &AValue)
{
	const QVariant value = AValue.toVariant();
	if (value.userType() == QMetaType::LongLong)
	{
		const qlonglong number = value.toLongLong();
		if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
			return int(number);
	}
	return value;
}

// The JSON text of an option's value. Whole numbers are written exactly,
// also beyond 2^53, where a JSON double would round them; so are the whole
// numbers inside lists and maps. A null text is null, but inside a list or
// a map it is an empty text.
static QByteArray optionJson(const QVariant &AValue, bool AInside = false)
{
	if (!AValue.isValid())
		return "null";
	switch (AValue.userType())
	{
	case QMetaType::Bool:
		return AValue.toBool() ? "true" : "false";
	case QMetaType::Int:
	case QMetaType::LongLong:
		return QByteArray::number(AValue.toLongLong());
	case QMetaType::UInt:
	case QMetaType::ULongLong:
		return QByteArray::number(AValue.toULongLong());
	case QMetaType::Double:
		return JsonLine::toJson(QJsonValue(AValue.toDouble()));
	case QMetaType::QStringList:
	case QMetaType::QVariantList:
	{
		QByteArray json = "[";
		const QVariantList items = AValue.toList();
		for (int i = 0; i < items.size(); ++i)
			json += (i > 0 ? "," : "") + optionJson(items.at(i), true);
		return json + ']';
	}
	case QMetaType::QVariantMap:
	{
		QByteArray json = "{";
		const QVariantMap map = AValue.toMap();
		for (auto it = map.constBegin(); it != map.constEnd(); ++it)
			json += (it == map.constBegin() ? "" : ",") + JsonLine::toJson(QJsonValue(it.key())) + ':' + optionJson(it.value(), true);
		return json + '}';
	}
	default:
		return JsonLine::toJson(AInside ? QJsonValue(AValue.toString()) : JsonLine::string(AValue.toString()));
	}
}

// The "key" of an option command. An empty key names the root of the tree:
// setting, reading or removing it would act on every option at once, so a
// script line cannot name it.
static bool optionKey(Host &AHost, const QJsonObject &ACommand, QString &AKey)
{
	if (!commandString(AHost, ACommand, QStringLiteral("key"), AKey))
		return false;
	if (AKey.isEmpty())
	{
		AHost.error(QStringLiteral("\"key\" must name an option, not the whole tree"));
		return false;
	}
	return true;
}

void registerOptionsFeature(Host &, CommandRegistry &ARegistry)
{
	ARegistry.addScript(QStringLiteral("option-set"), CommandHelp{ QStringLiteral(R"({"cmd":"option-set","key","value"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Stores the value in the options file; answers nothing.") }, [](Host &AHost, const QJsonObject &ACommand) {
		QString key;
		if (!optionKey(AHost, ACommand, key))
			return;
		if (!ACommand.contains(QLatin1String("value")) || ACommand.value(QLatin1String("value")).isNull())
		{
			AHost.error(QStringLiteral("\"value\" is missing; option-remove forgets a value"));
			return;
		}
		const QVariant value = optionValue(ACommand.value(QLatin1String("value")));
		// The proxy's password is kept apart from the options file.
		if (key == NetworkSettings::proxyOption() && value.userType() == QMetaType::QString)
			NetworkSettings::storeProxy(value.toString(), AHost.proxyPassword());
		else
			Options::node(key).setValue(value);
	});
	ARegistry.addScript(QStringLiteral("option-get"), CommandHelp{ QStringLiteral(R"({"cmd":"option-get","key"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Answers {\"event\":\"option\",\"key\",\"value\"}; the value is the default while none is "
			"stored, null for an unknown key.") }, [](Host &AHost, const QJsonObject &ACommand) {
		QString key;
		if (!optionKey(AHost, ACommand, key))
			return;
		QVariant value = Options::node(key).value();
		// A proxy given for the run may carry a password.
		if (key == NetworkSettings::proxyOption() && value.userType() == QMetaType::QString)
			value = PasswordMask::masked(value.toString());
		AHost.event(JsonLine().add(QStringLiteral("event"), QStringLiteral("option"))
		                      .add(QStringLiteral("key"), key)
		                      .addJson(QStringLiteral("value"), optionJson(value)));
	});
	ARegistry.addScript(QStringLiteral("option-remove"), CommandHelp{ QStringLiteral(R"({"cmd":"option-remove","key"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Forgets the values at and below the key; answers nothing.") }, [](Host &AHost, const QJsonObject &ACommand) {
		QString key;
		if (!optionKey(AHost, ACommand, key))
			return;
		Options::node(key).removeNode();
	});
}
