// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef MAPLOCATIONSELECTOR_H
#define MAPLOCATIONSELECTOR_H

#include <QObject>
#include <imap.h>
#include <imaplocationselector.h>
#include <ipluginmanager.h>
#include <mercatorcoordinates.h>

// Lets one requester at a time pick a point on the map. selectLocation() grabs the mouse and adds
// a crosshair object, whose four line arms this class both supplies (as data holder) and resizes
// on each mouse move. A left click stores the point and finishes the selection; a context menu
// cancels it. The other handler and grabber hooks do nothing or return false.
class MapLocationSelector : public QObject, public IPlugin, public IMapLocationSelector, public IMapMouseGrabber,
                            public IMapSceneObjectHandler, public IMapObjectDataHolder
{
	Q_OBJECT
	Q_INTERFACES(IPlugin IMapLocationSelector IMapMouseGrabber IMapSceneObjectHandler IMapObjectDataHolder)
	Q_PLUGIN_METADATA(IID "Seltra.Core.IPlugin/1.0")
public:
	MapLocationSelector();
	// IPlugin
	QObject *instance() override { return this; }
	QUuid pluginUuid() const override;
	void pluginInfo(IPluginInfo *APluginInfo) override;
	bool initConnections(IPluginManager *APluginManager, int &AInitOrder) override;
	bool initObjects() override;
	bool initSettings() override { return true; }
	bool startPlugin() override { return true; }
	// IMapLocationSelector
	bool selectLocation(ILocationSelector *ARequester) override;
	bool finishSelectLocation(ILocationSelector *ARequester, bool ACancelled) override;
	// Holds the last clicked point. It is default-constructed until the first click and is left
	// unchanged by a cancel.
	const MercatorCoordinates &selectedLocation() const override { return FLocation; }
	// IMapMouseGrabber
	bool mapMouseMoved(QPointF APosition, QPointF AScenePosition, MercatorCoordinates ACoordinates,
	                   Qt::MouseButtons AButtons) override;
	bool mapMouseClicked(MercatorCoordinates ACoordinates, Qt::MouseButton AButton) override;
	bool mapMouseDoubleClicked(MercatorCoordinates ACoordinates, Qt::MouseButton AButton) override;
	bool mapMouseWheelMoved(const QPointF &APosition, int ADelta) override;
	bool mapContextMenu(MercatorCoordinates ACoordinates, Menu *AMenu) override;
	// IMapSceneObjectHandler
	bool mouseHit() const override { return false; }
	qreal zValue() const override;
	bool isSticky(const ISceneObject *AObject) const override;
	QString toolTipText(const IMapObject *AObject, const QHelpEvent *AEvent) const override;
	void mouseHoverEnter(ISceneObject *AObject) override;
	void mouseHoverLeave(ISceneObject *AObject) override;
	bool mouseClicked(ISceneObject *AObject, Qt::MouseButton AButton) override;
	bool mouseDoubleClicked(ISceneObject *AObject, Qt::MouseButton AButton) override;
	bool contextMenu(ISceneObject *AObject, Menu *AMenu) override;
	void objectUpdated(ISceneObject *AObject, int ARole) override;
	// IMapObjectDataHolder
	QGraphicsItem *mapData(ISceneObject *AObject, int ARole, QGraphicsItem *ACurrent) override;
signals:
	// Emitted from onMapObjectInserted(), once for each arm role of a new crosshair.
	void mapDataChanged(int AType, const QString &AId, int ARole) override;
	// Emitted once when a selection ends with a click, and reaches only the slots of the requester
	// that started it.
	void locationSelected() override;
	// Emitted once when a selection is cancelled, for example through the map's context menu.
	void locationSelectionCancelled() override;
public slots:
	void onMapObjectInserted(int AType, const QString &AId) override;
	void onMapObjectRemoved(int AType, const QString &AId) override;
	void onMapObjectShowed(int AType, const QString &AId) override;
private:
	MercatorCoordinates FLocation;
	// Set in initConnections(); can be null, and every use checks it.
	IMap *FMap;
	// The requester whose selection is running; null when none is.
	ILocationSelector *FRequester;
};

#endif // MAPLOCATIONSELECTOR_H
