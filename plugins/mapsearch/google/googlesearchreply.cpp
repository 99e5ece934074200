#include "googlesearchreply.h"

#include <QDomDocument>
#include <mapsearchkit.h>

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

static QDomElement child(const QDomElement &AParent, const char *AName)
{
	return AParent.firstChildElement(QLatin1String(AName));
}

static void readComponent(const QDomElement &AComponent, GeolocElement &APoi)
{
	const QDomElement longName = child(AComponent, "long_name");
	const QString value = longName.isNull() ? QString() : longName.text();
	for (QDomElement type = child(AComponent, "type"); !type.isNull(); type = type.nextSiblingElement(QStringLiteral("type")))
	{
		for (const auto &row : ComponentTypes)
		{
			if (type.text() != QLatin1String(row.type))
				continue;
			switch (row.field)
			{
			case Building: APoi.setBuilding(value); break;
			case Street: APoi.setStreet(value); break;
			case Locality: APoi.setLocality(value); break;
			case Nothing: break;
			case Region: APoi.setRegion(value); break;
			case Country:
			{
				APoi.setCountry(value);
				const QDomElement shortName = child(AComponent, "short_name");
				if (!shortName.isNull())
					APoi.setCountryCode(shortName.text());
				break;
			}
			case PostalCode: APoi.setPostalCode(value); break;
			}
			return;
		}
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

// The POI type of the result's first deciding type; null when none decides.
static QString typeOf(const QDomElement &AResult, const GeolocElement &APoi)
{
	for (QDomElement type = child(AResult, "type"); !type.isNull(); type = type.nextSiblingElement(QStringLiteral("type")))
	{
		const QString name = type.text();
		if (name == QLatin1String(StreetAddress))
			return QLatin1String(APoi.hasProperty(GeolocElement::Building) ? NumberedAddressType : StreetAddressType);
		for (const auto &row : ResultTypes)
			if (name == QLatin1String(row.resultType) && row.poiType != PassedOver)
				return QLatin1String(row.poiType);
	}
	return QString();
}

static GeolocElement parseResult(const QDomElement &AResult)
{
	GeolocElement poi{QDomElement()};
	const QDomElement address = child(AResult, "formatted_address");
	if (!address.isNull())
		poi.setDescription(address.text());
	for (QDomElement component = child(AResult, "address_component"); !component.isNull();
	     component = component.nextSiblingElement(QStringLiteral("address_component")))
		readComponent(component, poi);
	poi.setText(textOf(poi));
	const QString type = typeOf(AResult, poi);
	if (!type.isNull())
		poi.setType(type);
	const QDomElement location = child(child(AResult, "geometry"), "location");
	if (!location.isNull())
	{
		const QDomElement lat = child(location, "lat");
		if (!lat.isNull())
			poi.setLat(lat.text().toDouble());
		const QDomElement lng = child(location, "lng");
		if (!lng.isNull())
			poi.setLon(lng.text().toDouble());
	}
	return poi;
}

/* The geocoding service's reply: a root element holding <status> ("OK",
 * "ZERO_RESULTS", "OVER_QUERY_LIMIT", ...) and one <result> per match, with
 * <formatted_address>, <address_component>s (long_name, short_name and
 * <type>s), the result's own <type>s and geometry/location/lat and lng. */
QList<GeolocElement> parse(const QByteArray &ABody)
{
	QList<GeolocElement> results;
	QDomDocument document;
	MapSearchKit::loadReply(ABody, document);
	const QDomElement root = document.documentElement();
	const QDomElement status = child(root, "status");
	if (status.isNull() || status.text() != QLatin1String("OK"))
		return results;
	for (QDomElement result = child(root, "result"); !result.isNull();
	     result = result.nextSiblingElement(QStringLiteral("result")))
		results.append(parseResult(result));
	return results;
}

}
