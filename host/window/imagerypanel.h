// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef IMAGERYPANEL_H
#define IMAGERYPANEL_H

#include <QImage>
#include <QPointer>
#include <QWidget>
#include "mapprojection.h"

class ImageryClient;
class IPlaceViewProvider;
class IStreetViewProvider;
class MapView;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

// The window's imagery of one point: the picture of the street view
// provider, seen with the panel's heading, field of view and pitch, and
// the places of the place view provider near it, each with a small photo
// where the service has one. The point is the one chosen on the map or,
// when none is, the map's centre. The providers' answers come unparsed;
// the panel reads them and says in words why one is missing.
class ImageryPanel : public QWidget
{
	Q_OBJECT
public:
	// The panel asks through the client, which it takes; without a point of
	// its own it shows the view's centre.
	ImageryPanel(ImageryClient *AClient, MapView *AView, QWidget *AParent = nullptr);

	// The point to show; the imagery follows when the panel is visible, or
	// as soon as it is shown.
	void setPoint(const MapProjection::LatLon &APoint);
	void clearPoint();
	// Asks for the picture and the places of the point, or of the map's
	// centre when no point is set.
	void refresh();
	MapProjection::LatLon requestedPoint() const { return FRequested; }

	QImage streetImage() const { return FStreetImage; }
	QString streetStatus() const;
	QString placesStatus() const;
	QStringList placeNames() const;
	// The photo shown beside a place, null while it has none.
	QImage placePhoto(int ARow) const;

	// The options the panel keeps.
	static void registerOptions();
protected:
	void showEvent(QShowEvent *AEvent) override;
private:
	void onStreetImage(const QByteArray &AResult, const QUrl &AImageUrl);
	void onAboutPlace(const QByteArray &AResult, const QString &AId, bool AMoreResultsAvailable);
	void onPhotoPlace(const QByteArray &AResult, const QString &AId, bool AMoreResultsAvailable);
	void requestStreetView(const MapProjection::LatLon &APoint);
	void requestPlaces(const MapProjection::LatLon &APoint);
	void showPlaces(const QByteArray &AResult);
	void setStreetStatus(const QString &AText);
	void setPlacesStatus(const QString &AText);
	void showPointText();
	QSize pictureSize() const;

	ImageryClient *FClient;
	QPointer<MapView> FView;
	IStreetViewProvider *FStreetProvider = nullptr;
	IPlaceViewProvider *FPlaceProvider = nullptr;
	QLabel *FPointLabel;
	QPushButton *FShowButton;
	QSpinBox *FHeadingBox;
	QSpinBox *FFovBox;
	QSpinBox *FPitchBox;
	QLabel *FPicture;
	QLabel *FStreetStatus;
	QListWidget *FPlaces;
	QLabel *FPlacesStatus;
	QImage FStreetImage;
	MapProjection::LatLon FPoint;
	MapProjection::LatLon FRequested;
	bool FHasPoint = false;
	bool FStale = false;
	bool FAsked = false;
	// The serial of the latest places request; answers of older ones and of
	// other askers are dropped.
	int FSerial = 0;
};

#endif // IMAGERYPANEL_H
