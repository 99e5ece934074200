// SPDX-License-Identifier: GPL-3.0-or-later
#include "tunelistenermpris.h"

#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <pluginkit.h>
#include "mprisvalue.h"

#define TUNELISTENERMPRIS_UUID "{946bdca3-b4ca-87de-c687-07ba1eda610c}"

const char *const TuneListenerMpris::MPRIS_PREFIX = "org.mpris";
const QString TuneListenerMpris::busName = QStringLiteral("SessionBus");

static const char *const DBusService = "org.freedesktop.DBus";
static const char *const DBusPath = "/org/freedesktop/DBus";
static const char *const DBusInterface = "org.freedesktop.DBus";
static const char *const PropertiesInterface = "org.freedesktop.DBus.Properties";
static const char *const Mpris2Path = "/org/mpris/MediaPlayer2";
static const char *const Mpris1Path = "/Player";
static const char *const Mpris1Interface = "org.freedesktop.MediaPlayer";

// The only calls go to the bus daemon, asynchronously; the time-out only
// frees a call that a stuck daemon never answers.
static const int BusCallTimeout = 5000;

QDBusArgument &operator<<(QDBusArgument &AArgument, const PlayerStatus &AStatus)
{
	AArgument.beginStructure();
	AArgument << AStatus.play << AStatus.random << AStatus.repeat << AStatus.repeatPlaylist;
	AArgument.endStructure();
	return AArgument;
}

const QDBusArgument &operator>>(const QDBusArgument &AArgument, PlayerStatus &AStatus)
{
	AArgument.beginStructure();
	AArgument >> AStatus.play >> AStatus.random >> AStatus.repeat >> AStatus.repeatPlaylist;
	AArgument.endStructure();
	return AArgument;
}

TuneListenerMpris::TuneListenerMpris() : FPlayingSignalled(false), FConnection(busName)
{
	qRegisterMetaType<PlayerStatus>("PlayerStatus");
	qDBusRegisterMetaType<PlayerStatus>();

	FConnection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, busName);
	if (!FConnection.isConnected())
		return;

	// Follow name changes before asking for the names, so that no player
	// registered in between is missed; one found both ways is taken once.
	FConnection.connect(QLatin1String(DBusService), QLatin1String(DBusPath), QLatin1String(DBusInterface),
	                    QStringLiteral("NameOwnerChanged"), this, SLOT(checkMprisService(QString,QString,QString)));
	subscribeSignals(true);
	const QDBusMessage listNames = QDBusMessage::createMethodCall(QLatin1String(DBusService), QLatin1String(DBusPath),
	                                                              QLatin1String(DBusInterface), QStringLiteral("ListNames"));
	auto *watcher = new QDBusPendingCallWatcher(FConnection.asyncCall(listNames, BusCallTimeout), this);
	connect(watcher, &QDBusPendingCallWatcher::finished, this, &TuneListenerMpris::onServiceNamesReceived);
}

TuneListenerMpris::~TuneListenerMpris()
{
	// Calls still on their way refer to the connection: end them before it
	// closes.
	qDeleteAll(findChildren<QDBusPendingCallWatcher *>(QString(), Qt::FindDirectChildrenOnly));
	const QStringList players = FPlayers;
	for (const QString &service : players)
		disconnectFromBus(service);
	FPlayers.clear();
	if (FConnection.isConnected())
	{
		subscribeSignals(false);
		FConnection.disconnect(QLatin1String(DBusService), QLatin1String(DBusPath), QLatin1String(DBusInterface),
		                       QStringLiteral("NameOwnerChanged"), this, SLOT(checkMprisService(QString,QString,QString)));
	}
	QDBusConnection::disconnectFromBus(busName);
}

QUuid TuneListenerMpris::pluginUuid() const
{
	return QUuid(QLatin1String(TUNELISTENERMPRIS_UUID));
}

void TuneListenerMpris::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "TuneListenerMpris",
		QT_TRANSLATE_NOOP("TuneListenerMpris", "Tune Listener MPRIS"),
		QT_TRANSLATE_NOOP("TuneListenerMpris", "Allow User Tune plugin to obtain currently playing tune information from MPRIS-compatible players"),
		{ USERTUNE_UUID });
}

bool TuneListenerMpris::initConnections(IPluginManager *APluginManager, int &AInitOrder)
{
	Q_UNUSED(APluginManager)
	Q_UNUSED(AInitOrder)
	return true;
}

TuneData TuneListenerMpris::currentTune() const
{
	return FCurrentTune;
}

QStringList TuneListenerMpris::players() const
{
	return FPlayers;
}

void TuneListenerMpris::checkMprisService(const QString &AName, const QString &AOldOwner, const QString &ANewOwner)
{
	Q_UNUSED(AOldOwner)
	if (FOwnerRequested.remove(AName))
	{
		// Found at start-up, its owner not known yet: this change is newer
		// than the answer still on its way, which will be dropped.
		if (!ANewOwner.isEmpty())
			appendPlayer(AName, ANewOwner);
	}
	else if (FPlayers.contains(AName))
	{
		if (ANewOwner.isEmpty())
		{
			disconnectFromBus(AName);
			FPlayers.removeAll(AName);
		}
		else
		{
			// Another connection took the name over: its signals are the
			// player's now. Nothing is signalled.
			connectToBus(AName, ANewOwner);
		}
	}
	else if (AName.startsWith(QLatin1String(MPRIS_PREFIX)) && !ANewOwner.isEmpty())
	{
		appendPlayer(AName, ANewOwner);
	}
}

void TuneListenerMpris::onServiceNamesReceived(QDBusPendingCallWatcher *AWatcher)
{
	AWatcher->deleteLater();
	const QDBusMessage reply = AWatcher->reply();
	if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
		return;
	const QStringList names = reply.arguments().first().toStringList();
	for (const QString &name : names)
	{
		if (!name.contains(QLatin1String(MPRIS_PREFIX)) || FPlayers.contains(name) || FOwnerRequested.contains(name))
			continue;
		FOwnerRequested.insert(name);
		QDBusMessage getOwner = QDBusMessage::createMethodCall(QLatin1String(DBusService), QLatin1String(DBusPath),
		                                                       QLatin1String(DBusInterface), QStringLiteral("GetNameOwner"));
		getOwner << name;
		auto *watcher = new QDBusPendingCallWatcher(FConnection.asyncCall(getOwner, BusCallTimeout), this);
		watcher->setProperty("service", name);
		connect(watcher, &QDBusPendingCallWatcher::finished, this, &TuneListenerMpris::onServiceOwnerReceived);
	}
}

void TuneListenerMpris::onServiceOwnerReceived(QDBusPendingCallWatcher *AWatcher)
{
	AWatcher->deleteLater();
	const QString service = AWatcher->property("service").toString();
	// A name that vanished or changed hands meanwhile was dealt with by
	// checkMprisService().
	if (!FOwnerRequested.remove(service))
		return;
	const QDBusMessage reply = AWatcher->reply();
	if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
		return;
	const QString owner = reply.arguments().first().toString();
	if (!owner.isEmpty())
		appendPlayer(service, owner);
}

void TuneListenerMpris::appendPlayer(const QString &AService, const QString &AOwner)
{
	FPlayers.append(AService);
	connectToBus(AService, AOwner);
}

// The change signals of all players are subscribed to once, whoever sends
// them, and each slot takes only those of connections that own a followed
// player name. A subscription by player name would need the bus to look
// the owner up on the main thread, and would lose the first signals of a
// connection that takes a name over.
void TuneListenerMpris::connectToBus(const QString &AService, const QString &AOwner)
{
	FOwners.insert(AService, AOwner);
}

void TuneListenerMpris::disconnectFromBus(const QString &AService)
{
	FOwners.remove(AService);
	if (!FCurrentTune.isEmpty())
	{
		// The host still sees the tune that stopped while stopped() runs.
		emit stopped();
		FPlayingSignalled = false;
		FCurrentTune = TuneData();
	}
}

void TuneListenerMpris::subscribeSignals(bool AConnect)
{
	const struct
	{
		const char *path, *interface, *member, *signature, *slot;
	} Subscriptions[] = {
		{ Mpris2Path, PropertiesInterface, "PropertiesChanged", "", SLOT(onPropertyChange(QDBusMessage)) },
		{ Mpris1Path, Mpris1Interface, "StatusChange", "(iiii)", SLOT(onPlayerStatusChange(PlayerStatus)) },
		{ Mpris1Path, Mpris1Interface, "TrackChange", "a{sv}", SLOT(onTrackChange(QVariantMap)) },
	};
	for (const auto &subscription : Subscriptions)
	{
		const QString signature = *subscription.signature ? QLatin1String(subscription.signature) : QString();
		if (AConnect)
			FConnection.connect(QString(), QLatin1String(subscription.path), QLatin1String(subscription.interface),
			                    QLatin1String(subscription.member), signature, this, subscription.slot);
		else
			FConnection.disconnect(QString(), QLatin1String(subscription.path), QLatin1String(subscription.interface),
			                       QLatin1String(subscription.member), signature, this, subscription.slot);
	}
}

bool TuneListenerMpris::isPlayerConnection(const QString &ASender, int AVersion) const
{
	for (auto it = FOwners.constBegin(); it != FOwners.constEnd(); ++it)
		if (it.value() == ASender && version(it.key()) == AVersion)
			return true;
	return false;
}

int TuneListenerMpris::version(const QString &AService) const
{
	return AService.contains(QLatin1String("MediaPlayer2")) ? 2 : 1;
}

TuneData TuneListenerMpris::getTune(const QVariantMap &AMap) const
{
	TuneData tune;
	tune.title = MprisValue::text(AMap.value(QStringLiteral("title")));
	tune.artist = MprisValue::text(AMap.value(QStringLiteral("artist")));
	tune.source = MprisValue::text(AMap.value(QStringLiteral("album")));
	tune.track = MprisValue::text(AMap.value(QStringLiteral("track")));
	bool ok = false;
	const qint64 seconds = MprisValue::integer(AMap.value(QStringLiteral("time")), &ok);
	tune.length = ok && seconds > 0 ? quint16(seconds) : 0;
	return tune;
}

TuneData TuneListenerMpris::getMpris2Tune(const QVariantMap &AMap) const
{
	TuneData tune;
	tune.title = MprisValue::text(AMap.value(QStringLiteral("xesam:title")));
	tune.artist = MprisValue::text(AMap.value(QStringLiteral("xesam:artist")));
	tune.source = MprisValue::text(AMap.value(QStringLiteral("xesam:album")));
	bool ok = false;
	const qint64 track = MprisValue::integer(AMap.value(QStringLiteral("xesam:trackNumber")), &ok);
	tune.track = QString::number(ok && track > 0 ? quint32(track) : 0u);
	// Microseconds, truncated to whole seconds.
	const qint64 microseconds = MprisValue::integer(AMap.value(QStringLiteral("mpris:length")), &ok);
	tune.length = ok && microseconds > 0 ? quint16(microseconds / 1000000) : 0;
	return tune;
}

int TuneListenerMpris::getMpris2Status(const QString &AStatus) const
{
	if (AStatus == QLatin1String("Playing"))
		return 0;
	if (AStatus == QLatin1String("Paused"))
		return 1;
	return 2;
}

void TuneListenerMpris::acceptTune(const TuneData &ATune)
{
	if (ATune.isEmpty() || ATune == FCurrentTune)
		return;
	FCurrentTune = ATune;
	FPlayingSignalled = true;
	emit playing(FCurrentTune);
}

void TuneListenerMpris::onTrackChange(const QVariantMap &AMap)
{
	if (calledFromDBus() && !isPlayerConnection(message().service(), 1))
		return;
	acceptTune(getTune(AMap));
}

void TuneListenerMpris::onPlayerStatusChange(const PlayerStatus &APlayerStatus)
{
	if (calledFromDBus() && !isPlayerConnection(message().service(), 1))
		return;
	acceptStatus(APlayerStatus.play);
}

void TuneListenerMpris::acceptStatus(int APlay)
{
	if (FCurrentTune.isEmpty())
		return;
	if (APlay != 0)
	{
		// Paused keeps the tune, so that playing again reports it; stopped
		// forgets it once stopped() has run.
		emit stopped();
		FPlayingSignalled = false;
		if (APlay == 2)
			FCurrentTune = TuneData();
	}
	else if (!FPlayingSignalled)
	{
		FPlayingSignalled = true;
		emit playing(FCurrentTune);
	}
}

/* The changed properties of "/org/mpris/MediaPlayer2": interface name,
 * a{sv} of changed values, list of invalidated names. Only the map is read.
 * A message that is too short, a map of another shape, a "Metadata" that is
 * not a map or a "PlaybackStatus" that is not text is ignored without a
 * signal: such a player says nothing the listener can use.
 */
void TuneListenerMpris::onPropertyChange(const QDBusMessage &AMsg)
{
	if (!isPlayerConnection(AMsg.service(), 2))
		return;
	const QList<QVariant> arguments = AMsg.arguments();
	if (arguments.size() < 2)
		return;
	const QVariant changed = MprisValue::plain(arguments.at(1));
	if (changed.userType() != QMetaType::QVariantMap)
		return;
	const QVariantMap properties = changed.toMap();

	const QVariant metadata = properties.value(QStringLiteral("Metadata"));
	if (metadata.userType() == QMetaType::QVariantMap)
		acceptTune(getMpris2Tune(metadata.toMap()));

	const QVariant status = properties.value(QStringLiteral("PlaybackStatus"));
	if (status.userType() == QMetaType::QString)
		acceptStatus(getMpris2Status(status.toString()));
}
