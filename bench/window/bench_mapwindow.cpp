// SPDX-License-Identifier: GPL-3.0-or-later
// The map window's costs against their floors, measured in the same run:
// - repainting a full-HD view whose tiles are all in memory, against
//   drawing the same images at the same places with bare QPainter calls;
// - a pan to a new place until every tile of the view is asked for
//   (URLs, the queue and the requests handed to the network access
//   manager), against computing the same tile URLs alone;
// - the memory of the tiles and of the process while the view pans across
//   2,000 tiles, against the memory cache's bound.
// Tiles come from a network access manager of this program that answers
// every request at once with the same PNG, so no network is involved.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPluginLoader>
#include <QTimer>
#include <imapsource.h>
#include <ipluginmanager.h>
#include <mercatorcoordinates.h>
#include "mapprojection.h"
#include "mapview.h"
#include "services/mapservice.h"
#include "tileloader.h"

namespace {

// A reply that is finished as soon as the event loop turns.
class ImageReply : public QNetworkReply
{
public:
	ImageReply(const QNetworkRequest &ARequest, const QByteArray &ABody, QObject *AParent) : QNetworkReply(AParent), FBody(ABody)
	{
		setRequest(ARequest);
		setUrl(ARequest.url());
		setOperation(QNetworkAccessManager::GetOperation);
		open(QIODevice::ReadOnly);
		setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
		QTimer::singleShot(0, this, [this] {
			setFinished(true);
			emit finished();
		});
	}
	void abort() override {}
	qint64 bytesAvailable() const override { return FBody.size() - FRead + QNetworkReply::bytesAvailable(); }
protected:
	qint64 readData(char *AData, qint64 AMaxSize) override
	{
		const qint64 count = qMin<qint64>(AMaxSize, FBody.size() - FRead);
		if (count <= 0)
			return -1;
		memcpy(AData, FBody.constData() + FRead, size_t(count));
		FRead += count;
		return count;
	}
private:
	QByteArray FBody;
	qint64 FRead = 0;
};

class ImageNetwork : public QNetworkAccessManager
{
public:
	explicit ImageNetwork(QObject *AParent = nullptr) : QNetworkAccessManager(AParent)
	{
		QImage tile(256, 256, QImage::Format_RGB32);
		tile.fill(QColor(0x4a, 0x8e, 0x3c));
		QBuffer buffer(&FPng);
		buffer.open(QIODevice::WriteOnly);
		tile.save(&buffer, "PNG");
	}
	int requests = 0;
protected:
	QNetworkReply *createRequest(Operation, const QNetworkRequest &ARequest, QIODevice *) override
	{
		++requests;
		return new ImageReply(ARequest, FPng, this);
	}
private:
	QByteArray FPng;
};

IMapSource *loadOsm()
{
	static QPluginLoader loader(QStringLiteral(MAP_SOURCE_OSM));
	return qobject_cast<IMapSource *>(loader.instance());
}

struct Fixture
{
	ImageNetwork network;
	MapService map;
	TileLoader loader{ &network };
	MapView view{ &map, &loader };

	// AAllAtOnce lifts the per-host limit, so that loadAll() has every tile
	// asked for at once.
	explicit Fixture(const QSize &ASize, bool AAllAtOnce = true)
	{
		view.resize(ASize);
		view.show();
		QCoreApplication::processEvents();
		view.setSource(loadOsm(), 0);
		view.setZoom(12);
		view.setCentre({ 55.75, 37.62 });
		if (AAllAtOnce)
		{
			TileLoader::Limits limits = loader.limits();
			limits.requestsPerHost = 1000;
			loader.setLimits(limits);
		}
	}
	void loadAll()
	{
		view.flushLayout();
		while (loader.loadedCount() < loader.wantedCount())
			QCoreApplication::processEvents();
	}
};

qint64 residentBytes()
{
	QFile statm(QStringLiteral("/proc/self/statm"));
	if (!statm.open(QIODevice::ReadOnly))
		return 0;
	const QList<QByteArray> fields = statm.readAll().split(' ');
	return fields.size() > 1 ? fields.at(1).toLongLong() * 4096 : 0;
}

// The peak resident size of the process (VmHWM), in bytes.
qint64 peakResidentBytes()
{
	QFile status(QStringLiteral("/proc/self/status"));
	if (!status.open(QIODevice::ReadOnly))
		return 0;
	for (const QByteArray &line : status.readAll().split('\n'))
		if (line.startsWith("VmHWM:"))
			return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
	return 0;
}

// Starts the peak resident size again from the present size, so that the
// peak read after a case is that case's (Linux: "5" to clear_refs).
void resetPeakResident()
{
	QFile clear(QStringLiteral("/proc/self/clear_refs"));
	if (clear.open(QIODevice::WriteOnly))
		clear.write("5");
}

void repaintFromMemory(benchmark::State &AState)
{
	Fixture fixture(QSize(1920, 1080));
	fixture.loadAll();
	QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
	for (auto _ : AState)
	{
		fixture.view.viewport()->render(&target);
		benchmark::DoNotOptimize(target.constBits());
	}
	AState.counters["tiles"] = fixture.loader.wantedCount();
}

// The same images at the same places, drawn with QPainter::drawPixmap.
void drawPixmapFloor(benchmark::State &AState)
{
	Fixture fixture(QSize(1920, 1080));
	fixture.loadAll();
	const MapViewState state = fixture.view.viewState();
	QList<QPair<QRectF, QPixmap>> tiles;
	for (const TilePlacement &tile : TileGrid().visibleTiles(state))
	{
		TileKey key{ QStringLiteral("osm"), 0, tile.zoom, tile.column, tile.row };
		tiles.append(qMakePair(tile.target, QPixmap::fromImage(fixture.loader.image(key))));
	}
	QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
	for (auto _ : AState)
	{
		QPainter painter(&target);
		for (const auto &tile : qAsConst(tiles))
			painter.drawPixmap(tile.first, tile.second, QRectF(0, 0, 256, 256));
		painter.end();
		benchmark::DoNotOptimize(target.constBits());
	}
	AState.counters["tiles"] = tiles.size();
}

// Places far apart, so that every pan brings tiles never seen before.
QPointF place(int AIndex)
{
	return QPointF(0.05 + 0.9 * ((AIndex * 7919) % 1000) / 1000.0, 0.2 + 0.6 * ((AIndex * 104729) % 997) / 997.0);
}

// With the window's own limit of requests per server: what a pan costs
// until every request it may send is handed to the network access manager.
void panToRequests(benchmark::State &AState)
{
	Fixture fixture(QSize(1920, 1080), false);
	int index = 0;
	for (auto _ : AState)
	{
		fixture.view.setCentre(MapProjection::fromWorld(place(index++), MercatorCoordinates::Spherical));
		fixture.view.flushLayout();
		AState.PauseTiming();
		// The answers of this place, out of the way of the next.
		while (fixture.loader.inFlightCount() > 0)
			QCoreApplication::processEvents();
		AState.ResumeTiming();
	}
	AState.counters["tiles"] = fixture.loader.wantedCount();
	AState.counters["requests"] = benchmark::Counter(fixture.network.requests, benchmark::Counter::kAvgIterations);
}

// The same pans with nothing sent: the view's layout, the URLs and the
// loader's books, without the network access manager's request objects.
void panWithoutSending(benchmark::State &AState)
{
	Fixture fixture(QSize(1920, 1080), false);
	TileLoader::Limits limits = fixture.loader.limits();
	limits.requestsPerHost = 0;
	fixture.loader.setLimits(limits);
	int index = 0;
	for (auto _ : AState)
	{
		fixture.view.setCentre(MapProjection::fromWorld(place(index++), MercatorCoordinates::Spherical));
		fixture.view.flushLayout();
	}
	AState.counters["tiles"] = fixture.loader.wantedCount();
}

// The URLs of the same tiles alone.
void urlsFloor(benchmark::State &AState)
{
	Fixture fixture(QSize(1920, 1080));
	IMapSource *source = loadOsm();
	int index = 0;
	for (auto _ : AState)
	{
		MapViewState state = fixture.view.viewState();
		state.centre = place(index++);
		for (const TilePlacement &tile : TileGrid().visibleTiles(state))
		{
			const MercatorCoordinates corner = MercatorCoordinates::fromTile(tile.column, tile.row, tile.zoom);
			benchmark::DoNotOptimize(source->getQuery(MapCoordinates(tile.column, tile.row, quint16(tile.zoom), corner.x(), corner.y()), 0));
		}
	}
}

// Pans one view width at a time until 2,000 tiles have been shown, with a
// memory cache bound of the argument's MiB (64 is the window's); reports
// the tile memory against the bound, the growth of the process and its
// peak resident size during the tour.
void panAcross2000Tiles(benchmark::State &AState)
{
	for (auto _ : AState)
	{
		Fixture fixture(QSize(1280, 800));
		TileLoader::Limits limits = fixture.loader.limits();
		limits.memoryBytes = AState.range(0) * 1024 * 1024;
		fixture.loader.setLimits(limits);
		fixture.loadAll();
		const qint64 before = residentBytes();
		resetPeakResident();
		int shown = 0;
		int step = 0;
		qint64 most = 0;
		while (shown < 2000)
		{
			// Twenty widths east, down a height, twenty widths west, and so on.
			++step;
			fixture.view.panBy(QPointF(step % 40 < 20 ? 1280 : -1280, step % 20 == 0 ? 800 : 0));
			fixture.loadAll();
			shown += fixture.loader.wantedCount();
			most = qMax(most, fixture.loader.memoryUsed());
		}
		AState.counters["tilesShown"] = shown;
		AState.counters["boundMiB"] = limits.memoryBytes / 1048576.0;
		AState.counters["tileMemoryMaxMiB"] = most / 1048576.0;
		AState.counters["processBeforeMiB"] = before / 1048576.0;
		AState.counters["processGrowthMiB"] = (residentBytes() - before) / 1048576.0;
		AState.counters["processPeakMiB"] = peakResidentBytes() / 1048576.0;
	}
}

}

BENCHMARK(repaintFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(drawPixmapFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(panToRequests)->Unit(benchmark::kMicrosecond);
BENCHMARK(panWithoutSending)->Unit(benchmark::kMicrosecond);
BENCHMARK(urlsFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(panAcross2000Tiles)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char *argv[])
{
	qputenv("QT_QPA_PLATFORM", "offscreen");
	QApplication app(argc, argv);
	benchmark::Initialize(&argc, argv);
	if (!loadOsm())
	{
		fprintf(stderr, "bench_mapwindow: cannot load %s\n", MAP_SOURCE_OSM);
		return 1;
	}
	benchmark::RunSpecifiedBenchmarks();
	return 0;
}
