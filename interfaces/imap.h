// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef IMAP_H
#define IMAP_H

/// \file
/// The host's map, as the plug-ins that put objects on it and take over its
/// mouse see it.

#include <QObject>
#include <QPointF>
#include <QRect>
#include <QString>

class QCursor;
class QGraphicsItem;
class IMapMouseGrabber;
class IMapSceneObjectHandler;
class IMapObjectDataHolder;

/// An object placed on the map.
class IMapObject
{
public:
	/// Where the object is, in the map scene's coordinates.
	virtual QPointF position() const = 0;
};

/// The scene's side of a map object: the graphics item made for each data role.
class ISceneObject
{
public:
	/// The map object this scene object shows.
	virtual IMapObject *mapObject() const = 0;
	/// The graphics item made for data role ARole, or null when none was made.
	virtual QGraphicsItem *mapData(int ARole) const = 0;
};

/// The map's scene, which holds a scene object for every map object shown.
class IMapScene
{
public:
	/// The scene object that shows AMapObject, or null when it is not shown.
	virtual ISceneObject *sceneObject(IMapObject *AMapObject) const = 0;
};

/// The host's map, as the plug-ins that put objects on it and take over its
/// mouse see it.
class IMap
{
public:
	/// The map plug-in's root object, for connecting to its signals.
	virtual QObject *instance() = 0;
	/// Makes AHandler the handler of the map objects of type AType.
	virtual void registerObjectHandler(int AType, IMapSceneObjectHandler *AHandler) = 0;
	/// Registers data role ARole of the objects of type AType: the graphics
	/// items of that role are drawn at z value AZValue with AFlags, in AOrder
	/// among the type's roles.
	virtual void registerDataRole(int ARole, int AType, int AZValue, int AFlags, int AOrder) = 0;
	/// Makes AHolder the maker of the graphics items of the objects of type
	/// AType.
	virtual void registerDataHolder(int AType, IMapObjectDataHolder *AHolder) = 0;
	/// Moves the object AId of type AType to APosition; returns it, or null
	/// when the map has no such object.
	virtual IMapObject *moveObject(int AType, const QString &AId, const QPointF &APosition) = 0;
	/// Adds an object AId of type AType at APosition.
	virtual void addObject(int AType, const QString &AId, const QPointF &APosition) = 0;
	/// Removes the object AId of type AType.
	virtual void removeObject(int AType, const QString &AId) = 0;
	/// Sets a mode of the map's behaviour, AOption, to AValue.
	virtual void setMode(int AOption, int AValue) = 0;
	/// Sends the map's mouse events to AGrabber, before the grabbers of lower
	/// APriority; true when the map now does.
	virtual bool grabMouse(IMapMouseGrabber *AGrabber, int APriority) = 0;
	/// Stops sending the map's mouse events to AGrabber; true when it was
	/// released.
	virtual bool releaseMouse(IMapMouseGrabber *AGrabber) = 0;
	/// The visible area of the map view, in the coordinates of the pointer
	/// positions of mouse events.
	virtual QRect visibleRect() const = 0;
	/// The map's scene.
	virtual IMapScene *mapScene() const = 0;
	/// Shows ACursor over the map until restoreCursor().
	virtual void setCursor(const QCursor &ACursor) = 0;
	/// Shows the map's own cursor again.
	virtual void restoreCursor() = 0;
};

Q_DECLARE_INTERFACE(IMap, "Brimo.Plugin.IMap/1.0")

#endif // IMAP_H
