// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef YANDEXSEARCHREPLY_H
#define YANDEXSEARCHREPLY_H

#include <QByteArray>
#include <QList>
#include <geolocelement.h>

namespace YandexSearchReply {

// One reply of the geocoder: its records in document order and the paging
// figures of its metadata.
struct Page
{
	QList<GeolocElement> records;
	bool hasResults = false;    // the metadata gave the page size
	int results = 0;            // the page size; 0 when not a number
	bool hasFound = false;
	int found = 0;              // matches in all; 0 when not a number
};

Page parse(const QByteArray &ABody);

}

#endif // YANDEXSEARCHREPLY_H
