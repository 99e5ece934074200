// SPDX-License-Identifier: GPL-3.0-or-later
#include <QGraphicsLineItem>
#include <QPen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <imap.h>
#include <imaplocationselector.h>
#include <ipluginmanager.h>
#include <mercatorcoordinates.h>
#include <pluginmanager.h>
#include <testlib.h>
#include "services/locationrequester.h"
#include "services/mapservice.h"

namespace QTest {
template<> char *toString(const MercatorCoordinates &ACoordinates)
{
	return qstrdup(QByteArray("(" + QByteArray::number(ACoordinates.x()) + ", " + QByteArray::number(ACoordinates.y()) + ")").constData());
}
}

// Object type under which the selector registers its data roles, scene handler and data holder
// with the map; objectInserted uses 401 as a type that must be ignored.
static const int CrosshairType = 400;
// Id of the crosshair object that exists on the map only while a selection runs; tests look it up
// together with CrosshairType to see whether the crosshair is present.
static const QString CrosshairId = QStringLiteral("LocationSelector");

class tst_MapLocationSelector : public QObject
{
	Q_OBJECT
private slots:
	void init();
	void cleanup();
	void identity();
	void initConnections_data();
	void initConnections();
	void registersWithTheMap();
	void selectAndPick();
	void twoRequesters();
	void grabRefused();
	void releaseRefused();
	void locationKeptOnCancel();
	void idleEvents();
	void crosshair_data();
	void crosshair();
	void crosshairGoneFromTheMap();
	void objectInserted();
	void mapData();
	void reentrantSelect();
	void hostScript();
private:
	// Map calls that MapService records when a selection starts, in this order; a refused grab
	// stops after the first entry (see grabRefused).
	QStringList startCalls() const
	{
		return { QStringLiteral("grab"), QStringLiteral("cursor"), QStringLiteral("add"), QStringLiteral("mode") };
	}
	// Calls recorded when a selection ends, so after a completed pick the record reads
	// startCalls() followed by these.
	QStringList finishCalls() const
	{
		return { QStringLiteral("release"), QStringLiteral("restore-cursor"), QStringLiteral("remove") };
	}
	// The loaded plug-in root; FSelector and FGrabber are casts of this same object, and cleanup
	// deletes it.
	QObject *FRoot = nullptr;
	IMapLocationSelector *FSelector = nullptr;
	IMapMouseGrabber *FGrabber = nullptr;
	MapService *FMap = nullptr;
	PluginManager *FPlugins = nullptr;
	// Two requesters, so that tests can check that only the one currently bound is served and
	// notified.
	LocationRequester *FFirst = nullptr;
	LocationRequester *FSecond = nullptr;
};

// Every test gets a selector of its own: the library makes a new root
// object once the previous one is gone.
void tst_MapLocationSelector::init()
{
	// The map is added as a built-in before the plug-in is connected, because initConnections only
	// succeeds when some plug-in offers IMap (see initConnections).
	FMap = new MapService;
	FPlugins = new PluginManager;
	FPlugins->addBuiltin(FMap);
	FRoot = TestLib::loadPlugin(QStringLiteral("map-location-selector"));
	QVERIFY(FRoot);
	FSelector = qobject_cast<IMapLocationSelector *>(FRoot);
	FGrabber = qobject_cast<IMapMouseGrabber *>(FRoot);
	QVERIFY(FSelector && FGrabber);
	IPlugin *plugin = qobject_cast<IPlugin *>(FRoot);
	// Passed by reference; initConnections checks that the plug-in leaves it unchanged.
	int order = 100;
	QVERIFY(plugin->initConnections(FPlugins, order));
	QVERIFY(plugin->initObjects());
	FFirst = new LocationRequester(QStringLiteral("first"));
	FSecond = new LocationRequester(QStringLiteral("second"));
}

void tst_MapLocationSelector::cleanup()
{
	// The root is deleted and cleared before the manager and map it was connected to; every other
	// pointer is overwritten by the next init.
	delete FRoot;
	FRoot = nullptr;
	delete FPlugins;
	delete FMap;
	delete FFirst;
	delete FSecond;
}

void tst_MapLocationSelector::identity()
{
	QCOMPARE(FRoot->qt_metacast("Brimo.Plugin.IMapMaouseGrabber/1.0"), static_cast<void *>(FGrabber));
	QCOMPARE(FRoot->qt_metacast("IMapMouseGrabber"), static_cast<void *>(FGrabber));
	QVERIFY(!FRoot->qt_metacast("Brimo.Plugin.IMapMouseGrabber/1.0"));
	QVERIFY(FRoot->qt_metacast("Brimo.Plugin.IMapLocationSelector/1.0"));
	QVERIFY(FRoot->qt_metacast("Brimo.Plugin.IMapSceneObjectHandler/1.0"));
	QVERIFY(FRoot->qt_metacast("Brimo.Plugin.IMapObjectDataHolder/1.0"));

	// Lists only methods declared by the root's own class, starting at methodOffset, as signature,
	// a space and comma-joined parameter names; a method without parameters ends in that space, as
	// "locationSelected() " shows, and the compare pins order and names of all six.
	const QMetaObject *meta = FRoot->metaObject();
	QStringList methods;
	for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
	{
		QStringList names;
		for (const QByteArray &name : meta->method(i).parameterNames())
			names.append(QString::fromLatin1(name));
		methods.append(QString::fromLatin1(meta->method(i).methodSignature()) + QLatin1Char(' ') + names.join(QLatin1Char(',')));
	}
	QCOMPARE(methods, QStringList({
		QStringLiteral("mapDataChanged(int,QString,int) AType,AId,ARole"),
		QStringLiteral("locationSelected() "),
		QStringLiteral("locationSelectionCancelled() "),
		QStringLiteral("onMapObjectInserted(int,QString) AType,AId"),
		QStringLiteral("onMapObjectRemoved(int,QString) AType,AId"),
		QStringLiteral("onMapObjectShowed(int,QString) AType,AId") }));
}

void tst_MapLocationSelector::initConnections_data()
{
	QTest::addColumn<bool>("withMap");
	QTest::newRow("the host offers IMap") << true;
	QTest::newRow("no plug-in offers IMap") << false;
}

void tst_MapLocationSelector::initConnections()
{
	// Uses a fresh manager and map, separate from the ones init connected, so each row controls
	// whether IMap is offered.
	QFETCH(bool, withMap);
	PluginManager plugins;
	MapService map;
	if (withMap)
		plugins.addBuiltin(&map);
	IPlugin *plugin = qobject_cast<IPlugin *>(FRoot);
	int order = 123;
	// The result follows only from whether IMap is offered, and order must come back as 123 in
	// both rows.
	QCOMPARE(plugin->initConnections(&plugins, order), withMap);
	QCOMPARE(order, 123);
}

void tst_MapLocationSelector::registersWithTheMap()
{
	// Roles 100 to 103 all share CrosshairType, z value 100 and no flags, but their orders are 4,
	// 5, 2, 3, so sorting by order puts role 102 first and 101 last.
	const QList<MapService::DataRole> roles = FMap->dataRoles();
	QCOMPARE(roles.size(), 4);
	const int expected[4][2] = { { 100, 4 }, { 101, 5 }, { 102, 2 }, { 103, 3 } };
	for (int i = 0; i < 4; ++i)
	{
		QCOMPARE(roles.at(i).role, expected[i][0]);
		QCOMPARE(roles.at(i).type, CrosshairType);
		QCOMPARE(roles.at(i).zValue, 100);
		QCOMPARE(roles.at(i).flags, 0);
		QCOMPARE(roles.at(i).order, expected[i][1]);
	}
	QCOMPARE(FMap->objectHandler(CrosshairType), qobject_cast<IMapSceneObjectHandler *>(FRoot));
	QCOMPARE(FMap->dataHolder(CrosshairType), qobject_cast<IMapObjectDataHolder *>(FRoot));
	// Registering alone must record no map call such as grab or cursor.
	QVERIFY(FMap->calls().isEmpty());
}

void tst_MapLocationSelector::selectAndPick()
{
	// Starting grabs the mouse, sets a cross cursor, adds the crosshair at the origin and sets
	// mode pair (1, 1), in the order of startCalls().
	QVERIFY(FSelector->selectLocation(FFirst));
	QCOMPARE(FMap->calls(), startCalls());
	QCOMPARE(FMap->cursorShape(), Qt::CrossCursor);
	QCOMPARE(FMap->modes(), (QList<QPair<int, int>>{ { 1, 1 } }));
	QCOMPARE(FMap->mouseGrabber(), FGrabber);
	IMapObject *object = FMap->object(CrosshairType, CrosshairId);
	QVERIFY(object);
	QCOMPARE(object->position(), QPointF(0, 0));

	const MercatorCoordinates picked = MercatorCoordinates::fromLatLon(55.7558, 37.6173);
	// Right and middle clicks are not consumed and change nothing: no new map calls, and the
	// stored location keeps its default value.
	QVERIFY(!FMap->mouseClick(MercatorCoordinates::fromLatLon(1, 2), Qt::RightButton));
	QVERIFY(!FMap->mouseClick(MercatorCoordinates::fromLatLon(1, 2), Qt::MiddleButton));
	QCOMPARE(FSelector->selectedLocation(), MercatorCoordinates());
	QCOMPARE(FMap->calls(), startCalls());
	// A left click is consumed: it stores the point, tells the requester once, then runs the
	// finish calls that remove the crosshair, restore the arrow cursor and release the grab.
	QVERIFY(FMap->mouseClick(picked, Qt::LeftButton));
	QCOMPARE(FSelector->selectedLocation(), picked);
	QCOMPARE(FFirst->selectedCount(), 1);
	QCOMPARE(FFirst->cancelledCount(), 0);
	QCOMPARE(FMap->calls(), startCalls() + finishCalls());
	QVERIFY(!FMap->object(CrosshairType, CrosshairId));
	QCOMPARE(FMap->cursorShape(), Qt::ArrowCursor);
	QVERIFY(!FMap->mouseGrabber());
}

void tst_MapLocationSelector::twoRequesters()
{
	// Asking again with the bound requester returns true without repeating the start calls;
	// another requester or null is refused while a selection runs.
	QVERIFY(FSelector->selectLocation(FFirst));
	QVERIFY(!FSelector->selectLocation(FSecond));
	QVERIFY(FSelector->selectLocation(FFirst));
	QVERIFY(!FSelector->selectLocation(nullptr));
	QCOMPARE(FMap->calls(), startCalls());

	// Only the bound requester can finish; true as the second argument counts as a cancel, and a
	// second finish fails because nothing runs any more.
	QVERIFY(!FSelector->finishSelectLocation(FSecond, false));
	QVERIFY(!FSelector->finishSelectLocation(nullptr, true));
	QCOMPARE(FMap->calls(), startCalls());
	QVERIFY(FSelector->finishSelectLocation(FFirst, true));
	QCOMPARE(FFirst->cancelledCount(), 1);
	QVERIFY(!FSelector->finishSelectLocation(FFirst, true));

	// The first requester is no longer connected: the second's outcome
	// reaches the second only.
	QVERIFY(FSelector->selectLocation(FSecond));
	QVERIFY(FMap->mouseClick(MercatorCoordinates::fromLatLon(10, 20), Qt::LeftButton));
	QCOMPARE(FSecond->selectedCount(), 1);
	QCOMPARE(FFirst->selectedCount(), 0);
	QCOMPARE(FFirst->cancelledCount(), 1);
}

void tst_MapLocationSelector::grabRefused()
{
	// With grabs refused, selectLocation fails after the grab call alone: no crosshair is added
	// and the cursor stays an arrow.
	FMap->setGrabRefused(true);
	QVERIFY(!FSelector->selectLocation(FFirst));
	QCOMPARE(FMap->calls(), QStringList({ QStringLiteral("grab") }));
	QVERIFY(!FMap->object(CrosshairType, CrosshairId));
	QCOMPARE(FMap->cursorShape(), Qt::ArrowCursor);
	// Still idle: the same requester is not taken for a running one.
	QVERIFY(!FSelector->finishSelectLocation(FFirst, false));
	QCOMPARE(FFirst->selectedCount() + FFirst->cancelledCount(), 0);

	// Once grabs are allowed, a different requester starts at once, so the refused attempt left no
	// requester bound.
	FMap->setGrabRefused(false);
	QVERIFY(FSelector->selectLocation(FSecond));
}

void tst_MapLocationSelector::releaseRefused()
{
	QVERIFY(FSelector->selectLocation(FFirst));
	// With releases refused, the left click is still consumed and stores the point, but the
	// requester is not told, the crosshair and cross cursor stay, and both a new requester and
	// finishing with the first one fail.
	FMap->setReleaseRefused(true);
	const MercatorCoordinates picked = MercatorCoordinates::fromLatLon(-33.8568, 151.2153);
	QVERIFY(FMap->mouseClick(picked, Qt::LeftButton));
	QCOMPARE(FSelector->selectedLocation(), picked);
	QCOMPARE(FFirst->selectedCount(), 0);
	QVERIFY(FMap->object(CrosshairType, CrosshairId));
	QVERIFY(!FSelector->selectLocation(FSecond));
	QVERIFY(!FSelector->finishSelectLocation(FFirst, false));
	QCOMPARE(FMap->cursorShape(), Qt::CrossCursor);

	// Once releases succeed, a context menu ends the selection as a cancel; the point stored by
	// the earlier click survives it.
	FMap->setReleaseRefused(false);
	QVERIFY(FMap->contextMenu(MercatorCoordinates()));
	QCOMPARE(FFirst->cancelledCount(), 1);
	QCOMPARE(FSelector->selectedLocation(), picked);
	QVERIFY(!FMap->object(CrosshairType, CrosshairId));
}

void tst_MapLocationSelector::locationKeptOnCancel()
{
	QCOMPARE(FSelector->selectedLocation(), MercatorCoordinates());
	QVERIFY(FSelector->selectLocation(FFirst));
	// A context menu during a selection is consumed and cancels without storing its own
	// coordinates, so the location stays at its default.
	QVERIFY(FMap->contextMenu(MercatorCoordinates::fromLatLon(5, 5)));
	QCOMPARE(FSelector->selectedLocation(), MercatorCoordinates());

	const MercatorCoordinates picked = MercatorCoordinates::fromLatLon(48.858844, 2.294351);
	QVERIFY(FSelector->selectLocation(FFirst));
	QVERIFY(FMap->mouseClick(picked, Qt::LeftButton));
	// The second requester's cancel does not clear the point the first one picked.
	QVERIFY(FSelector->selectLocation(FSecond));
	QVERIFY(FSelector->finishSelectLocation(FSecond, true));
	QCOMPARE(FSelector->selectedLocation(), picked);
	QCOMPARE(FFirst->selectedCount(), 1);
	QCOMPARE(FFirst->cancelledCount(), 1);
	QCOMPARE(FSecond->cancelledCount(), 1);
}

void tst_MapLocationSelector::idleEvents()
{
	// With no selection running, every grabber callback returns false, so the map handles the
	// event itself, and nothing reaches the map record or the requester.
	const MercatorCoordinates somewhere = MercatorCoordinates::fromLatLon(1, 1);
	QVERIFY(!FGrabber->mapContextMenu(somewhere, nullptr));
	QVERIFY(!FGrabber->mapMouseClicked(somewhere, Qt::LeftButton));
	QVERIFY(!FGrabber->mapMouseMoved(QPointF(5, 5), QPointF(5, 5), somewhere, Qt::NoButton));
	QVERIFY(!FGrabber->mapMouseDoubleClicked(somewhere, Qt::LeftButton));
	QVERIFY(!FGrabber->mapMouseWheelMoved(QPointF(5, 5), 120));
	QCOMPARE(FSelector->selectedLocation(), MercatorCoordinates());
	QVERIFY(FMap->calls().isEmpty());
	QCOMPARE(FFirst->selectedCount() + FFirst->cancelledCount(), 0);
}

void tst_MapLocationSelector::crosshair_data()
{
	// Arms are in item-local coordinates around the crosshair, each starting one unit from the
	// centre; in the first row the pointer (50,40) in (0,0)-(199,99) gives the upper arm 0-40 =
	// -40, the lower 99-40 = 59, the left 0-50 = -50 and the right 199-50 = 149.
	QTest::addColumn<QPointF>("pointer");
	QTest::addColumn<QRect>("visible");
	QTest::addColumn<QList<QLineF>>("arms");   // upper, lower, left, right

	QTest::newRow("pointer (50,40) in (0,0)-(199,99)") << QPointF(50, 40) << QRect(QPoint(0, 0), QPoint(199, 99))
		<< QList<QLineF>{ QLineF(0, -1, 0, -40), QLineF(0, 1, 0, 59), QLineF(-1, 0, -50, 0), QLineF(1, 0, 149, 0) };
	// Edges come from the visible rect, not from the origin: top -20-10 = -30, bottom 220-10 =
	// 210, left 100-300 = -200, right 400-300 = 100.
	QTest::newRow("view scrolled away from the origin") << QPointF(300, 10) << QRect(QPoint(100, -20), QPoint(400, 220))
		<< QList<QLineF>{ QLineF(0, -1, 0, -30), QLineF(0, 1, 0, 210), QLineF(-1, 0, -200, 0), QLineF(1, 0, 100, 0) };
	// At the corner the upper and left arms run from one unit out back to the centre, so they have
	// length one and point inward.
	QTest::newRow("pointer on the top left corner") << QPointF(0, 0) << QRect(QPoint(0, 0), QPoint(9, 9))
		<< QList<QLineF>{ QLineF(0, -1, 0, 0), QLineF(0, 1, 0, 9), QLineF(-1, 0, 0, 0), QLineF(1, 0, 9, 0) };
}

void tst_MapLocationSelector::crosshair()
{
	QFETCH(QPointF, pointer);
	QFETCH(QRect, visible);
	QFETCH(QList<QLineF>, arms);
	FMap->setVisibleRect(visible);
	QVERIFY(FSelector->selectLocation(FFirst));
	// A move is not consumed, yet it moves the crosshair to the pointer and rebuilds the arms from
	// the visible rect set above.
	QVERIFY(!FMap->mouseMove(pointer));

	IMapObject *object = FMap->object(CrosshairType, CrosshairId);
	QVERIFY(object);
	QCOMPARE(object->position(), pointer);
	ISceneObject *sceneObject = FMap->sceneObject(object);
	QVERIFY(sceneObject);
	// Role order 100 to 103 matches the arm order of the data column: upper, lower, left, right.
	const int roles[] = { 100, 101, 102, 103 };
	for (int i = 0; i < 4; ++i)
	{
		QGraphicsItem *item = sceneObject->mapData(roles[i]);
		QVERIFY(item);
		QCOMPARE(item->type(), int(QGraphicsLineItem::Type));
		auto *line = static_cast<QGraphicsLineItem *>(item);
		QCOMPARE(line->line(), arms.at(i));
		QCOMPARE(line->pen().color(), QColor(Qt::green));
		QCOMPARE(line->pen().widthF(), 1.0);
		QCOMPARE(line->scene(), FMap->scene());
		// Mapping the arm's first point to the scene lands at pointer plus that point, so each
		// line item sits at the crosshair's position.
		QCOMPARE(line->mapToScene(line->line().p1()), pointer + arms.at(i).p1());
	}
}

void tst_MapLocationSelector::crosshairGoneFromTheMap()
{
	QVERIFY(FSelector->selectLocation(FFirst));
	// The crosshair is taken away behind the selector's back: later moves do not recreate it, and
	// a left click still completes the selection.
	FMap->removeObject(CrosshairType, CrosshairId);
	QVERIFY(!FMap->mouseMove(QPointF(10, 10)));
	QVERIFY(!FMap->object(CrosshairType, CrosshairId));
	QVERIFY(FMap->mouseClick(MercatorCoordinates::fromLatLon(3, 4), Qt::LeftButton));
	QCOMPARE(FFirst->selectedCount(), 1);
}

void tst_MapLocationSelector::objectInserted()
{
	IMapObjectDataHolder *holder = qobject_cast<IMapObjectDataHolder *>(FRoot);
	QSignalSpy changed(FRoot, SIGNAL(mapDataChanged(int,QString,int)));
	// Objects of another type produce no signal, even with the crosshair id.
	holder->onMapObjectInserted(401, CrosshairId);
	QCOMPARE(changed.count(), 0);
	holder->onMapObjectInserted(CrosshairType, QStringLiteral("other"));
	// Any id of CrosshairType triggers one mapDataChanged per role, 100 to 103 in ascending order,
	// each carrying the inserted id.
	QCOMPARE(changed.count(), 4);
	for (int i = 0; i < 4; ++i)
		QCOMPARE(changed.at(i), QVariantList({ CrosshairType, QStringLiteral("other"), 100 + i }));
}

void tst_MapLocationSelector::mapData()
{
	IMapObjectDataHolder *holder = qobject_cast<IMapObjectDataHolder *>(FRoot);
	QGraphicsLineItem existing(1, 2, 3, 4);
	existing.setPen(QPen(Qt::red, 5));
	// An existing item is handed back as it is, with pen and line untouched.
	QCOMPARE(holder->mapData(nullptr, 101, &existing), static_cast<QGraphicsItem *>(&existing));
	QCOMPARE(existing.pen(), QPen(Qt::red, 5));
	QCOMPARE(existing.line(), QLineF(1, 2, 3, 4));

	// Without an existing item a new green line item of width 1 is made with an empty line and no
	// scene or parent, so the caller owns it and deletes it here.
	QGraphicsItem *made = holder->mapData(nullptr, 102, nullptr);
	QVERIFY(made);
	QCOMPARE(made->type(), int(QGraphicsLineItem::Type));
	auto *line = static_cast<QGraphicsLineItem *>(made);
	QCOMPARE(line->line(), QLineF());
	QCOMPARE(line->pen().color(), QColor(Qt::green));
	QCOMPARE(line->pen().widthF(), 1.0);
	QVERIFY(!line->scene() && !line->parentItem());
	delete made;
}

// A requester that asks again from inside its slot still meets the
// selection it is being told about.
void tst_MapLocationSelector::reentrantSelect()
{
	bool again = false;
	bool other = true;
	// Runs from the requester's locationSelected handler: it asks again with the same requester
	// and then tries the second one.
	FFirst->setReaction([&](LocationRequester *ARequester) {
		again = FSelector->selectLocation(ARequester);
		other = FSelector->selectLocation(FSecond);
	});
	QVERIFY(FSelector->selectLocation(FFirst));
	QVERIFY(FMap->mouseClick(MercatorCoordinates::fromLatLon(1, 1), Qt::LeftButton));
	// Inside the handler the re-ask succeeds and the second is refused, yet afterwards the record
	// holds only one start and one finish, the grab and crosshair are gone, and the second
	// requester can start.
	QVERIFY(again);
	QVERIFY(!other);
	QCOMPARE(FFirst->selectedCount(), 1);
	QCOMPARE(FMap->calls(), startCalls() + finishCalls());
	QVERIFY(!FMap->mouseGrabber());
	QVERIFY(!FMap->object(CrosshairType, CrosshairId));
	QVERIFY(FSelector->selectLocation(FSecond));
}

void tst_MapLocationSelector::hostScript()
{
	QTemporaryDir dir;
	QVERIFY(dir.isValid());
	// Policy and map-visible commands print nothing; the onSignal command runs when requester a is
	// told of its selection, while a is still bound.
	const QByteArray script =
		"{\"cmd\":\"map-grab-policy\",\"refuse\":true}\n"
		"{\"cmd\":\"select-location\",\"requester\":\"a\"}\n"
		"{\"cmd\":\"map-grab-policy\",\"refuse\":false}\n"
		"{\"cmd\":\"map-visible\",\"left\":0,\"top\":0,\"right\":199,\"bottom\":99}\n"
		"{\"cmd\":\"select-location\",\"requester\":\"a\",\"onSignal\":{\"cmd\":\"select-location\",\"requester\":\"b\"}}\n"
		"{\"cmd\":\"select-location\",\"requester\":\"b\"}\n"
		"{\"cmd\":\"map-mouse-move\",\"x\":50,\"y\":40}\n"
		"{\"cmd\":\"crosshair\"}\n"
		"{\"cmd\":\"map-mouse-click\",\"button\":\"right\",\"lat\":1,\"lon\":1}\n"
		"{\"cmd\":\"map-release-policy\",\"refuse\":true}\n"
		"{\"cmd\":\"map-context-menu\"}\n"
		"{\"cmd\":\"map-release-policy\",\"refuse\":false}\n"
		"{\"cmd\":\"map-mouse-click\",\"button\":\"left\",\"lat\":0,\"lon\":0}\n"
		"{\"cmd\":\"crosshair\"}\n"
		"{\"cmd\":\"selected-location\"}\n"
		"{\"cmd\":\"finish-select\",\"requester\":null,\"cancelled\":false}\n";
	// Starts at -1 so that it differs from the expected 0 unless the host reports its exit.
	int exitCode = -1;
	// The host keeps its options in a file inside the temporary directory, which is removed when
	// dir goes out of scope.
	const QStringList lines = TestLib::runHost({ QStringLiteral("--options"), dir.filePath(QStringLiteral("options.xml")),
	                                             QStringLiteral("run") }, script, &exitCode);
	QCOMPARE(exitCode, 0);
	// Map calls are printed as events before the result line of the command that caused them.
	auto map = [](const char *ACall) { return QStringLiteral("{\"event\":\"map\",\"call\":\"%1\"}").arg(QLatin1String(ACall)); };
	const QString yes = QStringLiteral("{\"event\":\"result\",\"value\":true}");
	const QString no = QStringLiteral("{\"event\":\"result\",\"value\":false}");
	// Traced per command: refused grab gives grab and false; the second select gives four calls
	// and true; b is refused; the move is not consumed; the crosshair matches the first crosshair
	// row; the right click is not consumed; the context menu gets one refused release and true;
	// the left click prints the finish calls, a's signal, false from the nested select of b, then
	// true; the last three report no crosshair, the location (0,0), and a refused finish with no
	// requester.
	QCOMPARE(lines, QStringList({
		map("grab"), no,
		map("grab"), map("cursor"), map("add"), map("mode"), yes,
		no,
		no,
		QStringLiteral("{\"event\":\"crosshair\",\"present\":true,\"arms\":[[0,-1,0,-40],[0,1,0,59],[-1,0,-50,0],[1,0,149,0]]}"),
		no,
		map("release"), yes,
		map("release"), map("restore-cursor"), map("remove"),
		QStringLiteral("{\"event\":\"locationSelected\",\"requester\":\"a\"}"), no, yes,
		QStringLiteral("{\"event\":\"crosshair\",\"present\":false,\"arms\":[]}"),
		QStringLiteral("{\"event\":\"location\",\"lat\":0,\"lon\":0}"),
		no }));
}

// Creates the application object and runs each private slot as a test, with init before and
// cleanup after each one.
QTEST_MAIN(tst_MapLocationSelector)
#include "tst_maplocationselector.moc"
