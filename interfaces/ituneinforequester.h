// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef ITUNEINFOREQUESTER_H
#define ITUNEINFOREQUESTER_H

/// \file
/// The contract of a service that tells about a track, album or artist.

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QString>

class QNetworkAccessManager;

/// Looks up an image and a page address for a track, album or artist.
/// tuneInfoReceived() repeats the request's artist, album and track and
/// carries at most the keys "image" and "url".
class ITuneInfoRequester
{
public:
	/// The requester's root object, which emits tuneInfoReceived().
	virtual QObject *instance() = 0;
	/// Asks the service about ATrack of AAlbum by AArtist (or the album, or
	/// the artist, as far as they are given), through ANetworkAccessManager,
	/// which the host keeps owning. True when the request was sent.
	virtual bool requestTuneInfo(QNetworkAccessManager *ANetworkAccessManager, const QString &AArtist,
	                             const QString &AAlbum, const QString &ATrack) = 0;
	/// The service's name, translated.
	virtual QString serviceName() const = 0;
	/// The service's icon.
	virtual QIcon serviceIcon() const = 0;
protected:
	/// Signal: what the service knows of the tune, keyed "image" and "url";
	/// empty when it knows nothing or the request failed.
	virtual void tuneInfoReceived(const QString &AArtist, const QString &AAlbum, const QString &ATrack,
	                              const QHash<QString, QString> &ATuneInfo) = 0;
};

Q_DECLARE_INTERFACE(ITuneInfoRequester, "Brimo.Plugin.ITuneInfoRequester/1.0")

#endif // ITUNEINFOREQUESTER_H
