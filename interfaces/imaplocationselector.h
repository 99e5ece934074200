// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef IMAPLOCATIONSELECTOR_H
#define IMAPLOCATIONSELECTOR_H

#include <QObject>
#include <QPointF>
#include <QString>

class QGraphicsItem;
class QHelpEvent;
class Menu;
class MercatorCoordinates;
class IMapObject;
class ISceneObject;

// A plug-in that asks the user to pick a point. Its instance() must have the
// slots onLocationSelected() and onLocationSelectionCancelled().
class ILocationSelector
{
public:
	virtual QObject *instance() = 0;
};

class IMapLocationSelector
{
public:
	virtual QObject *instance() = 0;
	virtual bool selectLocation(ILocationSelector *ARequester) = 0;
	virtual bool finishSelectLocation(ILocationSelector *ARequester, bool ACancelled) = 0;
	virtual const MercatorCoordinates &selectedLocation() const = 0;
protected:
	virtual void locationSelected() = 0;
	virtual void locationSelectionCancelled() = 0;
};

// Receives the map's mouse events while it holds the mouse. Each returns true
// only for the events it acts on.
class IMapMouseGrabber
{
public:
	virtual bool mapMouseMoved(QPointF APosition, QPointF AScenePosition, MercatorCoordinates ACoordinates,
	                           Qt::MouseButtons AButtons) = 0;
	virtual bool mapMouseClicked(MercatorCoordinates ACoordinates, Qt::MouseButton AButton) = 0;
	virtual bool mapMouseDoubleClicked(MercatorCoordinates ACoordinates, Qt::MouseButton AButton) = 0;
	virtual bool mapMouseWheelMoved(const QPointF &APosition, int ADelta) = 0;
	virtual bool mapContextMenu(MercatorCoordinates ACoordinates, Menu *AMenu) = 0;
};

class IMapSceneObjectHandler
{
public:
	virtual QObject *instance() = 0;
	virtual bool mouseHit() const = 0;
	virtual qreal zValue() const = 0;
	virtual bool isSticky(const ISceneObject *AObject) const = 0;
	virtual QString toolTipText(const IMapObject *AObject, const QHelpEvent *AEvent) const = 0;
	virtual void mouseHoverEnter(ISceneObject *AObject) = 0;
	virtual void mouseHoverLeave(ISceneObject *AObject) = 0;
	virtual bool mouseClicked(ISceneObject *AObject, Qt::MouseButton AButton) = 0;
	virtual bool mouseDoubleClicked(ISceneObject *AObject, Qt::MouseButton AButton) = 0;
	virtual bool contextMenu(ISceneObject *AObject, Menu *AMenu) = 0;
	virtual void objectUpdated(ISceneObject *AObject, int ARole) = 0;
};

class IMapObjectDataHolder
{
public:
	virtual QObject *instance() = 0;
	virtual QGraphicsItem *mapData(ISceneObject *AObject, int ARole, QGraphicsItem *ACurrent) = 0;
	// slots
	virtual void onMapObjectInserted(int AType, const QString &AId) = 0;
	virtual void onMapObjectRemoved(int AType, const QString &AId) = 0;
	virtual void onMapObjectShowed(int AType, const QString &AId) = 0;
protected:
	virtual void mapDataChanged(int AType, const QString &AId, int ARole) = 0;
};

Q_DECLARE_INTERFACE(ILocationSelector, "Brimo.Plugin.ILocationSelector/1.0")
Q_DECLARE_INTERFACE(IMapLocationSelector, "Brimo.Plugin.IMapLocationSelector/1.0")
// The misspelling is part of the id the map casts by.
Q_DECLARE_INTERFACE(IMapMouseGrabber, "Brimo.Plugin.IMapMaouseGrabber/1.0")
Q_DECLARE_INTERFACE(IMapSceneObjectHandler, "Brimo.Plugin.IMapSceneObjectHandler/1.0")
Q_DECLARE_INTERFACE(IMapObjectDataHolder, "Brimo.Plugin.IMapObjectDataHolder/1.0")

#endif // IMAPLOCATIONSELECTOR_H
