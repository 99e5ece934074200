// The options tree, read and written as a user's settings would be.
#include <options.h>
#include "features.h"
#include "host.h"

// JSON numbers without a fraction are stored as integers, as the plug-ins
// store their numeric options.
static QVariant optionValue(const QJsonValue &AValue)
{
	if (AValue.isDouble())
	{
		const double number = AValue.toDouble();
		if (number == double(int(number)) && qAbs(number) <= 2147483647.0)
			return int(number);
		return number;
	}
	return AValue.toVariant();
}

static QJsonValue jsonValue(const QVariant &AValue)
{
	if (!AValue.isValid())
		return QJsonValue(QJsonValue::Null);
	switch (AValue.userType())
	{
	case QMetaType::Bool:
		return AValue.toBool();
	case QMetaType::Int:
	case QMetaType::UInt:
	case QMetaType::LongLong:
	case QMetaType::ULongLong:
	case QMetaType::Double:
		return AValue.toDouble();
	case QMetaType::QStringList:
	case QMetaType::QVariantList:
	case QMetaType::QVariantMap:
		return QJsonValue::fromVariant(AValue);
	default:
		return JsonLine::string(AValue.toString());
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
		Options::node(key).setValue(optionValue(ACommand.value(QLatin1String("value"))));
	});
	ARegistry.addScript(QStringLiteral("option-get"), CommandHelp{ QStringLiteral(R"({"cmd":"option-get","key"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Answers {\"event\":\"option\",\"key\",\"value\"}; the value is the default while none is "
			"stored, null for an unknown key.") }, [](Host &AHost, const QJsonObject &ACommand) {
		QString key;
		if (!optionKey(AHost, ACommand, key))
			return;
		AHost.event(JsonLine().add(QStringLiteral("event"), QStringLiteral("option"))
		                      .add(QStringLiteral("key"), key)
		                      .add(QStringLiteral("value"), jsonValue(Options::node(key).value())));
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
