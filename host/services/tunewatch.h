// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TUNEWATCH_H
#define TUNEWATCH_H

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <itunelistener.h>

// The tune listeners as the host follows them, for the script commands and
// the window alike: what each one signals, told with the listener, and the
// polling of those that learn of changes only when asked.
class TuneWatch : public QObject
{
	Q_OBJECT
public:
	explicit TuneWatch(const QList<ITuneListener *> &AListeners, QObject *AParent = nullptr);

	QList<ITuneListener *> listeners() const { return FListeners; }
	// The short name scripts and the command line use ("file", "mpris"),
	// as PluginNames gives it.
	static QString nameOf(ITuneListener *AListener);
	ITuneListener *listener(const QString &AName) const;
	// What a user reads as the listener's name: the plug-in's name where
	// one was given, else its root class.
	QString title(ITuneListener *AListener) const;
	void setTitle(ITuneListener *AListener, const QString &ATitle);

	// Asks one polling listener; false when it cannot be asked.
	static bool poll(ITuneListener *AListener);
	// Asks the polling listeners named (all while ANames is empty); those
	// that cannot be asked are told through pollFailed().
	void pollAll(const QSet<QString> &ANames = QSet<QString>());
	// Polls every AMsecs, and once at once, until stopPolling().
	void startPolling(int AMsecs, const QSet<QString> &ANames = QSet<QString>());
	void stopPolling();
	bool isPolling() const { return FPollTimer.isActive(); }
signals:
	void playing(ITuneListener *AListener, const TuneData &ATune);
	void stopped(ITuneListener *AListener);
	void pollFailed(ITuneListener *AListener);
private slots:
	// The listeners' signals, which their interface declares but Qt's type
	// system cannot connect by member: connected by name, here only.
	void onPlaying(const TuneData &ATuneData);
	void onStopped();
private:
	QList<ITuneListener *> FListeners;
	QHash<QObject *, ITuneListener *> FByRoot;
	QHash<ITuneListener *, QString> FTitles;
	QTimer FPollTimer;
	QSet<QString> FPolled;
};

#endif // TUNEWATCH_H
