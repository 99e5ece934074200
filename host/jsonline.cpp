// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsonline.h"

#include <QJsonArray>
#include <QJsonDocument>

QByteArray JsonLine::toJson(const QJsonValue &AValue)
{
	// QJsonDocument writes arrays and objects only: wrap the value and strip
	// the brackets again.
	QByteArray json = QJsonDocument(QJsonArray{ AValue }).toJson(QJsonDocument::Compact);
	// For 5 the document is [5]; dropping its first and last byte leaves 5.
	return json.mid(1, json.size() - 2);
}

QJsonValue JsonLine::string(const QString &AValue)
{
	// An empty but not null string stays ""; only a null one becomes null.
	return AValue.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(AValue);
}

JsonLine &JsonLine::add(const QString &AKey, const QJsonValue &AValue)
{
	// Each value is turned into JSON text as it is added, and the pairs are written in that order;
	// a key added twice is written twice.
	FItems.append(qMakePair(AKey, toJson(AValue)));
	return *this;
}

JsonLine &JsonLine::addJson(const QString &AKey, const QByteArray &AJson)
{
	FItems.append(qMakePair(AKey, AJson));
	return *this;
}

JsonLine &JsonLine::add(const QString &AKey, const JsonLine &AObject)
{
	FItems.append(qMakePair(AKey, AObject.toJson()));
	return *this;
}

JsonLine &JsonLine::add(const QString &AKey, const QList<JsonLine> &AObjects)
{
	// An empty list gives [].
	QByteArray json = "[";
	for (int i = 0; i < AObjects.size(); ++i)
	{
		if (i > 0)
			json += ',';
		json += AObjects.at(i).toJson();
	}
	json += ']';
	FItems.append(qMakePair(AKey, json));
	return *this;
}

JsonLine &JsonLine::addString(const QString &AKey, const QString &AValue)
{
	return add(AKey, string(AValue));
}

QByteArray JsonLine::toJson() const
{
	QByteArray json = "{";
	for (int i = 0; i < FItems.size(); ++i)
	{
		if (i > 0)
			json += ',';
		// Keys go through the same writer as values, so their quotes and escapes follow JSON.
		json += toJson(QJsonValue(FItems.at(i).first));
		json += ':';
		json += FItems.at(i).second;
	}
	json += '}';
	return json;
}
