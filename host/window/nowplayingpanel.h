// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef NOWPLAYINGPANEL_H
#define NOWPLAYINGPANEL_H

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <itunelistener.h>

class ITuneInfoRequester;
class MapWindow;
class OptionsNode;
class QCheckBox;
class QGroupBox;
class QLabel;
class QNetworkReply;

// What the tune listeners say is playing, one group per listener, and on
// request what the tune information service knows about the tune that
// started last: its image and a link to its page. The polling listeners are
// polled while the panel is shown, as often as the host's tune feature
// polls them.
class NowPlayingPanel : public QWidget
{
	Q_OBJECT
public:
	explicit NowPlayingPanel(MapWindow &AWindow, QWidget *AParent = nullptr);
	~NowPlayingPanel() override;

	// The options the panel keeps.
	static void registerOptions();
protected:
	void showEvent(QShowEvent *AEvent) override;
	void hideEvent(QHideEvent *AEvent) override;
private slots:
	// Signals of ITuneListener and ITuneInfoRequester, which are no QObjects:
	// connected by name.
	void onListenerPlaying(const TuneData &ATuneData);
	void onListenerStopped();
	void onTuneInfoReceived(const QString &AArtist, const QString &AAlbum, const QString &ATrack,
	                        const QHash<QString, QString> &ATuneInfo);
private:
	struct Row
	{
		ITuneListener *listener = nullptr;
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
		quint64 startedAt = 0;   // order of the latest start among the rows
	};
	// A lookup as the requester repeats it in its answer.
	struct TuneKey
	{
		QString artist, album, track;
		bool operator==(const TuneKey &AOther) const
		{
			return artist == AOther.artist && album == AOther.album && track == AOther.track;
		}
	};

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

	Row *rowOfSender();
	void addRow(ITuneListener *AListener, const QString &AName);
	void showTune(Row &ARow, const TuneData &ATune);
	void pollListeners();
	void onOptionsChanged(const OptionsNode &ANode);
	void onInfoToggled(bool AChecked);
	// Follows the tune that started last among those still playing.
	void updateInfo();
	void showAnswer(const QHash<QString, QString> &ATuneInfo);
	void fetchImage(const QUrl &AUrl);
	void onImageFinished(QNetworkReply *AReply);
	void clearInfo();
	void abortImage();
	void setNote(const QString &AText);
	QString serviceName() const;
	const QHash<QString, QString> *knownAnswer(const TuneKey &AKey) const;

	MapWindow &FWindow;
	ITuneInfoRequester *FRequester = nullptr;
	QList<Row> FRows;
	quint64 FStarts = 0;
	QTimer FPollTimer;
	QCheckBox *FInfoCheck;
	QWidget *FInfoBox;
	QLabel *FImageLabel;
	QLabel *FLinkLabel;
	QLabel *FNoteLabel;
	InfoSubject FShown;
	QList<TuneKey> FAsked;
	QList<QPair<TuneKey, QHash<QString, QString>>> FAnswers;
	QPointer<QNetworkReply> FImageReply;
};

#endif // NOWPLAYINGPANEL_H
