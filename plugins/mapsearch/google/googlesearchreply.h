// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef GOOGLESEARCHREPLY_H
#define GOOGLESEARCHREPLY_H

#include <QByteArray>
#include <QList>
#include <geolocelement.h>

namespace GoogleSearchReply {

// The records of a geocoding reply, in document order; none unless its
// status is "OK".
QList<GeolocElement> parse(const QByteArray &ABody);

}

#endif // GOOGLESEARCHREPLY_H
