// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef GEOLOCELEMENT_H
#define GEOLOCELEMENT_H

#include <QDomElement>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include "utilsexport.h"

// One place: a search result. Each field is either set or absent; a record
// built from an empty element has no field set.
class UTILS_EXPORT GeolocElement
{
public:
	// Property codes of hasProperty().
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

	GeolocElement();
	explicit GeolocElement(const QDomElement &AElement);

	bool hasProperty(int AProperty) const;
	QVariant property(int AProperty) const;
	// Every field that is set, by property code.
	QMap<int, QVariant> properties() const;
	static QString propertyName(int AProperty);

	QString text() const;
	QString type() const;
	QString description() const;
	double lat() const;
	double lon() const;
	QString country() const;
	QString countryCode() const;
	QString region() const;
	QString locality() const;
	QString street() const;
	QString building() const;
	QString postalCode() const;

	void setText(const QString &AText);
	void setType(const QString &AType);
	void setDescription(const QString &ADescription);
	void setLat(double ALat);
	void setLon(double ALon);
	void setCountry(const QString &ACountry);
	void setCountryCode(const QString &ACountryCode);
	void setRegion(const QString &ARegion);
	void setLocality(const QString &ALocality);
	void setStreet(const QString &AStreet);
	void setBuilding(const QString &ABuilding);
	void setPostalCode(const QString &APostalCode);
private:
	QMap<int, QVariant> FProperties;
};

Q_DECLARE_METATYPE(GeolocElement)

#endif // GEOLOCELEMENT_H
