// SPDX-License-Identifier: GPL-3.0-or-later
#include "sharelocation.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGraphicsEllipseItem>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPen>
#include <QPushButton>
#include <QShortcut>
#include <QtMath>
#include <cmath>
#include <imaplocationselector.h>
#include <mercatorcoordinates.h>
#include "imagerypanel.h"
#include "mapview.h"
#include "services/locationrequester.h"
#include "services/mapservice.h"
#include "windowkit.h"

namespace {

// The marker: a red disc with a white rim, above the plug-ins' objects.
const qreal MarkerRadius = 6;
const qreal MarkerZValue = 50;
// How long a message stays in the status bar; the Location panel keeps it.
const int MessageMsecs = 8000;
// Decimals of the chosen point: five as every point the window shows (a
// metre), at most nine (beyond, they tell apart less than a millimetre).
const int PointDecimalsMin = 5;
const int PointDecimalsMax = 9;

MapProjection::LatLon latLonOf(const MercatorCoordinates &ACoordinates)
{
	return MapProjection::fromWorld(ACoordinates.world(), MercatorCoordinates::Spherical);
}

// Rounds to ADecimals itself before formatting, so that the zero check below sees the value that
// will be printed. For example, -0.000004 at five decimals becomes -0.0, which compares equal to 0
// and is replaced by +0, so the text reads "0.00000" and not "-0.00000".
QString decimalText(double AValue, int ADecimals)
{
	const double scale = std::pow(10.0, ADecimals);
	double rounded = std::round(AValue * scale) / scale;
	// No "-0.000" for a point a hair south of the equator.
	if (rounded == 0)
		rounded = 0;
	return QString::number(rounded, 'f', ADecimals);
}

}

// The panel is made without a parent; the window takes it through locationPanel() and puts it in
// its docks. The requester, the action and the shortcut are children of this object or of AWindow.
ShareLocation::ShareLocation(IMapLocationSelector *ASelector, MapService *AMapService, MapView *AView, ImageryClient *AImagery,
                             QWidget *AWindow)
	: QObject(AWindow), FSelector(ASelector), FMapService(AMapService), FView(AView)
{
	// The requester's selected and cancelled signals are the only places where a running selection
	// ends.
	FRequester = new LocationRequester(QStringLiteral("window"), this);
	connect(FRequester, &LocationRequester::selected, this, &ShareLocation::onSelected);
	connect(FRequester, &LocationRequester::cancelled, this, &ShareLocation::onCancelled);

	FAction = new QAction(tr("Share location"), this);
	FAction->setObjectName(QStringLiteral("actShareLocation"));
	FAction->setCheckable(true);
	FAction->setToolTip(tr("Pick a point on the map to share; Escape cancels"));
	// In Qt, triggered fires only when the user acts, not on setChecked(). So setSelecting() can
	// check or uncheck the action without starting or cancelling a selection.
	connect(FAction, &QAction::triggered, this, &ShareLocation::onActionToggled);

	FEscape = new QShortcut(QKeySequence(Qt::Key_Escape), AWindow);
	FEscape->setContext(Qt::WindowShortcut);
	// Escape stays disabled outside a selection, so that the key still reaches the window's other
	// widgets.
	FEscape->setEnabled(false);
	connect(FEscape, &QShortcut::activated, this, &ShareLocation::cancelSelection);

	QWidget *panel = FPanel = new QWidget;
	FPointLabel = new QLabel(tr("No point chosen yet."), panel);
	FPointLabel->setObjectName(QStringLiteral("lblLocation"));
	FPointLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
	FUriEdit = new QLineEdit(panel);
	FUriEdit->setObjectName(QStringLiteral("ledGeoUri"));
	FUriEdit->setReadOnly(true);
	FCopyButton = new QPushButton(tr("Copy geo: URI"), panel);
	FCopyButton->setObjectName(QStringLiteral("pbCopyGeoUri"));
	FCopyButton->setEnabled(false);
	connect(FCopyButton, &QPushButton::clicked, this, &ShareLocation::copyGeoUri);
	FStatusLabel = new QLabel(panel);
	FStatusLabel->setObjectName(QStringLiteral("lblShareStatus"));
	FStatusLabel->setWordWrap(true);
	FStatusLabel->setTextFormat(Qt::PlainText);
	// Room for a message of three lines, so that the docks below do not
	// squeeze it.
	FStatusLabel->setMinimumHeight(3 * FStatusLabel->fontMetrics().lineSpacing());
	QGridLayout *layout = new QGridLayout(panel);
	layout->addWidget(FPointLabel, 0, 0, 1, 2);
	layout->addWidget(FUriEdit, 1, 0);
	layout->addWidget(FCopyButton, 1, 1);
	layout->addWidget(FStatusLabel, 2, 0, 1, 2);
	// The empty stretching fourth row keeps the three rows at the top of the dock.
	layout->setRowStretch(3, 1);
	FImagery = new ImageryPanel(AImagery, AView);
}

ShareLocation::~ShareLocation()
{
	// A selection left running would leave the selector holding the map's
	// mouse for a requester that is gone.
	if (FSelecting)
	{
		// Disconnects first, so that the cancelled signal the finish may send does not reach this
		// object while it is being destroyed.
		disconnect(FRequester, nullptr, this, nullptr);
		if (IMapLocationSelector *running = FSelector)
			running->finishSelectLocation(FRequester, true);
	}
	if (FMarker && FView)
		FView->removeItem(FMarker);
	else
		delete FMarker;
}

void ShareLocation::onActionToggled(bool AChecked)
{
	if (AChecked)
		startSelection();
	else
		cancelSelection();
}

// When the user checks the action, it is already checked on entry, so each refusal below unchecks
// it again.
bool ShareLocation::startSelection()
{
	if (FSelecting)
	{
		tell(tr("A selection is already running: click the point on the map, or press Escape."));
		return false;
	}
	IMapLocationSelector *locationSelector = FSelector;
	if (!locationSelector)
	{
		FAction->setChecked(false);
		tell(tr("No location selector is loaded."));
		return false;
	}
	if (!locationSelector->selectLocation(FRequester))
	{
		FAction->setChecked(false);
		// A mouse grabber on the map separates two cases: another selection holding the mouse, or
		// the selector simply failing to get it.
		if (FMapService->mouseGrabber())
			tell(tr("Another location selection is running on the map; finish it first."));
		else
			tell(tr("The map did not give its mouse to the location selector."));
		return false;
	}
	setSelecting(true);
	tell(tr("Click the point to share; the context menu or Escape cancels."));
	return true;
}

// A successful finish does not clear FSelecting here; only onSelected() and onCancelled() do that,
// through setSelecting().
bool ShareLocation::cancelSelection()
{
	if (!FSelecting)
		return false;
	IMapLocationSelector *locationSelector = FSelector;
	if (!locationSelector || !locationSelector->finishSelectLocation(FRequester, true))
	{
		// The user's click has just unchecked the action, but the selection still runs, so the
		// action is checked again to match.
		FAction->setChecked(true);
		tell(tr("The map kept its mouse; the selection goes on."));
		return false;
	}
	return true;
}

void ShareLocation::onSelected()
{
	// Cleared before anything else, so that the action and Escape are reset even when no selector
	// is left to read the point from.
	setSelecting(false);
	IMapLocationSelector *locationSelector = FSelector;
	if (!locationSelector)
		return;
	// The point keeps the zoom it was picked at; with no view, zoom 0 gives the coarsest pixel and
	// thus the minimum of five decimals.
	choosePoint(latLonOf(locationSelector->selectedLocation()), FView ? FView->zoom() : 0);
}

void ShareLocation::sharePoint(const MapProjection::LatLon &APoint, int AZoom)
{
	// If the map keeps its selection running, the point is still taken, and the selection goes on.
	if (FSelecting)
		cancelSelection();
	choosePoint(APoint, AZoom);
}

void ShareLocation::choosePoint(const MapProjection::LatLon &APoint, int AZoom)
{
	// The point is stored before showPoint() and chosenPointText(), which both read FPoint and
	// FPointZoom.
	FPoint = APoint;
	FPointZoom = AZoom;
	FHasPoint = true;
	showPoint();
	tell(tr("Location chosen: %1").arg(chosenPointText()));
	FImagery->setPoint(FPoint);
}

void ShareLocation::onCancelled()
{
	setSelecting(false);
	tell(FHasPoint ? tr("Selection cancelled; the location stays %1.").arg(chosenPointText())
	               : tr("Selection cancelled."));
}

// Keeps the flag, the Escape shortcut and the action's check mark in step.
void ShareLocation::setSelecting(bool ASelecting)
{
	FSelecting = ASelecting;
	FEscape->setEnabled(ASelecting);
	FAction->setChecked(ASelecting);
}

void ShareLocation::showPoint()
{
	if (FView)
	{
		// The marker is made on the first point and then only moved by placeItem() for each later
		// point.
		if (!FMarker)
		{
			// The rectangle is centred on the item's origin, a 12 by 12 disc, so the disc's centre
			// sits on the point.
			QGraphicsEllipseItem *disc = new QGraphicsEllipseItem(-MarkerRadius, -MarkerRadius, 2 * MarkerRadius, 2 * MarkerRadius);
			disc->setBrush(QColor(0xd0, 0x20, 0x20));
			disc->setPen(QPen(Qt::white, 2));
			disc->setZValue(MarkerZValue);
			disc->setToolTip(tr("The shared location"));
			FMarker = disc;
		}
		FView->placeItem(FMarker, FPoint);
	}
	FPointLabel->setText(chosenPointText());
	FUriEdit->setText(geoUri());
	FCopyButton->setEnabled(true);
}

void ShareLocation::copyGeoUri()
{
	if (!FHasPoint)
		return tell(tr("No point chosen yet: use Share location first."));
	QApplication::clipboard()->setText(geoUri());
	tell(tr("Copied %1").arg(geoUri()));
}

QString ShareLocation::geoUri() const
{
	return FHasPoint ? geoUri(FPoint, FPointZoom) : QString();
}

QString ShareLocation::statusText() const
{
	return FStatusLabel->text();
}

// The label keeps the message after the status bar drops it following MessageMsecs.
void ShareLocation::tell(const QString &AText)
{
	FStatusLabel->setText(AText);
	emit told(AText, MessageMsecs);
}

int ShareLocation::pointDecimals(const MapProjection::LatLon &APoint, int AZoom)
{
	// A pixel spans 360 / worldPixels degrees of longitude and that times
	// cos(latitude) of latitude, the finer of the two; rounding at the
	// first power of ten below it stays within half a pixel.
	const double cosine = qMax(1e-6, std::cos(qDegreesToRadians(APoint.lat)));
	const double degreesPerPixel = 360.0 * cosine / MapProjection::worldPixels(AZoom);
	// For example, 0.00002 degrees per pixel gives -log10 = 4.7, rounded up to 5; 3e-7 gives 6.52,
	// rounded up to 7.
	return qBound(PointDecimalsMin, int(std::ceil(-std::log10(degreesPerPixel))), PointDecimalsMax);
}

QString ShareLocation::geoUri(const MapProjection::LatLon &APoint, int AZoom)
{
	const int decimals = pointDecimals(APoint, AZoom);
	// Both coordinates use the same decimals. For example, latitude 48.8583701 and longitude
	// 2.2944813 at five decimals give "geo:48.85837,2.29448".
	return QStringLiteral("geo:%1,%2").arg(decimalText(APoint.lat, decimals), decimalText(APoint.lon, decimals));
}

QString ShareLocation::chosenPointText() const
{
	// Uses the same decimals as geoUri(), so the panel and the URI show one value.
	return WindowKit::pointText(FPoint, pointDecimals(FPoint, FPointZoom));
}

QString ShareLocation::pointText(const MapProjection::LatLon &APoint)
{
	// Unlike chosenPointText(), this passes no decimals, so WindowKit's default applies.
	return WindowKit::pointText(APoint);
}
