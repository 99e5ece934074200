// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandarguments.h"
#include <QCoreApplication>

#include <QFile>
#include <QJsonValue>
#include <replaynetworkaccessmanager.h>
#include <cstdio>
#include "host.h"

// Reports the mistyped member as an error of the host and always returns false, so a reader can
// end with "return mistyped(...)"; for example: "ms" must be an integer.
static bool mistyped(Host &AHost, const QString &AKey, const char *AType)
{
	AHost.error(QStringLiteral("\"%1\" must be %2").arg(AKey, QLatin1String(AType)));
	return false;
}

bool commandString(Host &AHost, const QJsonObject &ACommand, const QString &AKey, QString &AValue)
{
	const QJsonValue value = ACommand.value(AKey);
	if (!value.isString())
		return mistyped(AHost, AKey, "a string");
	AValue = value.toString();
	return true;
}

bool commandInt(Host &AHost, const QJsonObject &ACommand, const QString &AKey, qint64 &AValue)
{
	const QJsonValue value = ACommand.value(AKey);
	// A missing or non-number member gives 0 here, but the isDouble test below still rejects it.
	// The bound is tested before the conversion, so qint64(number) only sees values within 2^53. A
	// fraction such as 2.5 becomes 2, fails the equality test and is refused.
	const double number = value.toDouble();
	// Doubles carry integers exactly up to 2^53.
	if (!value.isDouble() || qAbs(number) > 9007199254740992.0 || number != double(qint64(number)))
		return mistyped(AHost, AKey, "an integer");
	AValue = qint64(number);
	return true;
}

bool commandDouble(Host &AHost, const QJsonObject &ACommand, const QString &AKey, double &AValue)
{
	const QJsonValue value = ACommand.value(AKey);
	if (!value.isDouble())
		return mistyped(AHost, AKey, "a number");
	AValue = value.toDouble();
	return true;
}

bool commandBool(Host &AHost, const QJsonObject &ACommand, const QString &AKey, bool &AValue)
{
	const QJsonValue value = ACommand.value(AKey);
	if (!value.isBool())
		return mistyped(AHost, AKey, "true or false");
	AValue = value.toBool();
	return true;
}

bool commandOptionalString(Host &AHost, const QJsonObject &ACommand, const QString &AKey, QString &AValue)
{
	// A member set to JSON null still counts as present, so {"x": null} is an error, not a
	// left-out member.
	if (!ACommand.contains(AKey))
	{
		AValue = QString();
		return true;
	}
	return commandString(AHost, ACommand, AKey, AValue);
}

QString hostText(const char *ASource)
{
	return QCoreApplication::translate("seltra-host", ASource);
}

void commandLineMessage(const QString &AMessage)
{
	fprintf(stderr, "seltra-host: %s\n", AMessage.toUtf8().constData());
	fflush(stderr);
}

void commandLineMessage(const QString &ACommand, const QString &AMessage)
{
	fprintf(stderr, "seltra-host %s: %s\n", ACommand.toUtf8().constData(), AMessage.toUtf8().constData());
	fflush(stderr);
}

ReplyAnswer replyFromArgument(const QString &AFileName)
{
	if (AFileName != QLatin1String("-"))
		return ReplyAnswer::file(AFileName);
	// Read as far as the network layer serves a recorded reply, as a file
	// is.
	QFile input;
	QByteArray body;
	if (input.open(stdin, QIODevice::ReadOnly))
		body = input.read(ReplayNetworkAccessManager::MaxRecordedReplySize + 1);
	// When standard input cannot be opened or gives nothing, an empty but not null body is passed
	// on.
	return ReplyAnswer::recorded(body.isNull() ? QByteArray("") : body);
}
