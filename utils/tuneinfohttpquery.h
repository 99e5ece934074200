// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TUNEINFOHTTPQUERY_H
#define TUNEINFOHTTPQUERY_H

/// \file
/// One request for the information on a track, album or artist.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include "utilsexport.h"

class QNetworkAccessManager;

/// One music information lookup. It carries the artist, album and track of
/// the request through the transfer and hands them back with the body; the
/// body is null when the transfer failed. The query deletes itself after
/// resultReceived().
class UTILS_EXPORT TuneInfoHttpQuery : public QObject
{
	Q_OBJECT
public:
	/// A lookup of AUrl for ATrack of AAlbum by AArtist; nothing is sent yet.
	TuneInfoHttpQuery(const QUrl &AUrl, const QString &AArtist, const QString &AAlbum, const QString &ATrack,
	                  QObject *AParent = nullptr);
	/// The URL looked up.
	QUrl url() const;
	/// Sends the GET through ANetworkAccessManager, which the caller keeps
	/// owning.
	void sendRequest(QNetworkAccessManager *ANetworkAccessManager);
signals:
	/// The transfer ended: its body (null when it failed) and the artist,
	/// album and track of the lookup.
	void resultReceived(const QByteArray &AResult, const QString &AArtist, const QString &AAlbum,
	                    const QString &ATrack);
private slots:
	void onFinished(const QByteArray &AResult, const QString &AId);
private:
	QUrl FUrl;
	QString FArtist;
	QString FAlbum;
	QString FTrack;
};

#endif // TUNEINFOHTTPQUERY_H
