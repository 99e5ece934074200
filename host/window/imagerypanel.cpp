// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagerypanel.h"

#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <iplaceviewprovider.h>
#include <istreetviewprovider.h>
#include <options.h>
#include <picturereader.h>
#include <placesanswer.h>
#include "mapview.h"
#include "services/imageryclient.h"
#include "sharelocation.h"

// Option keys under which the three angle boxes keep their values. registerOptions gives each key
// its default, and each box writes its key whenever its value changes.
#define OPV_IMAGERY_HEADING "window.imagery.heading"
#define OPV_IMAGERY_FOV     "window.imagery.fov"
#define OPV_IMAGERY_PITCH   "window.imagery.pitch"

namespace {

// Degrees, as the street view service takes them.
const int HeadingMax = 360;
// These are the spin boxes' ranges. A stored value outside them is clamped by the box when the
// constructor sets it.
const int FovMin = 90;
const int FovMax = 120;
const int PitchMin = -90;
const int PitchMax = 90;
const int DefaultFov = 90;
// The picture follows the panel's width within these bounds, four by three.
const int PictureWidthMin = 160;
const int PictureWidthMax = 640;
// Metres around the point the places are looked for in.
const long PlacesRadius = 500;
const char *const PlacesKind = "nearbysearch";
// The photos of the first places only, small.
const int MaxPhotos = 10;
const int PhotoSize = 96;
const int PhotoIconSize = 48;
// A change of the angles asks again once the boxes rest this long.
const int AngleDelayMsecs = 400;

// Request ids carry these prefixes plus the serial, so each handler can tell its current answers
// from older ones and from those of other askers of the same client.
const char *const PlacesIdPrefix = "window-places-";
const char *const PhotoIdPrefix = "window-photo-";

// A few letters of the user's language for the places' names.
QString placesLanguage()
{
	// QLocale().name() gives forms such as de_DE, and only the part before the underscore is kept.
	// A name such as C fails the length test, which gives an empty language.
	const QString language = QLocale().name().section(QLatin1Char('_'), 0, 0);
	return language.size() >= 2 && language.size() <= 3 && language.at(0).isLower() ? language : QString();
}

}

// The constructor also calls this, so the defaults exist before the boxes read their options.
void ImageryPanel::registerOptions()
{
	Options::setDefaultValue(QStringLiteral(OPV_IMAGERY_HEADING), 0);
	Options::setDefaultValue(QStringLiteral(OPV_IMAGERY_FOV), DefaultFov);
	Options::setDefaultValue(QStringLiteral(OPV_IMAGERY_PITCH), 0);
}

ImageryPanel::ImageryPanel(ImageryClient *AClient, MapView *AView, QWidget *AParent)
	: QWidget(AParent), FClient(AClient), FView(AView)
{
	// The panel becomes the client's parent, so the client is deleted along with the panel.
	FClient->setParent(this);
	registerOptions();
	FPointLabel = new QLabel(this);
	FPointLabel->setObjectName(QStringLiteral("lblImageryPoint"));
	FPointLabel->setWordWrap(true);
	FShowButton = new QPushButton(tr("Show imagery"), this);
	FShowButton->setObjectName(QStringLiteral("pbShowImagery"));

	// Builds one angle box bound to its option. The value is set before the box's signals are
	// connected, so building a box writes no option and starts no timer.
	const auto angleBox = [this](const char *AName, int AMin, int AMax, const char *AOption, const QString &ASuffix) {
		QSpinBox *box = new QSpinBox(this);
		box->setObjectName(QLatin1String(AName));
		box->setRange(AMin, AMax);
		box->setSuffix(ASuffix);
		// An option value out of range or not a number is held to the box.
		bool ok = false;
		const int value = Options::node(QLatin1String(AOption)).value().toInt(&ok);
		// A value that is not a number falls back to the option's default. A number out of range
		// is clamped by the box's range.
		box->setValue(ok ? value : Options::defaultValue(QLatin1String(AOption)).toInt());
		connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, [AOption](int AValue) {
			Options::node(QLatin1String(AOption)).setValue(AValue);
		});
		return box;
	};
	FHeadingBox = angleBox("spbHeading", 0, HeadingMax, OPV_IMAGERY_HEADING, tr("°"));
	FFovBox = angleBox("spbFov", FovMin, FovMax, OPV_IMAGERY_FOV, tr("°"));
	FPitchBox = angleBox("spbPitch", PitchMin, PitchMax, OPV_IMAGERY_PITCH, tr("°"));
	// Heading wraps, so stepping up past 360 goes to 0 and stepping down below 0 goes to 360.
	FHeadingBox->setWrapping(true);

	FPicture = new QLabel(this);
	FPicture->setObjectName(QStringLiteral("lblStreetView"));
	FPicture->setAlignment(Qt::AlignCenter);
	FPicture->setMinimumSize(PictureWidthMin, PictureWidthMin * 3 / 4);
	FPicture->setFrameShape(QFrame::StyledPanel);
	FStreetStatus = new QLabel(this);
	FStreetStatus->setObjectName(QStringLiteral("lblStreetStatus"));
	FStreetStatus->setWordWrap(true);
	FStreetStatus->setTextFormat(Qt::PlainText);
	FPlaces = new QListWidget(this);
	FPlaces->setObjectName(QStringLiteral("lstPlaces"));
	FPlaces->setIconSize(QSize(PhotoIconSize, PhotoIconSize));
	FPlacesStatus = new QLabel(this);
	FPlacesStatus->setObjectName(QStringLiteral("lblPlacesStatus"));
	FPlacesStatus->setWordWrap(true);
	FPlacesStatus->setTextFormat(Qt::PlainText);

	QFormLayout *angles = new QFormLayout;
	angles->addRow(tr("Heading:"), FHeadingBox);
	angles->addRow(tr("Field of view:"), FFovBox);
	angles->addRow(tr("Pitch:"), FPitchBox);
	QVBoxLayout *layout = new QVBoxLayout(this);
	layout->addWidget(FPointLabel);
	layout->addWidget(FShowButton);
	layout->addLayout(angles);
	layout->addWidget(FPicture);
	layout->addWidget(FStreetStatus);
	layout->addWidget(new QLabel(tr("Places nearby:"), this));
	layout->addWidget(FPlaces, 1);
	layout->addWidget(FPlacesStatus);

	connect(FShowButton, &QPushButton::clicked, this, &ImageryPanel::refresh);
	// Each change restarts this single-shot timer, so a run of changes asks for one picture 400 ms
	// after the last. Only the street view is asked again, since requestPlaces takes no angles.
	QTimer *angleTimer = new QTimer(this);
	angleTimer->setSingleShot(true);
	angleTimer->setInterval(AngleDelayMsecs);
	connect(angleTimer, &QTimer::timeout, this, [this] {
		// Before the first refresh there is no requested point, so angle changes ask for nothing.
		if (FAsked)
			requestStreetView(FRequested);
	});
	for (QSpinBox *box : { FHeadingBox, FFovBox, FPitchBox })
		connect(box, QOverload<int>::of(&QSpinBox::valueChanged), angleTimer, QOverload<>::of(&QTimer::start));

	// The host has handed the providers its HTTP requester once they
	// started; the panel asks through the client and hears its answers.
	FStreetProvider = FClient->streetProvider();
	// Either provider may be null. The request methods then write that in their status line
	// instead of asking.
	FPlaceProvider = FClient->placeProvider();
	connect(FClient, &ImageryClient::streetImageReceived, this, &ImageryPanel::onStreetImage);
	connect(FClient, &ImageryClient::aboutPlaceReceived, this, &ImageryPanel::onAboutPlace);
	connect(FClient, &ImageryClient::photoPlaceReceived, this, &ImageryPanel::onPhotoPlace);
	// Shows the prompt text, because no point is set and nothing has been asked yet.
	showPointText();
}

void ImageryPanel::setPoint(const MapProjection::LatLon &APoint)
{
	// A hidden panel only marks itself stale, and showEvent asks once the panel is shown, so
	// changes made while hidden cost no requests.
	FPoint = APoint;
	FHasPoint = true;
	showPointText();
	if (isVisible())
		refresh();
	else
		FStale = true;
}

void ImageryPanel::clearPoint()
{
	// Neither asks nor clears the imagery already shown. The label falls back to the centre's
	// text, and the next refresh takes the map's centre.
	FHasPoint = false;
	showPointText();
}

void ImageryPanel::showEvent(QShowEvent *AEvent)
{
	QWidget::showEvent(AEvent);
	// FStale is set only by setPoint on a hidden panel, and refresh clears it.
	if (FStale)
		refresh();
}

void ImageryPanel::refresh()
{
	FStale = false;
	FAsked = true;
	// Takes the chosen point when there is one, else the view's centre. Once the view is gone,
	// FPoint is taken even without a point: the last point set, or 0,0.
	FRequested = FHasPoint || !FView ? FPoint : FView->centre();
	// Runs after FAsked and FRequested are set, so the label names the point actually asked for.
	showPointText();
	requestStreetView(FRequested);
	requestPlaces(FRequested);
}

void ImageryPanel::showPointText()
{
	if (FHasPoint)
		FPointLabel->setText(tr("Imagery of the chosen point, %1").arg(ShareLocation::pointText(FPoint)));
	else if (FAsked)
		FPointLabel->setText(tr("Imagery of the map's centre, %1").arg(ShareLocation::pointText(FRequested)));
	else
		FPointLabel->setText(tr("Imagery of the map's centre: choose a point with Share location, or press Show imagery."));
}

QSize ImageryPanel::pictureSize() const
{
	// The label's width is held to 160..640 and the height is three quarters of it. For example, a
	// 1000-pixel-wide label asks for 640 by 480, and a 100-pixel one for 160 by 120.
	const int width = qBound(PictureWidthMin, FPicture->width(), PictureWidthMax);
	return QSize(width, width * 3 / 4);
}

void ImageryPanel::requestStreetView(const MapProjection::LatLon &APoint)
{
	if (!FStreetProvider)
		return setStreetStatus(tr("No street view provider is loaded."));
	// The picture is asked at the label's current size, with the three angles as the boxes hold
	// them now.
	if (!FClient->requestStreetView(pictureSize(), APoint.lat, APoint.lon, FHeadingBox->value(), FFovBox->value(), FPitchBox->value()))
		return setStreetStatus(tr("The street view provider (%1) refused the request.").arg(FStreetProvider->sourceName()));
	setStreetStatus(tr("Asking for the street view…"));
}

void ImageryPanel::onStreetImage(const QByteArray &AResult, const QUrl &AImageUrl)
{
	Q_UNUSED(AImageUrl)
	FPicture->clear();
	FStreetImage = QImage();
	// A null result means no answer at all. Any other result goes to the reader.
	if (AResult.isNull())
		return setStreetStatus(tr("The street view service could not be reached."));
	// The reader is bounded by the picture limits, and its errorString says why a picture was
	// refused.
	PictureReader reader(PictureReader::pictureLimits());
	const QImage image = reader.read(AResult);
	if (image.isNull())
		return setStreetStatus(tr("The street view service's picture is not shown: %1").arg(reader.errorString()));
	FStreetImage = image;
	// The full image is kept for streetImage. Only the label gets the scaled copy, fitted within
	// pictureSize with its aspect kept.
	FPicture->setPixmap(QPixmap::fromImage(image.scaled(pictureSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
	setStreetStatus(tr("Street view from %1.").arg(FStreetProvider->sourceName()));
}

void ImageryPanel::requestPlaces(const MapProjection::LatLon &APoint)
{
	// The old list is cleared even when no request can be made, so places of an earlier point
	// never stay under a new one.
	FPlaces->clear();
	if (!FPlaceProvider)
		return setPlacesStatus(tr("No place view provider is loaded."));
	// The serial rises only when a provider exists. For example, the fourth request made gets the
	// id window-places-4.
	++FSerial;
	const QString id = QLatin1String(PlacesIdPrefix) + QString::number(FSerial);
	// Only the point, the fixed radius, the search kind, the user's language and the id are given;
	// the other arguments stay empty.
	if (!FClient->requestAboutPlace(APoint.lat, APoint.lon, PlacesRadius, QString(), QString(), QString(),
	                                QLatin1String(PlacesKind), QString(), placesLanguage(), id))
		return setPlacesStatus(tr("The places service (%1) could not be asked: it has no API key or no connection set up.")
		                       .arg(FPlaceProvider->sourceName()));
	setPlacesStatus(tr("Asking for places nearby…"));
}

void ImageryPanel::onAboutPlace(const QByteArray &AResult, const QString &AId, bool AMoreResultsAvailable)
{
	Q_UNUSED(AMoreResultsAvailable)
	if (AId != QLatin1String(PlacesIdPrefix) + QString::number(FSerial))
		return;
	showPlaces(AResult);
}

void ImageryPanel::showPlaces(const QByteArray &AResult)
{
	const PlacesAnswer answer = PlacesAnswer::parse(AResult);
	// When the service sends a message, it is added after a space to the status of the error cases
	// that use detail.
	const QString detail = answer.errorMessage.isEmpty() ? QString() : QLatin1Char(' ') + answer.errorMessage;
	switch (answer.status)
	{
	case PlacesAnswer::NoAnswer:
		return setPlacesStatus(tr("The places service could not be reached."));
	case PlacesAnswer::Unreadable:
		return setPlacesStatus(tr("The places service's answer could not be read."));
	case PlacesAnswer::KeyRefused:
		return setPlacesStatus(tr("The places service refused the request: no valid API key. Set a key in the place view provider's options.") + detail);
	case PlacesAnswer::OverQuota:
		return setPlacesStatus(tr("The places service's quota for this API key is used up; try again later.") + detail);
	case PlacesAnswer::InvalidRequest:
		return setPlacesStatus(tr("The places service did not take the request.") + detail);
	case PlacesAnswer::ServiceError:
		return setPlacesStatus(tr("The places service answered %1.").arg(answer.serviceStatus) + detail);
	case PlacesAnswer::NoResults:
		return setPlacesStatus(tr("No places nearby."));
	case PlacesAnswer::Ok:
		break;
	}
	// An Ok answer with no places reads the same as NoResults.
	if (answer.places.isEmpty())
		return setPlacesStatus(tr("No places nearby."));
	int photos = 0;
	for (int row = 0; row < answer.places.size(); ++row)
	{
		const PlacesAnswer::Place &place = answer.places.at(row);
		// The item is appended to the list by its constructor, so its row equals row and the
		// photo's id can find it later.
		QListWidgetItem *item = new QListWidgetItem(place.name.isEmpty() ? tr("(a place without a name)") : place.name, FPlaces);
		// Places without a photo reference get no photo, nor does any place after MaxPhotos
		// accepted requests. Refused requests do not count toward that limit.
		if (place.photoReference.isEmpty() || photos >= MaxPhotos)
			continue;
		// The id holds the serial and the row, e.g. window-photo-4-2 for the third place of
		// request 4.
		const QString id = QLatin1String(PhotoIdPrefix) + QString::number(FSerial) + QLatin1Char('-') + QString::number(row);
		if (FClient->requestPhotoPlace(QSize(PhotoSize, PhotoSize), place.photoReference, id))
			++photos;
		else
			item->setToolTip(tr("The photo could not be asked for."));
	}
	setPlacesStatus(answer.places.size() == 1 ? tr("1 place nearby.") : tr("%1 places nearby.").arg(answer.places.size()));
}

void ImageryPanel::onPhotoPlace(const QByteArray &AResult, const QString &AId, bool AMoreResultsAvailable)
{
	Q_UNUSED(AMoreResultsAvailable)
	const QString prefix = QLatin1String(PhotoIdPrefix) + QString::number(FSerial) + QLatin1Char('-');
	if (!AId.startsWith(prefix))
		return;
	bool ok = false;
	const int row = AId.mid(prefix.size()).toInt(&ok);
	// A row that does not parse, or that lies outside the list, gives no item, and the answer is
	// dropped.
	QListWidgetItem *item = ok ? FPlaces->item(row) : nullptr;
	if (!item)
		return;
	PictureReader reader(PictureReader::pictureLimits());
	// A null result is not read. Both failure cases leave their reason in the item's tooltip.
	const QImage photo = AResult.isNull() ? QImage() : reader.read(AResult);
	if (photo.isNull())
	{
		item->setToolTip(AResult.isNull() ? tr("The photo could not be loaded.") : tr("The photo is not shown: %1").arg(reader.errorString()));
		return;
	}
	// The icon is a 48-pixel copy. The full photo is stored in the item's UserRole for placePhoto.
	item->setIcon(QIcon(QPixmap::fromImage(photo.scaled(PhotoIconSize, PhotoIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation))));
	item->setData(Qt::UserRole, photo);
}

QImage ImageryPanel::placePhoto(int ARow) const
{
	const QListWidgetItem *item = FPlaces->item(ARow);
	// Rows out of range and items without a photo both give a null image.
	return item ? item->data(Qt::UserRole).value<QImage>() : QImage();
}

QStringList ImageryPanel::placeNames() const
{
	QStringList names;
	for (int row = 0; row < FPlaces->count(); ++row)
		names.append(FPlaces->item(row)->text());
	return names;
}

void ImageryPanel::setStreetStatus(const QString &AText)
{
	FStreetStatus->setText(AText);
}

void ImageryPanel::setPlacesStatus(const QString &AText)
{
	FPlacesStatus->setText(AText);
}

QString ImageryPanel::streetStatus() const
{
	return FStreetStatus->text();
}

QString ImageryPanel::placesStatus() const
{
	return FPlacesStatus->text();
}
