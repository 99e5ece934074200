// SPDX-License-Identifier: GPL-3.0-or-later
#include "tuneinforequesterlastfm.h"

#include <QUrl>
#include <iconstorage.h>
#include <options.h>
#include <pluginkit.h>
#include <tuneinfohttpquery.h>
#include <urlencoding.h>
#include "lastfmanswer.h"
#include "tuneinforequesterlastfmoptions.h"

#define TUNEINFOREQUESTERLASTFM_UUID "{5c9fdac3-bc82-74da-f6d0-173bdcab81ac}"

// The application's key for the service's web API.
const QString TuneInfoRequesterLastFm::api_key = QStringLiteral("7d1e4b0c9a2f63e85b4c0d9e1f2a3b6c");
const QStringList TuneInfoRequesterLastFm::image_sizes = LastFmAnswer::imageSizes();

// %1 the key, %2 the artist, %3 the track or album, %4 the autocorrect flag.
// The method names differ in case, as the service spells them.
static const char *const ServiceRoot = "http://ws.audioscrobbler.com";
static const char *const TrackTemplate = "/2.0/?method=track.getInfo&api_key=%1&artist=%2&track=%3&autocorrect=%4";
static const char *const AlbumTemplate = "/2.0/?method=album.getinfo&api_key=%1&artist=%2&album=%3&autocorrect=%4";
static const char *const ArtistTemplate = "/2.0/?method=artist.getinfo&api_key=%1&artist=%2&autocorrect=%4";

static const char *const OptionImageSize = "roster.tune.info_requester.last_fm.image_size";
static const char *const OptionAutocorrect = "roster.tune.info_requester.last_fm.autocorrect";
static const char *const OptionsNodeUserTune = "Pep.UserTune";
static const int OptionsPageOrder = 560;

TuneInfoRequesterLastFm::TuneInfoRequesterLastFm() : FOptionsManager(nullptr)
{
}

QUuid TuneInfoRequesterLastFm::pluginUuid() const
{
	return QUuid(QLatin1String(TUNEINFOREQUESTERLASTFM_UUID));
}

void TuneInfoRequesterLastFm::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "TuneInfoRequesterLastFm",
		QT_TRANSLATE_NOOP("TuneInfoRequesterLastFm", "Tune Data Requester last.fm"),
		QT_TRANSLATE_NOOP("TuneInfoRequesterLastFm", "Allows Tune plugin to request tune data from last.fm service"),
		{ USERTUNE_UUID });
}

bool TuneInfoRequesterLastFm::initConnections(IPluginManager *APluginManager, int &AInitOrder)
{
	Q_UNUSED(AInitOrder)
	FOptionsManager = PluginKit::findService<IOptionsManager>(APluginManager, "IOptionsManager");
	return true;
}

bool TuneInfoRequesterLastFm::initSettings()
{
	Options::setDefaultValue(QLatin1String(OptionImageSize), 1);
	Options::setDefaultValue(QLatin1String(OptionAutocorrect), true);
	if (FOptionsManager)
		FOptionsManager->insertOptionsHolder(this);
	return true;
}

QMultiMap<int, IOptionsWidget *> TuneInfoRequesterLastFm::optionsWidgets(const QString &ANodeId, QWidget *AParent)
{
	QMultiMap<int, IOptionsWidget *> widgets;
	if (ANodeId == QLatin1String(OptionsNodeUserTune))
		widgets.insert(OptionsPageOrder, new TuneInfoRequesterLastFmOptions(AParent));
	return widgets;
}

// The names go into the query percent-encoded, each as one value, so that
// "&", "#", "+" or "/" in a name reach the service as part of it. All four
// placeholders are filled in one pass: an encoded byte such as "%3A" is
// never taken for a placeholder.
bool TuneInfoRequesterLastFm::requestTuneInfo(QNetworkAccessManager *ANetworkAccessManager, const QString &AArtist,
                                              const QString &AAlbum, const QString &ATrack)
{
	if (AArtist.isEmpty() || !ANetworkAccessManager)
		return false;

	const QString autocorrect = Options::node(QLatin1String(OptionAutocorrect)).value().toBool()
	                                ? QStringLiteral("1") : QStringLiteral("0");
	const QString artist = PluginKit::encodeQueryValue(AArtist);
	QString path;
	if (!ATrack.isEmpty())
		path = QLatin1String(TrackTemplate).arg(api_key, artist, PluginKit::encodeQueryValue(ATrack), autocorrect);
	else if (!AAlbum.isEmpty())
		path = QLatin1String(AlbumTemplate).arg(api_key, artist, PluginKit::encodeQueryValue(AAlbum), autocorrect);
	else
		path = QLatin1String(ArtistTemplate).arg(api_key, artist, autocorrect);

	const QUrl url(QLatin1String(ServiceRoot) + path, QUrl::TolerantMode);
	TuneInfoHttpQuery *query = new TuneInfoHttpQuery(url, AArtist, AAlbum, ATrack);
	connect(query, &TuneInfoHttpQuery::resultReceived, this, &TuneInfoRequesterLastFm::onResultReceived);
	query->sendRequest(ANetworkAccessManager);
	return true;
}

// The image size option is read for every answer, so a change applies to
// the next answer.
QHash<QString, QString> TuneInfoRequesterLastFm::parseResult(const QByteArray &AResult) const
{
	return LastFmAnswer::parse(AResult, Options::node(QLatin1String(OptionImageSize)).value().toInt());
}

QString TuneInfoRequesterLastFm::serviceName() const
{
	return tr("last.fm");
}

QIcon TuneInfoRequesterLastFm::serviceIcon() const
{
	return IconStorage::staticStorage(QStringLiteral("menuicons"))->getIcon(QStringLiteral("lastfm"), 0);
}

void TuneInfoRequesterLastFm::onResultReceived(const QByteArray &AResult, const QString &AArtist,
                                               const QString &AAlbum, const QString &ATrack)
{
	emit tuneInfoReceived(AArtist, AAlbum, ATrack, parseResult(AResult));
}
