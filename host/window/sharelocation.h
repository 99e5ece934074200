// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef SHARELOCATION_H
#define SHARELOCATION_H

#include <QObject>
#include <QPointer>
#include "mapprojection.h"

class IMapLocationSelector;
class ImageryClient;
class ImageryPanel;
class MapService;
class MapView;
class QAction;
class QGraphicsItem;
class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class LocationRequester;

// Share a location: the window asks the location selector plug-in for a
// point on the map, shows the point with a marker of its own and in its
// Location panel, and copies it as a geo: URI. The selector draws its
// crosshair and takes the clicks while its selection runs; a left click
// picks, the map's context menu or Escape cancel. The point chosen is the
// one the Imagery panel shows. The window puts the action in its menus and
// the two panels in its docks, and shows what the feature tells.
class ShareLocation : public QObject
{
	Q_OBJECT
public:
	// ASelector may be null: the action then says that none is loaded.
	// Escape cancels a running selection anywhere in AWindow, whose child
	// the feature is.
	ShareLocation(IMapLocationSelector *ASelector, MapService *AMapService, MapView *AView, ImageryClient *AImagery,
	              QWidget *AWindow);
	~ShareLocation() override;

	QAction *action() const { return FAction; }
	QWidget *locationPanel() const { return FPanel; }
	ImageryPanel *imageryPanel() const { return FImagery; }
	bool isSelecting() const { return FSelecting; }
	bool hasPoint() const { return FHasPoint; }
	MapProjection::LatLon point() const { return FPoint; }
	QGraphicsItem *marker() const { return FMarker; }
	// The last thing the feature told the user.
	QString statusText() const;
	// The chosen point as a geo: URI (RFC 5870), empty while none is chosen.
	QString geoUri() const;

	// Starts a selection; false, with a message, when it is refused.
	bool startSelection();
	// Ends the window's running selection as cancelled; false, with a
	// message, when the map keeps it running.
	bool cancelSelection();
	void copyGeoUri();
	// Takes APoint, seen at AZoom, as the chosen point without the
	// selector, as the map's context menu offers (a running selection ends
	// as cancelled).
	void sharePoint(const MapProjection::LatLon &APoint, int AZoom);

	// "geo:LAT,LON" with pointDecimals() decimals.
	static QString geoUri(const MapProjection::LatLon &APoint, int AZoom);
	// The decimals the chosen point is shown and shared with: five, as the
	// window shows every point, or more where that many do not tell apart
	// two pixels at AZoom near the point. The panel and the URI show the
	// same value.
	static int pointDecimals(const MapProjection::LatLon &APoint, int AZoom);
	// The point in degrees north or south and east or west, for people.
	static QString pointText(const MapProjection::LatLon &APoint);
signals:
	// What the feature tells the user, for the status bar: for AMsecs.
	void told(const QString &AText, int AMsecs);
private:
	void onActionToggled(bool AChecked);
	void onSelected();
	void onCancelled();
	// Takes APoint, seen at AZoom, as the chosen point: shown, told and
	// handed to the Imagery panel.
	void choosePoint(const MapProjection::LatLon &APoint, int AZoom);
	void setSelecting(bool ASelecting);
	void showPoint();
	// The chosen point as the panel shows it.
	QString chosenPointText() const;
	void tell(const QString &AText);

	IMapLocationSelector *FSelector;
	MapService *FMapService;
	QPointer<MapView> FView;
	QWidget *FPanel;
	LocationRequester *FRequester;
	QAction *FAction;
	QShortcut *FEscape;
	QLabel *FPointLabel;
	QLineEdit *FUriEdit;
	QPushButton *FCopyButton;
	QLabel *FStatusLabel;
	ImageryPanel *FImagery;
	QGraphicsItem *FMarker = nullptr;
	MapProjection::LatLon FPoint;
	int FPointZoom = 0;
	bool FHasPoint = false;
	bool FSelecting = false;
};

#endif // SHARELOCATION_H
