// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef IMAPLOCATIONSELECTOR_H
#define IMAPLOCATIONSELECTOR_H

/// \file
/// The map location selector and the map's mouse and object hooks it uses.

#include <QObject>
#include <QPointF>
#include <QString>

class QGraphicsItem;
class QHelpEvent;
class Menu;
class MercatorCoordinates;
class IMapObject;
class ISceneObject;

/// A plug-in that asks the user to pick a point. Its instance() must have the
/// slots onLocationSelected() and onLocationSelectionCancelled().
class ILocationSelector
{
public:
	/// The requester's root object, whose slots the selector calls.
	virtual QObject *instance() = 0;
};

/// The map location selector: lets the user pick a point on the map with a
/// crosshair, for one requester at a time.
class IMapLocationSelector
{
public:
	/// The selector's root object, which emits locationSelected() and
	/// locationSelectionCancelled().
	virtual QObject *instance() = 0;
	/// Starts a selection for ARequester: takes the map's mouse and shows the
	/// crosshair. True when the selection runs (also when ARequester's own
	/// selection already ran); false while another requester's runs, or when
	/// the map refuses its mouse.
	virtual bool selectLocation(ILocationSelector *ARequester) = 0;
	/// Ends the selection of ARequester, cancelled or with the point picked,
	/// releases the map's mouse and signals the requester; false when
	/// ARequester's selection is not the one running.
	virtual bool finishSelectLocation(ILocationSelector *ARequester, bool ACancelled) = 0;
	/// The point the last selection picked.
	virtual const MercatorCoordinates &selectedLocation() const = 0;
protected:
	/// Signal: the requester's point was picked; it reaches the requester's
	/// onLocationSelected().
	virtual void locationSelected() = 0;
	/// Signal: the selection was cancelled; it reaches the requester's
	/// onLocationSelectionCancelled().
	virtual void locationSelectionCancelled() = 0;
};

/// Receives the map's mouse events while it holds the mouse. Each returns true
/// only for the events it acts on.
class IMapMouseGrabber
{
public:
	/// The pointer moved to APosition (view), AScenePosition (scene),
	/// ACoordinates (map), with AButtons held.
	virtual bool mapMouseMoved(QPointF APosition, QPointF AScenePosition, MercatorCoordinates ACoordinates,
	                           Qt::MouseButtons AButtons) = 0;
	/// A click of AButton at ACoordinates.
	virtual bool mapMouseClicked(MercatorCoordinates ACoordinates, Qt::MouseButton AButton) = 0;
	/// A double click of AButton at ACoordinates.
	virtual bool mapMouseDoubleClicked(MercatorCoordinates ACoordinates, Qt::MouseButton AButton) = 0;
	/// The wheel turned by ADelta at APosition.
	virtual bool mapMouseWheelMoved(const QPointF &APosition, int ADelta) = 0;
	/// The context menu AMenu is about to open at ACoordinates; the grabber
	/// may add its actions.
	virtual bool mapContextMenu(MercatorCoordinates ACoordinates, Menu *AMenu) = 0;
};

/// Handles the map objects of one type on the map's scene: how they are hit,
/// drawn above others, hovered and clicked.
class IMapSceneObjectHandler
{
public:
	/// The handler's root object.
	virtual QObject *instance() = 0;
	/// Whether the objects take mouse clicks.
	virtual bool mouseHit() const = 0;
	/// The z value the objects are drawn at.
	virtual qreal zValue() const = 0;
	/// Whether AObject stays in view when the map moves away from it.
	virtual bool isSticky(const ISceneObject *AObject) const = 0;
	/// The tool tip of AObject for AEvent; empty for none.
	virtual QString toolTipText(const IMapObject *AObject, const QHelpEvent *AEvent) const = 0;
	/// The pointer entered AObject.
	virtual void mouseHoverEnter(ISceneObject *AObject) = 0;
	/// The pointer left AObject.
	virtual void mouseHoverLeave(ISceneObject *AObject) = 0;
	/// A click of AButton on AObject; true when the handler acted on it.
	virtual bool mouseClicked(ISceneObject *AObject, Qt::MouseButton AButton) = 0;
	/// A double click of AButton on AObject; true when the handler acted on
	/// it.
	virtual bool mouseDoubleClicked(ISceneObject *AObject, Qt::MouseButton AButton) = 0;
	/// The context menu AMenu is about to open on AObject; true when the
	/// handler added to it.
	virtual bool contextMenu(ISceneObject *AObject, Menu *AMenu) = 0;
	/// The graphics item of role ARole of AObject was made again.
	virtual void objectUpdated(ISceneObject *AObject, int ARole) = 0;
};

/// Makes the graphics items of the map objects of one type, one item for each
/// data role.
class IMapObjectDataHolder
{
public:
	/// The holder's root object, which emits mapDataChanged().
	virtual QObject *instance() = 0;
	/// The graphics item of role ARole of AObject. ACurrent is the item made
	/// before, or null; a holder returns it when it is still right, or a new
	/// item the map takes.
	virtual QGraphicsItem *mapData(ISceneObject *AObject, int ARole, QGraphicsItem *ACurrent) = 0;
	// slots
	/// Slot: the map added the object AId of type AType.
	virtual void onMapObjectInserted(int AType, const QString &AId) = 0;
	/// Slot: the map removed the object AId of type AType.
	virtual void onMapObjectRemoved(int AType, const QString &AId) = 0;
	/// Slot: the object AId of type AType came into view.
	virtual void onMapObjectShowed(int AType, const QString &AId) = 0;
protected:
	/// Signal: the item of role ARole of the object AId of type AType must be
	/// made again; the map then calls mapData().
	virtual void mapDataChanged(int AType, const QString &AId, int ARole) = 0;
};

Q_DECLARE_INTERFACE(ILocationSelector, "Brimo.Plugin.ILocationSelector/1.0")
Q_DECLARE_INTERFACE(IMapLocationSelector, "Brimo.Plugin.IMapLocationSelector/1.0")
// The misspelling is part of the id the map casts by.
Q_DECLARE_INTERFACE(IMapMouseGrabber, "Brimo.Plugin.IMapMaouseGrabber/1.0")
Q_DECLARE_INTERFACE(IMapSceneObjectHandler, "Brimo.Plugin.IMapSceneObjectHandler/1.0")
Q_DECLARE_INTERFACE(IMapObjectDataHolder, "Brimo.Plugin.IMapObjectDataHolder/1.0")

#endif // IMAPLOCATIONSELECTOR_H
