// SPDX-License-Identifier: GPL-3.0-or-later
#include "tunewatch.h"

#include "pluginnames.h"

TuneWatch::TuneWatch(const QList<ITuneListener *> &AListeners, QObject *AParent)
	: QObject(AParent), FListeners(AListeners)
{
	for (ITuneListener *listener : AListeners)
	{
		QObject *root = listener->instance();
		// The root object leads back to its listener, so onPlaying() and onStopped() can tell
		// through sender() which one signalled.
		FByRoot.insert(root, listener);
		connect(root, SIGNAL(playing(TuneData)), this, SLOT(onPlaying(TuneData)));
		connect(root, SIGNAL(stopped()), this, SLOT(onStopped()));
	}
	// Each tick reads FPolled as it is then, so the names given to the latest startPolling()
	// apply.
	connect(&FPollTimer, &QTimer::timeout, this, [this]() { pollAll(FPolled); });
}

QString TuneWatch::nameOf(ITuneListener *AListener)
{
	return PluginNames::shortName(AListener->instance(), PluginNames::TuneListenerPrefix);
}

ITuneListener *TuneWatch::listener(const QString &AName) const
{
	// The first listener with that name wins when two share one; null when none matches.
	for (ITuneListener *listener : FListeners)
		if (nameOf(listener) == AName)
			return listener;
	return nullptr;
}

QString TuneWatch::title(ITuneListener *AListener) const
{
	const QString title = FTitles.value(AListener);
	// An empty title, even one set with setTitle(), falls back to the root's class name.
	return title.isEmpty() ? QString::fromLatin1(AListener->instance()->metaObject()->className()) : title;
}

void TuneWatch::setTitle(ITuneListener *AListener, const QString &ATitle)
{
	FTitles.insert(AListener, ATitle);
}

// The poll slot is not part of the listener interface; the host finds it
// by its name on the root object.
bool TuneWatch::poll(ITuneListener *AListener)
{
	// False when the root has no invokable "check" without arguments; with a direct connection it
	// runs at once, in this thread.
	return QMetaObject::invokeMethod(AListener->instance(), "check", Qt::DirectConnection);
}

void TuneWatch::pollAll(const QSet<QString> &ANames)
{
	for (ITuneListener *listener : qAsConst(FListeners))
		if (listener->isPollingType() && (ANames.isEmpty() || ANames.contains(nameOf(listener))) && !poll(listener))
			emit pollFailed(listener);
}

void TuneWatch::startPolling(int AMsecs, const QSet<QString> &ANames)
{
	FPolled = ANames;
	// start() restarts a running timer with the new interval before the immediate poll.
	FPollTimer.start(AMsecs);
	pollAll(FPolled);
}

void TuneWatch::stopPolling()
{
	FPollTimer.stop();
}

void TuneWatch::onPlaying(const TuneData &ATuneData)
{
	// An unknown or absent sender gives null, and nothing is emitted.
	if (ITuneListener *listener = FByRoot.value(sender()))
		emit playing(listener, ATuneData);
}

void TuneWatch::onStopped()
{
	if (ITuneListener *listener = FByRoot.value(sender()))
		emit stopped(listener);
}
