// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef GEOINPUT_H
#define GEOINPUT_H

#include <QString>
#include "mapprojection.h"

// A place typed or pasted by a person, read as the window writes places
// and as others share them:
// - a geo: URI (RFC 5870): "geo:55.7522,37.6156", with an altitude, a
//   ";crs=wgs84" or ";u=" parameter, or "?z=14" for a zoom;
// - two decimal numbers, latitude first, apart by a comma, a semicolon or
//   blanks: "55.7522, 37.6156", "-33.86 151.21";
// - the window's own way, with degree signs and hemispheres:
//   "55.75220°N 37.61560°E", the hemisphere letters in English or in the
//   language of the window.
namespace GeoInput {

struct Place
{
	MapProjection::LatLon point;
	// The zoom the text asks for; -1 when it names none.
	int zoom = -1;
};

// False, with the reason for a person in AError, when AText is none of the
// above or lies outside the world (latitude beyond 90, longitude beyond 180).
bool parse(const QString &AText, Place &APlace, QString *AError = nullptr);

}

#endif // GEOINPUT_H
