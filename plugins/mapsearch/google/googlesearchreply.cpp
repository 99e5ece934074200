// SPDX-License-Identifier: GPL-3.0-or-later
#include "googlesearchreply.h"

#include <mapsearchkit.h>
#include <readerlimits.h>

namespace GoogleSearchReply {

// What an address component's type fills. The first type of a component
// found here decides; "administrative_area_level_2" decides to fill nothing.
enum ComponentField { Building, Street, Locality, Nothing, Region, Country, PostalCode };
static const struct { const char *type; ComponentField field; } ComponentTypes[] = {
	{ "street_number",               Building },
	{ "route",                       Street },
	{ "locality",                    Locality },
	{ "administrative_area_level_2", Nothing },
	{ "administrative_area_level_1", Region },
	{ "country",                     Country },
	{ "postal_code",                 PostalCode },
};

// The host's POI type for a result type. A null type passes the result's
// next type on; the first row with a type decides.
static const char *const PassedOver = nullptr;
static const char *const StreetAddress = "street_address";
static const struct { const char *resultType; const char *poiType; } ResultTypes[] = {
	{ "route",                       "highway:primary" },
	{ "intersection",                "highway:secondary" },
	{ "political",                   PassedOver },
	{ "administrative_area_level_1", "place:county" },
	{ "administrative_area_level_2", PassedOver },
	{ "administrative_area_level_3", PassedOver },
	{ "colloquial_area",             PassedOver },
	{ "locality",                    "place:city" },
	{ "sublocality",                 "place:district" },
	{ "neighborhood",                "place:suburbs" },
	{ "premise",                     "geographic:building" },
	{ "subpremise",                  "place:house" },
	{ "postal_code",                 "place:building" },
	{ "natural_feature",             "nature" },
	{ "airport",                     "aeroway" },
	{ "park",                        "leisure:park" },
	{ "point_of_interest",           "sightseeing" },
};
static const char *const NumberedAddressType = "misc:housenumber";
static const char *const StreetAddressType = "highway:secondary";

// The position below a result's geometry.
enum LocationRow { Location, Lat, Lng, LocationRows };
static const MapSearchKit::ChildPath LocationPaths[LocationRows] = {
	{ -1,       "location" },
	{ Location, "lat" },
	{ Location, "lng" },
};

static bool isNamed(const PluginKit::BoundedXmlReader &AReader, const char *AName)
{
	return AReader.reader().qualifiedName() == QLatin1String(AName);
}

// The row of ComponentTypes that a component's type matches; -1 for none.
static int componentRow(const QString &AType)
{
	for (int row = 0; row < int(sizeof(ComponentTypes) / sizeof(ComponentTypes[0])); ++row)
		if (AType == QLatin1String(ComponentTypes[row].type))
			return row;
	return -1;
}

// An address component: the value of "long_name" goes to the field of its
// first type found in ComponentTypes, whichever comes first in the reply.
static void readComponent(PluginKit::BoundedXmlReader &AReader, GeolocElement &APoi)
{
	QString value;
	bool hasLongName = false;
	QString shortName;
	bool hasShortName = false;
	int row = -1;
	const int depth = AReader.depth();
	while (AReader.readNextChild(depth))
	{
		if (isNamed(AReader, "type"))
		{
			const QString type = AReader.readElementText();
			if (row < 0)
				row = componentRow(type);
		}
		else if (!hasLongName && isNamed(AReader, "long_name"))
		{
			value = AReader.readElementText();
			hasLongName = true;
		}
		else if (!hasShortName && isNamed(AReader, "short_name"))
		{
			shortName = AReader.readElementText();
			hasShortName = true;
		}
	}
	if (row < 0)
		return;
	switch (ComponentTypes[row].field)
	{
	case Building: APoi.setBuilding(value); break;
	case Street: APoi.setStreet(value); break;
	case Locality: APoi.setLocality(value); break;
	case Nothing: break;
	case Region: APoi.setRegion(value); break;
	case Country:
		APoi.setCountry(value);
		if (hasShortName)
			APoi.setCountryCode(shortName);
		break;
	case PostalCode: APoi.setPostalCode(value); break;
	}
}

static QString textOf(const GeolocElement &APoi)
{
	if (APoi.hasProperty(GeolocElement::Street))
	{
		if (APoi.hasProperty(GeolocElement::Building))
			return APoi.street() + QLatin1String(", ") + APoi.building();
		return APoi.street();
	}
	if (APoi.hasProperty(GeolocElement::Building))
		return APoi.building();
	if (APoi.hasProperty(GeolocElement::Locality))
		return APoi.locality();
	if (APoi.hasProperty(GeolocElement::Region))
		return APoi.region();
	if (APoi.hasProperty(GeolocElement::Country))
		return APoi.country();
	return QString();
}

// Whether a result type decides the record's type: street_address, or a
// row of ResultTypes that is not passed over. Its row goes to ARow, -1 for
// street_address, which is decided once the components have been read.
static bool isDecidingType(const QString &AType, int &ARow)
{
	if (AType == QLatin1String(StreetAddress))
	{
		ARow = -1;
		return true;
	}
	for (int row = 0; row < int(sizeof(ResultTypes) / sizeof(ResultTypes[0])); ++row)
	{
		if (AType == QLatin1String(ResultTypes[row].resultType) && ResultTypes[row].poiType != PassedOver)
		{
			ARow = row;
			return true;
		}
	}
	return false;
}

// A result: the components fill the record in their order; its text and
// type are decided once all of them have been read, whatever the order of
// the result's elements.
static GeolocElement readResult(PluginKit::BoundedXmlReader &AReader, const GeolocElement &ABlank)
{
	GeolocElement poi = ABlank;
	bool hasType = false;
	int typeRow = -1;
	bool hasAddress = false;
	bool hasGeometry = false;
	MapSearchKit::ChildTexts<LocationRows> location;
	const int depth = AReader.depth();
	while (AReader.readNextChild(depth))
	{
		if (isNamed(AReader, "address_component"))
		{
			readComponent(AReader, poi);
		}
		else if (isNamed(AReader, "type"))
		{
			const QString type = AReader.readElementText();
			if (!hasType)
				hasType = isDecidingType(type, typeRow);
		}
		else if (!hasAddress && isNamed(AReader, "formatted_address"))
		{
			poi.setDescription(AReader.readElementText());
			hasAddress = true;
		}
		else if (!hasGeometry && isNamed(AReader, "geometry"))
		{
			MapSearchKit::readChildTexts(AReader, LocationPaths, location);
			hasGeometry = true;
		}
	}
	poi.setText(textOf(poi));
	if (hasType && typeRow >= 0)
		poi.setType(QLatin1String(ResultTypes[typeRow].poiType));
	else if (hasType)
		poi.setType(QLatin1String(poi.hasProperty(GeolocElement::Building) ? NumberedAddressType : StreetAddressType));
	if (location.has(Lat))
		poi.setLat(location.text(Lat).toDouble());
	if (location.has(Lng))
		poi.setLon(location.text(Lng).toDouble());
	return poi;
}

/* The geocoding service's reply: a root element holding <status> ("OK",
 * "ZERO_RESULTS", "OVER_QUERY_LIMIT", ...) and one <result> per match, with
 * <formatted_address>, <address_component>s (long_name, short_name and
 * <type>s), the result's own <type>s and geometry/location/lat and lng. Of
 * each element but result, address_component and type the first of its
 * name counts; the status may follow the results. */
QList<GeolocElement> parse(const QByteArray &ABody)
{
	QList<GeolocElement> results;
	// Every record is a copy of one blank record: the record's constructor
	// registers its meta-type each time it runs.
	const GeolocElement blank{QDomElement()};
	PluginKit::BoundedXmlReader reader(ABody, PluginKit::MaxXmlDepth, PluginKit::MaxReplyNodes);
	if (!reader.readNextStartElement())
		return results;
	bool hasStatus = false;
	while (reader.readNextChild(1))
	{
		if (isNamed(reader, "result"))
		{
			results.append(readResult(reader, blank));
		}
		else if (!hasStatus && isNamed(reader, "status"))
		{
			hasStatus = true;
			if (reader.readElementText() != QLatin1String("OK"))
				return QList<GeolocElement>();
		}
	}
	if (!hasStatus || !reader.readToEnd())
		return QList<GeolocElement>();
	return results;
}

}
