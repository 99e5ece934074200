// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef GEOLOCELEMENT_H
#define GEOLOCELEMENT_H

/// \file
/// One result of a geocoding search.

#include <QDomElement>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include "utilsexport.h"

/// One place: a search result. Each field is either set or absent; a record
/// built from an empty element has no field set.
class UTILS_EXPORT GeolocElement
{
public:
	/// Property codes of hasProperty().
	enum Property {
		Description = 1,
		Text = 2,
		Type = 3,
		Building = 5,
		Country = 6,
		CountryCode = 7,
		Lat = 10,
		Lon = 11,
		Locality = 13,
		PostalCode = 14,
		Region = 16,
		Street = 19
	};

	/// A result with no field set.
	GeolocElement();
	/// A result with the fields of AElement's children named as the properties;
	/// blank for an empty element.
	explicit GeolocElement(const QDomElement &AElement);

	/// Whether the field of property code AProperty was set.
	bool hasProperty(int AProperty) const;
	/// The field of property code AProperty; invalid while unset.
	QVariant property(int AProperty) const;
	/// Every field that is set, by property code.
	QMap<int, QVariant> properties() const;
	/// The name of property code AProperty ("street"), or an empty string.
	static QString propertyName(int AProperty);

	/// The place's name or the line that shows it; empty (0 for a number) while unset.
	QString text() const;
	/// The kind of place; empty (0 for a number) while unset.
	QString type() const;
	/// The longer description; empty (0 for a number) while unset.
	QString description() const;
	/// The latitude, degrees; empty (0 for a number) while unset.
	double lat() const;
	/// The longitude, degrees; empty (0 for a number) while unset.
	double lon() const;
	/// The country; empty (0 for a number) while unset.
	QString country() const;
	/// The country's code; empty (0 for a number) while unset.
	QString countryCode() const;
	/// The region; empty (0 for a number) while unset.
	QString region() const;
	/// The town or city; empty (0 for a number) while unset.
	QString locality() const;
	/// The street; empty (0 for a number) while unset.
	QString street() const;
	/// The house number or building; empty (0 for a number) while unset.
	QString building() const;
	/// The postal code; empty (0 for a number) while unset.
	QString postalCode() const;

	/// Sets the place's name or the line that shows it.
	void setText(const QString &AText);
	/// Sets the kind of place.
	void setType(const QString &AType);
	/// Sets the longer description.
	void setDescription(const QString &ADescription);
	/// Sets the latitude, degrees.
	void setLat(double ALat);
	/// Sets the longitude, degrees.
	void setLon(double ALon);
	/// Sets the country.
	void setCountry(const QString &ACountry);
	/// Sets the country's code.
	void setCountryCode(const QString &ACountryCode);
	/// Sets the region.
	void setRegion(const QString &ARegion);
	/// Sets the town or city.
	void setLocality(const QString &ALocality);
	/// Sets the street.
	void setStreet(const QString &AStreet);
	/// Sets the house number or building.
	void setBuilding(const QString &ABuilding);
	/// Sets the postal code.
	void setPostalCode(const QString &APostalCode);
private:
	QMap<int, QVariant> FProperties;
};

Q_DECLARE_METATYPE(GeolocElement)

#endif // GEOLOCELEMENT_H
