// SPDX-License-Identifier: GPL-3.0-or-later
#include "geoinput.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrlQuery>
#include <cmath>

namespace GeoInput {

namespace {

// Longer text is no place anyone types.
const int MaxTextLength = 256;
// A "?z=" beyond this is ignored, leaving the zoom at -1.
const int MaxZoom = 30;

// The hemisphere letters as the window writes them (see WindowKit).
QString hemisphere(const char *ALetter)
{
	// The "MapWindow" context must be the window's own, so that the letters read back are the ones
	// it writes.
	return QCoreApplication::translate("MapWindow", ALetter);
}

bool readNumber(const QString &AText, double &AValue)
{
	bool ok = false;
	// Decimal points only: a comma parts the two numbers.
	AValue = AText.trimmed().toDouble(&ok);
	// isfinite keeps out any infinite or not-a-number result, which the geo: form could otherwise
	// pass through.
	return ok && std::isfinite(AValue);
}

// "55.7522°N" or "37.6156° W": the number and its hemisphere's sign.
bool readHemisphereNumber(const QString &AText, const QStringList &APositive, const QStringList &ANegative, double &AValue)
{
	// The number carries no sign; the letter gives it. The letter is any run without blanks,
	// digits, dots, commas, semicolons or degree signs, so other scripts fit. "37.6156° W" with W
	// negative gives -37.6156.
	static const QRegularExpression Form(QStringLiteral("^([\\d.]+)\\s*°?\\s*([^\\s\\d.,;°]+)$"));
	const QRegularExpressionMatch match = Form.match(AText);
	if (!match.hasMatch() || !readNumber(match.captured(1), AValue))
		return false;
	const QString letter = match.captured(2);
	for (const QString &positive : APositive)
		if (letter.compare(positive, Qt::CaseInsensitive) == 0)
			return true;
	for (const QString &negative : ANegative)
		if (letter.compare(negative, Qt::CaseInsensitive) == 0)
		{
			AValue = -AValue;
			return true;
		}
	// A letter in neither list fails the whole text, such as "N" given for the longitude.
	return false;
}

bool readGeoUri(const QString &AText, Place &APlace)
{
	// geo:LAT,LON[,ALT][;PARAM=VALUE]...[?QUERY]
	QString rest = AText.mid(4);
	QString query;
	const int question = rest.indexOf(QLatin1Char('?'));
	if (question >= 0)
	{
		query = rest.mid(question + 1);
		rest.truncate(question);
	}
	// The query is cut off before the parameters are split, so "geo:1,2;u=5?z=3" gives the parts
	// "1,2" and "u=5" and the query "z=3".
	const QStringList parts = rest.split(QLatin1Char(';'));
	const QStringList numbers = parts.first().split(QLatin1Char(','));
	if (numbers.size() < 2 || numbers.size() > 3)
		return false;
	// The altitude is checked as a number but not kept in the Place.
	double altitude = 0;
	if (!readNumber(numbers.at(0), APlace.point.lat) || !readNumber(numbers.at(1), APlace.point.lon)
	    || (numbers.size() == 3 && !readNumber(numbers.at(2), altitude)))
		return false;
	for (int i = 1; i < parts.size(); ++i)
	{
		// Only the world's own coordinates are understood.
		const QString parameter = parts.at(i).trimmed();
		// Other parameters, such as u=, pass unread; a crs other than wgs84 refuses the whole URI.
		if (parameter.startsWith(QLatin1String("crs="), Qt::CaseInsensitive)
		    && parameter.mid(4).compare(QLatin1String("wgs84"), Qt::CaseInsensitive) != 0)
			return false;
	}
	const QUrlQuery items(query);
	if (items.hasQueryItem(QStringLiteral("z")))
	{
		bool ok = false;
		const int zoom = items.queryItemValue(QStringLiteral("z")).toInt(&ok);
		// A zoom that is not a number or lies out of range is ignored, not an error.
		if (ok && zoom >= 0 && zoom <= MaxZoom)
			APlace.zoom = zoom;
	}
	return true;
}

}

bool parse(const QString &AText, Place &APlace, QString *AError)
{
	// A fresh Place keeps the zoom at -1 unless a geo: URI sets it.
	Place place;
	const QString text = AText.trimmed();
	bool read = false;
	if (text.size() <= MaxTextLength)
	{
		// "[\\d.]+" also matches "1.2.3", which readNumber() then rejects. "-33.86 151.21" gives a
		// latitude of -33.86 and a longitude of 151.21.
		static const QRegularExpression Pair(QStringLiteral("^([-+]?[\\d.]+)\\s*(?:[,;]\\s*|\\s+)([-+]?[\\d.]+)$"));
		// "55.7522°N 37.6156°E": two numbers with their hemispheres, apart
		// by blanks, a comma or a semicolon.
		static const QRegularExpression Hemispheres(QStringLiteral("^([\\d.]+\\s*°?\\s*[^\\s\\d.,;°]+)\\s*(?:[,;]\\s*|\\s+)([\\d.]+\\s*°?\\s*[^\\s\\d.,;°]+)$"));
		QRegularExpressionMatch match;
		// The geo: form is tried first, so a URI never reaches the number forms.
		if (text.startsWith(QLatin1String("geo:"), Qt::CaseInsensitive))
		{
			read = readGeoUri(text, place);
		}
		else if ((match = Pair.match(text)).hasMatch())
		{
			read = readNumber(match.captured(1), place.point.lat) && readNumber(match.captured(2), place.point.lon);
		}
		else if ((match = Hemispheres.match(text)).hasMatch())
		{
			// Both the English letter and the window's translation are accepted; in English the
			// two are the same.
			const QStringList north{ QStringLiteral("N"), hemisphere("N") };
			const QStringList south{ QStringLiteral("S"), hemisphere("S") };
			const QStringList east{ QStringLiteral("E"), hemisphere("E") };
			const QStringList west{ QStringLiteral("W"), hemisphere("W") };
			read = readHemisphereNumber(match.captured(1), north, south, place.point.lat)
			       && readHemisphereNumber(match.captured(2), east, west, place.point.lon);
		}
	}
	if (!read)
	{
		if (AError)
			*AError = QCoreApplication::translate("GeoInput", "Type a place as a latitude and a longitude (55.7522, 37.6156) or a geo: URI (geo:55.7522,37.6156).");
		return false;
	}
	// The range is checked once, for every form: "91, 0" is read but refused here, while exactly
	// 90 and 180 pass.
	if (std::abs(place.point.lat) > 90 || std::abs(place.point.lon) > 180)
	{
		if (AError)
			*AError = QCoreApplication::translate("GeoInput", "The latitude lies within 90 degrees north or south, the longitude within 180 degrees east or west.");
		return false;
	}
	// APlace is written only on success, so a failed parse leaves the caller's place as it was.
	APlace = place;
	return true;
}

}
