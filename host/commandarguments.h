// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef COMMANDARGUMENTS_H
#define COMMANDARGUMENTS_H

#include <QJsonObject>
#include <QString>
#include "replyanswer.h"

class Host;

// Readers of the members of a script command. Each reports a missing or
// mistyped member as an error event of the host and returns false; the
// command then does nothing more.
bool commandString(Host &AHost, const QJsonObject &ACommand, const QString &AKey, QString &AValue);
bool commandInt(Host &AHost, const QJsonObject &ACommand, const QString &AKey, qint64 &AValue);
bool commandDouble(Host &AHost, const QJsonObject &ACommand, const QString &AKey, double &AValue);
bool commandBool(Host &AHost, const QJsonObject &ACommand, const QString &AKey, bool &AValue);
// A string member that may be left out, AValue is then a null string; a
// member that is there must be a string.
bool commandOptionalString(Host &AHost, const QJsonObject &ACommand, const QString &AKey, QString &AValue);

// The host's own text ASource (marked with QT_TRANSLATE_NOOP in context
// "seltra-host") in the language in use.
QString hostText(const char *ASource);
// The command line's own messages on standard error, errors with what to
// change and what a command is doing: "seltra-host: AMessage", or
// "seltra-host ACOMMAND: AMessage" for a message of a command.
void commandLineMessage(const QString &AMessage);
void commandLineMessage(const QString &ACommand, const QString &AMessage);
// The answer of a command line's "--reply FILE": the bytes of the file, or
// of standard input for "-".
ReplyAnswer replyFromArgument(const QString &AFileName);

#endif // COMMANDARGUMENTS_H
