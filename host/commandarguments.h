#ifndef COMMANDARGUMENTS_H
#define COMMANDARGUMENTS_H

#include <QJsonObject>
#include <QString>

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

#endif // COMMANDARGUMENTS_H
