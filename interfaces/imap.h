// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef IMAP_H
#define IMAP_H

#include <QObject>
#include <QPointF>
#include <QRect>
#include <QString>

class QCursor;
class QGraphicsItem;
class IMapMouseGrabber;
class IMapSceneObjectHandler;
class IMapObjectDataHolder;

// An object placed on the map.
class IMapObject
{
public:
	virtual QPointF position() const = 0;
};

// The scene's side of a map object: the graphics item made for each data role.
class ISceneObject
{
public:
	virtual IMapObject *mapObject() const = 0;
	virtual QGraphicsItem *mapData(int ARole) const = 0;
};

class IMapScene
{
public:
	virtual ISceneObject *sceneObject(IMapObject *AMapObject) const = 0;
};

// The host's map, as the plug-ins that put objects on it and take over its
// mouse see it.
class IMap
{
public:
	virtual QObject *instance() = 0;
	virtual void registerObjectHandler(int AType, IMapSceneObjectHandler *AHandler) = 0;
	virtual void registerDataRole(int ARole, int AType, int AZValue, int AFlags, int AOrder) = 0;
	virtual void registerDataHolder(int AType, IMapObjectDataHolder *AHolder) = 0;
	virtual IMapObject *moveObject(int AType, const QString &AId, const QPointF &APosition) = 0;
	virtual void addObject(int AType, const QString &AId, const QPointF &APosition) = 0;
	virtual void removeObject(int AType, const QString &AId) = 0;
	virtual void setMode(int AOption, int AValue) = 0;
	virtual bool grabMouse(IMapMouseGrabber *AGrabber, int APriority) = 0;
	virtual bool releaseMouse(IMapMouseGrabber *AGrabber) = 0;
	virtual QRect visibleRect() const = 0;
	virtual IMapScene *mapScene() const = 0;
	virtual void setCursor(const QCursor &ACursor) = 0;
	virtual void restoreCursor() = 0;
};

Q_DECLARE_INTERFACE(IMap, "Brimo.Plugin.IMap/1.0")

#endif // IMAP_H
