#include "lastfmanswer.h"

#include <QDomDocument>
#include <boundedxml.h>
#include <readerlimits.h>

namespace LastFmAnswer {

QStringList imageSizes()
{
	return { QStringLiteral("small"), QStringLiteral("medium"), QStringLiteral("large"),
	         QStringLiteral("extralarge"), QStringLiteral("mega") };
}

/* The service answers
 *   <lfm status="ok"><track>... <url>page</url>
 *     <image size="small">url</image> ... <image size="mega">url</image>
 *   </track></lfm>
 * with "album" or "artist" in place of "track" for those methods, and a
 * status other than "ok" on errors. Images come from small to large.
 */
QHash<QString, QString> parse(const QByteArray &ABody, int AImageSize)
{
	QHash<QString, QString> tuneInfo;
	QDomDocument document;
	if (!PluginKit::isBoundedXml(ABody, PluginKit::MaxXmlDepth, PluginKit::MaxReplyNodes) || !document.setContent(ABody))
		return tuneInfo;
	const QDomElement lfm = document.firstChildElement(QStringLiteral("lfm"));
	if (lfm.attribute(QStringLiteral("status")) != QLatin1String("ok"))
		return tuneInfo;

	QDomElement subject = lfm.firstChildElement(QStringLiteral("track"));
	if (subject.isNull())
		subject = lfm.firstChildElement(QStringLiteral("album"));
	if (subject.isNull())
		subject = lfm.firstChildElement(QStringLiteral("artist"));
	if (subject.isNull())
		return tuneInfo;

	// An index outside the list names no size: the largest image is taken.
	const QStringList sizes = imageSizes();
	const QString sizeName = AImageSize >= 0 && AImageSize < sizes.size() ? sizes.at(AImageSize) : QString();

	QString image;
	for (QDomElement element = subject.firstChildElement(QStringLiteral("image")); !element.isNull();
	     element = element.nextSiblingElement(QStringLiteral("image")))
	{
		const QString text = element.text();
		if (text.isEmpty())
			continue;
		image = text;
		if (!sizeName.isEmpty() && element.attribute(QStringLiteral("size")) == sizeName)
			break;
	}
	if (!image.isEmpty())
		tuneInfo.insert(QStringLiteral("image"), image);

	const QString url = subject.firstChildElement(QStringLiteral("url")).text();
	if (!url.isEmpty())
		tuneInfo.insert(QStringLiteral("url"), url);
	return tuneInfo;
}

}
