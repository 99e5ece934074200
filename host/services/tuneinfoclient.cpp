// SPDX-License-Identifier: GPL-3.0-or-later
#include "tuneinfoclient.h"

#include <ituneinforequester.h>
#include "eventwait.h"

// Answers kept for waitForAnswer(), which may be asked after the answer came.
static const int MaxAnswers = 16;

TuneInfoClient::TuneInfoClient(ITuneInfoRequester *ARequester, QObject *AParent)
	: QObject(AParent), FRequester(ARequester)
{
	// With no requester the client connects to nothing, and request() then always returns false.
	if (FRequester)
		connect(FRequester->instance(), SIGNAL(tuneInfoReceived(QString,QString,QString,QHash<QString,QString>)),
		        this, SLOT(onTuneInfoReceived(QString,QString,QString,QHash<QString,QString>)));
}

bool TuneInfoClient::request(QNetworkAccessManager *ANetwork, const Tune &ATune)
{
	if (!FRequester || !FRequester->requestTuneInfo(ANetwork, ATune.artist, ATune.album, ATune.track))
		return false;
	// The tune is listed only once the requester took the question. Asking the same tune twice
	// lists it twice, and each answer in onTuneInfoReceived() clears one entry.
	FAsked.append(ATune);
	return true;
}

bool TuneInfoClient::waitForAnswer(const Tune &ATune, int AMsecs, QHash<QString, QString> *AInfo)
{
	const auto answer = [this, &ATune]() {
		for (int i = 0; i < FAnswers.size(); ++i)
			if (FAnswers.at(i).first == ATune)
				return i;
		return -1;
	};
	// The answer may have come before the wait, even from inside request().
	const bool waitable = answer() >= 0 || isAsked(ATune);
	// A tune neither answered nor still asked fails at once rather than waiting out AMsecs. The
	// answer is looked up again afterwards because the list may have changed during the wait.
	if (!waitable || !EventWait::until([&answer]() { return answer() >= 0; }, AMsecs))
		return false;
	const int index = answer();
	if (AInfo)
		*AInfo = FAnswers.at(index).second;
	// The answer is used up: a second wait for the same tune fails unless it is asked again.
	FAnswers.removeAt(index);
	return true;
}

void TuneInfoClient::onTuneInfoReceived(const QString &AArtist, const QString &AAlbum, const QString &ATrack,
                                        const QHash<QString, QString> &ATuneInfo)
{
	const Tune tune{ AArtist, AAlbum, ATrack };
	// Answers to tunes this client did not ask, or whose entries are already used, are dropped
	// here.
	if (!FAsked.removeOne(tune))
		return;
	FAnswers.append(qMakePair(tune, ATuneInfo));
	// Only the newest MaxAnswers are kept: the seventeenth answer pushes out the oldest.
	while (FAnswers.size() > MaxAnswers)
		FAnswers.removeFirst();
	emit answered(tune, ATuneInfo);
}
