// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapservice.h"

#include <QGraphicsItem>
#include <imaplocationselector.h>
#include <mercatorcoordinates.h>

// The plug-in id pluginUuid() returns.
#define MAPSERVICE_UUID "{845bde26-228a-3815-de21-679dca53fc11}"

// Where a map object sits on the scene: an empty item at the object's
// position, parent of the items its data holder made, so that those are
// drawn in coordinates relative to the object.
class MapServiceObject final : public IMapObject, public ISceneObject
{
public:
	// With a default empty rectangle and no pen the root draws nothing itself; the scene holds it
	// until the destructor deletes it.
	MapServiceObject(QGraphicsScene *AScene, const QPointF &APosition) : FRoot(new QGraphicsRectItem)
	{
		FRoot->setPen(Qt::NoPen);
		FRoot->setPos(APosition);
		AScene->addItem(FRoot);
	}
	~MapServiceObject()
	{
		// Deleting the root also deletes its child items, so every item in FItems goes with it.
		delete FRoot;
	}
	// IMapObject
	QPointF position() const override { return FRoot->pos(); }
	// ISceneObject
	IMapObject *mapObject() const override { return const_cast<MapServiceObject *>(this); }
	// Null for a role that has no item.
	QGraphicsItem *mapData(int ARole) const override { return FItems.value(ARole); }

	void setPosition(const QPointF &APosition) { FRoot->setPos(APosition); }
	void setZValue(qreal AZValue) { FRoot->setZValue(AZValue); }
	// Takes the item a data holder returned for a role; the one it replaces
	// goes.
	void setMapData(int ARole, QGraphicsItem *AItem, qreal AZValue)
	{
		QGraphicsItem *current = FItems.value(ARole);
		// A holder that returns the item it was given keeps it; deleting it first would leave a
		// dangling pointer.
		if (current == AItem)
			return;
		delete current;
		FItems.remove(ARole);
		// A null item leaves the role empty; the z value orders the item among its siblings under
		// the root.
		if (AItem)
		{
			AItem->setParentItem(FRoot);
			AItem->setZValue(AZValue);
			FItems.insert(ARole, AItem);
		}
	}
private:
	QGraphicsRectItem *FRoot;
	QHash<int, QGraphicsItem *> FItems;
};

// The visible rectangle is 640 by 480 at the origin until setVisibleRect() changes it.
MapService::MapService(QObject *AParent)
	: QObject(AParent), FCursor(Qt::ArrowCursor), FVisibleRect(0, 0, 640, 480)
{
}

MapService::~MapService()
{
	// FScene is destroyed only after this body, so each root leaves a scene that still exists.
	qDeleteAll(FObjects);
}

QUuid MapService::pluginUuid() const
{
	return QUuid(QLatin1String(MAPSERVICE_UUID));
}

void MapService::pluginInfo(IPluginInfo *APluginInfo)
{
	APluginInfo->name = tr("Map");
	APluginInfo->description = tr("The host's map, without a window");
	APluginInfo->version = QStringLiteral("1.0");
}

void MapService::registerObjectHandler(int AType, IMapSceneObjectHandler *AHandler)
{
	// A second handler for a type replaces the first.
	FHandlers.insert(AType, AHandler);
}

void MapService::registerDataRole(int ARole, int AType, int AZValue, int AFlags, int AOrder)
{
	// Duplicates are kept; onMapDataChanged() uses the last one that matches.
	FRoles.append(DataRole{ ARole, AType, AZValue, AFlags, AOrder });
}

void MapService::registerDataHolder(int AType, IMapObjectDataHolder *AHolder)
{
	FHolders.insert(AType, AHolder);
	// UniqueConnection keeps one connection when the same holder serves several types; the slot
	// finds the holder by type anyway.
	if (AHolder && AHolder->instance())
		connect(AHolder->instance(), SIGNAL(mapDataChanged(int,QString,int)), this,
		        SLOT(onMapDataChanged(int,QString,int)), Qt::UniqueConnection);
}

MapServiceObject *MapService::findObject(int AType, const QString &AId) const
{
	return FObjects.value(qMakePair(AType, AId));
}

IMapObject *MapService::object(int AType, const QString &AId) const
{
	return findObject(AType, AId);
}

IMapObject *MapService::moveObject(int AType, const QString &AId, const QPointF &APosition)
{
	// Not recorded; null when no such object exists.
	MapServiceObject *object = findObject(AType, AId);
	if (object)
		object->setPosition(APosition);
	return object;
}

void MapService::addObject(int AType, const QString &AId, const QPointF &APosition)
{
	// Recorded before the check, so adding an existing object counts as "add" though it only
	// moves.
	record(QStringLiteral("add"));
	if (MapServiceObject *existing = findObject(AType, AId))
	{
		existing->setPosition(APosition);
		return;
	}
	MapServiceObject *object = new MapServiceObject(&FScene, APosition);
	// Without a handler the object keeps z value 0.
	if (IMapSceneObjectHandler *handler = FHandlers.value(AType))
		object->setZValue(handler->zValue());
	FObjects.insert(qMakePair(AType, AId), object);
	// The holder answers with mapDataChanged() for each role it fills.
	if (IMapObjectDataHolder *holder = FHolders.value(AType))
	{
		holder->onMapObjectInserted(AType, AId);
		holder->onMapObjectShowed(AType, AId);
	}
}

void MapService::removeObject(int AType, const QString &AId)
{
	record(QStringLiteral("remove"));
	// The object leaves the map before it is deleted, and the holder hears of it only once its
	// items are gone.
	MapServiceObject *object = FObjects.take(qMakePair(AType, AId));
	if (!object)
		return;
	delete object;
	if (IMapObjectDataHolder *holder = FHolders.value(AType))
		holder->onMapObjectRemoved(AType, AId);
}

void MapService::setMode(int AOption, int AValue)
{
	record(QStringLiteral("mode"));
	FModes.append(qMakePair(AOption, AValue));
}

bool MapService::grabMouse(IMapMouseGrabber *AGrabber, int APriority)
{
	// Priority is ignored: the latest grabber holds the mouse. A grabs, B grabs, A grabs again:
	// the list is B, A and A holds it.
	Q_UNUSED(APriority)
	record(QStringLiteral("grab"));
	if (FGrabRefused || !AGrabber)
		return false;
	FGrabbers.removeAll(AGrabber);
	FGrabbers.append(AGrabber);
	return true;
}

bool MapService::releaseMouse(IMapMouseGrabber *AGrabber)
{
	record(QStringLiteral("release"));
	// A grabber that holds nothing is refused; once it is removed, the one before it holds the
	// mouse again.
	if (FReleaseRefused || !FGrabbers.contains(AGrabber))
		return false;
	FGrabbers.removeAll(AGrabber);
	return true;
}

IMapMouseGrabber *MapService::mouseGrabber() const
{
	return FGrabbers.isEmpty() ? nullptr : FGrabbers.last();
}

IMapScene *MapService::mapScene() const
{
	return const_cast<MapService *>(this);
}

void MapService::setCursor(const QCursor &ACursor)
{
	FCursor = ACursor;
	record(QStringLiteral("cursor"));
}

void MapService::restoreCursor()
{
	FCursor = QCursor(Qt::ArrowCursor);
	record(QStringLiteral("restore-cursor"));
}

ISceneObject *MapService::sceneObject(IMapObject *AMapObject) const
{
	for (MapServiceObject *object : FObjects)
		if (static_cast<IMapObject *>(object) == AMapObject)
			return object;
	return nullptr;
}

bool MapService::mouseMove(const QPointF &APosition)
{
	IMapMouseGrabber *grabber = mouseGrabber();
	// The same point goes as both position arguments, with default coordinates and no button.
	return grabber ? grabber->mapMouseMoved(APosition, APosition, MercatorCoordinates(), Qt::NoButton) : false;
}

bool MapService::mouseClick(const MercatorCoordinates &ACoordinates, Qt::MouseButton AButton)
{
	IMapMouseGrabber *grabber = mouseGrabber();
	return grabber ? grabber->mapMouseClicked(ACoordinates, AButton) : false;
}

bool MapService::contextMenu(const MercatorCoordinates &ACoordinates)
{
	IMapMouseGrabber *grabber = mouseGrabber();
	return grabber ? grabber->mapContextMenu(ACoordinates, nullptr) : false;
}

void MapService::onMapDataChanged(int AType, const QString &AId, int ARole)
{
	MapServiceObject *object = findObject(AType, AId);
	IMapObjectDataHolder *holder = FHolders.value(AType);
	if (!object || !holder)
		return;
	qreal zValue = 0;
	// The z value is the role's order field, not its zValue: a role registered with zValue 5 and
	// order 2 gives the item z value 2; with no matching role it is 0.
	for (const DataRole &role : qAsConst(FRoles))
		if (role.type == AType && role.role == ARole)
			zValue = role.order;
	// The holder gets the current item and may return it unchanged, which setMapData() keeps.
	object->setMapData(ARole, holder->mapData(object, ARole, object->mapData(ARole)), zValue);
}

void MapService::record(const QString &ACall)
{
	// Appended before the signal, so a slot on called() already finds the call in calls().
	FCalls.append(ACall);
	emit called(ACall);
}
