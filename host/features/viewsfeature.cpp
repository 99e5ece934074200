// Place and street imagery and the map location selector, played as the
// host's place view, street view and map features use them: requests with
// recorded answers, and a selection on the host's map driven by pointer
// events.
#include <QGraphicsLineItem>
#include <QJsonArray>
#include <QPointer>
#include <httprequester.h>
#include <imaplocationselector.h>
#include <iplaceviewprovider.h>
#include <istreetviewprovider.h>
#include <mercatorcoordinates.h>
#include "host.h"
#include "replyanswer.h"
#include "services/locationrequester.h"
#include "services/mapservice.h"

namespace {

// The selector's crosshair as the map holds it: one object and four arm
// roles (upper, lower, left, right).
const int CrosshairType = 400;
const char *const CrosshairId = "LocationSelector";
// The four roles are read in this order (upper, lower, left, right), and both the crosshair
// event's "arms" array and the demo's arm names follow it.
const int CrosshairRoles[] = { 100, 101, 102, 103 };

// A request waits at most this long for its answer beyond the requester's
// own time-out.
const int AnswerMargin = 2000;

// Every event line starts with its "event" key set to AName, and callers chain their own fields
// onto the returned JsonLine.
JsonLine eventLine(const char *AName)
{
	return JsonLine().add(QStringLiteral("event"), QLatin1String(AName));
}

// State shared by the setup and started hooks, every command and the demo. The QPointer fields
// read as null once their object is destroyed, and mapService and runRequest check for that.
// "requesters" is keyed by name, so commands naming the same requester reuse one object. "quiet"
// stops event output while it is set.
struct ViewsState
{
	QPointer<MapService> map;
	QPointer<QObject> relay;
	QMap<QString, QPointer<LocationRequester>> requesters;
	bool quiet = false;
};

// A function-local static, so the whole process has one state. Only the setup hook resets any part
// of it.
ViewsState &state()
{
	static ViewsState theState;
	return theState;
}

// Turns the providers' answers into events and counts them, so that a
// command can wait for the answer to its request.
class ImageryRelay : public QObject
{
	Q_OBJECT
public:
	explicit ImageryRelay(Host &AHost) : QObject(&AHost), FHost(AHost) {}
	// A provider can implement both interfaces, so each one is checked on its own. These are
	// string-based connections, so a signature mismatch shows up only at run time as a failed
	// connect.
	void watch(QObject *AProvider)
	{
		if (qobject_cast<IPlaceViewProvider *>(AProvider))
		{
			connect(AProvider, SIGNAL(aboutPlaceReceived(QByteArray,QString,bool)), SLOT(onAboutPlaceReceived(QByteArray,QString,bool)));
			connect(AProvider, SIGNAL(photoPlaceReceived(QByteArray,QString,bool)), SLOT(onPhotoPlaceReceived(QByteArray,QString,bool)));
			connect(AProvider, SIGNAL(imageReceived(QByteArray,QString,bool)), SLOT(onImageReceived(QByteArray,QString,bool)));
		}
		if (qobject_cast<IStreetViewProvider *>(AProvider))
			connect(AProvider, SIGNAL(imageReceived(QByteArray,QUrl)), SLOT(onStreetImage(QByteArray,QUrl)));
	}
	// The count only grows. runRequest and the demo compare it against a snapshot taken before the
	// request starts.
	int answers() const { return FAnswers; }
private slots:
	void onAboutPlaceReceived(const QByteArray &AResult, const QString &AId, bool AMore) { placeAnswer("aboutPlaceReceived", AResult, AId, AMore); }
	void onPhotoPlaceReceived(const QByteArray &AResult, const QString &AId, bool AMore) { placeAnswer("photoPlaceReceived", AResult, AId, AMore); }
	void onImageReceived(const QByteArray &AResult, const QString &AId, bool AMore) { placeAnswer("imageReceived", AResult, AId, AMore); }
	// The count is raised before the quiet check, so the demo's waits still end even though no
	// event is written.
	void onStreetImage(const QByteArray &AResult, const QUrl &AUrl)
	{
		++FAnswers;
		if (!state().quiet)
			FHost.event(eventLine("streetImage").add(QStringLiteral("bytes"), AResult.size())
			                                    .add(QStringLiteral("url"), QString::fromLatin1(AUrl.toEncoded())));
	}
private:
	// All three place-view signals share this body, and the event name is the only thing that
	// tells them apart.
	void placeAnswer(const char *AEvent, const QByteArray &AResult, const QString &AId, bool AMore)
	{
		++FAnswers;
		if (!state().quiet)
			FHost.event(eventLine(AEvent).addString(QStringLiteral("id"), AId)
			                             .add(QStringLiteral("bytes"), AResult.size())
			                             .add(QStringLiteral("more"), AMore));
	}
	Host &FHost;
	int FAnswers = 0;
};

// Starts a request through AStart and waits for the provider's answer. The
// answer is queued at the moment the request reaches the network layer, so
// a request that is refused leaves nothing behind, and the request event
// shows exactly what reached the network.
void runRequest(Host &AHost, ReplyAnswer &AAnswer, const std::function<bool()> &AStart)
{
	// state().relay is only ever set to an ImageryRelay, in the started hook. Until that hook
	// runs, or after the relay is destroyed, it is null and the command fails here.
	ImageryRelay *relay = static_cast<ImageryRelay *>(state().relay.data());
	if (!relay)
		return AHost.error(QStringLiteral("the imagery feature is not started"));
	QString failure;
	// The recorded answer is loaded before anything is connected, so a bad answer reports its own
	// failure message and no request is made.
	if (!AAnswer.load(&failure))
		return AHost.error(failure);
	// The connection is dropped as soon as AStart returns. Only a request issued synchronously
	// inside AStart gets this answer and a "request" event, and later requests are not caught.
	const QMetaObject::Connection connection = AAnswer.answerNextRequest(AHost, [&AHost](const QUrl &AUrl) {
		AHost.event(eventLine("request").add(QStringLiteral("url"), QString::fromLatin1(AUrl.toEncoded())));
	});
	// This snapshot is taken before the start, so an answer arriving during AStart itself still
	// counts as new.
	const int before = relay->answers();
	const bool started = AStart();
	QObject::disconnect(connection);
	// A refused request is reported as a result of false and nothing is waited for.
	if (!started)
		return AHost.event(eventLine("result").add(QStringLiteral("value"), false));
	// The wait ends as soon as one more answer is counted. Its limit is the requester's time-out
	// plus the margin, so a 5000 ms time-out gives 7000 ms.
	if (!AHost.waitFor([relay, before]() { return relay->answers() > before; },
	                   AHost.httpRequester()->timeout() + AnswerMargin))
		AHost.error(QStringLiteral("no answer to the request"));
}

// Both keys must parse, or false is returned and ASize is left untouched. Each 64-bit value is
// clamped into int: a width of 3000000000 becomes 2147483647, while a negative width passes
// through unchanged.
bool commandSize(Host &AHost, const QJsonObject &ACommand, QSize &ASize)
{
	qint64 width, height;
	if (!commandInt(AHost, ACommand, QStringLiteral("width"), width) || !commandInt(AHost, ACommand, QStringLiteral("height"), height))
		return false;
	ASize = QSize(int(qBound<qint64>(INT_MIN, width, INT_MAX)), int(qBound<qint64>(INT_MIN, height, INT_MAX)));
	return true;
}

// The value is only clamped into int range, never wrapped. A heading of 400 reaches the provider
// as 400.
int commandAngle(qint64 AValue)
{
	return int(qBound<qint64>(INT_MIN, AValue, INT_MAX));
}

// When several providers are loaded, the first one is used. With none, an error is reported and
// value(0) yields a null pointer, which the caller tests.
IPlaceViewProvider *placeProvider(Host &AHost)
{
	const QList<IPlaceViewProvider *> providers = AHost.pluginsOf<IPlaceViewProvider>();
	if (providers.isEmpty())
		AHost.error(QStringLiteral("no place view provider"));
	return providers.value(0);
}

IStreetViewProvider *streetProvider(Host &AHost)
{
	const QList<IStreetViewProvider *> providers = AHost.pluginsOf<IStreetViewProvider>();
	if (providers.isEmpty())
		AHost.error(QStringLiteral("no street view provider"));
	return providers.value(0);
}

// Every field is parsed before the provider is looked up, so a malformed command reports its parse
// error even when no provider is loaded. The first failing parse ends the command.
void placeAbout(Host &AHost, const QJsonObject &ACommand)
{
	double lat, lon;
	qint64 radius;
	QString types, rankBy, keyword, kind, pageToken, language, id;
	ReplyAnswer answer;
	if (!commandDouble(AHost, ACommand, QStringLiteral("lat"), lat) || !commandDouble(AHost, ACommand, QStringLiteral("lon"), lon)
	    || !commandInt(AHost, ACommand, QStringLiteral("radius"), radius)
	    || !commandOptionalString(AHost, ACommand, QStringLiteral("types"), types)
	    || !commandOptionalString(AHost, ACommand, QStringLiteral("rankby"), rankBy)
	    || !commandOptionalString(AHost, ACommand, QStringLiteral("keyword"), keyword)
	    || !commandOptionalString(AHost, ACommand, QStringLiteral("kind"), kind)
	    || !commandOptionalString(AHost, ACommand, QStringLiteral("pagetoken"), pageToken)
	    || !commandOptionalString(AHost, ACommand, QStringLiteral("language"), language)
	    || !commandOptionalString(AHost, ACommand, QStringLiteral("id"), id) || !ReplyAnswer::fromCommand(AHost, ACommand, answer))
		return;
	if (IPlaceViewProvider *provider = placeProvider(AHost))
		runRequest(AHost, answer, [=]() {
			// The lambda holds copies of every parsed value, and radius is narrowed to long only
			// at the call.
			return provider->getAboutPlace(lat, lon, long(radius), types, rankBy, keyword, kind, pageToken, language, id);
		});
}

void placePhoto(Host &AHost, const QJsonObject &ACommand)
{
	QSize size;
	QString reference, id;
	ReplyAnswer answer;
	if (!commandSize(AHost, ACommand, size) || !commandOptionalString(AHost, ACommand, QStringLiteral("reference"), reference)
	    || !commandOptionalString(AHost, ACommand, QStringLiteral("id"), id) || !ReplyAnswer::fromCommand(AHost, ACommand, answer))
		return;
	if (IPlaceViewProvider *provider = placeProvider(AHost))
		runRequest(AHost, answer, [=]() { return provider->getPhotoPlace(size, reference, id); });
}

void placeImage(Host &AHost, const QJsonObject &ACommand)
{
	QString url, id;
	ReplyAnswer answer;
	if (!commandString(AHost, ACommand, QStringLiteral("url"), url) || !commandOptionalString(AHost, ACommand, QStringLiteral("id"), id)
	    || !ReplyAnswer::fromCommand(AHost, ACommand, answer))
		return;
	if (IPlaceViewProvider *provider = placeProvider(AHost))
		runRequest(AHost, answer, [=]() { return provider->getImage(url, id); });
}

// The angles stay 64-bit while parsing and are clamped with commandAngle only inside the lambda,
// just before the provider call.
void streetView(Host &AHost, const QJsonObject &ACommand)
{
	QSize size;
	double lat, lon;
	qint64 heading, fov, pitch;
	ReplyAnswer answer;
	if (!commandSize(AHost, ACommand, size) || !commandDouble(AHost, ACommand, QStringLiteral("lat"), lat)
	    || !commandDouble(AHost, ACommand, QStringLiteral("lon"), lon)
	    || !commandInt(AHost, ACommand, QStringLiteral("heading"), heading)
	    || !commandInt(AHost, ACommand, QStringLiteral("fov"), fov)
	    || !commandInt(AHost, ACommand, QStringLiteral("pitch"), pitch) || !ReplyAnswer::fromCommand(AHost, ACommand, answer))
		return;
	if (IStreetViewProvider *provider = streetProvider(AHost))
		runRequest(AHost, answer, [=]() {
			return provider->getStreetView(size, lat, lon, commandAngle(heading), commandAngle(fov), commandAngle(pitch));
		});
}

// --- location selection ---

void resultEvent(Host &AHost, bool AValue)
{
	AHost.event(eventLine("result").add(QStringLiteral("value"), AValue));
}

// The map is null before the setup hook has run or after the map is destroyed. The error is
// reported here, so callers only need to skip on null.
MapService *mapService(Host &AHost)
{
	if (!state().map)
		AHost.error(QStringLiteral("the host's map is not running"));
	return state().map;
}

IMapLocationSelector *locationSelector(Host &AHost)
{
	const QList<IMapLocationSelector *> selectors = AHost.pluginsOf<IMapLocationSelector>();
	if (selectors.isEmpty())
		AHost.error(QStringLiteral("no map location selector"));
	return selectors.value(0);
}

LocationRequester *requester(Host &AHost, const QString &AName)
{
	// operator[] inserts an empty QPointer for an unknown name. The same branch also recreates a
	// requester under the same name after the previous one was destroyed.
	QPointer<LocationRequester> &known = state().requesters[AName];
	if (!known)
	{
		known = new LocationRequester(AName, &AHost);
		// The selected and cancelled signals become events naming the requester, unless the demo
		// has set quiet.
		auto show = [&AHost](const char *AEvent, LocationRequester *ARequester) {
			if (!state().quiet)
				AHost.event(eventLine(AEvent).add(QStringLiteral("requester"), ARequester->name()));
		};
		QObject::connect(known, &LocationRequester::selected, [show](LocationRequester *ARequester) { show("locationSelected", ARequester); });
		QObject::connect(known, &LocationRequester::cancelled, [show](LocationRequester *ARequester) { show("locationSelectionCancelled", ARequester); });
	}
	return known;
}

// "requester" names a requester; null stands for no requester at all.
bool commandRequester(Host &AHost, const QJsonObject &ACommand, LocationRequester *&ARequester)
{
	// Only a key that is present with a JSON null value yields no requester. An absent key falls
	// through to commandString, which handles the missing string.
	if (ACommand.value(QLatin1String("requester")).isNull() && ACommand.contains(QLatin1String("requester")))
	{
		ARequester = nullptr;
		return true;
	}
	QString name;
	if (!commandString(AHost, ACommand, QStringLiteral("requester"), name))
		return false;
	ARequester = requester(AHost, name);
	return true;
}

// "onSignal" is optional but must be an object when present. It is checked before the selector
// lookup.
void selectLocation(Host &AHost, const QJsonObject &ACommand)
{
	LocationRequester *who;
	if (!commandRequester(AHost, ACommand, who))
		return;
	const QJsonValue onSignal = ACommand.value(QLatin1String("onSignal"));
	if (!onSignal.isUndefined() && !onSignal.isObject())
		return AHost.error(QStringLiteral("\"onSignal\" must be a command object"));
	IMapLocationSelector *selector = locationSelector(AHost);
	if (!selector)
		return;
	// The reaction is installed only when both a requester and an onSignal object are given. With
	// a null requester, onSignal is accepted but ignored.
	if (who && onSignal.isObject())
	{
		const QJsonObject command = onSignal.toObject();
		// The command object is copied into the reaction, so it outlives this call. It runs
		// through the host's command table, and an unknown "cmd" is reported by name.
		who->setReaction([&AHost, command](LocationRequester *) {
			if (!AHost.runCommand(command))
				AHost.error(QStringLiteral("unknown command \"%1\"").arg(command.value(QLatin1String("cmd")).toString()));
		});
	}
	// The result event carries whatever selectLocation returns.
	resultEvent(AHost, selector->selectLocation(who));
}

void finishSelect(Host &AHost, const QJsonObject &ACommand)
{
	LocationRequester *who;
	bool cancelled;
	// "cancelled" is required, and both fields are parsed before the selector is looked up.
	if (!commandRequester(AHost, ACommand, who) || !commandBool(AHost, ACommand, QStringLiteral("cancelled"), cancelled))
		return;
	if (IMapLocationSelector *selector = locationSelector(AHost))
		resultEvent(AHost, selector->finishSelectLocation(who, cancelled));
}

// The "map-grab-policy" and "map-release-policy" commands share this function. AGrab picks which
// of the map's refusal flags is set from "refuse".
void mapPolicy(Host &AHost, const QJsonObject &ACommand, bool AGrab)
{
	bool refuse;
	if (!commandBool(AHost, ACommand, QStringLiteral("refuse"), refuse))
		return;
	if (MapService *map = mapService(AHost))
		AGrab ? map->setGrabRefused(refuse) : map->setReleaseRefused(refuse);
}

void mapVisible(Host &AHost, const QJsonObject &ACommand)
{
	qint64 left, top, right, bottom;
	if (!commandInt(AHost, ACommand, QStringLiteral("left"), left) || !commandInt(AHost, ACommand, QStringLiteral("top"), top)
	    || !commandInt(AHost, ACommand, QStringLiteral("right"), right)
	    || !commandInt(AHost, ACommand, QStringLiteral("bottom"), bottom))
		return;
	// Each coordinate is clamped to half the int range. For example, right = 3000000000 becomes
	// 1073741823 before the QRect is built from its corners.
	auto coordinate = [](qint64 AValue) { return int(qBound<qint64>(INT_MIN / 2, AValue, INT_MAX / 2)); };
	if (MapService *map = mapService(AHost))
		map->setVisibleRect(QRect(QPoint(coordinate(left), coordinate(top)), QPoint(coordinate(right), coordinate(bottom))));
}

void mapMouseMove(Host &AHost, const QJsonObject &ACommand)
{
	double x, y;
	// x and y are passed as a QPointF in the map's own view coordinates, unconverted.
	if (!commandDouble(AHost, ACommand, QStringLiteral("x"), x) || !commandDouble(AHost, ACommand, QStringLiteral("y"), y))
		return;
	if (MapService *map = mapService(AHost))
		resultEvent(AHost, map->mouseMove(QPointF(x, y)));
}

void mapMouseClick(Host &AHost, const QJsonObject &ACommand)
{
	QString name;
	double lat, lon;
	// A click is given in latitude and longitude, and it is converted to Mercator coordinates for
	// the map.
	if (!commandString(AHost, ACommand, QStringLiteral("button"), name) || !commandDouble(AHost, ACommand, QStringLiteral("lat"), lat)
	    || !commandDouble(AHost, ACommand, QStringLiteral("lon"), lon))
		return;
	static const QMap<QString, Qt::MouseButton> Buttons = {
		{ QStringLiteral("left"), Qt::LeftButton },
		{ QStringLiteral("right"), Qt::RightButton },
		{ QStringLiteral("middle"), Qt::MiddleButton },
	};
	// The button name is checked against the three known names before the map is looked up, so a
	// bad name is reported even when the map is not running.
	if (!Buttons.contains(name))
		return AHost.error(QStringLiteral("\"button\" must be \"left\", \"right\" or \"middle\""));
	if (MapService *map = mapService(AHost))
		resultEvent(AHost, map->mouseClick(MercatorCoordinates::fromLatLon(lat, lon), Buttons.value(name)));
}

// The command's fields are ignored. The context menu is always opened at a default-constructed
// MercatorCoordinates.
void mapContextMenu(Host &AHost, const QJsonObject &)
{
	if (MapService *map = mapService(AHost))
		resultEvent(AHost, map->contextMenu(MercatorCoordinates()));
}

// The crosshair is found by its type and id, then through its scene object. If either is missing,
// APresent is false and the list is empty. Otherwise the list always has one entry per role, in
// role order. An entry is [x1, y1, x2, y2] when the role's item is a line item, and an empty array
// otherwise.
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
		QGraphicsItem *item = sceneObject->mapData(role);
		// The item type is checked first, so the static_cast below only ever sees a
		// QGraphicsLineItem.
		if (item && item->type() == QGraphicsLineItem::Type)
		{
			const QLineF line = static_cast<QGraphicsLineItem *>(item)->line();
			arm = QJsonArray{ line.x1(), line.y1(), line.x2(), line.y2() };
		}
		arms.append(arm);
	}
	return arms;
}

void crosshair(Host &AHost, const QJsonObject &)
{
	MapService *map = mapService(AHost);
	if (!map)
		return;
	bool present = false;
	QJsonArray arms;
	// An empty arm becomes JSON null in the event. An absent crosshair gives present false and an
	// empty "arms" array.
	for (const QJsonArray &arm : crosshairArms(map, &present))
		arms.append(arm.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(arm));
	AHost.event(eventLine("crosshair").add(QStringLiteral("present"), present).add(QStringLiteral("arms"), arms));
}

void selectedLocation(Host &AHost, const QJsonObject &)
{
	if (IMapLocationSelector *selector = locationSelector(AHost))
	{
		// The selector is read as it stands, whether or not any selection has finished.
		const MercatorCoordinates &location = selector->selectedLocation();
		AHost.event(eventLine("location").add(QStringLiteral("lat"), location.latitude())
		                                 .add(QStringLiteral("lon"), location.longitude()));
	}
}

// --- demo ---

void demoViews(Host &AHost, QTextStream &AOut)
{
	AOut << "Place and street imagery, location selection\n\n";
	ImageryRelay *relay = static_cast<ImageryRelay *>(state().relay.data());
	// Every demo request is answered with the same recorded body, and the URL that reached the
	// network is kept in "sent" for printing. The wait has a fixed 2000 ms limit and is skipped
	// when no relay exists.
	auto request = [&AHost, &AOut, relay](const char *ATitle, const std::function<bool()> &AStart) {
		QUrl sent;
		const QMetaObject::Connection connection = ReplyAnswer::recorded(QByteArrayLiteral("<answer/>"))
			.answerNextRequest(AHost, [&sent](const QUrl &AUrl) { sent = AUrl; });
		const int before = relay ? relay->answers() : 0;
		const bool started = AStart();
		QObject::disconnect(connection);
		AOut << "  " << ATitle << ": ";
		// A request its provider refuses prints "refused", and no URL is printed or waited for.
		if (!started)
		{
			AOut << "refused\n";
			return;
		}
		AOut << QString::fromLatin1(sent.toEncoded()) << "\n";
		if (relay)
			AHost.waitFor([relay, before]() { return relay->answers() > before; }, 2000);
	};
	// The demo writes text, not events.
	state().quiet = true;
	// Each part of the demo runs only when its plugin is loaded, and the first plugin of each kind
	// is used.
	if (IPlaceViewProvider *places = AHost.pluginsOf<IPlaceViewProvider>().value(0))
	{
		AOut << places->sourceName() << " places\n";
		request("places around Red Square, keyword \"coffee & tea #1\"", [places]() {
			return places->getAboutPlace(55.7539, 37.6208, 500, QStringLiteral("cafe"), QString(),
			                             QStringLiteral("coffee & tea #1"), QStringLiteral("nearbysearch"), QString(),
			                             QStringLiteral("en"), QStringLiteral("demo"));
		});
		request("photo 400 wide", [places]() {
			return places->getPhotoPlace(QSize(400, 300), QStringLiteral("CnRtAAAA-demo"), QStringLiteral("demo"));
		});
		request("image file:///etc/passwd", [places]() {
			return places->getImage(QStringLiteral("file:///etc/passwd"), QStringLiteral("demo"));
		});
	}
	if (IStreetViewProvider *street = AHost.pluginsOf<IStreetViewProvider>().value(0))
	{
		AOut << street->sourceName() << " street view\n";
		request("640x480 at the Eiffel Tower, heading 400, fov 60, pitch 100", [street]() {
			// The angles are passed as given, with a heading outside 0..360 and no commandAngle
			// clamping.
			return street->getStreetView(QSize(640, 480), 48.858844, 2.294351, 400, 60, 100);
		});
	}
	IMapLocationSelector *selector = AHost.pluginsOf<IMapLocationSelector>().value(0);
	MapService *map = state().map;
	if (selector && map)
	{
		AOut << "Location selection on a 200x100 view\n";
		// This is the same requester the commands get under the name "demo", and it is created on
		// first use.
		LocationRequester *who = requester(AHost, QStringLiteral("demo"));
		// The visible rect is saved and restored at the end, so the demo's 200x100 view does not
		// remain for later commands.
		const QRect savedRect = map->visibleRect();
		map->setVisibleRect(QRect(QPoint(0, 0), QPoint(199, 99)));
		AOut << "  select: " << (selector->selectLocation(who) ? "started" : "refused") << "\n";
		// The pointer is moved inside the 200x100 view before the arms are read.
		map->mouseMove(QPointF(50, 40));
		bool present = false;
		const QList<QJsonArray> arms = crosshairArms(map, &present);
		static const char *const ArmNames[] = { "upper", "lower", "left", "right" };
		for (int i = 0; i < arms.size(); ++i)
			AOut << "  pointer at (50, 40), " << ArmNames[i] << " arm: " << QString::fromUtf8(JsonLine::toJson(arms.at(i))) << "\n";
		// Whether the click selected anything is judged by the requester's selectedCount rising,
		// not by events, because quiet is set.
		const int selectedBefore = who->selectedCount();
		map->mouseClick(MercatorCoordinates::fromLatLon(55.7558, 37.6173), Qt::LeftButton);
		const MercatorCoordinates &location = selector->selectedLocation();
		AOut << "  left click at 55.7558, 37.6173: "
		     << (who->selectedCount() > selectedBefore ? "locationSelected" : "no signal") << ", selected "
		     << QString::number(location.latitude(), 'f', 4) << ", " << QString::number(location.longitude(), 'f', 4) << "\n";
		map->setVisibleRect(savedRect);
	}
	// quiet is cleared again, so the commands that follow report events as usual.
	state().quiet = false;
	AOut << "\n";
}

}

// Registers a setup hook, a started hook, every command and the demo. The relay exists only after
// the started hook runs, so imagery commands issued before it report that the feature is not
// started.
void registerViewsFeature(CommandRegistry &ARegistry)
{
	ARegistry.addSetup([](Host &AHost) {
		// A new map is made on each setup and parented to the host. It is also registered as a
		// builtin plugin so the selector can find it.
		MapService *map = new MapService(&AHost);
		state().map = map;
		// Clearing the map only forgets the requesters. They stay alive as children of the host
		// but are no longer reachable by name.
		state().requesters.clear();
		// Each call the map reports becomes a "map" event, unless the demo has set quiet.
		QObject::connect(map, &MapService::called, &AHost, [&AHost](const QString &ACall) {
			if (!state().quiet)
				AHost.event(eventLine("map").add(QStringLiteral("call"), ACall));
		});
		AHost.pluginManager()->addBuiltin(map);
	});
	ARegistry.addStarted([](Host &AHost) {
		ImageryRelay *relay = new ImageryRelay(AHost);
		state().relay = relay;
		for (IPlaceViewProvider *provider : AHost.pluginsOf<IPlaceViewProvider>())
		{
			// Every provider is given the host's requester and handed to the relay, so its answers
			// are counted and turned into events.
			provider->setHttpRequester(AHost.httpRequester());
			relay->watch(provider->instance());
		}
		for (IStreetViewProvider *provider : AHost.pluginsOf<IStreetViewProvider>())
		{
			provider->setHttpRequester(AHost.httpRequester());
			relay->watch(provider->instance());
		}
	});
	ARegistry.addScript(QStringLiteral("place-about"), placeAbout);
	ARegistry.addScript(QStringLiteral("place-photo"), placePhoto);
	ARegistry.addScript(QStringLiteral("place-image"), placeImage);
	ARegistry.addScript(QStringLiteral("street-view"), streetView);
	ARegistry.addScript(QStringLiteral("select-location"), selectLocation);
	ARegistry.addScript(QStringLiteral("finish-select"), finishSelect);
	// Both policy commands share mapPolicy and differ only in the AGrab flag.
	ARegistry.addScript(QStringLiteral("map-grab-policy"), [](Host &AHost, const QJsonObject &ACommand) { mapPolicy(AHost, ACommand, true); });
	ARegistry.addScript(QStringLiteral("map-release-policy"), [](Host &AHost, const QJsonObject &ACommand) { mapPolicy(AHost, ACommand, false); });
	ARegistry.addScript(QStringLiteral("map-visible"), mapVisible);
	ARegistry.addScript(QStringLiteral("map-mouse-move"), mapMouseMove);
	ARegistry.addScript(QStringLiteral("map-mouse-click"), mapMouseClick);
	ARegistry.addScript(QStringLiteral("map-context-menu"), mapContextMenu);
	ARegistry.addScript(QStringLiteral("crosshair"), crosshair);
	ARegistry.addScript(QStringLiteral("selected-location"), selectedLocation);
	ARegistry.addDemo(30, demoViews);
}

#include "viewsfeature.moc"
