// SPDX-License-Identifier: GPL-3.0-or-later
// The map location selector on the host's map: selections asked for by
// named requesters, and the map driven as its window would drive it, by the
// visible rectangle, pointer moves, clicks and the context menu.
#include <QCoreApplication>
#include <QGraphicsLineItem>
#include <QJsonArray>
#include <QPointer>
#include <imaplocationselector.h>
#include <mercatorcoordinates.h>
#include "features.h"
#include "host.h"
#include "services/locationrequester.h"
#include "services/mapservice.h"

namespace {

// The selector's crosshair as the map holds it: one object and four arm
// roles (upper, lower, left, right).
const int CrosshairType = 400;
// The map looks the crosshair up by this type number and this id together.
const char *const CrosshairId = "LocationSelector";
// Their order is upper, lower, left and right, and the demo's ArmTexts depends on that order.
const int CrosshairRoles[] = { 100, 101, 102, 103 };

// Drives the location selector plug-in and the host's map service from script commands, and
// reports the selector's answers, the map calls it makes and the requesters' signals as events.
class MapLocationSelectorFeature : public QObject
{
public:
	explicit MapLocationSelectorFeature(Host &AHost) : QObject(&AHost), FHost(AHost) {}
	void setup();
	void selectLocation(const QJsonObject &ACommand);
	void finishSelect(const QJsonObject &ACommand);
	void mapPolicy(const QJsonObject &ACommand, bool AGrab);
	void mapVisible(const QJsonObject &ACommand);
	void mapMouseMove(const QJsonObject &ACommand);
	void mapMouseClick(const QJsonObject &ACommand);
	void mapContextMenu();
	void crosshair();
	void selectedLocation();
	void demo(QTextStream &AOut);
private:
	void resultEvent(bool AValue);
	MapService *mapService();
	IMapLocationSelector *locationSelector();
	LocationRequester *requester(const QString &AName);
	bool commandRequester(const QJsonObject &ACommand, LocationRequester *&ARequester);
	Host &FHost;
	// QPointer becomes null once its requester is destroyed, and requester() then builds a new one
	// under the same name.
	QMap<QString, QPointer<LocationRequester>> FRequesters;
	// Set only while the demo runs, so that map calls and requester signals do not show as events
	// among its text.
	bool FQuiet = false;
};

// Returns one array per arm role: [x1, y1, x2, y2] for a line item, or an empty array when that
// role holds no item or one of another type. With no crosshair on the map it returns an empty list
// and sets *APresent to false.
QList<QJsonArray> crosshairArms(MapService *AMap, bool *APresent)
{
	QList<QJsonArray> arms;
	IMapObject *object = AMap->object(CrosshairType, QLatin1String(CrosshairId));
	ISceneObject *sceneObject = object ? AMap->sceneObject(object) : nullptr;
	*APresent = sceneObject != nullptr;
	if (!sceneObject)
		return arms;
	for (int role : CrosshairRoles)
	{
		QJsonArray arm;
		// Items are looked up by role on the crosshair's scene object, in the order of
		// CrosshairRoles.
		QGraphicsItem *item = sceneObject->mapData(role);
		if (item && item->type() == QGraphicsLineItem::Type)
		{
			const QLineF line = static_cast<QGraphicsLineItem *>(item)->line();
			arm = QJsonArray{ line.x1(), line.y1(), line.x2(), line.y2() };
		}
		// Empty arms are appended too, so that while the crosshair is present the list always has
		// four entries in role order.
		arms.append(arm);
	}
	return arms;
}

// Forgets the requesters of an earlier run. They stay children of the host, and their names get
// new requesters when next used.
void MapLocationSelectorFeature::setup()
{
	FRequesters.clear();
	// Reports every call the map receives as a map event, unless the demo is running.
	connect(FHost.mapService(), &MapService::called, this, [this](const QString &ACall) {
		if (!FQuiet)
			FHost.event(eventLine(QStringLiteral("map")).add(QStringLiteral("call"), ACall));
	});
}

void MapLocationSelectorFeature::resultEvent(bool AValue)
{
	FHost.event(eventLine(QStringLiteral("result")).add(QStringLiteral("value"), AValue));
}

// Reports an error when the host has no map service; every caller stops on the null result.
MapService *MapLocationSelectorFeature::mapService()
{
	MapService *map = FHost.mapService();
	if (!map)
		FHost.error(QStringLiteral("the host's map is not running"));
	return map;
}

IMapLocationSelector *MapLocationSelectorFeature::locationSelector()
{
	const QList<IMapLocationSelector *> selectors = FHost.pluginsOf<IMapLocationSelector>();
	if (selectors.isEmpty())
		FHost.error(QStringLiteral("no map location selector"));
	// With more than one selector, only the first is used; value(0) gives null for the empty case,
	// which was already reported.
	return selectors.value(0);
}

LocationRequester *MapLocationSelectorFeature::requester(const QString &AName)
{
	// operator[] inserts a null pointer for a new name, so the same test covers a new name and a
	// requester that has been destroyed.
	QPointer<LocationRequester> &known = FRequesters[AName];
	if (!known)
	{
		// The host is the parent and deletes the requester; the map only holds a guarded pointer
		// to it.
		known = new LocationRequester(AName, &FHost);
		// The signals are connected once, when the requester is made, so a name used again never
		// doubles its events.
		auto show = [this](const QString &AEvent, LocationRequester *ARequester) {
			if (!FQuiet)
				FHost.event(eventLine(AEvent).add(QStringLiteral("requester"), ARequester->name()));
		};
		connect(known, &LocationRequester::selected, this, [show](LocationRequester *ARequester) {
			show(QStringLiteral("locationSelected"), ARequester);
		});
		connect(known, &LocationRequester::cancelled, this, [show](LocationRequester *ARequester) {
			show(QStringLiteral("locationSelectionCancelled"), ARequester);
		});
	}
	return known;
}

// "requester" names a requester; null stands for no requester at all.
bool MapLocationSelectorFeature::commandRequester(const QJsonObject &ACommand, LocationRequester *&ARequester)
{
	// Only an explicit JSON null means no requester; a missing key falls through to commandString,
	// which reports it.
	if (ACommand.value(QLatin1String("requester")).isNull() && ACommand.contains(QLatin1String("requester")))
	{
		ARequester = nullptr;
		return true;
	}
	QString name;
	if (!commandString(FHost, ACommand, QStringLiteral("requester"), name))
		return false;
	ARequester = requester(name);
	return true;
}

void MapLocationSelectorFeature::selectLocation(const QJsonObject &ACommand)
{
	LocationRequester *who;
	if (!commandRequester(ACommand, who))
		return;
	const QJsonValue onSignal = ACommand.value(QLatin1String("onSignal"));
	// A missing onSignal is allowed; any value that is present must be a JSON object.
	if (!onSignal.isUndefined() && !onSignal.isObject())
		return FHost.error(QStringLiteral("\"onSignal\" must be a command object"));
	IMapLocationSelector *selector = locationSelector();
	if (!selector)
		return;
	// The reaction is set before selectLocation is called, so it is in place however soon the
	// requester reacts. With no requester, onSignal is accepted but does nothing.
	if (who && onSignal.isObject())
	{
		const QJsonObject command = onSignal.toObject();
		Host &host = FHost;
		// The command is copied into the reaction and run later through the host. A name the host
		// does not know gives an error naming the cmd, not a silent no-op.
		who->setReaction([&host, command](LocationRequester *) {
			if (!host.runCommand(command))
				host.error(QStringLiteral("unknown command \"%1\"").arg(command.value(QLatin1String("cmd")).toString()));
		});
	}
	resultEvent(selector->selectLocation(who));
}

void MapLocationSelectorFeature::finishSelect(const QJsonObject &ACommand)
{
	LocationRequester *who;
	bool cancelled;
	// Both the requester and a boolean "cancelled" are needed; a null requester is passed on to
	// the selector as it is.
	if (!commandRequester(ACommand, who) || !commandBool(FHost, ACommand, QStringLiteral("cancelled"), cancelled))
		return;
	if (IMapLocationSelector *selector = locationSelector())
		resultEvent(selector->finishSelectLocation(who, cancelled));
}

void MapLocationSelectorFeature::mapPolicy(const QJsonObject &ACommand, bool AGrab)
{
	bool refuse;
	if (!commandBool(FHost, ACommand, QStringLiteral("refuse"), refuse))
		return;
	if (MapService *map = mapService())
		AGrab ? map->setGrabRefused(refuse) : map->setReleaseRefused(refuse);
}

void MapLocationSelectorFeature::mapVisible(const QJsonObject &ACommand)
{
	qint64 left, top, right, bottom;
	if (!commandInt(FHost, ACommand, QStringLiteral("left"), left) || !commandInt(FHost, ACommand, QStringLiteral("top"), top)
	    || !commandInt(FHost, ACommand, QStringLiteral("right"), right)
	    || !commandInt(FHost, ACommand, QStringLiteral("bottom"), bottom))
		return;
	// Clamping to half the int range keeps right - left + 1, which QRect computes for its width,
	// inside int.
	auto coordinate = [](qint64 AValue) { return int(qBound(qint64(INT_MIN / 2), AValue, qint64(INT_MAX / 2))); };
	if (MapService *map = mapService())
		map->setVisibleRect(QRect(QPoint(coordinate(left), coordinate(top)), QPoint(coordinate(right), coordinate(bottom))));
}

void MapLocationSelectorFeature::mapMouseMove(const QJsonObject &ACommand)
{
	double x, y;
	if (!commandDouble(FHost, ACommand, QStringLiteral("x"), x) || !commandDouble(FHost, ACommand, QStringLiteral("y"), y))
		return;
	if (MapService *map = mapService())
		resultEvent(map->mouseMove(QPointF(x, y)));
}

void MapLocationSelectorFeature::mapMouseClick(const QJsonObject &ACommand)
{
	QString name;
	double lat, lon;
	if (!commandString(FHost, ACommand, QStringLiteral("button"), name) || !commandDouble(FHost, ACommand, QStringLiteral("lat"), lat)
	    || !commandDouble(FHost, ACommand, QStringLiteral("lon"), lon))
		return;
	// Only these three names are accepted; any other name, including a differently spelled one, is
	// an error and the map is not touched.
	static const QMap<QString, Qt::MouseButton> Buttons = {
		{ QStringLiteral("left"), Qt::LeftButton },
		{ QStringLiteral("right"), Qt::RightButton },
		{ QStringLiteral("middle"), Qt::MiddleButton },
	};
	if (!Buttons.contains(name))
		return FHost.error(QStringLiteral("\"button\" must be \"left\", \"right\" or \"middle\""));
	if (MapService *map = mapService())
		resultEvent(map->mouseClick(MercatorCoordinates::fromLatLon(lat, lon), Buttons.value(name)));
}

void MapLocationSelectorFeature::mapContextMenu()
{
	// The context menu is asked for at default MercatorCoordinates, not at a position from the
	// command.
	if (MapService *map = mapService())
		resultEvent(map->contextMenu(MercatorCoordinates()));
}

void MapLocationSelectorFeature::crosshair()
{
	MapService *map = mapService();
	if (!map)
		return;
	bool present = false;
	QJsonArray arms;
	// Missing or non-line arms are written as null; with no crosshair the list is empty, so "arms"
	// is [] and "present" is false.
	for (const QJsonArray &arm : crosshairArms(map, &present))
		arms.append(arm.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(arm));
	FHost.event(eventLine(QStringLiteral("crosshair")).add(QStringLiteral("present"), present).add(QStringLiteral("arms"), arms));
}

void MapLocationSelectorFeature::selectedLocation()
{
	if (IMapLocationSelector *selector = locationSelector())
	{
		// The selected location is read from the selector as a Mercator value and written as
		// latitude and longitude.
		const MercatorCoordinates &location = selector->selectedLocation();
		FHost.event(eventLine(QStringLiteral("location")).add(QStringLiteral("lat"), location.latitude())
		                                                 .add(QStringLiteral("lon"), location.longitude()));
	}
}

// Closes the demo section the imagery part (imageryfeature.cpp) opens.
void MapLocationSelectorFeature::demo(QTextStream &AOut)
{
	// The demo writes text, not events.
	FQuiet = true;
	// Looks the selector and the map up directly, not through locationSelector() and mapService(),
	// so that their absence writes no error event into the demo.
	IMapLocationSelector *selector = FHost.pluginsOf<IMapLocationSelector>().value(0);
	MapService *map = FHost.mapService();
	if (selector && map)
	{
		// QRect with corner points is inclusive, so (0,0) to (199,99) is 200 by 100, as the
		// heading prints.
		const QRect view(QPoint(0, 0), QPoint(199, 99));
		AOut << QCoreApplication::translate("seltra-host", "Location selection on a %1x%2 view")
		            .arg(view.width()).arg(view.height()) << "\n";
		LocationRequester *who = requester(QStringLiteral("demo"));
		// The visible rectangle is saved and restored at the end, so that the demo leaves the map
		// as a script had set it.
		const QRect savedRect = map->visibleRect();
		map->setVisibleRect(view);
		AOut << "  " << (selector->selectLocation(who) ? QCoreApplication::translate("seltra-host", "select: started")
		                                                : QCoreApplication::translate("seltra-host", "select: refused")) << "\n";
		const QPointF pointer(50, 40);
		// The pointer at (50, 40) lies inside the 200 by 100 view; the crosshair read right after
		// shows what that move made of its arms.
		map->mouseMove(pointer);
		bool present = false;
		const QList<QJsonArray> arms = crosshairArms(map, &present);
		static const char *const ArmTexts[] = {
			QT_TRANSLATE_NOOP("seltra-host", "pointer at (%1, %2), upper arm: %3"),
			QT_TRANSLATE_NOOP("seltra-host", "pointer at (%1, %2), lower arm: %3"),
			QT_TRANSLATE_NOOP("seltra-host", "pointer at (%1, %2), left arm: %3"),
			QT_TRANSLATE_NOOP("seltra-host", "pointer at (%1, %2), right arm: %3"),
		};
		// arms is empty when no crosshair exists, so no arm lines are printed; otherwise it has
		// four entries, one for each ArmTexts entry.
		for (int i = 0; i < arms.size(); ++i)
			AOut << "  " << QCoreApplication::translate("seltra-host", ArmTexts[i]).arg(pointer.x()).arg(pointer.y())
			                    .arg(QString::fromUtf8(JsonLine::toJson(arms.at(i)))) << "\n";
		// Whether the click selected is judged by the requester's count rising, since the demo
		// does not show the signal as an event.
		const int selectedBefore = who->selectedCount();
		const double clickLat = 55.7558, clickLon = 37.6173;
		map->mouseClick(MercatorCoordinates::fromLatLon(clickLat, clickLon), Qt::LeftButton);
		const MercatorCoordinates &location = selector->selectedLocation();
		// locationSelected names the requester's signal: an identifier, never translated.
		AOut << "  " << QCoreApplication::translate("seltra-host", "left click at %1, %2: %3, selected %4, %5")
		                    .arg(clickLat).arg(clickLon)
		                    .arg(who->selectedCount() > selectedBefore ? QStringLiteral("locationSelected")
		                                                               : QCoreApplication::translate("seltra-host", "no signal"))
		                    .arg(QString::number(location.latitude(), 'f', 4), QString::number(location.longitude(), 'f', 4))
		     << "\n";
		// Restored even when the selection was refused, since this runs whatever selectLocation
		// returned.
		map->setVisibleRect(savedRect);
	}
	// Reset only after both the selector part and the blank line that closes the section, so
	// script events show again from here.
	FQuiet = false;
	AOut << "\n";
}

}

void registerMapLocationSelectorFeature(Host &AHost, CommandRegistry &ARegistry)
{
	MapLocationSelectorFeature *feature = new MapLocationSelectorFeature(AHost);
	using Command = void (MapLocationSelectorFeature::*)(const QJsonObject &);
	// Wraps a member function taking the command object as a script handler; commands with other
	// arguments are registered directly below.
	auto add = [&ARegistry, feature](const char *AName, const CommandHelp &AHelp, Command ACommand) {
		ARegistry.addScript(QLatin1String(AName), AHelp, [feature, ACommand](Host &, const QJsonObject &AArgs) { (feature->*ACommand)(AArgs); });
	};
	// Setup runs the feature's setup(), which clears the requesters and connects to the map that
	// setup expects to exist.
	ARegistry.addSetup([feature](Host &) { feature->setup(); });
	add("select-location", CommandHelp{ QStringLiteral(R"({"cmd":"select-location","requester"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Answers {\"event\":\"result\",\"value\"}; the requester's slots show as "
			"{\"event\":\"locationSelected\"|\"locationSelectionCancelled\",\"requester\"}.") }, &MapLocationSelectorFeature::selectLocation);
	add("finish-select", CommandHelp{ QStringLiteral(R"({"cmd":"finish-select","requester","cancelled"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Answers {\"event\":\"result\",\"value\"}; the requester's slots show as "
			"{\"event\":\"locationSelected\"|\"locationSelectionCancelled\",\"requester\"}.") }, &MapLocationSelectorFeature::finishSelect);
	add("map-visible", CommandHelp{ QStringLiteral(R"({"cmd":"map-visible","left","top","right","bottom"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Sets the map's visible rectangle; answers nothing.") }, &MapLocationSelectorFeature::mapVisible);
	add("map-mouse-move", CommandHelp{ QStringLiteral(R"({"cmd":"map-mouse-move","x","y"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Answers {\"event\":\"result\",\"value\"}; the map calls the selector makes show as "
			"{\"event\":\"map\",\"call\"}.") }, &MapLocationSelectorFeature::mapMouseMove);
	add("map-mouse-click", CommandHelp{ QStringLiteral(R"({"cmd":"map-mouse-click","button","lat","lon"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Answers {\"event\":\"result\",\"value\"}; the map calls the selector makes show as "
			"{\"event\":\"map\",\"call\"}.") }, &MapLocationSelectorFeature::mapMouseClick);
	// The grab and release commands share mapPolicy; only the boolean passed on chooses which
	// policy is set.
	ARegistry.addScript(QStringLiteral("map-grab-policy"), CommandHelp{ QStringLiteral(R"({"cmd":"map-grab-policy","refuse"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Whether the map refuses to be grabbed; answers nothing.") }, [feature](Host &, const QJsonObject &AArgs) { feature->mapPolicy(AArgs, true); });
	ARegistry.addScript(QStringLiteral("map-release-policy"), CommandHelp{ QStringLiteral(R"({"cmd":"map-release-policy","refuse"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Whether the map refuses to be released; answers nothing.") }, [feature](Host &, const QJsonObject &AArgs) { feature->mapPolicy(AArgs, false); });
	ARegistry.addScript(QStringLiteral("map-context-menu"), CommandHelp{ QStringLiteral(R"({"cmd":"map-context-menu"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Answers {\"event\":\"result\",\"value\"}; the map calls the selector makes show as "
			"{\"event\":\"map\",\"call\"}.") }, [feature](Host &, const QJsonObject &) { feature->mapContextMenu(); });
	ARegistry.addScript(QStringLiteral("crosshair"), CommandHelp{ QStringLiteral(R"({"cmd":"crosshair"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Answers {\"event\":\"crosshair\",\"present\",\"arms\"}.") }, [feature](Host &, const QJsonObject &) { feature->crosshair(); });
	ARegistry.addScript(QStringLiteral("selected-location"), CommandHelp{ QStringLiteral(R"({"cmd":"selected-location"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Answers {\"event\":\"location\",\"lat\",\"lon\"}.") }, [feature](Host &, const QJsonObject &) { feature->selectedLocation(); });
	// Demo part 31 comes after the imagery part 30 and closes the section that part opens.
	ARegistry.addDemo(31, [feature](Host &, QTextStream &AOut) { feature->demo(AOut); });
}
