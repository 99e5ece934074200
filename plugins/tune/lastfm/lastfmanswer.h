// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LASTFMANSWER_H
#define LASTFMANSWER_H

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace LastFmAnswer {

// The service's image sizes, smallest first; the image size option is an
// index into this list.
QStringList imageSizes();

// The tune information in an answer: "image", the first image of the size
// that AImageSize names, or the last image when none has that size or the
// index names none; "url", the page. Each key only when its text is not
// empty; an empty hash for an answer that is not an "ok" answer.
QHash<QString, QString> parse(const QByteArray &ABody, int AImageSize);

}

#endif // LASTFMANSWER_H
