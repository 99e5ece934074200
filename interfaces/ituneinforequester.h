// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef ITUNEINFOREQUESTER_H
#define ITUNEINFOREQUESTER_H

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QString>

class QNetworkAccessManager;

// Looks up an image and a page address for a track, album or artist.
// tuneInfoReceived() repeats the request's artist, album and track and
// carries at most the keys "image" and "url".
class ITuneInfoRequester
{
public:
	virtual QObject *instance() = 0;
	virtual bool requestTuneInfo(QNetworkAccessManager *ANetworkAccessManager, const QString &AArtist,
	                             const QString &AAlbum, const QString &ATrack) = 0;
	virtual QString serviceName() const = 0;
	virtual QIcon serviceIcon() const = 0;
protected:
	virtual void tuneInfoReceived(const QString &AArtist, const QString &AAlbum, const QString &ATrack,
	                              const QHash<QString, QString> &ATuneInfo) = 0;
};

Q_DECLARE_INTERFACE(ITuneInfoRequester, "Brimo.Plugin.ITuneInfoRequester/1.0")

#endif // ITUNEINFOREQUESTER_H
