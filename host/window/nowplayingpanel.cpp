// SPDX-License-Identifier: GPL-3.0-or-later
#include "nowplayingpanel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QNetworkReply>
#include <QVBoxLayout>
#include <httprequester.h>
#include <ituneinforequester.h>
#include <options.h>
#include <replyguard.h>
#include "picturereader.h"
#include "services/tunewatch.h"
#include "services/passwordmask.h"

// The option behind the "Show track information" check box. The constructor reads it,
// onInfoToggled writes it, and onOptionsChanged follows changes made elsewhere.
#define OPV_WINDOW_TUNE_INFO "window.tune.info"

namespace {

// As often as the host's tune feature polls: the file listener rereads its
// file on every poll, so this is also how soon a change shows.
const int PollInterval = 1000;
// An image answer larger than this is cut off: covers are some hundred
// kilobytes at most.
const qint64 MaxImageBytes = 4 * 1024 * 1024;
// The longest a whole image fetch may take, in milliseconds, given to the reply guard as its
// deadline.
const int ImageTransferTimeout = 30000;
// The fetch is given up after this many milliseconds without data, even inside the deadline above.
const int ImageInactivityTimeout = 15000;
// Until the image's headers have come: an endless header costs memory as
// fast as the link brings it. A cover comes from a picture server that
// answers within a second.
const int ImageHeaderTimeout = 3000;
// The image is shown at most this wide and high.
const int ShownImageSide = 174;
// Answers kept, so that a tune that comes back is not asked about again.
const int MaxAnswers = 64;

// Every text a listener gives goes through such a label: wrapped, selectable by mouse, never
// interactive beyond that.
QLabel *plainLabel(const QString &AObjectName, QWidget *AParent)
{
	QLabel *label = new QLabel(AParent);
	label->setObjectName(AObjectName);
	// Tune texts come from files and players: never read as markup.
	label->setTextFormat(Qt::PlainText);
	label->setWordWrap(true);
	label->setTextInteractionFlags(Qt::TextSelectableByMouse);
	return label;
}

// Minutes and seconds ("3:35"); nothing for 0, which the listeners give
// when they do not know the length.
QString lengthText(quint16 ASeconds)
{
	if (ASeconds == 0)
		return QString();
	// 215 seconds gives 215 / 60 = 3 and 215 % 60 = 35, so "3:35". The seconds are padded to two
	// digits, so 65 gives "1:05".
	return QStringLiteral("%1:%2").arg(ASeconds / 60).arg(ASeconds % 60, 2, 10, QLatin1Char('0'));
}

// The track number as the panel shows it: the players' "0" means they do
// not know it.
QString trackText(const QString &ATrack)
{
	return ATrack == QLatin1String("0") ? QString() : ATrack;
}

// A line of the tune's form with its label, shown only when it has a value.
void setLine(QLabel *AField, const QString &AText)
{
	AField->setText(AText);
	AField->setVisible(!AText.isEmpty());
	// The field sits in the row's details widget, whose layout is the form. Hiding the label too
	// keeps an unknown artist from leaving a bare "Artist:" line.
	if (QFormLayout *form = qobject_cast<QFormLayout *>(AField->parentWidget()->layout()))
		if (QWidget *label = form->labelForField(AField))
			label->setVisible(!AText.isEmpty());
}

bool isWebUrl(const QUrl &AUrl)
{
	// Only an absolute http or https address with a host passes. Any other scheme or a relative
	// address from the service becomes neither a link nor a fetch.
	return AUrl.isValid() && !AUrl.host().isEmpty()
		&& (AUrl.scheme() == QLatin1String("http") || AUrl.scheme() == QLatin1String("https"));
}

}

void NowPlayingPanel::registerOptions()
{
	// Track information is off until it is checked.
	Options::setDefaultValue(QStringLiteral(OPV_WINDOW_TUNE_INFO), false);
}

NowPlayingPanel::NowPlayingPanel(TuneWatch *AWatch, TuneInfoClient *AInfo, QNetworkAccessManager *ANetwork, QWidget *AParent)
	: QWidget(AParent), FWatch(AWatch), FInfo(AInfo), FNetwork(ANetwork)
{
	// The panel becomes the parent of the watch and the client, so both are deleted with it.
	FWatch->setParent(this);
	FInfo->setParent(this);
	// Sets the default here too, before the option is read further down in this constructor.
	registerOptions();
	setObjectName(QStringLiteral("wdtNowPlaying"));
	QVBoxLayout *layout = new QVBoxLayout(this);

	for (ITuneListener *listener : FWatch->listeners())
		addRow(listener);
	for (Row &row : FRows)
	{
		layout->addWidget(row.heading);
		layout->addWidget(row.box);
	}
	// With no listener, the panel holds a single note, and the track information check box still
	// follows it.
	if (FRows.isEmpty())
	{
		QLabel *none = plainLabel(QStringLiteral("lblNoListener"), this);
		none->setText(tr("No tune listener is loaded."));
		layout->addWidget(none);
	}
	// Connected only after every row exists, so that rowOf finds the row for each signal.
	connect(FWatch, &TuneWatch::playing, this, &NowPlayingPanel::onListenerPlaying);
	connect(FWatch, &TuneWatch::stopped, this, &NowPlayingPanel::onListenerStopped);
	connect(FWatch, &TuneWatch::pollFailed, this, &NowPlayingPanel::onPollFailed);

	FInfoCheck = new QCheckBox(tr("Show track information"), this);
	FInfoCheck->setObjectName(QStringLiteral("chkTrackInfo"));
	layout->addWidget(FInfoCheck);
	FInfoBox = new QWidget(this);
	FInfoBox->setObjectName(QStringLiteral("wdtTrackInfo"));
	QVBoxLayout *infoLayout = new QVBoxLayout(FInfoBox);
	infoLayout->setContentsMargins(0, 0, 0, 0);
	FImageLabel = new QLabel(FInfoBox);
	FImageLabel->setObjectName(QStringLiteral("lblImage"));
	FImageLabel->setAlignment(Qt::AlignCenter);
	FLinkLabel = new QLabel(FInfoBox);
	FLinkLabel->setObjectName(QStringLiteral("lblLink"));
	FLinkLabel->setTextFormat(Qt::RichText);
	FLinkLabel->setOpenExternalLinks(true);
	FLinkLabel->setTextInteractionFlags(Qt::TextBrowserInteraction);
	FNoteLabel = plainLabel(QStringLiteral("lblInfoNote"), FInfoBox);
	infoLayout->addWidget(FImageLabel);
	infoLayout->addWidget(FLinkLabel);
	infoLayout->addWidget(FNoteLabel);
	layout->addWidget(FInfoBox);
	layout->addStretch(1);

	connect(FInfo, &TuneInfoClient::answered, this, &NowPlayingPanel::onAnswered);

	// Set before toggled is connected, so this first state neither writes the option back nor runs
	// updateInfo. updateInfo runs once at the end instead.
	FInfoCheck->setChecked(Options::node(QStringLiteral(OPV_WINDOW_TUNE_INFO)).value().toBool());
	connect(FInfoCheck, &QCheckBox::toggled, this, &NowPlayingPanel::onInfoToggled);
	// A change made elsewhere, such as from the options dialog, reaches the check box.
	// onInfoToggled then finds the option already equal and does not write it again.
	connect(Options::instance(), &Options::optionsChanged, this, &NowPlayingPanel::onOptionsChanged);

	// Tunes that were playing before the panel came count as started in the
	// listeners' order.
	for (Row &row : FRows)
		if (row.playing && row.startedAt == 0)
			row.startedAt = ++FStarts;
	// Every playing row now has a start order, so updateInfo can pick the latest.
	updateInfo();
}

NowPlayingPanel::~NowPlayingPanel()
{
	// The pending image fetch is aborted and marked stale rather than left running.
	abortImage();
}

void NowPlayingPanel::addRow(ITuneListener *AListener)
{
	Row row;
	row.listener = AListener;
	QObject *root = AListener->instance();
	// The listener's name heads its box as a label of its own: the box's
	// own title is cut to a width the style works out, which clips the
	// last letter of some names.
	row.heading = new QLabel(FWatch->title(AListener), this);
	// Each listener's heading and box get names of their own, built from the class name of the
	// listener's object.
	row.heading->setObjectName(QStringLiteral("lblListener") + QString::fromLatin1(root->metaObject()->className()));
	row.box = new QGroupBox(this);
	row.box->setObjectName(QStringLiteral("gpb") + QString::fromLatin1(root->metaObject()->className()));
	// A mnemonic in the heading moves the focus to the listener's box.
	row.heading->setBuddy(row.box);
	QVBoxLayout *boxLayout = new QVBoxLayout(row.box);
	row.state = plainLabel(QStringLiteral("lblState"), row.box);
	row.details = new QWidget(row.box);
	row.details->setObjectName(QStringLiteral("wdtTune"));
	QFormLayout *form = new QFormLayout(row.details);
	form->setContentsMargins(0, 0, 0, 0);
	row.title = plainLabel(QStringLiteral("lblTitle"), row.details);
	row.artist = plainLabel(QStringLiteral("lblArtist"), row.details);
	row.source = plainLabel(QStringLiteral("lblSource"), row.details);
	row.track = plainLabel(QStringLiteral("lblTrack"), row.details);
	row.length = plainLabel(QStringLiteral("lblLength"), row.details);
	form->addRow(tr("Title:"), row.title);
	form->addRow(tr("Artist:"), row.artist);
	form->addRow(tr("Album:"), row.source);
	form->addRow(tr("Track:"), row.track);
	form->addRow(tr("Length:"), row.length);
	boxLayout->addWidget(row.state);
	boxLayout->addWidget(row.details);
	// A polled listener reports on every poll, so it counts as heard from the start. A listener
	// that reports only changes counts as heard only when it already has a tune.
	row.heard = AListener->isPollingType() || !AListener->currentTune().isEmpty();
	FRows.append(row);
	// The appended copy is filled, not the local one: FRows holds Row by value.
	showTune(FRows.last(), AListener->currentTune());
}

void NowPlayingPanel::showTune(Row &ARow, const TuneData &ATune)
{
	ARow.tune = ATune;
	// An empty tune stands for a stopped player.
	ARow.playing = !ATune.isEmpty();
	if (ARow.playing)
		ARow.heard = true;
	ARow.state->setText(ARow.playing ? tr("Playing") : ARow.heard ? tr("Stopped") : tr("Nothing heard from the player yet"));
	ARow.state->setToolTip(ARow.heard ? QString() : tr("This listener learns of a player's tune only when the player "
	                                                   "signals a change: a new track, a pause or a stop."));
	setLine(ARow.title, ATune.title);
	setLine(ARow.artist, ATune.artist);
	setLine(ARow.source, ATune.source);
	setLine(ARow.track, trackText(ATune.track));
	setLine(ARow.length, lengthText(ATune.length));
	// The form is hidden as a whole while nothing plays, so a stopped row shows only its state.
	ARow.details->setVisible(ARow.playing);
}

NowPlayingPanel::Row *NowPlayingPanel::rowOf(ITuneListener *AListener)
{
	for (Row &row : FRows)
		if (row.listener == AListener)
			return &row;
	// A signal for a listener without a row is ignored by every caller.
	return nullptr;
}

void NowPlayingPanel::onListenerPlaying(ITuneListener *AListener, const TuneData &ATuneData)
{
	if (Row *row = rowOf(AListener))
	{
		// Polling repeats the same tune every second. Only a start after a stop, or a different
		// tune, takes a new start order. Example: A starts (1), then B starts (2); A's next poll
		// brings the same tune, so A keeps 1 and B stays the latest.
		const bool started = !row->playing || row->tune != ATuneData;
		showTune(*row, ATuneData);
		// An empty tune sent as playing leaves the row stopped, and it takes no start order.
		if (started && row->playing)
			row->startedAt = ++FStarts;
		updateInfo();
	}
}

void NowPlayingPanel::onListenerStopped(ITuneListener *AListener)
{
	if (Row *row = rowOf(AListener))
	{
		// A stop counts as hearing from the player, even when it is the listener's first signal.
		row->heard = true;
		showTune(*row, TuneData());
		updateInfo();
	}
}

void NowPlayingPanel::onPollFailed(ITuneListener *AListener)
{
	// Only the state line changes; the last tune shown stays.
	if (Row *row = rowOf(AListener))
		row->state->setText(tr("This listener cannot be polled."));
}

void NowPlayingPanel::showEvent(QShowEvent *AEvent)
{
	QWidget::showEvent(AEvent);
	// Polling runs only while the panel is shown. The check keeps a second show from restarting
	// it.
	if (!FWatch->isPolling())
		FWatch->startPolling(PollInterval);
}

void NowPlayingPanel::hideEvent(QHideEvent *AEvent)
{
	QWidget::hideEvent(AEvent);
	FWatch->stopPolling();
}

void NowPlayingPanel::onOptionsChanged(const OptionsNode &ANode)
{
	// Other options are left alone.
	if (ANode.path() == QLatin1String(OPV_WINDOW_TUNE_INFO))
		FInfoCheck->setChecked(ANode.value().toBool());
}

void NowPlayingPanel::onInfoToggled(bool AChecked)
{
	OptionsNode node = Options::node(QStringLiteral(OPV_WINDOW_TUNE_INFO));
	// Written only on a real change, so the echo through onOptionsChanged ends here.
	if (node.value().toBool() != AChecked)
		node.setValue(AChecked);
	updateInfo();
}

QString NowPlayingPanel::serviceName() const
{
	// Empty when no track information service is loaded.
	return FInfo->requester() ? FInfo->requester()->serviceName() : QString();
}

const QHash<QString, QString> *NowPlayingPanel::knownAnswer(const TuneKey &AKey) const
{
	// A linear search over at most MaxAnswers entries; the first matching entry is returned.
	for (const auto &answer : FAnswers)
		if (answer.first == AKey)
			return &answer.second;
	return nullptr;
}

void NowPlayingPanel::updateInfo()
{
	InfoSubject wanted;
	wanted.enabled = FInfoCheck->isChecked();
	const Row *latest = nullptr;
	// The playing row with the highest start order wins. Stopped rows are passed over, so a stop
	// hands the information back to the tune that started before.
	for (const Row &row : qAsConst(FRows))
		if (row.playing && (!latest || row.startedAt > latest->startedAt))
			latest = &row;
	// Asked as the host's tune feature asks: the album is the tune's source,
	// the track its title.
	if (wanted.enabled && latest)
	{
		wanted.playing = true;
		wanted.key = TuneKey{ latest->tune.artist, latest->tune.source, latest->tune.title };
	}
	// The box follows the check box even when the subject is the same as before.
	FInfoBox->setVisible(wanted.enabled);
	// An unchanged subject, as on each repeated poll, keeps the shown image and link and asks
	// nothing again.
	if (wanted == FShown)
		return;
	FShown = wanted;
	// Clearing also aborts the image of the previous subject.
	clearInfo();
	if (!wanted.enabled)
		return;
	if (!wanted.playing)
		return setNote(tr("Nothing is playing."));
	if (!FInfo->requester())
		return setNote(tr("No track information service is loaded."));
	if (wanted.key.artist.isEmpty())
		return setNote(tr("The tune names no artist to look up."));
	// An answer already kept is shown without going to the network.
	if (const QHash<QString, QString> *known = knownAnswer(wanted.key))
		return showAnswer(*known);
	// A tune the client is still asking about is not asked twice: its answer arrives through
	// onAnswered.
	if (!FInfo->isAsked(wanted.key) && !FInfo->request(FNetwork, wanted.key))
		return setNote(tr("%1 could not be asked about this tune.").arg(serviceName()));
	setNote(tr("Asking %1…").arg(serviceName()));
}

void NowPlayingPanel::onAnswered(const TuneKey &AKey, const QHash<QString, QString> &ATuneInfo)
{
	const TuneKey key = AKey;
	// Every answer is kept, even one for a tune no longer shown. Beyond MaxAnswers entries, the
	// oldest are dropped first.
	FAnswers.append(qMakePair(key, ATuneInfo));
	while (FAnswers.size() > MaxAnswers)
		FAnswers.removeFirst();
	// Shown only when it answers the subject on screen now.
	if (FShown.enabled && FShown.playing && key == FShown.key)
		showAnswer(ATuneInfo);
}

void NowPlayingPanel::showAnswer(const QHash<QString, QString> &ATuneInfo)
{
	clearInfo();
	QStringList notes;
	// Parsed strictly: a malformed address gives an invalid URL, which isWebUrl then refuses.
	const QUrl page(ATuneInfo.value(QStringLiteral("url")), QUrl::StrictMode);
	if (isWebUrl(page))
	{
		// The label reads rich text, so both the encoded address and the caption are HTML-escaped
		// before going into the link.
		FLinkLabel->setText(QStringLiteral("<a href=\"%1\">%2</a>")
			.arg(QString::fromLatin1(page.toEncoded()).toHtmlEscaped(),
			     tr("This tune on %1").arg(serviceName()).toHtmlEscaped()));
		FLinkLabel->setToolTip(page.toDisplayString());
		FLinkLabel->show();
	}
	else if (ATuneInfo.contains(QStringLiteral("url")))
		notes.append(tr("The page address given is not a web address."));

	const QUrl image(ATuneInfo.value(QStringLiteral("image")), QUrl::StrictMode);
	if (isWebUrl(image))
		fetchImage(image);
	else if (ATuneInfo.contains(QStringLiteral("image")))
		notes.append(tr("The image address given is not a web address."));

	// An empty answer means the service knows nothing. All notes are joined into one line.
	if (ATuneInfo.isEmpty())
		notes.append(tr("%1 knows nothing about this tune.").arg(serviceName()));
	if (!notes.isEmpty())
		setNote(notes.join(QLatin1Char(' ')));
}

void NowPlayingPanel::fetchImage(const QUrl &AUrl)
{
	ReplyGuard::Limits limits;
	limits.deadlineMsecs = ImageTransferTimeout;
	limits.inactivityMsecs = ImageInactivityTimeout;
	limits.headerDeadlineMsecs = ImageHeaderTimeout;
	limits.maxReplyBytes = MaxImageBytes;
	ReplyGuard *guard = ReplyGuard::get(FNetwork, AUrl, limits, HttpRequester::userAgent());
	// FImageReply marks this fetch as the one the panel waits for. A newer fetch or an abort
	// replaces it.
	FImageReply = guard;
	// The guard is captured so that the slot knows which fetch finished.
	connect(guard, &ReplyGuard::finished, this, [this, guard]() { onImageFinished(guard); });
}

void NowPlayingPanel::onImageFinished(ReplyGuard *AGuard)
{
	QNetworkReply *reply = AGuard->reply();
	// The reply is deleted in every case, including a fetch that is no longer wanted.
	reply->deleteLater();
	// The result of a fetch that was replaced or aborted is dropped.
	if (AGuard != FImageReply)
		return;
	FImageReply = nullptr;
	if (AGuard->reason() == ReplyGuard::TooLarge)
		return setNote(tr("The image is larger than %1 MiB and is not shown.").arg(MaxImageBytes / (1024 * 1024)));
	if (AGuard->reason() != ReplyGuard::NoReason)
		return setNote(tr("The image could not be fetched: %1").arg(AGuard->reasonText()));
	if (reply->error() != QNetworkReply::NoError)
		return setNote(tr("The image could not be fetched: %1").arg(PasswordMask::masked(reply->errorString())));
	PictureReader reader(PictureReader::pictureLimits());
	const QImage image = reader.read(AGuard->body());
	if (image.isNull())
		return setNote(tr("The image could not be shown: %1").arg(reader.errorString()));
	// Only a larger image is scaled, keeping its aspect ratio. 600 by 400 becomes 174 by 116,
	// while 100 by 80 stays as it is.
	const QImage shown = image.width() > ShownImageSide || image.height() > ShownImageSide
		? image.scaled(ShownImageSide, ShownImageSide, Qt::KeepAspectRatio, Qt::SmoothTransformation) : image;
	FImageLabel->setPixmap(QPixmap::fromImage(shown));
	FImageLabel->show();
}

void NowPlayingPanel::abortImage()
{
	if (ReplyGuard *guard = FImageReply)
	{
		// Cleared before the abort, so that a finished signal from this guard is taken as stale.
		FImageReply = nullptr;
		guard->reply()->abort();
	}
}

void NowPlayingPanel::clearInfo()
{
	abortImage();
	FImageLabel->clear();
	FImageLabel->hide();
	FLinkLabel->clear();
	FLinkLabel->setToolTip(QString());
	FLinkLabel->hide();
	// An empty note hides the note label.
	setNote(QString());
}

void NowPlayingPanel::setNote(const QString &AText)
{
	FNoteLabel->setText(AText);
	FNoteLabel->setVisible(!AText.isEmpty());
}
