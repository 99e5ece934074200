// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef JSONLINE_H
#define JSONLINE_H

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

// One JSON object of the command interface, its keys kept in the order they
// were added so that output reads like the documented lines.
class JsonLine
{
public:
	JsonLine() = default;
	JsonLine &add(const QString &AKey, const QJsonValue &AValue);
	JsonLine &add(const QString &AKey, const JsonLine &AObject);
	JsonLine &add(const QString &AKey, const QList<JsonLine> &AObjects);
	// AJson is JSON text already, written as it is.
	JsonLine &addJson(const QString &AKey, const QByteArray &AJson);
	// Writes AKey with null for a null string.
	JsonLine &addString(const QString &AKey, const QString &AValue);
	QByteArray toJson() const;

	static QByteArray toJson(const QJsonValue &AValue);
	// A string, or null for a null string.
	static QJsonValue string(const QString &AValue);
private:
	QList<QPair<QString, QByteArray>> FItems;
};

#endif // JSONLINE_H
