// SPDX-License-Identifier: GPL-3.0-or-later
#include "placesanswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QVector>
#include <QXmlStreamReader>
#include <readerlimits.h>
#include <cstring>

using namespace PluginKit;

namespace {

// Text of the service made fit for one line of a label or a list: no
// control characters, runs of blanks as one, cut at ALength.
QString cleanText(const QString &AText, int ALength)
{
	QString text;
	text.reserve(qMin(AText.size(), ALength * 2));
	for (const QChar c : AText)
	{
		if (text.size() >= ALength * 2)
			break;
		text.append(c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ? QChar(QLatin1Char(' ')) : c);
	}
	return text.simplified().left(ALength);
}

}

PlacesAnswer PlacesAnswer::parse(const QByteArray &ABody)
{
	PlacesAnswer answer;
	if (ABody.isNull())
	{
		answer.status = NoAnswer;
		return answer;
	}
	if (ABody.size() > MaxPlacesAnswerBytes)
		return answer;
	const QByteArray start = ABody.left(64).trimmed();
	if (start.startsWith('{'))
		return parseJson(ABody);
	if (start.startsWith('<'))
		return parseXml(ABody);
	return answer;
}

void PlacesAnswer::setServiceStatus(const QString &AStatus)
{
	serviceStatus = cleanText(AStatus, MaxPlacesMessageLength);
	static const struct { const char *name; Status status; } Known[] = {
		{ "OK", Ok },
		{ "ZERO_RESULTS", NoResults },
		{ "REQUEST_DENIED", KeyRefused },
		{ "OVER_QUERY_LIMIT", OverQuota },
		{ "INVALID_REQUEST", InvalidRequest },
	};
	status = serviceStatus.isEmpty() ? Unreadable : ServiceError;
	for (const auto &known : Known)
		if (serviceStatus == QLatin1String(known.name))
			status = known.status;
}

/*
 * The XML answer:
 *   <PlaceSearchResponse>
 *     <status>OK</status>
 *     <error_message>...</error_message>            (on refusals)
 *     <result>
 *       <name>...</name>
 *       <photo><photo_reference>...</photo_reference>...</photo>
 *       ...
 *     </result>
 *     ...
 *   </PlaceSearchResponse>
 * A document type declaration is refused: the service sends none, and its
 * entities are the way to blow up a small answer. So is an answer of more
 * tokens than a reply may hold nodes.
 */
PlacesAnswer PlacesAnswer::parseXml(const QByteArray &ABody)
{
	PlacesAnswer answer;
	QXmlStreamReader reader(ABody);
	QString status;
	bool hasRoot = false;
	int depth = 0;
	int nodes = 0;
	Place *place = nullptr;
	while (!reader.atEnd())
	{
		const QXmlStreamReader::TokenType token = reader.readNext();
		if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference || ++nodes > MaxReplyNodes)
			return PlacesAnswer();
		if (token == QXmlStreamReader::EndElement)
		{
			if (--depth == 1)
				place = nullptr;
			continue;
		}
		if (token != QXmlStreamReader::StartElement)
			continue;
		if (++depth > MaxPlacesDepth)
			return PlacesAnswer();
		const QString name = reader.name().toString();
		if (depth == 1)
		{
			hasRoot = true;
			continue;
		}
		if (depth == 2 && name == QLatin1String("status"))
			status = reader.readElementText(QXmlStreamReader::SkipChildElements);
		else if (depth == 2 && name == QLatin1String("error_message"))
			answer.errorMessage = cleanText(reader.readElementText(QXmlStreamReader::SkipChildElements), MaxPlacesMessageLength);
		else if (depth == 2 && name == QLatin1String("result"))
		{
			if (answer.places.size() < MaxPlaces)
			{
				answer.places.append(Place());
				place = &answer.places.last();
			}
			continue;
		}
		else if (place && depth == 3 && name == QLatin1String("name"))
			place->name = cleanText(reader.readElementText(QXmlStreamReader::SkipChildElements), MaxPlaceNameLength);
		else if (place && depth == 4 && name == QLatin1String("photo_reference") && place->photoReference.isEmpty())
		{
			const QString reference = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
			if (reference.size() <= MaxPhotoReferenceLength)
				place->photoReference = reference;
		}
		else
			continue;
		// readElementText() stopped on the element's end.
		--depth;
	}
	if (reader.hasError() || !hasRoot)
		return PlacesAnswer();
	answer.setServiceStatus(status);
	if (answer.status == Unreadable)
		answer.places.clear();
	return answer;
}

namespace {

// The four hex digits of a \\u escape at APos, or -1.
int hexUnit(const QByteArray &ABody, int APos)
{
	if (APos + 4 > ABody.size())
		return -1;
	bool ok = false;
	const int unit = ABody.mid(APos, 4).toInt(&ok, 16);
	return ok ? unit : -1;
}

// A JSON string starting after its opening quote at APos: its text as the
// parser reads it (escapes decoded) in AText when asked, and the position
// after its closing quote; -1 when it does not end.
int readJsonString(const QByteArray &ABody, int APos, QString *AText)
{
	QByteArray raw;
	for (int i = APos; i < ABody.size(); ++i)
	{
		const char c = ABody.at(i);
		if (c == '"')
		{
			if (AText)
				AText->append(QString::fromUtf8(raw));
			return i + 1;
		}
		if (c != '\\')
		{
			if (AText)
				raw.append(c);
			continue;
		}
		if (++i >= ABody.size())
			return -1;
		if (!AText)
			continue;
		AText->append(QString::fromUtf8(raw));
		raw.clear();
		const char escaped = ABody.at(i);
		if (escaped == 'u')
		{
			const int unit = hexUnit(ABody, i + 1);
			if (unit < 0)
				return -1;
			AText->append(QChar(ushort(unit)));
			i += 4;
		}
		else
		{
			static const char From[] = "bfnrt";
			static const char To[] = "\b\f\n\r\t";
			const char *found = escaped ? std::strchr(From, escaped) : nullptr;
			AText->append(QLatin1Char(found ? To[found - From] : escaped));
		}
	}
	return -1;
}

// Whether an object of the JSON text names a key twice, or the text nests
// deeper than an answer does. Qt 5's JSON parser keeps the value it drops
// for a repeated key and never frees it, so a hostile answer could cost
// its own size in memory at every request; such an answer is no answer of
// the service, and is not parsed at all.
bool jsonHasRepeatedKeysOrDepth(const QByteArray &ABody)
{
	struct Level { bool object; bool keyNext; QSet<QString> keys; };
	QVector<Level> levels;
	for (int i = 0; i < ABody.size(); ++i)
	{
		const char c = ABody.at(i);
		if (c == '{' || c == '[')
		{
			if (levels.size() >= MaxPlacesDepth)
				return true;
			levels.append(Level{ c == '{', c == '{', QSet<QString>() });
		}
		else if (c == '}' || c == ']')
		{
			if (!levels.isEmpty())
				levels.removeLast();
		}
		else if (c == ',')
		{
			if (!levels.isEmpty() && levels.last().object)
				levels.last().keyNext = true;
		}
		else if (c == '"')
		{
			const bool isKey = !levels.isEmpty() && levels.last().object && levels.last().keyNext;
			QString key;
			const int end = readJsonString(ABody, i + 1, isKey ? &key : nullptr);
			if (end < 0)
				return false;   // the parser refuses it
			if (isKey)
			{
				if (levels.last().keys.contains(key))
					return true;
				levels.last().keys.insert(key);
				levels.last().keyNext = false;
			}
			i = end - 1;
		}
	}
	return false;
}

}

/*
 * The JSON answer: {"status": "OK", "error_message": "...", "results":
 * [{"name": "...", "photos": [{"photo_reference": "..."}]}]}.
 */
PlacesAnswer PlacesAnswer::parseJson(const QByteArray &ABody)
{
	PlacesAnswer answer;
	if (jsonHasRepeatedKeysOrDepth(ABody))
		return answer;
	QJsonParseError error;
	const QJsonDocument document = QJsonDocument::fromJson(ABody, &error);
	if (error.error != QJsonParseError::NoError || !document.isObject())
		return answer;
	const QJsonObject root = document.object();
	answer.setServiceStatus(root.value(QLatin1String("status")).toString());
	if (answer.status == Unreadable)
		return answer;
	answer.errorMessage = cleanText(root.value(QLatin1String("error_message")).toString(), MaxPlacesMessageLength);
	const QJsonArray results = root.value(QLatin1String("results")).toArray();
	for (const QJsonValue &value : results)
	{
		if (answer.places.size() >= MaxPlaces)
			break;
		const QJsonObject result = value.toObject();
		Place place;
		place.name = cleanText(result.value(QLatin1String("name")).toString(), MaxPlaceNameLength);
		const QString reference = result.value(QLatin1String("photos")).toArray().at(0).toObject()
			.value(QLatin1String("photo_reference")).toString().trimmed();
		if (reference.size() <= MaxPhotoReferenceLength)
			place.photoReference = reference;
		answer.places.append(place);
	}
	return answer;
}
