// SPDX-License-Identifier: GPL-3.0-or-later
// The readers of the host's map window, pictures and the places answer, and
// the host relay's reading of HTTP answers.
#include <picturereader.h>
#include <placesanswer.h>
#include <readerlimits.h>
#include <utility>
#include "fuzzsupport.h"
#include "services/httpstream.h"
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

// The relay's reading of a server's answers: the first byte chooses the
// size of the pieces and which requests were answers to HEAD, the rest is
// what the server sent. What passes is always the start of what came, the
// same whatever the pieces; what is held never exceeds the cap.
int fuzzHttpStream(const uint8_t *AData, size_t ASize)
{
	if (ASize < 1)
		return 0;
	const int piece = 1 + (AData[0] & 0x3f);
	const QByteArray input = fuzzBytes(AData + 1, ASize - 1);
	const int cap = 1024;
	const auto readAll = [&](int APiece, qint64 *AFed) {
		HttpStream stream(HttpStream::Answers, cap);
		for (int i = 0; i < 2; ++i)
			stream.expectAnswerTo((AData[0] & (0x40 << i)) ? "HEAD" : "GET");
		QByteArray passed;
		*AFed = 0;
		for (int at = 0; at < input.size(); at += APiece)
		{
			const int count = qMin(APiece, input.size() - at);
			if (!stream.read(input.constData() + at, count, &passed))
				break;
			*AFed += count;
		}
		if ((stream.error() == HttpStream::NoError) != (*AFed == input.size()))
			fuzzFailure(QStringLiteral("httpstream: stopped with no error, or read on after one"));
		return std::make_pair(passed, stream.error());
	};
	qint64 fed = 0;
	const auto inPieces = readAll(piece, &fed);
	if (!input.startsWith(inPieces.first))
		fuzzFailure(QStringLiteral("httpstream: passed bytes that did not come, or not in order"));
	if (inPieces.second == HttpStream::NoError && fed - inPieces.first.size() > cap)
		fuzzFailure(QStringLiteral("httpstream: holds %1 bytes, more than its cap").arg(fed - inPieces.first.size()));
	qint64 fedWhole = 0;
	const auto whole = readAll(qMax(1, input.size()), &fedWhole);
	if (whole != inPieces)
		fuzzFailure(QStringLiteral("httpstream: read in pieces of %1, not as read whole").arg(piece));
	return 0;
}
