// SPDX-License-Identifier: GPL-3.0-or-later
#include "tuneinfoclient.h"

#include <QEventLoop>
#include <QTimer>
#include <ituneinforequester.h>

// Answers kept for waitForAnswer(), which may be asked after the answer came.
static const int MaxAnswers = 16;

TuneInfoClient::TuneInfoClient(ITuneInfoRequester *ARequester, QObject *AParent)
	: QObject(AParent), FRequester(ARequester)
{
	if (FRequester)
		connect(FRequester->instance(), SIGNAL(tuneInfoReceived(QString,QString,QString,QHash<QString,QString>)),
		        this, SLOT(onTuneInfoReceived(QString,QString,QString,QHash<QString,QString>)));
}

bool TuneInfoClient::request(QNetworkAccessManager *ANetwork, const Tune &ATune)
{
	if (!FRequester || !FRequester->requestTuneInfo(ANetwork, ATune.artist, ATune.album, ATune.track))
		return false;
	FAsked.append(ATune);
	return true;
}

bool TuneInfoClient::waitForAnswer(const Tune &ATune, int AMsecs, QHash<QString, QString> *AInfo)
{
	const auto takeAnswer = [this, &ATune, AInfo]() {
		for (int i = 0; i < FAnswers.size(); ++i)
		{
			if (FAnswers.at(i).first == ATune)
			{
				if (AInfo)
					*AInfo = FAnswers.at(i).second;
				FAnswers.removeAt(i);
				return true;
			}
		}
		return false;
	};
	if (takeAnswer())
		return true;
	if (!isAsked(ATune))
		return false;
	QEventLoop loop;
	QTimer limit;
	limit.setSingleShot(true);
	connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
	connect(this, &TuneInfoClient::answered, &loop, [&loop, &ATune](const Tune &AAnswered) {
		if (AAnswered == ATune)
			loop.quit();
	});
	limit.start(AMsecs);
	loop.exec();
	return takeAnswer();
}

void TuneInfoClient::onTuneInfoReceived(const QString &AArtist, const QString &AAlbum, const QString &ATrack,
                                        const QHash<QString, QString> &ATuneInfo)
{
	const Tune tune{ AArtist, AAlbum, ATrack };
	if (!FAsked.removeOne(tune))
		return;
	FAnswers.append(qMakePair(tune, ATuneInfo));
	while (FAnswers.size() > MaxAnswers)
		FAnswers.removeFirst();
	emit answered(tune, ATuneInfo);
}
