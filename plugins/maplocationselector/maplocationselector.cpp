// SPDX-License-Identifier: GPL-3.0-or-later
#include "maplocationselector.h"

#include <QCursor>
#include <QGraphicsLineItem>
#include <QPen>
#include <pluginkit.h>

#define MAPLOCATIONSELECTOR_UUID "{25f3d8a2-942a-37c1-f5dc-230b6c8de23b}"

// The crosshair: one map object of its own type, drawn as four arms, one
// data role each, that reach from the pointer to the edges of the view.
static const int CrosshairType = 400;
// The one id that adding, moving and removing the crosshair all use, so the map holds at most one
// crosshair from this plugin at a time.
static const char *const CrosshairId = "LocationSelector";
enum ArmRole { RoleUpper = 100, RoleLower = 101, RoleLeft = 102, RoleRight = 103 };
// Each arm's data role and the order value that initObjects() passes to registerDataRole();
// onMapObjectInserted() walks the same table, so a new arm needs a row here and a line in
// mapMouseMoved().
static const struct { int role; int order; } Arms[] = {
	{ RoleUpper, 4 }, { RoleLower, 5 }, { RoleLeft, 2 }, { RoleRight, 3 }
};
static const int ArmZValue = 100;
static const int ArmFlags = 0;
static const qreal CrosshairZValue = 10.0;
// Passed to grabMouse() when a selection starts; releaseMouse() in finishSelectLocation() gives
// the grab back.
static const int MouseGrabPriority = 1;
// The map operation the selector calls with these two values on every start.
static const int ModeOption = 1;
static const int ModeValue = 1;

// Both pointers stay null until initConnections() and selectLocation() set them, and every method
// that uses them checks for null first.
MapLocationSelector::MapLocationSelector() : FMap(nullptr), FRequester(nullptr)
{
}

QUuid MapLocationSelector::pluginUuid() const
{
	return QUuid(QLatin1String(MAPLOCATIONSELECTOR_UUID));
}

void MapLocationSelector::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "MapLocationSelector",
		QT_TRANSLATE_NOOP("MapLocationSelector", "Map location selector"),
		QT_TRANSLATE_NOOP("MapLocationSelector", "Allows other plugins to select a location on the Map"),
		{ MAPLOCATIONSELECT_UUID });
}

bool MapLocationSelector::initConnections(IPluginManager *APluginManager, int &AInitOrder)
{
	Q_UNUSED(AInitOrder)
	bool listed = false;
	// The plugin refuses to load only when IMap is not listed; FMap takes whatever the lookup
	// returned, so it can still be null later.
	IMap *map = PluginKit::findService<IMap>(APluginManager, "IMap", &listed);
	if (!listed)
		return false;
	FMap = map;
	return true;
}

bool MapLocationSelector::initObjects()
{
	if (FMap)
	{
		// Registration happens only with a map: the handler first, then the four arm roles, then
		// the data holder. The method returns true either way.
		FMap->registerObjectHandler(CrosshairType, this);
		for (const auto &arm : Arms)
			FMap->registerDataRole(arm.role, CrosshairType, ArmZValue, ArmFlags, arm.order);
		FMap->registerDataHolder(CrosshairType, this);
	}
	return true;
}

// Refuses a null requester; calling again with the running requester returns true and changes
// nothing; another requester, a missing map or a refused mouse grab returns false before any state
// changes. FRequester is set last, so it is non-null only while a selection runs.
bool MapLocationSelector::selectLocation(ILocationSelector *ARequester)
{
	if (!ARequester)
		return false;
	if (ARequester == FRequester)
		return true;
	if (FRequester || !FMap)
		return false;
	if (!FMap->grabMouse(this, MouseGrabPriority))
		return false;
	FMap->setCursor(QCursor(Qt::CrossCursor));
	// The crosshair starts at the origin and takes its place at the first mouse move.
	FMap->addObject(CrosshairType, QLatin1String(CrosshairId), QPointF(0, 0));
	FMap->setMode(ModeOption, ModeValue);
	QObject *receiver = ARequester->instance();
	// Qt matches these slots by name at run time, so the requester's instance() object must have
	// them.
	connect(this, SIGNAL(locationSelected()), receiver, SLOT(onLocationSelected()));
	connect(this, SIGNAL(locationSelectionCancelled()), receiver, SLOT(onLocationSelectionCancelled()));
	FRequester = ARequester;
	return true;
}

bool MapLocationSelector::finishSelectLocation(ILocationSelector *ARequester, bool ACancelled)
{
	if (!ARequester || ARequester != FRequester || !FMap)
		return false;
	// If the map will not release the grab, the selection stays active and nothing is emitted.
	if (!FMap->releaseMouse(this))
		return false;
	FMap->restoreCursor();
	FMap->removeObject(CrosshairType, QLatin1String(CrosshairId));
	// The requester hears the outcome while the selection is still its own:
	// a selectLocation() from inside its slot finds the old one running.
	if (ACancelled)
		emit locationSelectionCancelled();
	else
		emit locationSelected();
	// The disconnects come after the emit, so each selection sends exactly one of the two signals
	// to its requester.
	QObject *receiver = ARequester->instance();
	disconnect(this, SIGNAL(locationSelected()), receiver, SLOT(onLocationSelected()));
	disconnect(this, SIGNAL(locationSelectionCancelled()), receiver, SLOT(onLocationSelectionCancelled()));
	FRequester = nullptr;
	return true;
}

// Moves the crosshair to the pointer and stretches each arm to the matching edge of the visible
// rectangle. Every path returns false.
bool MapLocationSelector::mapMouseMoved(QPointF APosition, QPointF AScenePosition, MercatorCoordinates ACoordinates,
                                        Qt::MouseButtons AButtons)
{
	Q_UNUSED(AScenePosition)
	Q_UNUSED(ACoordinates)
	Q_UNUSED(AButtons)
	if (!FMap)
		return false;
	IMapObject *object = FMap->moveObject(CrosshairType, QLatin1String(CrosshairId), APosition);
	if (!object)
		return false;
	IMapScene *scene = FMap->mapScene();
	ISceneObject *sceneObject = scene ? scene->sceneObject(object) : nullptr;
	if (!sceneObject)
		return false;
	// QRect's bottom() and right() are one less than top+height and left+width. For a rect
	// (0,0,800,600) and a pointer at (300,200): upper (0,-1)-(0,-200), lower (0,1)-(0,399), left
	// (-1,0)-(-300,0), right (1,0)-(499,0).
	const QRect visible = FMap->visibleRect();
	// Arm lines are in the object's own coordinates; one unit stays free
	// around the pointer.
	const struct { int role; QLineF line; } lines[] = {
		{ RoleUpper, QLineF(0, -1, 0, visible.top() - APosition.y()) },
		{ RoleLower, QLineF(0, 1, 0, visible.bottom() - APosition.y()) },
		{ RoleLeft, QLineF(-1, 0, visible.left() - APosition.x(), 0) },
		{ RoleRight, QLineF(1, 0, visible.right() - APosition.x(), 0) },
	};
	for (const auto &arm : lines)
	{
		QGraphicsItem *item = sceneObject->mapData(arm.role);
		// Only line items are reshaped, and mapData() creates only line items; any other item
		// under an arm role is left alone.
		if (item && item->type() == QGraphicsLineItem::Type)
			static_cast<QGraphicsLineItem *>(item)->setLine(arm.line);
	}
	return false;
}

bool MapLocationSelector::mapMouseClicked(MercatorCoordinates ACoordinates, Qt::MouseButton AButton)
{
	// Only a click during a selection picks a point.
	if (AButton != Qt::LeftButton || !FRequester)
		return false;
	// The point is stored before finishing, so a slot connected to locationSelected() already
	// reads it through selectedLocation().
	FLocation = ACoordinates;
	// The result is ignored: if the map will not release the grab, the click still returns true
	// while the selection stays active.
	finishSelectLocation(FRequester, false);
	return true;
}

bool MapLocationSelector::mapMouseDoubleClicked(MercatorCoordinates ACoordinates, Qt::MouseButton AButton)
{
	Q_UNUSED(ACoordinates)
	Q_UNUSED(AButton)
	return false;
}

bool MapLocationSelector::mapMouseWheelMoved(const QPointF &APosition, int ADelta)
{
	Q_UNUSED(APosition)
	Q_UNUSED(ADelta)
	return false;
}

bool MapLocationSelector::mapContextMenu(MercatorCoordinates ACoordinates, Menu *AMenu)
{
	Q_UNUSED(ACoordinates)
	Q_UNUSED(AMenu)
	if (!FRequester)
		return false;
	// A cancel leaves FLocation as it was, so selectedLocation() still returns the previous point.
	finishSelectLocation(FRequester, true);
	return true;
}

qreal MapLocationSelector::zValue() const
{
	return CrosshairZValue;
}

bool MapLocationSelector::isSticky(const ISceneObject *AObject) const
{
	Q_UNUSED(AObject)
	return false;
}

QString MapLocationSelector::toolTipText(const IMapObject *AObject, const QHelpEvent *AEvent) const
{
	Q_UNUSED(AObject)
	Q_UNUSED(AEvent)
	return QString();
}

void MapLocationSelector::mouseHoverEnter(ISceneObject *AObject)
{
	Q_UNUSED(AObject)
}

void MapLocationSelector::mouseHoverLeave(ISceneObject *AObject)
{
	Q_UNUSED(AObject)
}

bool MapLocationSelector::mouseClicked(ISceneObject *AObject, Qt::MouseButton AButton)
{
	Q_UNUSED(AObject)
	Q_UNUSED(AButton)
	return false;
}

bool MapLocationSelector::mouseDoubleClicked(ISceneObject *AObject, Qt::MouseButton AButton)
{
	Q_UNUSED(AObject)
	Q_UNUSED(AButton)
	return false;
}

bool MapLocationSelector::contextMenu(ISceneObject *AObject, Menu *AMenu)
{
	Q_UNUSED(AObject)
	Q_UNUSED(AMenu)
	return false;
}

void MapLocationSelector::objectUpdated(ISceneObject *AObject, int ARole)
{
	Q_UNUSED(AObject)
	Q_UNUSED(ARole)
}

// Every arm is the same thin green line; mapMouseMoved() gives it its
// length. The map owns the item once it is returned.
QGraphicsItem *MapLocationSelector::mapData(ISceneObject *AObject, int ARole, QGraphicsItem *ACurrent)
{
	Q_UNUSED(AObject)
	Q_UNUSED(ARole)
	if (ACurrent)
		return ACurrent;
	// A new arm starts with zero length. Returning ACurrent whenever it exists keeps the length
	// that mapMouseMoved() last set.
	QGraphicsLineItem *arm = new QGraphicsLineItem(0, 0, 0, 0);
	arm->setPen(QPen(QBrush(Qt::green), 1));
	return arm;
}

void MapLocationSelector::onMapObjectInserted(int AType, const QString &AId)
{
	// Only the crosshair type matters; the map's other objects are ignored.
	if (AType != CrosshairType)
		return;
	// For the newly inserted crosshair, each of the four arm roles in Arms is announced with
	// mapDataChanged().
	for (const auto &arm : Arms)
		emit mapDataChanged(CrosshairType, AId, arm.role);
}

void MapLocationSelector::onMapObjectRemoved(int AType, const QString &AId)
{
	Q_UNUSED(AType)
	Q_UNUSED(AId)
}

void MapLocationSelector::onMapObjectShowed(int AType, const QString &AId)
{
	Q_UNUSED(AType)
	Q_UNUSED(AId)
}
