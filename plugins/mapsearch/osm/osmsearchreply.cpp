// SPDX-License-Identifier: GPL-3.0-or-later
#include "osmsearchreply.h"

#include <deque>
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

// A place as read. Its record is built, and the host's POI service asked
// about its type, only once the whole reply has been read: a reply that
// breaks a bound after a hundred thousand empty places costs no record.
struct Place
{
	bool hasType = false;
	QString type;
	QString typeClass;
	QString displayName;
	double lat = 0;
	double lon = 0;
	QString name;
	QString parts[AddressPartCount];
	bool found[AddressPartCount] = {};
};

/* A Nominatim reply: <searchresults> holds one <place> per match. The match
 * is in the attributes ("type", "class", "lat", "lon", "display_name"), the
 * address in child elements named by the part (<road>, <city>, ...). The
 * place's own name is the child element named like its type. Of each part
 * the first element counts. */
static void readPlace(PluginKit::BoundedXmlReader &AReader, Place &APlace)
{
	{
		// Held while the children are read, the attributes would be copied
		// at the first child's start.
		const QXmlStreamAttributes attributes = AReader.reader().attributes();
		APlace.hasType = attributes.hasAttribute(QLatin1String("type"));
		APlace.type = attributes.value(QLatin1String("type")).toString();
		APlace.typeClass = attributes.value(QLatin1String("class")).toString();
		APlace.displayName = attributes.value(QLatin1String("display_name")).toString();
		APlace.lat = attributes.value(QLatin1String("lat")).toDouble();
		APlace.lon = attributes.value(QLatin1String("lon")).toDouble();
	}

	// An empty type names no element: the name is then built from the address.
	bool wantName = !APlace.type.isEmpty();
	const int depth = AReader.depth();
	while (AReader.readNextChild(depth))
	{
		const auto tag = AReader.reader().qualifiedName();
		const bool isName = wantName && tag == APlace.type;
		int part = 0;
		while (part < AddressPartCount
		       && (APlace.found[part] || tag.size() != AddressParts[part].size() || tag != AddressParts[part]))
			++part;
		if (!isName && part == AddressPartCount)
			continue;
		const QString text = AReader.readElementText();
		if (isName)
		{
			APlace.name = text;
			wantName = false;
		}
		if (part < AddressPartCount)
		{
			APlace.parts[part] = text;
			APlace.found[part] = true;
		}
	}
}

static GeolocElement recordOf(const Place &APlace, const GeolocElement &ABlank, const TypeTranslator &ATranslate)
{
	GeolocElement poi = ABlank;
	if (APlace.hasType)
	{
		QString type = APlace.type;
		for (const auto &alias : TypeAliases)
		{
			if (type == QLatin1String(alias.from))
			{
				type = QLatin1String(alias.to);
				break;
			}
		}
		const QString translated = ATranslate ? ATranslate(type, APlace.typeClass) : QString();
		if (!translated.isNull())
			poi.setType(translated);
	}
	else
	{
		Logger::writeLog(4, QStringLiteral("MapSearchProviderOsm"), QStringLiteral("No \"Type\" attribute found!"));
	}

	poi.setLat(APlace.lat);
	poi.setLon(APlace.lon);

	const QString *const parts = APlace.parts;
	const bool *const found = APlace.found;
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

	QString name = APlace.name;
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

	poi.setDescription(APlace.displayName);
	poi.setText(name.isEmpty() ? APlace.displayName : name);
	return poi;
}

QList<GeolocElement> parse(const QByteArray &ABody, const TypeTranslator &ATranslate)
{
	PluginKit::BoundedXmlReader reader(ABody, PluginKit::MaxXmlDepth, PluginKit::MaxReplyNodes);
	if (!reader.readNextStartElement() || reader.reader().qualifiedName() != QLatin1String("searchresults"))
		return QList<GeolocElement>();
	std::deque<Place> places;
	while (reader.readNextChild(1))
	{
		if (reader.reader().qualifiedName() == QLatin1String("place"))
		{
			places.emplace_back();
			readPlace(reader, places.back());
		}
	}
	if (!reader.readToEnd())
		return QList<GeolocElement>();

	// Every record is a copy of one blank record: the record's constructor
	// registers its meta-type each time it runs.
	const GeolocElement blank{QDomElement()};
	QList<GeolocElement> records;
	records.reserve(int(places.size()));
	for (const Place &place : places)
		records.append(recordOf(place, blank, ATranslate));
	return records;
}

}
