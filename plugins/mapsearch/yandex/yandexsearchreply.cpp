// SPDX-License-Identifier: GPL-3.0-or-later
#include "yandexsearchreply.h"

#include <QStringList>
#include <mapsearchkit.h>
#include <readerlimits.h>

namespace YandexSearchReply {

// The geocoder's "kind" of a match and the host's POI type for it. A house
// is typed after its address has been read.
static const struct { const char *kind; const char *type; } KindTypes[] = {
	{ "province", "place:administrative" },
	{ "locality", "place:locality" },
	{ "hydro",    "waterway" },
	{ "street",   "highway" },
	{ "railway",  "railway" },
	{ "metro",    "railway:subway" },
	{ "airport",  "airway:airport" },
};
static const char *const HouseKind = "house";
static const char *const NumberedHouseType = "misc:housenumber";
static const char *const HouseType = "place:house";

// The elements a GeoObject is read from, each the first of its name below
// its parent. Only a locality below a sub-area is read; the geocoder also
// puts one straight under the area, which is left alone.
enum GeoObjectRow { Name, Description, Point, Pos, MetaData, GeocoderMetaData, Kind, MetaText, AddressDetails,
                    Country, CountryName, CountryNameCode, Area, AreaName, SubArea, Locality, LocalityName,
                    Thoroughfare, ThoroughfareName, Premise, PremiseNumber, GeoObjectRows };
static const MapSearchKit::ChildPath GeoObjectPaths[GeoObjectRows] = {
	{ -1,               "name" },
	{ -1,               "description" },
	{ -1,               "Point" },
	{ Point,            "pos" },
	{ -1,               "metaDataProperty" },
	{ MetaData,         "GeocoderMetaData" },
	{ GeocoderMetaData, "kind" },
	{ GeocoderMetaData, "text" },
	{ GeocoderMetaData, "AddressDetails" },
	{ AddressDetails,   "Country" },
	{ Country,          "CountryName" },
	{ Country,          "CountryNameCode" },
	{ Country,          "AdministrativeArea" },
	{ Area,             "AdministrativeAreaName" },
	{ Area,             "SubAdministrativeArea" },
	{ SubArea,          "Locality" },
	{ Locality,         "LocalityName" },
	{ Locality,         "Thoroughfare" },
	{ Thoroughfare,     "ThoroughfareName" },
	{ Thoroughfare,     "Premise" },
	{ Premise,          "PremiseNumber" },
};

// The paging figures below the collection's metaDataProperty.
enum ResponseRow { ResponseMetaData, Results, Found, ResponseRows };
static const MapSearchKit::ChildPath ResponsePaths[ResponseRows] = {
	{ -1,               "GeocoderResponseMetaData" },
	{ ResponseMetaData, "results" },
	{ ResponseMetaData, "found" },
};

static GeolocElement readGeoObject(PluginKit::BoundedXmlReader &AReader, const GeolocElement &ABlank)
{
	MapSearchKit::ChildTexts<GeoObjectRows> object;
	MapSearchKit::readChildTexts(AReader, GeoObjectPaths, object);

	GeolocElement poi = ABlank;
	if (object.has(Name))
		poi.setText(object.text(Name));
	if (object.has(Description))
		poi.setDescription(object.text(Description));

	// "pos" is "longitude latitude", one blank between.
	if (object.has(Pos))
	{
		const QStringList parts = object.text(Pos).split(QLatin1Char(' '));
		if (parts.size() == 2)
		{
			poi.setLon(parts.at(0).toDouble());
			poi.setLat(parts.at(1).toDouble());
		}
	}

	if (!object.has(GeocoderMetaData))
		return poi;
	if (object.has(MetaText))
		poi.setDescription(object.text(MetaText));
	if (object.has(CountryName))
		poi.setCountry(object.text(CountryName));
	if (object.has(CountryNameCode))
		poi.setCountryCode(object.text(CountryNameCode));
	if (object.has(AreaName))
		poi.setRegion(object.text(AreaName));
	if (object.has(LocalityName))
		poi.setLocality(object.text(LocalityName));
	if (object.has(ThoroughfareName))
		poi.setStreet(object.text(ThoroughfareName));
	if (object.has(PremiseNumber))
		poi.setBuilding(object.text(PremiseNumber));

	const QString &kind = object.text(Kind);
	QString type;
	if (kind == QLatin1String(HouseKind))
		type = QLatin1String(poi.hasProperty(GeolocElement::Building) ? NumberedHouseType : HouseType);
	for (const auto &row : KindTypes)
		if (kind == QLatin1String(row.kind))
			type = QLatin1String(row.type);
	if (!type.isEmpty())
		poi.setType(type);
	return poi;
}

// The record of a featureMember's first GeoObject; a member without one
// gives none.
static void readFeatureMember(PluginKit::BoundedXmlReader &AReader, const GeolocElement &ABlank,
                              QList<GeolocElement> &ARecords)
{
	bool hasObject = false;
	const int depth = AReader.depth();
	while (AReader.readNextChild(depth))
	{
		if (!hasObject && AReader.reader().qualifiedName() == QLatin1String("GeoObject"))
		{
			ARecords.append(readGeoObject(AReader, ABlank));
			hasObject = true;
		}
	}
}

/* The geocoder's reply: a root element whose <GeoObjectCollection> holds
 * metaDataProperty/GeocoderResponseMetaData (with <results>, the page size,
 * and <found>, all matches) and one <featureMember><GeoObject> per match.
 * Of each element but featureMember the first of its name counts. */
Page parse(const QByteArray &ABody)
{
	Page page;
	PluginKit::BoundedXmlReader reader(ABody, PluginKit::MaxXmlDepth, PluginKit::MaxReplyNodes);
	if (!reader.readNextStartElement())
		return Page();
	bool hasCollection = false;
	while (!hasCollection && reader.readNextChild(1))
		hasCollection = reader.reader().qualifiedName() == QLatin1String("GeoObjectCollection");
	if (!hasCollection)
		return Page();

	// Every record is a copy of one blank record: the record's constructor
	// registers its meta-type each time it runs.
	const GeolocElement blank{QDomElement()};
	bool hasMetaData = false;
	while (reader.readNextChild(2))
	{
		const auto name = reader.reader().qualifiedName();
		if (name == QLatin1String("featureMember"))
			readFeatureMember(reader, blank, page.records);
		else if (!hasMetaData && name == QLatin1String("metaDataProperty"))
		{
			hasMetaData = true;
			MapSearchKit::ChildTexts<ResponseRows> response;
			MapSearchKit::readChildTexts(reader, ResponsePaths, response);
			if (response.has(Results))
			{
				page.hasResults = true;
				page.results = response.text(Results).toInt();
				if (response.has(Found))
				{
					page.hasFound = true;
					page.found = response.text(Found).toInt();
				}
			}
		}
	}
	if (!reader.readToEnd())
		return Page();
	return page;
}

}
