#include "osmsearchreply.h"

#include <QDomDocument>
#include <logger.h>
#include <mapsearchkit.h>

namespace OsmSearchReply {

// Types whose name the host knows in a shorter form.
static const struct { const char *from; const char *to; } TypeAliases[] = {
	{ "tram_stop", "tram" },
	{ "subway_entrance", "subway" },
};

// The address parts that can name the locality, most specific first.
static const char *const LocalityParts[] = {
	"city", "town", "village", "hamlet", "isolated_dwelling", "locality"
};

/* A Nominatim reply: <searchresults> holds one <place> per match. The match
 * is in the attributes ("type", "class", "lat", "lon", "display_name"), the
 * address in child elements named by the part (<road>, <city>, ...). The
 * place's own name is the child element named like its type. */
static GeolocElement parsePlace(const QDomElement &APlace, const TypeTranslator &ATranslate)
{
	GeolocElement poi{QDomElement()};
	QString name;
	if (APlace.hasAttribute(QStringLiteral("type")))
	{
		QString type = APlace.attribute(QStringLiteral("type"));
		// An empty name would make the look-up take any first child.
		if (!type.isEmpty())
			name = APlace.firstChildElement(type).text();
		for (const auto &alias : TypeAliases)
		{
			if (type == QLatin1String(alias.from))
			{
				type = QLatin1String(alias.to);
				break;
			}
		}
		const QString translated = ATranslate ? ATranslate(type, APlace.attribute(QStringLiteral("class"))) : QString();
		if (!translated.isNull())
			poi.setType(translated);
	}
	else
	{
		Logger::writeLog(4, QStringLiteral("MapSearchProviderOsm"), QStringLiteral("No \"Type\" attribute found!"));
	}

	poi.setLat(APlace.attribute(QStringLiteral("lat")).toDouble());
	poi.setLon(APlace.attribute(QStringLiteral("lon")).toDouble());

	const QDomElement country = APlace.firstChildElement(QStringLiteral("country"));
	if (!country.isNull())
		poi.setCountry(country.text());
	const QDomElement countryCode = APlace.firstChildElement(QStringLiteral("country_code"));
	if (!countryCode.isNull())
		poi.setCountryCode(countryCode.text().toUpper());
	const QDomElement postcode = APlace.firstChildElement(QStringLiteral("postcode"));
	if (!postcode.isNull())
		poi.setPostalCode(postcode.text());
	const QDomElement state = APlace.firstChildElement(QStringLiteral("state"));
	if (!state.isNull())
		poi.setRegion(state.text());
	QDomElement locality;
	for (const char *part : LocalityParts)
	{
		locality = APlace.firstChildElement(QLatin1String(part));
		if (!locality.isNull())
		{
			poi.setLocality(locality.text());
			break;
		}
	}
	const QDomElement road = APlace.firstChildElement(QStringLiteral("road"));
	if (!road.isNull())
		poi.setStreet(road.text());
	const QDomElement houseNumber = APlace.firstChildElement(QStringLiteral("house_number"));
	if (!houseNumber.isNull())
		poi.setBuilding(houseNumber.text());

	if (name.isEmpty())
	{
		if (!road.isNull())
			name = road.text();
		if (!houseNumber.isNull())
		{
			if (!name.isNull())
				name += QLatin1String(", ");
			name += houseNumber.text();
		}
		if (name.isEmpty())
		{
			if (!locality.isNull())
				name = locality.text();
			else if (!state.isNull())
				name = state.text();
			else if (!country.isNull())
				name = country.text();
		}
	}

	const QString displayName = APlace.attribute(QStringLiteral("display_name"));
	poi.setDescription(displayName);
	poi.setText(name.isEmpty() ? displayName : name);
	return poi;
}

QList<GeolocElement> parse(const QByteArray &ABody, const TypeTranslator &ATranslate)
{
	QList<GeolocElement> places;
	QDomDocument document;
	MapSearchKit::loadReply(ABody, document);
	const QDomElement results = document.firstChildElement(QStringLiteral("searchresults"));
	for (QDomElement place = results.firstChildElement(QStringLiteral("place")); !place.isNull();
	     place = place.nextSiblingElement(QStringLiteral("place")))
		places.append(parsePlace(place, ATranslate));
	return places;
}

}
