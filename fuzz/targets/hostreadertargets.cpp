// SPDX-License-Identifier: GPL-3.0-or-later
// The readers of the host's map window: pictures and the places answer.
#include <picturereader.h>
#include <placesanswer.h>
#include <readerlimits.h>
#include "fuzzsupport.h"
#include "fuzztargets.h"

// Reads the input as a tile and as a picture of a panel. What is kept never
// exceeds the shown size, and a failure always says why.
int fuzzPicture(const uint8_t *AData, size_t ASize)
{
	const QByteArray bytes = fuzzBytes(AData, ASize);
	const PictureReader::Limits limits[] = { PictureReader::tileLimits(QSize(256, 256)), PictureReader::pictureLimits() };
	for (const PictureReader::Limits &limit : limits)
	{
		PictureReader reader(limit);
		const QImage image = reader.read(bytes);
		if (image.isNull() != (reader.error() != PictureReader::NoError))
			fuzzFailure(QStringLiteral("picture: a null image with no error, or an image with error %1").arg(reader.error()));
		if (image.isNull() && reader.errorString().isEmpty())
			fuzzFailure(QStringLiteral("picture: error %1 without a text").arg(reader.error()));
		if (image.width() > limit.shownSize.width() || image.height() > limit.shownSize.height())
			fuzzFailure(QStringLiteral("picture: kept %1 x %2 pixels, more than the shown size").arg(image.width()).arg(image.height()));
	}
	return 0;
}

int fuzzPlacesAnswer(const uint8_t *AData, size_t ASize)
{
	const PlacesAnswer answer = PlacesAnswer::parse(fuzzBytes(AData, ASize));
	if (answer.places.size() > PluginKit::MaxPlaces)
		fuzzFailure(QStringLiteral("placesanswer: %1 places").arg(answer.places.size()));
	if ((answer.status == PlacesAnswer::Unreadable || answer.status == PlacesAnswer::NoAnswer) && !answer.places.isEmpty())
		fuzzFailure(QStringLiteral("placesanswer: places in an answer that was not read"));
	for (const PlacesAnswer::Place &place : answer.places)
		if (place.name.size() > PluginKit::MaxPlaceNameLength || place.photoReference.size() > PluginKit::MaxPhotoReferenceLength)
			fuzzFailure(QStringLiteral("placesanswer: a name of %1 or a reference of %2 characters")
			                .arg(place.name.size()).arg(place.photoReference.size()));
	if (answer.errorMessage.size() > PluginKit::MaxPlacesMessageLength)
		fuzzFailure(QStringLiteral("placesanswer: a message of %1 characters").arg(answer.errorMessage.size()));
	return 0;
}
