// SPDX-License-Identifier: GPL-3.0-or-later
#include "geolocelement.h"

#include <QtMath>

// The names of the fields, as an element of this library writes them.
static const struct { int code; const char *name; } PropertyNames[] = {
	{ GeolocElement::Description, "description" },
	{ GeolocElement::Text, "text" },
	{ GeolocElement::Type, "type" },
	{ GeolocElement::Building, "building" },
	{ GeolocElement::Country, "country" },
	{ GeolocElement::CountryCode, "countrycode" },
	{ GeolocElement::Lat, "lat" },
	{ GeolocElement::Lon, "lon" },
	{ GeolocElement::Locality, "locality" },
	{ GeolocElement::PostalCode, "postalcode" },
	{ GeolocElement::Region, "region" },
	{ GeolocElement::Street, "street" },
};

// Registers the type by name on each construction; repeating the registration is harmless. This
// lets records travel in QVariant and queued signals.
GeolocElement::GeolocElement()
{
	qRegisterMetaType<GeolocElement>("GeolocElement");
}

// Reads the fields from the child elements of a "geoloc"-style element; an
// empty element gives a blank record.
GeolocElement::GeolocElement(const QDomElement &AElement) : GeolocElement()
{
	// A null element leaves the record blank; the delegated constructor has already registered the
	// type.
	if (AElement.isNull())
		return;
	// Reads only the first child element named after each property. Children with other names, and
	// repeats of a name, are ignored.
	for (const auto &entry : PropertyNames)
	{
		QDomElement child = AElement.firstChildElement(QLatin1String(entry.name));
		if (child.isNull())
			continue;
		if (entry.code == Lat || entry.code == Lon)
		{
			// A coordinate that is not a number is left unset, not read as 0.
			bool ok = false;
			// Surrounding whitespace is trimmed, so " 52.5 " gives 52.5. Text that is not a
			// number, or a value that is not finite, leaves the field unset.
			const double number = child.text().trimmed().toDouble(&ok);
			if (ok && qIsFinite(number))
				FProperties.insert(entry.code, number);
		}
		else
			FProperties.insert(entry.code, child.text());
	}
}

// Looks the code up in the table one entry at a time. A code that is not listed, such as 4, gives
// an empty string.
QString GeolocElement::propertyName(int AProperty)
{
	for (const auto &entry : PropertyNames)
		if (entry.code == AProperty)
			return QLatin1String(entry.name);
	return QString();
}

// This is the only way to tell an unset field from one set to an empty string or to 0.
bool GeolocElement::hasProperty(int AProperty) const { return FProperties.contains(AProperty); }
QVariant GeolocElement::property(int AProperty) const { return FProperties.value(AProperty); }
QMap<int, QVariant> GeolocElement::properties() const { return FProperties; }

// An unset field gives an empty string here, and lat() and lon() give 0. A real coordinate of 0
// can therefore be told apart only with hasProperty().
QString GeolocElement::text() const { return FProperties.value(Text).toString(); }
QString GeolocElement::type() const { return FProperties.value(Type).toString(); }
QString GeolocElement::description() const { return FProperties.value(Description).toString(); }
double GeolocElement::lat() const { return FProperties.value(Lat).toDouble(); }
double GeolocElement::lon() const { return FProperties.value(Lon).toDouble(); }
QString GeolocElement::country() const { return FProperties.value(Country).toString(); }
QString GeolocElement::countryCode() const { return FProperties.value(CountryCode).toString(); }
QString GeolocElement::region() const { return FProperties.value(Region).toString(); }
QString GeolocElement::locality() const { return FProperties.value(Locality).toString(); }
QString GeolocElement::street() const { return FProperties.value(Street).toString(); }
QString GeolocElement::building() const { return FProperties.value(Building).toString(); }
QString GeolocElement::postalCode() const { return FProperties.value(PostalCode).toString(); }

// Each setter replaces any earlier value and marks the field as set, even for an empty string.
void GeolocElement::setText(const QString &AText) { FProperties.insert(Text, AText); }
void GeolocElement::setType(const QString &AType) { FProperties.insert(Type, AType); }
void GeolocElement::setDescription(const QString &ADescription) { FProperties.insert(Description, ADescription); }
void GeolocElement::setLat(double ALat) { FProperties.insert(Lat, ALat); }
void GeolocElement::setLon(double ALon) { FProperties.insert(Lon, ALon); }
void GeolocElement::setCountry(const QString &ACountry) { FProperties.insert(Country, ACountry); }
void GeolocElement::setCountryCode(const QString &ACountryCode) { FProperties.insert(CountryCode, ACountryCode); }
void GeolocElement::setRegion(const QString &ARegion) { FProperties.insert(Region, ARegion); }
void GeolocElement::setLocality(const QString &ALocality) { FProperties.insert(Locality, ALocality); }
void GeolocElement::setStreet(const QString &AStreet) { FProperties.insert(Street, AStreet); }
void GeolocElement::setBuilding(const QString &ABuilding) { FProperties.insert(Building, ABuilding); }
void GeolocElement::setPostalCode(const QString &APostalCode) { FProperties.insert(PostalCode, APostalCode); }
