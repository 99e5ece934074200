// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef NOWPLAYINGPANEL_H
#define NOWPLAYINGPANEL_H

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <itunelistener.h>
#include "services/tuneinfoclient.h"

class OptionsNode;
class QNetworkAccessManager;
class TuneInfoClient;
class TuneWatch;
class QCheckBox;
class QGroupBox;
class QLabel;
class ReplyGuard;

// What the tune listeners say is playing, one group per listener, and on
// request what the tune information service knows about the tune that
// started last: its image and a link to its page. The polling listeners are
// polled while the panel is shown, as often as the host's tune feature
// polls them. The panel takes the watch and the client; the image is
// fetched through the network access manager.
class NowPlayingPanel : public QWidget
{
	Q_OBJECT
public:
	NowPlayingPanel(TuneWatch *AWatch, TuneInfoClient *AInfo, QNetworkAccessManager *ANetwork, QWidget *AParent = nullptr);
	~NowPlayingPanel() override;

	// The options the panel keeps.
	static void registerOptions();
protected:
	void showEvent(QShowEvent *AEvent) override;
	void hideEvent(QHideEvent *AEvent) override;
private:
	struct Row
	{
		ITuneListener *listener = nullptr;
		QLabel *heading = nullptr;
		QGroupBox *box = nullptr;
		QLabel *state = nullptr;
		QWidget *details = nullptr;
		QLabel *title = nullptr;
		QLabel *artist = nullptr;
		QLabel *source = nullptr;
		QLabel *track = nullptr;
		QLabel *length = nullptr;
		TuneData tune;
		bool playing = false;
		// A listener that is not polled tells only of changes: until its
		// first signal, the panel knows nothing of its player.
		bool heard = false;
		quint64 startedAt = 0;   // order of the latest start among the rows
	};
	using TuneKey = TuneInfoClient::Tune;

	// What the track information shows.
	struct InfoSubject
	{
		bool enabled = false;
		bool playing = false;
		TuneKey key;
		bool operator==(const InfoSubject &AOther) const
		{
			return enabled == AOther.enabled && playing == AOther.playing && key == AOther.key;
		}
	};

	Row *rowOf(ITuneListener *AListener);
	void addRow(ITuneListener *AListener);
	void showTune(Row &ARow, const TuneData &ATune);
	void onListenerPlaying(ITuneListener *AListener, const TuneData &ATuneData);
	void onListenerStopped(ITuneListener *AListener);
	void onPollFailed(ITuneListener *AListener);
	void onAnswered(const TuneKey &AKey, const QHash<QString, QString> &ATuneInfo);
	void onOptionsChanged(const OptionsNode &ANode);
	void onInfoToggled(bool AChecked);
	// Follows the tune that started last among those still playing.
	void updateInfo();
	void showAnswer(const QHash<QString, QString> &ATuneInfo);
	void fetchImage(const QUrl &AUrl);
	void onImageFinished(ReplyGuard *AGuard);
	void clearInfo();
	void abortImage();
	void setNote(const QString &AText);
	QString serviceName() const;
	const QHash<QString, QString> *knownAnswer(const TuneKey &AKey) const;

	TuneWatch *FWatch;
	TuneInfoClient *FInfo;
	QNetworkAccessManager *FNetwork;
	QList<Row> FRows;
	quint64 FStarts = 0;
	QCheckBox *FInfoCheck;
	QWidget *FInfoBox;
	QLabel *FImageLabel;
	QLabel *FLinkLabel;
	QLabel *FNoteLabel;
	InfoSubject FShown;
	QList<QPair<TuneKey, QHash<QString, QString>>> FAnswers;
	QPointer<ReplyGuard> FImageReply;
};

#endif // NOWPLAYINGPANEL_H
