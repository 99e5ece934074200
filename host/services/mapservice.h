// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef MAPSERVICE_H
#define MAPSERVICE_H

#include <QCursor>
#include <QGraphicsScene>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QRect>
#include <QStringList>
#include <imap.h>
#include <ipluginmanager.h>

class IMapMouseGrabber;
class MapServiceObject;
class MercatorCoordinates;

// The host's map without a window: objects by type and id on a real
// graphics scene, the graphics items their data holders make per role, the
// mouse grabbers, the cursor and the visible rectangle. The calls plug-ins
// make that change its state are recorded, and grabbing and releasing the
// mouse can be refused, so that every path of a plug-in that drives the map
// can be played without a screen.
class MapService : public QObject, public IPlugin, public IMap, public IMapScene
{
	Q_OBJECT
	Q_INTERFACES(IPlugin IMap)
public:
	struct DataRole
	{
		int role;
		int type;
		int zValue;
		int flags;
		int order;
	};

	explicit MapService(QObject *AParent = nullptr);
	~MapService() override;
	// IPlugin
	QObject *instance() override { return this; }
	QUuid pluginUuid() const override;
	void pluginInfo(IPluginInfo *APluginInfo) override;
	bool initConnections(IPluginManager *, int &) override { return true; }
	bool initObjects() override { return true; }
	bool initSettings() override { return true; }
	bool startPlugin() override { return true; }
	// IMap
	void registerObjectHandler(int AType, IMapSceneObjectHandler *AHandler) override;
	void registerDataRole(int ARole, int AType, int AZValue, int AFlags, int AOrder) override;
	void registerDataHolder(int AType, IMapObjectDataHolder *AHolder) override;
	IMapObject *moveObject(int AType, const QString &AId, const QPointF &APosition) override;
	void addObject(int AType, const QString &AId, const QPointF &APosition) override;
	void removeObject(int AType, const QString &AId) override;
	void setMode(int AOption, int AValue) override;
	bool grabMouse(IMapMouseGrabber *AGrabber, int APriority) override;
	bool releaseMouse(IMapMouseGrabber *AGrabber) override;
	QRect visibleRect() const override { return FVisibleRect; }
	IMapScene *mapScene() const override;
	void setCursor(const QCursor &ACursor) override;
	void restoreCursor() override;
	// IMapScene
	ISceneObject *sceneObject(IMapObject *AMapObject) const override;

	// What the map's window would do: pass the pointer and the clicks to
	// the grabber that holds the mouse. False when none holds it or the
	// grabber does not act on the event.
	bool mouseMove(const QPointF &APosition);
	bool mouseClick(const MercatorCoordinates &ACoordinates, Qt::MouseButton AButton);
	bool contextMenu(const MercatorCoordinates &ACoordinates);

	void setVisibleRect(const QRect &ARect) { FVisibleRect = ARect; }
	void setGrabRefused(bool ARefused) { FGrabRefused = ARefused; }
	void setReleaseRefused(bool ARefused) { FReleaseRefused = ARefused; }

	QGraphicsScene *scene() { return &FScene; }
	IMapObject *object(int AType, const QString &AId) const;
	IMapMouseGrabber *mouseGrabber() const;
	Qt::CursorShape cursorShape() const { return FCursor.shape(); }
	QList<DataRole> dataRoles() const { return FRoles; }
	IMapSceneObjectHandler *objectHandler(int AType) const { return FHandlers.value(AType); }
	IMapObjectDataHolder *dataHolder(int AType) const { return FHolders.value(AType); }
	QList<QPair<int, int>> modes() const { return FModes; }
	// The names of the calls made so far: "grab", "release", "cursor",
	// "restore-cursor", "add", "remove", "mode".
	QStringList calls() const { return FCalls; }
signals:
	void called(const QString &ACall);
private slots:
	void onMapDataChanged(int AType, const QString &AId, int ARole);
private:
	void record(const QString &ACall);
	MapServiceObject *findObject(int AType, const QString &AId) const;
	QGraphicsScene FScene;
	QMap<QPair<int, QString>, MapServiceObject *> FObjects;
	QHash<int, IMapSceneObjectHandler *> FHandlers;
	QHash<int, IMapObjectDataHolder *> FHolders;
	QList<DataRole> FRoles;
	QList<IMapMouseGrabber *> FGrabbers;
	QList<QPair<int, int>> FModes;
	QCursor FCursor;
	QRect FVisibleRect;
	bool FGrabRefused = false;
	bool FReleaseRefused = false;
	QStringList FCalls;
};

#endif // MAPSERVICE_H
