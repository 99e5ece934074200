// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TUNELISTENERMPRIS_H
#define TUNELISTENERMPRIS_H

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <ipluginmanager.h>
#include <itunelistener.h>

class QDBusPendingCallWatcher;

// The status record of the first protocol generation, "(iiii)" on the bus.
struct PlayerStatus
{
	int play = 2;               // 0 playing, 1 paused, 2 stopped
	int random = 0;
	int repeat = 0;
	int repeatPlaylist = 0;
};

Q_DECLARE_METATYPE(PlayerStatus)

QDBusArgument &operator<<(QDBusArgument &AArgument, const PlayerStatus &AStatus);
const QDBusArgument &operator>>(const QDBusArgument &AArgument, PlayerStatus &AStatus);

// Follows the media players on the session bus, in both protocol
// generations, and signals what they play. It only listens: it never calls
// a player, and learns everything from the change signals players send.
// The bus context tells the slots which connection sent a signal.
class TuneListenerMpris : public QObject, public IPlugin, public ITuneListener, protected QDBusContext
{
	Q_OBJECT
	Q_INTERFACES(IPlugin ITuneListener)
	Q_PLUGIN_METADATA(IID "Seltra.Core.IPlugin/1.0")
	Q_PROPERTY(QStringList players READ players)
public:
	static const char *const MPRIS_PREFIX;
	static const QString busName;

	TuneListenerMpris();
	~TuneListenerMpris() override;
	// IPlugin
	QObject *instance() override { return this; }
	QUuid pluginUuid() const override;
	void pluginInfo(IPluginInfo *APluginInfo) override;
	bool initConnections(IPluginManager *APluginManager, int &AInitOrder) override;
	bool initObjects() override { return true; }
	bool initSettings() override { return true; }
	bool startPlugin() override { return true; }
	// ITuneListener
	TuneData currentTune() const override;
	bool isPollingType() const override { return false; }
	// The players followed now, in the order they were found.
	QStringList players() const;
signals:
	void playing(const TuneData &ATuneData) override;
	void stopped() override;
protected slots:
	void checkMprisService(const QString &AName, const QString &AOldOwner, const QString &ANewOwner);
	void onTrackChange(const QVariantMap &AMap);
	void onPlayerStatusChange(const PlayerStatus &APlayerStatus);
	void onPropertyChange(const QDBusMessage &AMsg);
private slots:
	void onServiceNamesReceived(QDBusPendingCallWatcher *AWatcher);
	void onServiceOwnerReceived(QDBusPendingCallWatcher *AWatcher);
private:
	void appendPlayer(const QString &AService, const QString &AOwner);
	void connectToBus(const QString &AService, const QString &AOwner);
	void disconnectFromBus(const QString &AService);
	void subscribeSignals(bool AConnect);
	bool isPlayerConnection(const QString &ASender, int AVersion) const;
	int version(const QString &AService) const;
	TuneData getTune(const QVariantMap &AMap) const;
	TuneData getMpris2Tune(const QVariantMap &AMap) const;
	int getMpris2Status(const QString &AStatus) const;
	void acceptTune(const TuneData &ATune);
	void acceptStatus(int APlay);
private:
	TuneData FCurrentTune;
	QStringList FPlayers;
	bool FPlayingSignalled;
	QDBusConnection FConnection;
	QHash<QString, QString> FOwners;            // service name -> unique name of its connection
	QSet<QString> FOwnerRequested;              // found at start-up, owner asked for
};

#endif // TUNELISTENERMPRIS_H
