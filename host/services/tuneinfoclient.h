// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TUNEINFOCLIENT_H
#define TUNEINFOCLIENT_H

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class ITuneInfoRequester;
class QNetworkAccessManager;

// The tune information requester as one asker sees it, for the script
// commands and the window alike: the answers to its own questions, matched
// by the names the requester repeats in them; answers to other askers of
// the same requester are theirs.
class TuneInfoClient : public QObject
{
	Q_OBJECT
public:
	struct Tune
	{
		QString artist, album, track;
		bool operator==(const Tune &AOther) const
		{
			return artist == AOther.artist && album == AOther.album && track == AOther.track;
		}
	};

	explicit TuneInfoClient(ITuneInfoRequester *ARequester, QObject *AParent = nullptr);

	ITuneInfoRequester *requester() const { return FRequester; }
	// Asks about a tune through the network access manager; false when the
	// requester sent nothing.
	bool request(QNetworkAccessManager *ANetwork, const Tune &ATune);
	bool isAsked(const Tune &ATune) const { return FAsked.contains(ATune); }
	// Runs the event loop until the answer about ATune has come, into
	// AInfo; false when it has not within AMsecs.
	bool waitForAnswer(const Tune &ATune, int AMsecs, QHash<QString, QString> *AInfo);
signals:
	void answered(const TuneInfoClient::Tune &ATune, const QHash<QString, QString> &AInfo);
private slots:
	// The requester's signal, which its interface declares but Qt's type
	// system cannot connect by member: connected by name, here only.
	void onTuneInfoReceived(const QString &AArtist, const QString &AAlbum, const QString &ATrack,
	                        const QHash<QString, QString> &ATuneInfo);
private:
	ITuneInfoRequester *FRequester;
	QList<Tune> FAsked;
	QList<QPair<Tune, QHash<QString, QString>>> FAnswers;
};

#endif // TUNEINFOCLIENT_H
