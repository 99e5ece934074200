// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef OSMSEARCHREPLY_H
#define OSMSEARCHREPLY_H

#include <functional>
#include <QByteArray>
#include <QList>
#include <QString>
#include <geolocelement.h>

namespace OsmSearchReply {

// The host's POI type for an OSM type and class, or a null string.
using TypeTranslator = std::function<QString(const QString &AType, const QString &AClass)>;

// The records of a Nominatim search reply, in document order; none for a
// body that is not such a reply. ATranslate may be empty: no record is
// typed then.
QList<GeolocElement> parse(const QByteArray &ABody, const TypeTranslator &ATranslate);

}

#endif // OSMSEARCHREPLY_H
