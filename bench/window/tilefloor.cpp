// SPDX-License-Identifier: GPL-3.0-or-later
#include "tilefloor.h"
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPointer>
#include <QTimer>

// Creating the first manager through forget() is what makes FNetwork non-null before show() can
// call get() on it.
TileFloor::TileFloor(const QNetworkProxy &AProxy, const QSize &AViewSize)
	: FProxy(AProxy), FPicture(AViewSize, QImage::Format_ARGB32_Premultiplied)
{
	forget();
}

TileFloor::~TileFloor() = default;

void TileFloor::forget()
{
	FImages.clear();
	// reset() deletes the previous manager, so the next show() starts without its connections, and
	// keeps no cached image either, because FImages was cleared just before.
	FNetwork.reset(new QNetworkAccessManager);
	// The proxy belongs to the manager, so each new manager must be given it again.
	FNetwork->setProxy(FProxy);
}

qint64 TileFloor::show(const QVector<Tile> &AView, int ATimeoutMsecs)
{
	// The view is refilled on every call, so a tile that fails or never arrives stays grey rather
	// than keeping an earlier view's image.
	FPicture.fill(Qt::lightGray);
	QPainter painter(&FPicture);
	QEventLoop loop;
	// Keyed by URL, so a URL placed twice in AView is requested once and drawn at both targets
	// when it arrives.
	QHash<QUrl, QVector<QRectF>> waiting;
	QElapsedTimer clock;
	clock.start();

	for (const Tile &tile : AView)
	{
		const auto known = FImages.constFind(tile.url);
		if (known != FImages.constEnd())
			painter.drawImage(tile.target, *known);
		else
			waiting[tile.url].append(tile.target);
	}
	QVector<QPointer<QNetworkReply>> replies;
	replies.reserve(waiting.size());
	for (auto it = waiting.constBegin(); it != waiting.constEnd(); ++it)
	{
		QNetworkReply *reply = FNetwork->get(QNetworkRequest(it.key()));
		replies.append(reply);
		connect(reply, &QNetworkReply::finished, &loop, [&, reply] {
			const QUrl url = reply->request().url();
			const QImage image = QImage::fromData(reply->readAll());
			reply->deleteLater();
			// A failed or undecodable reply still leaves waiting, or the loop could only end by
			// the timeout; its targets stay grey and the next show() requests it again.
			if (image.isNull())
				++FFailed;
			else
			{
				++FFetched;
				for (const QRectF &target : waiting.value(url))
					painter.drawImage(target, image);
				FImages.insert(url, image);
			}
			waiting.remove(url);
			if (waiting.isEmpty())
				loop.quit();
		});
	}
	bool timedOut = false;
	// When every tile was already known, no loop runs and elapsed measures only the drawing.
	if (!waiting.isEmpty())
	{
		QTimer::singleShot(ATimeoutMsecs, &loop, [&] {
			timedOut = true;
			loop.quit();
		});
		loop.exec();
	}
	const qint64 elapsed = clock.nsecsElapsed();
	painter.end();
	if (timedOut)
	{
		// QPointer turns null for a reply already deleted, so only live, unfinished replies are
		// touched.
		for (const QPointer<QNetworkReply> &reply : qAsConst(replies))
			if (reply && !reply->isFinished())
			{
				// abort() emits finished; disconnecting first keeps the lambda from drawing with
				// the ended painter or counting the cancelled reply as failed.
				reply->disconnect(&loop);
				reply->abort();
				reply->deleteLater();
			}
		return -1;
	}
	return elapsed;
}
