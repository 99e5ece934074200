// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TILEFLOOR_H
#define TILEFLOOR_H

#include <QHash>
#include <QImage>
#include <QNetworkProxy>
#include <QObject>
#include <QRectF>
#include <QUrl>
#include <QVector>
#include <memory>

class QNetworkAccessManager;

// The least a program can do to show a view of tiles: fetch each tile URL
// with a bare QNetworkAccessManager (Qt's defaults: no disk cache, six
// connections per server or proxy), decode it, and draw it with
// QPainter::drawImage at its place in an image of the view's size as soon
// as it arrives. Images fetched once are kept without bound, so a view that
// shows them again draws them at once, as the map window would from its
// memory cache.
class TileFloor : public QObject
{
	Q_OBJECT
public:
	struct Tile
	{
		QUrl url;
		QRectF target;
	};

	TileFloor(const QNetworkProxy &AProxy, const QSize &AViewSize);
	~TileFloor() override;

	// Draws every tile of AView, fetching those not fetched before, and
	// returns the nanoseconds from the first request (or the first drawing,
	// when nothing is fetched) to the last tile drawn; -1 when not every
	// tile arrived within ATimeoutMsecs. The event loop runs meanwhile.
	qint64 show(const QVector<Tile> &AView, int ATimeoutMsecs);
	// Forgets every image and every connection, as a new program would start.
	void forget();

	int fetchedCount() const { return FFetched; }
	int failedCount() const { return FFailed; }
	const QImage &picture() const { return FPicture; }
private:
	QNetworkProxy FProxy;
	QImage FPicture;
	std::unique_ptr<QNetworkAccessManager> FNetwork;
	QHash<QUrl, QImage> FImages;
	int FFetched = 0;
	int FFailed = 0;
};

#endif // TILEFLOOR_H
