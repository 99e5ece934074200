// SPDX-License-Identifier: GPL-3.0-or-later
#include "tuneinfohttpquery.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QPointer>
#include "httprequester.h"

TuneInfoHttpQuery::TuneInfoHttpQuery(const QUrl &AUrl, const QString &AArtist, const QString &AAlbum,
                                     const QString &ATrack, QObject *AParent)
	: QObject(AParent), FUrl(AUrl), FArtist(AArtist), FAlbum(AAlbum), FTrack(ATrack)
{
}

QUrl TuneInfoHttpQuery::url() const
{
	return FUrl;
}

void TuneInfoHttpQuery::sendRequest(QNetworkAccessManager *ANetworkAccessManager)
{
	// The transfer goes through HttpRequester, so it carries the same
	// User-Agent, time-out and size bound as every other request.
	HttpRequester *requester = ANetworkAccessManager ? new HttpRequester(ANetworkAccessManager, this) : nullptr;
	if (!requester || !requester->request(FUrl, QString(), this, SLOT(onFinished(QByteArray,QString))))
	{
		// Report the failure from the event loop, as a transfer would.
		QMetaObject::invokeMethod(this, [this]() { onFinished(QByteArray(), QString()); }, Qt::QueuedConnection);
	}
}

void TuneInfoHttpQuery::onFinished(const QByteArray &AResult, const QString &AId)
{
	Q_UNUSED(AId)
	// The receiver may delete the query itself from its slot.
	QPointer<TuneInfoHttpQuery> self(this);
	emit resultReceived(AResult, FArtist, FAlbum, FTrack);
	if (self)
		deleteLater();
}
