#include "yandexsearchreply.h"

#include <QDomDocument>
#include <mapsearchkit.h>

namespace YandexSearchReply {

// The geocoder's "kind" of a match and the host's POI type for it. A house
// is typed after its address has been read (see houseType()).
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

static QDomElement child(const QDomElement &AParent, const char *AName)
{
	return AParent.firstChildElement(QLatin1String(AName));
}

static void readAddress(const QDomElement &ACountry, GeolocElement &APoi)
{
	const QDomElement countryName = child(ACountry, "CountryName");
	if (!countryName.isNull())
		APoi.setCountry(countryName.text());
	const QDomElement countryCode = child(ACountry, "CountryNameCode");
	if (!countryCode.isNull())
		APoi.setCountryCode(countryCode.text());
	const QDomElement area = child(ACountry, "AdministrativeArea");
	if (area.isNull())
		return;
	const QDomElement areaName = child(area, "AdministrativeAreaName");
	if (!areaName.isNull())
		APoi.setRegion(areaName.text());
	// Only a locality below a sub-area is read; the geocoder also puts one
	// straight under the area, which is left alone.
	const QDomElement locality = child(child(area, "SubAdministrativeArea"), "Locality");
	if (locality.isNull())
		return;
	const QDomElement localityName = child(locality, "LocalityName");
	if (!localityName.isNull())
		APoi.setLocality(localityName.text());
	const QDomElement thoroughfare = child(locality, "Thoroughfare");
	if (thoroughfare.isNull())
		return;
	const QDomElement thoroughfareName = child(thoroughfare, "ThoroughfareName");
	if (!thoroughfareName.isNull())
		APoi.setStreet(thoroughfareName.text());
	const QDomElement premiseNumber = child(child(thoroughfare, "Premise"), "PremiseNumber");
	if (!premiseNumber.isNull())
		APoi.setBuilding(premiseNumber.text());
}

static GeolocElement parseGeoObject(const QDomElement &AObject)
{
	GeolocElement poi{QDomElement()};
	const QDomElement name = child(AObject, "name");
	if (!name.isNull())
		poi.setText(name.text());
	const QDomElement description = child(AObject, "description");
	if (!description.isNull())
		poi.setDescription(description.text());

	// "pos" is "longitude latitude", one blank between.
	const QDomElement pos = child(child(AObject, "Point"), "pos");
	if (!pos.isNull())
	{
		const QStringList parts = pos.text().split(QLatin1Char(' '));
		if (parts.size() == 2)
		{
			poi.setLon(parts.at(0).toDouble());
			poi.setLat(parts.at(1).toDouble());
		}
	}

	const QDomElement metaData = child(child(AObject, "metaDataProperty"), "GeocoderMetaData");
	if (!metaData.isNull())
	{
		const QString kind = child(metaData, "kind").text();
		const QDomElement text = child(metaData, "text");
		if (!text.isNull())
			poi.setDescription(text.text());
		const QDomElement country = child(child(metaData, "AddressDetails"), "Country");
		if (!country.isNull())
			readAddress(country, poi);

		QString type;
		if (kind == QLatin1String(HouseKind))
			type = QLatin1String(poi.hasProperty(GeolocElement::Building) ? NumberedHouseType : HouseType);
		for (const auto &row : KindTypes)
			if (kind == QLatin1String(row.kind))
				type = QLatin1String(row.type);
		if (!type.isEmpty())
			poi.setType(type);
	}
	return poi;
}

/* The geocoder's reply: a root element whose <GeoObjectCollection> holds
 * metaDataProperty/GeocoderResponseMetaData (with <results>, the page size,
 * and <found>, all matches) and one <featureMember><GeoObject> per match. */
Page parse(const QByteArray &ABody)
{
	Page page;
	QDomDocument document;
	MapSearchKit::loadReply(ABody, document);
	const QDomElement collection = child(document.documentElement(), "GeoObjectCollection");
	if (collection.isNull())
		return page;

	const QDomElement response = child(child(collection, "metaDataProperty"), "GeocoderResponseMetaData");
	const QDomElement results = child(response, "results");
	if (!results.isNull())
	{
		page.hasResults = true;
		page.results = results.text().toInt();
		const QDomElement found = child(response, "found");
		if (!found.isNull())
		{
			page.hasFound = true;
			page.found = found.text().toInt();
		}
	}

	for (QDomElement member = child(collection, "featureMember"); !member.isNull();
	     member = member.nextSiblingElement(QStringLiteral("featureMember")))
	{
		const QDomElement object = child(member, "GeoObject");
		if (!object.isNull())
			page.records.append(parseGeoObject(object));
	}
	return page;
}

}
