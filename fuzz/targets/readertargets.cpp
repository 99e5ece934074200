// SPDX-License-Identifier: GPL-3.0-or-later
// The readers of the plug-ins: bytes in, records out.
#include <geolocelement.h>
#include <googlesearchreply.h>
#include <lastfmanswer.h>
#include <osmsearchreply.h>
#include <readerlimits.h>
#include <tunefilereader.h>
#include <yandexsearchreply.h>
#include "fuzzsupport.h"
#include "fuzztargets.h"

// Reads every field of the records, as the provider that emits them does.
static void readRecords(const QList<GeolocElement> &ARecords)
{
	for (const GeolocElement &record : ARecords)
	{
		const QMap<int, QVariant> properties = record.properties();
		for (auto it = properties.constBegin(); it != properties.constEnd(); ++it)
			(void)it.value().toString();
	}
}

int fuzzOsmSearchReply(const uint8_t *AData, size_t ASize)
{
	// A translator that types some records and leaves others untyped, as
	// the plug-in's table does.
	const OsmSearchReply::TypeTranslator translate = [](const QString &AType, const QString &AClass) {
		return AType.size() % 2 == 0 ? QString() : AClass + QLatin1Char(':') + AType;
	};
	readRecords(OsmSearchReply::parse(fuzzBytes(AData, ASize), translate));
	return 0;
}

int fuzzYandexSearchReply(const uint8_t *AData, size_t ASize)
{
	const YandexSearchReply::Page page = YandexSearchReply::parse(fuzzBytes(AData, ASize));
	readRecords(page.records);
	return 0;
}

int fuzzGoogleSearchReply(const uint8_t *AData, size_t ASize)
{
	readRecords(GoogleSearchReply::parse(fuzzBytes(AData, ASize)));
	return 0;
}

int fuzzLastFmAnswer(const uint8_t *AData, size_t ASize)
{
	// The whole input is the answer, so that recorded answers are seeds as
	// they are; the image size (-1 to 5, from outside the list to one past
	// its end) comes from the input's length.
	const int imageSize = int(ASize % 7) - 1;
	const QHash<QString, QString> info = LastFmAnswer::parse(fuzzBytes(AData, ASize), imageSize);
	for (auto it = info.constBegin(); it != info.constEnd(); ++it)
		if (it.value().isEmpty())
			fuzzFailure(QStringLiteral("lastfmanswer: an empty \"%1\"").arg(it.key()));
	return 0;
}

static void checkTuneLine(const char *AField, const QString &AText)
{
	if (AText.size() > PluginKit::MaxTuneLineLength)
		fuzzFailure(QStringLiteral("tunefileplain: the %1 holds %2 characters, more than a line may")
		                .arg(QLatin1String(AField)).arg(AText.size()));
}

int fuzzTuneFilePlain(const uint8_t *AData, size_t ASize)
{
	const TuneData tune = TuneFileReader::parsePlain(fuzzBytes(AData, ASize));
	checkTuneLine("title", tune.title);
	checkTuneLine("artist", tune.artist);
	checkTuneLine("album", tune.source);
	checkTuneLine("track", tune.track);
	return 0;
}

// The short way through a plain document gives what the general reader
// gives, a null field told from an empty one.
int fuzzTuneFileXml(const uint8_t *AData, size_t ASize)
{
	const QByteArray bytes = fuzzBytes(AData, ASize);
	const TuneData tune = TuneFileReader::parseXml(bytes);
	const TuneData general = TuneFileReader::parseXmlGeneral(bytes);
	const QString *fields[] = { &tune.title, &tune.artist, &tune.source, &tune.track };
	const QString *generalFields[] = { &general.title, &general.artist, &general.source, &general.track };
	for (int i = 0; i < 4; ++i)
		if (*fields[i] != *generalFields[i] || fields[i]->isNull() != generalFields[i]->isNull())
			fuzzFailure(QStringLiteral("tunefilexml: field %1 reads \"%2\", the general reader \"%3\"")
			                .arg(i).arg(*fields[i], *generalFields[i]));
	if (tune.length != general.length)
		fuzzFailure(QStringLiteral("tunefilexml: length %1, the general reader %2").arg(tune.length).arg(general.length));
	return 0;
}
