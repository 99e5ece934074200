#include "osmsearchreply.h"

#include <QVector>
#include <QXmlStreamAttributes>
#include <boundedxml.h>
#include <logger.h>
#include <readerlimits.h>

namespace OsmSearchReply {

// Types whose name the host knows in a shorter form.
static const struct { const char *from; const char *to; } TypeAliases[] = {
	{ "tram_stop", "tram" },
	{ "subway_entrance", "subway" },
};

// The address parts a record is filled from; the six from City to Locality
// can name the locality, most specific first.
enum AddressPart { Country, CountryCode, Postcode, State, City, Town, Village, Hamlet, IsolatedDwelling, Locality,
                   Road, HouseNumber, AddressPartCount };
static const char *const AddressParts[AddressPartCount] = {
	"country", "country_code", "postcode", "state", "city", "town", "village", "hamlet", "isolated_dwelling",
	"locality", "road", "house_number"
};

// A place as read, before its type is translated: the host's POI service is
// asked only about the places of a reply that was read whole.
struct Place
{
	GeolocElement poi{QDomElement()};
	bool hasType = false;
	QString type;
	QString typeClass;
};

/* A Nominatim reply: <searchresults> holds one <place> per match. The match
 * is in the attributes ("type", "class", "lat", "lon", "display_name"), the
 * address in child elements named by the part (<road>, <city>, ...). The
 * place's own name is the child element named like its type. Of each part
 * the first element counts. */
static Place readPlace(PluginKit::BoundedXmlReader &AReader)
{
	Place place;
	const QXmlStreamAttributes attributes = AReader.reader().attributes();
	place.hasType = attributes.hasAttribute(QLatin1String("type"));
	place.type = attributes.value(QLatin1String("type")).toString();
	place.typeClass = attributes.value(QLatin1String("class")).toString();
	const QString displayName = attributes.value(QLatin1String("display_name")).toString();
	GeolocElement &poi = place.poi;
	poi.setLat(attributes.value(QLatin1String("lat")).toString().toDouble());
	poi.setLon(attributes.value(QLatin1String("lon")).toString().toDouble());

	// An empty type names no element: the name is then built from the address.
	bool wantName = !place.type.isEmpty();
	QString name;
	QString parts[AddressPartCount];
	bool found[AddressPartCount] = {};
	const int depth = AReader.depth();
	while (AReader.readNextChild(depth))
	{
		const auto tag = AReader.reader().qualifiedName();
		const bool isName = wantName && tag == place.type;
		int part = 0;
		while (part < AddressPartCount && (found[part] || tag != QLatin1String(AddressParts[part])))
			++part;
		if (!isName && part == AddressPartCount)
			continue;
		const QString text = AReader.readElementText();
		if (isName)
		{
			name = text;
			wantName = false;
		}
		if (part < AddressPartCount)
		{
			parts[part] = text;
			found[part] = true;
		}
	}

	for (const auto &alias : TypeAliases)
	{
		if (place.type == QLatin1String(alias.from))
		{
			place.type = QLatin1String(alias.to);
			break;
		}
	}

	if (found[Country])
		poi.setCountry(parts[Country]);
	if (found[CountryCode])
		poi.setCountryCode(parts[CountryCode].toUpper());
	if (found[Postcode])
		poi.setPostalCode(parts[Postcode]);
	if (found[State])
		poi.setRegion(parts[State]);
	int locality = City;
	while (locality <= Locality && !found[locality])
		++locality;
	if (locality <= Locality)
		poi.setLocality(parts[locality]);
	if (found[Road])
		poi.setStreet(parts[Road]);
	if (found[HouseNumber])
		poi.setBuilding(parts[HouseNumber]);

	if (name.isEmpty())
	{
		if (found[Road])
			name = parts[Road];
		if (found[HouseNumber])
		{
			if (!name.isNull())
				name += QLatin1String(", ");
			name += parts[HouseNumber];
		}
		if (name.isEmpty())
		{
			if (locality <= Locality)
				name = parts[locality];
			else if (found[State])
				name = parts[State];
			else if (found[Country])
				name = parts[Country];
		}
	}

	poi.setDescription(displayName);
	poi.setText(name.isEmpty() ? displayName : name);
	return place;
}

QList<GeolocElement> parse(const QByteArray &ABody, const TypeTranslator &ATranslate)
{
	PluginKit::BoundedXmlReader reader(ABody, PluginKit::MaxXmlDepth, PluginKit::MaxReplyNodes);
	if (!reader.readNextStartElement() || reader.reader().qualifiedName() != QLatin1String("searchresults"))
		return QList<GeolocElement>();
	QVector<Place> places;
	while (reader.readNextChild(1))
		if (reader.reader().qualifiedName() == QLatin1String("place"))
			places.append(readPlace(reader));
	if (!reader.readToEnd())
		return QList<GeolocElement>();

	QList<GeolocElement> records;
	records.reserve(places.size());
	for (Place &place : places)
	{
		if (place.hasType)
		{
			const QString translated = ATranslate ? ATranslate(place.type, place.typeClass) : QString();
			if (!translated.isNull())
				place.poi.setType(translated);
		}
		else
		{
			Logger::writeLog(4, QStringLiteral("MapSearchProviderOsm"), QStringLiteral("No \"Type\" attribute found!"));
		}
		records.append(place.poi);
	}
	return records;
}

}
