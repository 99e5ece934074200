// SPDX-License-Identifier: GPL-3.0-or-later
#include "lastfmanswer.h"

#include <boundedxml.h>
#include <readerlimits.h>

namespace LastFmAnswer {

QStringList imageSizes()
{
	return { QStringLiteral("small"), QStringLiteral("medium"), QStringLiteral("large"),
	         QStringLiteral("extralarge"), QStringLiteral("mega") };
}

// The elements an answer may be about, in the order they are preferred.
static const char *const SubjectNames[] = { "track", "album", "artist" };
static const int SubjectCount = 3;

// What one subject of an answer gives.
struct Subject
{
	bool exists = false;
	QString image;
	QString url;
};

// Reads a subject to its end. Images come in document order: the first
// with text and of the size named is taken, else the last with text. Unlike
// the search replies' readers, this one takes a CDATA section of blanks as
// text, as it always has.
static Subject readSubject(PluginKit::BoundedXmlReader &AReader, const QString &ASizeName)
{
	Subject subject;
	subject.exists = true;
	bool hasUrl = false;
	bool hasImageOfSize = false;
	const int depth = AReader.depth();
	while (AReader.readNextChild(depth))
	{
		const auto name = AReader.reader().qualifiedName();
		if (!hasImageOfSize && name == QLatin1String("image"))
		{
			const bool ofSize = !ASizeName.isEmpty()
				&& AReader.reader().attributes().value(QLatin1String("size")) == ASizeName;
			const QString text = AReader.readElementText(PluginKit::BoundedXmlReader::KeepBlankCData);
			if (text.isEmpty())
				continue;
			subject.image = text;
			hasImageOfSize = ofSize;
		}
		else if (!hasUrl && name == QLatin1String("url"))
		{
			subject.url = AReader.readElementText(PluginKit::BoundedXmlReader::KeepBlankCData);
			hasUrl = true;
		}
	}
	return subject;
}

/* The service answers
 *   <lfm status="ok"><track>... <url>page</url>
 *     <image size="small">url</image> ... <image size="mega">url</image>
 *   </track></lfm>
 * with "album" or "artist" in place of "track" for those methods, and a
 * status other than "ok" on errors. Images come from small to large. The
 * first track counts, else the first album, else the first artist, wherever
 * they stand in the answer.
 */
QHash<QString, QString> parse(const QByteArray &ABody, int AImageSize)
{
	PluginKit::BoundedXmlReader reader(ABody, PluginKit::MaxXmlDepth, PluginKit::MaxReplyNodes);
	if (!reader.readNextStartElement() || reader.reader().qualifiedName() != QLatin1String("lfm")
	    || reader.reader().attributes().value(QLatin1String("status")) != QLatin1String("ok"))
		return QHash<QString, QString>();

	// An index outside the list names no size: the largest image is taken.
	const QStringList sizes = imageSizes();
	const QString sizeName = AImageSize >= 0 && AImageSize < sizes.size() ? sizes.at(AImageSize) : QString();

	Subject subjects[SubjectCount];
	while (reader.readNextChild(1))
	{
		const auto name = reader.reader().qualifiedName();
		for (int i = 0; i < SubjectCount; ++i)
		{
			if (!subjects[i].exists && name == QLatin1String(SubjectNames[i]))
			{
				subjects[i] = readSubject(reader, sizeName);
				break;
			}
		}
	}
	if (!reader.readToEnd())
		return QHash<QString, QString>();

	QHash<QString, QString> tuneInfo;
	for (const Subject &subject : subjects)
	{
		if (!subject.exists)
			continue;
		if (!subject.image.isEmpty())
			tuneInfo.insert(QStringLiteral("image"), subject.image);
		if (!subject.url.isEmpty())
			tuneInfo.insert(QStringLiteral("url"), subject.url);
		break;
	}
	return tuneInfo;
}

}
