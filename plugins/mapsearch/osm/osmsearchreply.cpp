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
static const QLatin1String AddressParts[AddressPartCount] = {
	QLatin1String("country"), QLatin1String("country_code"), QLatin1String("postcode"), QLatin1String("state"),
	QLatin1String("city"), QLatin1String("town"), QLatin1String("village"), QLatin1String("hamlet"),
	QLatin1String("isolated_dwelling"), QLatin1String("locality"), QLatin1String("road"), QLatin1String("house_number")
};

// The type of a place as read, to be translated: the host's POI service is
// asked only about the places of a reply that was read whole.
struct PlaceType
{
	bool exists = false;
	QString type;
	QString typeClass;
};

/* A Nominatim reply: <searchresults> holds one <place> per match. The match
 * is in the attributes ("type", "class", "lat", "lon", "display_name"), the
 * address in child elements named by the part (<road>, <city>, ...). The
 * place's own name is the child element named like its type. Of each part
 * the first element counts. */
static GeolocElement readPlace(PluginKit::BoundedXmlReader &AReader, const GeolocElement &ABlank, PlaceType &AType)
{
	GeolocElement poi = ABlank;
	QString displayName;
	{
		// Held while the children are read, the attributes would be copied
		// at the first child's start.
		const QXmlStreamAttributes attributes = AReader.reader().attributes();
		AType.exists = attributes.hasAttribute(QLatin1String("type"));
		AType.type = attributes.value(QLatin1String("type")).toString();
		AType.typeClass = attributes.value(QLatin1String("class")).toString();
		displayName = attributes.value(QLatin1String("display_name")).toString();
		poi.setLat(attributes.value(QLatin1String("lat")).toDouble());
		poi.setLon(attributes.value(QLatin1String("lon")).toDouble());
	}

	// An empty type names no element: the name is then built from the address.
	bool wantName = !AType.type.isEmpty();
	QString name;
	QString parts[AddressPartCount];
	bool found[AddressPartCount] = {};
	const int depth = AReader.depth();
	while (AReader.readNextChild(depth))
	{
		const auto tag = AReader.reader().qualifiedName();
		const bool isName = wantName && tag == AType.type;
		int part = 0;
		while (part < AddressPartCount
		       && (found[part] || tag.size() != AddressParts[part].size() || tag != AddressParts[part]))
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
		if (AType.type == QLatin1String(alias.from))
		{
			AType.type = QLatin1String(alias.to);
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
	return poi;
}

QList<GeolocElement> parse(const QByteArray &ABody, const TypeTranslator &ATranslate)
{
	PluginKit::BoundedXmlReader reader(ABody, PluginKit::MaxXmlDepth, PluginKit::MaxReplyNodes);
	if (!reader.readNextStartElement() || reader.reader().qualifiedName() != QLatin1String("searchresults"))
		return QList<GeolocElement>();
	// Every record is a copy of one blank record: the record's constructor
	// registers its meta-type each time it runs.
	const GeolocElement blank{QDomElement()};
	QList<GeolocElement> records;
	QVector<PlaceType> types;
	while (reader.readNextChild(1))
	{
		if (reader.reader().qualifiedName() == QLatin1String("place"))
		{
			PlaceType type;
			records.append(readPlace(reader, blank, type));
			types.append(type);
		}
	}
	if (!reader.readToEnd())
		return QList<GeolocElement>();

	for (int i = 0; i < records.size(); ++i)
	{
		const PlaceType &type = types.at(i);
		if (type.exists)
		{
			const QString translated = ATranslate ? ATranslate(type.type, type.typeClass) : QString();
			if (!translated.isNull())
				records[i].setType(translated);
		}
		else
		{
			Logger::writeLog(4, QStringLiteral("MapSearchProviderOsm"), QStringLiteral("No \"Type\" attribute found!"));
		}
	}
	return records;
}

}
