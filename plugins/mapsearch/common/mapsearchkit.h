// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef MAPSEARCHKIT_H
#define MAPSEARCHKIT_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <xmlchildtexts.h>

class HttpRequester;
class QObject;

// The search flow the three providers share: building the request URL,
// handing it to the requester, and reading the elements of a reply that
// nobody vouches for.
namespace MapSearchKit {

// A coordinate in a request: general form, six significant digits, always
// with a point whatever the locale ("37.6173", "55").
QString formatCoordinate(double AValue);

// Fills the placeholders %1 to %9 of ATemplate in one pass: %1 with the
// typed text made into one query value, %2 onwards with AValues. The values
// are never scanned again, so a "%3A" inside the encoded text stays as it is.
QUrl buildSearchUrl(const QString &ATemplate, const QString &AText, const QStringList &AValues);

// Starts the GET with the id "request"; the reply comes back to the
// receiver's onResultReceived(QByteArray,QString). False without a
// requester or when it refuses.
bool sendSearchRequest(HttpRequester *ARequester, const QUrl &AUrl, QObject *AReceiver);

// The reading of "first child of this name under the first of that name"
// in a reply, shared with the other readers of untrusted XML.
using PluginKit::ChildPath;
using PluginKit::ChildTexts;
using PluginKit::readChildTexts;

}

#endif // MAPSEARCHKIT_H
