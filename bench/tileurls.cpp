// SPDX-License-Identifier: GPL-3.0-or-later
// The CPU time of one getQuery of every map source and mode, next to two
// floors measured in the same run: the same URL written with snprintf into
// a stack buffer and turned into a QString, and the same URL written by
// hand, byte by byte, into a stack buffer and turned into a QString by one
// QString::fromLatin1. The hand floor works out per call what the source
// works out per call (quadkeys, rows counted from the other edge, base-35
// distances); it takes the options and the language as constants. Before
// measuring, every floor is checked to give the very URL of its source (the
// server character aside). A source or mode without a floor below is
// measured alone.
//
//   bench [--results FILE] [Google Benchmark options]
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QPluginLoader>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QUrlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <imapsource.h>
#include <ipluginmanager.h>
#include <kosmosnimkiapikey.h>
#include <mercatorcoordinates.h>
#include <options.h>

namespace {

// The tile of every measurement and the pieces of its URLs that are not
// plain decimal numbers, made once: the floor only writes them.
struct Tile
{
	// The tile every measurement uses. The per-call numbers in the floors below come from these
	// three values. At zoom 10 there are 1024 columns and rows, and the tile lies right of the
	// middle column (512) and above the middle row.
	int zoom = 10;
	int x = 617;
	int y = 320;
	// The server character written where a source would put its rotating server. sameUrl tolerates
	// exactly one differing character for it.
	char server = '1';
	// Built in main from x, y and zoom, one digit per zoom level, so the snprintf floors can print
	// it with %s. For this tile it is "1203101001".
	QByteArray quadkey;
	// Filled in main by base35() from the tile's distances to the middle column and row. For this
	// tile the six values are 0, 0, 6, 12, 105 and 192, written as "0", "0", "6", "C", "30" and
	// "5H".
	QByteArray megafon[6];      // dx2, dy2, dx1, dy1, dx, dy in base 35
	// Overwritten in main. For this tile it becomes 'D' (column at or past the middle, row above
	// it).
	char quadrant = 'A';
	// Filled in main from the query items of the sources' own URLs, so a floor writes the
	// credentials the source writes. Each stays empty if its source did not load.
	QByteArray hereToken, hereAppId, navteqToken, map24WebServicesKey, map24ImagesKey;
};

using Floor = std::function<int(const Tile &, char *, size_t)>;

// Writes a URL by hand: text of known length copied, numbers written digit
// by digit.
class Out
{
public:
	// FBegin stays fixed and FAt advances with every write. Nothing checks the end of the buffer:
	// both callers pass a 512-byte stack buffer, and nothing is NUL-terminated, so the length must
	// come from size().
	explicit Out(char *ABuffer) : FBegin(ABuffer), FAt(ABuffer) {}
	int size() const { return int(FAt - FBegin); }
	// Takes only arrays and copies N - 1 bytes, the array length without its terminator. The
	// argument must therefore be literal text whose length is its array size less one.
	template<size_t N>
	Out &operator<<(const char (&AText)[N])
	{
		memcpy(FAt, AText, N - 1);
		FAt += N - 1;
		return *this;
	}
	// Appends one byte, used for the server character and for the separators '/', 'y', 'Z' and
	// ','.
	Out &operator<<(char AChar)
	{
		*FAt++ = AChar;
		return *this;
	}
	// Copies the bytes of a prepared piece (quadkey, credential, base-35 text) by its size, so an
	// empty array writes nothing.
	Out &operator<<(const QByteArray &AText)
	{
		memcpy(FAt, AText.constData(), size_t(AText.size()));
		FAt += AText.size();
		return *this;
	}
	// Writes a minus sign, then the magnitude. Negating in unsigned arithmetic gives the right
	// magnitude even for the most negative int, so -105 becomes "-" and "105".
	Out &operator<<(int AValue)
	{
		if (AValue < 0)
			*FAt++ = '-';
		return digits(AValue < 0 ? 0u - uint(AValue) : uint(AValue), 0);
	}
	// Zero-pads to AWidth digits. For example, padded(617, 8) writes "00000617" and padded(10, 2)
	// writes "10". Values wider than AWidth are written whole. It expects a non-negative value,
	// since it is cast to uint.
	Out &padded(int AValue, int AWidth) { return digits(uint(AValue), AWidth); }
	// The quadkey of the tile: one base-4 digit per zoom level.
	Out &quadkey(int AX, int AY, int AZoom)
	{
		// Walks the bits from the highest level down. Each digit is the column bit plus twice the
		// row bit, so zoom 10, x 617, y 320 gives "1203101001", and zoom 0 writes nothing.
		for (int level = AZoom - 1; level >= 0; --level)
			*FAt++ = char('0' + ((AX >> level) & 1) + 2 * ((AY >> level) & 1));
		return *this;
	}
	// Same digit alphabet as the free base35() function, but written straight into the buffer. At
	// most seven base-35 digits fit in a 32-bit uint, so eight slots suffice.
	Out &base35(uint AValue)
	{
		char digits[8];
		int count = 0;
		// do/while so that zero still writes one digit "0". Digits come out least significant
		// first and are reversed by the loop below. For example, 192 is 5 × 35 + 17 and gives
		// "5H".
		do
		{
			digits[count++] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXY"[AValue % 35];
			AValue /= 35;
		} while (AValue > 0);
		while (count > 0)
			*FAt++ = digits[--count];
		return *this;
	}
private:
	// Twelve slots hold the at most ten decimal digits of a uint. Padding zeros go before the
	// reversed digits, and AWidth 0 means no padding.
	Out &digits(uint AValue, int AWidth)
	{
		char digits[12];
		int count = 0;
		do
		{
			digits[count++] = char('0' + AValue % 10);
			AValue /= 10;
		} while (AValue > 0);
		for (int pad = AWidth - count; pad > 0; --pad)
			*FAt++ = '0';
		while (count > 0)
			*FAt++ = digits[--count];
		return *this;
	}
	char *FBegin;
	char *FAt;
};

using HandFloor = std::function<void(const Tile &, Out &)>;

// One measured source and mode. floor and hand are both empty for a source or mode without a floor
// below: main appends such cases so that getQuery is still measured alone.
struct Case
{
	QByteArray source;
	int mode;
	Floor floor;
	HandFloor hand;
};

// Prepends each digit, so the text reads most significant first. A zero input still gives "0".
// Callers pass the non-negative distances computed in main, at most 192 for the default tile.
QByteArray base35(qint64 AValue)
{
	static const char Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXY";
	QByteArray text;
	do
	{
		text.prepend(Digits[AValue % 35]);
		AValue /= 35;
	} while (AValue > 0);
	return text;
}

// The pointer lives only as long as the array it comes from. The floors use it inside one snprintf
// call while the Tile is alive.
const char *s(const QByteArray &AText)
{
	return AText.constData();
}

// One floor per source and mode: the URL as the source writes it, decimal
// numbers from the tile, the other pieces ready-made.
QList<Case> cases()
{
	// Format strings shared by the several modes of one source. They point to string literals, so
	// the lambdas that capture them by value stay valid after cases() returns.
	const char *esri = "http://server.arcgisonline.com/ArcGIS/rest/services/%s/MapServer/tile/%u/%u/%u";
	const char *kosmo = "http://maps.kosmosnimki.ru/TileService.ashx?Request=gettile&LayerName=%s&x=%u&y=%u&z=%u&apikey=%s&crs=epsg:3395";
	const char *here = "http://%c.base.maps.api.here.com/maptiler/v2/maptile/newest/%s/%u/%u/%u/256/png8?lg=RUS&token=%s&appId=%s";
	const char *bing = "http://ecn.t%c.tiles.virtualearth.net/comp/ch/%s?mkt=ru-RU&it=%s";
	const char *yahoo = "http://maps%c.yimg.com/%s?%s&.intl=ru%s%u&y=%d&z=%d&r=1";
	// The row counted from the other edge, worked out once for zoom 10 and row 320: 511 - 320 =
	// 191. The snprintf floors take it as this constant, while the hand floors compute it per call
	// from the tile. Both are printed with z = 11.
	const int yahooRow = ((1 << 9) - 1) - 320;
	return {
		{ "osm", 0, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://%c.tile.openstreetmap.org/%u/%u/%u.png", t.server, t.zoom, t.x, t.y); },
		  [](const Tile &t, Out &o) { o << "http://" << t.server << ".tile.openstreetmap.org/" << t.zoom << '/' << t.x << '/' << t.y << ".png"; } },
		{ "osm", 1, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://129.206.74.245:8001/tms_r.ashx?z=%u&x=%u&y=%u", t.zoom, t.x, t.y); },
		  [](const Tile &t, Out &o) { o << "http://129.206.74.245:8001/tms_r.ashx?z=" << t.zoom << "&x=" << t.x << "&y=" << t.y; } },
		{ "osm", 2, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://%c.tile.osmosnimki.ru/kosmo/%u/%u/%u.png", t.server, t.zoom, t.x, t.y); },
		  [](const Tile &t, Out &o) { o << "http://" << t.server << ".tile.osmosnimki.ru/kosmo/" << t.zoom << '/' << t.x << '/' << t.y << ".png"; } },
		{ "osm", 3, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://%c.tile.opencyclemap.org/cycle/%u/%u/%u.png", t.server, t.zoom, t.x, t.y); },
		  [](const Tile &t, Out &o) { o << "http://" << t.server << ".tile.opencyclemap.org/cycle/" << t.zoom << '/' << t.x << '/' << t.y << ".png"; } },
		{ "google", 0, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://mt%c.google.com/vt?lyrs=m@%d000000&hl=ru&x=%u&y=%u&z=%u", t.server, 169, t.x, t.y, t.zoom); },
		  [](const Tile &t, Out &o) { o << "http://mt" << t.server << ".google.com/vt?lyrs=m@169000000&hl=ru&x=" << t.x << "&y=" << t.y << "&z=" << t.zoom; } },
		{ "google", 1, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://mt%c.google.com/vt?lyrs=h@%d000000&hl=ru&x=%u&y=%u&z=%u", t.server, 169, t.x, t.y, t.zoom); },
		  [](const Tile &t, Out &o) { o << "http://mt" << t.server << ".google.com/vt?lyrs=h@169000000&hl=ru&x=" << t.x << "&y=" << t.y << "&z=" << t.zoom; } },
		{ "google", 2, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://khm%c.google.com/kh?v=%d&x=%u&y=%u&z=%u", t.server, 163, t.x, t.y, t.zoom); },
		  [](const Tile &t, Out &o) { o << "http://khm" << t.server << ".google.com/kh?v=163&x=" << t.x << "&y=" << t.y << "&z=" << t.zoom; } },
		{ "google", 3, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://mt%c.google.com/vt?lyrs=t@%d,r@%d000000&hl=ru&x=%u&y=%u&z=%u", t.server, 130, 206, t.x, t.y, t.zoom); },
		  [](const Tile &t, Out &o) { o << "http://mt" << t.server << ".google.com/vt?lyrs=t@130,r@206000000&hl=ru&x=" << t.x << "&y=" << t.y << "&z=" << t.zoom; } },
		{ "yandex", 0, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://vec0%c.maps.yandex.net/tiles?l=map&v=%s&x=%u&y=%u&z=%u&lang=%s", t.server, "2.33.0", t.x, t.y, t.zoom, "ru-RU"); },
		  [](const Tile &t, Out &o) { o << "http://vec0" << t.server << ".maps.yandex.net/tiles?l=map&v=2.33.0&x=" << t.x << "&y=" << t.y << "&z=" << t.zoom << "&lang=ru-RU"; } },
		{ "yandex", 1, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://0%c.pvec.maps.yandex.net/?l=pmap&x=%u&y=%u&z=%u&lang=%s", t.server, t.x, t.y, t.zoom, "ru_RU"); },
		  [](const Tile &t, Out &o) { o << "http://0" << t.server << ".pvec.maps.yandex.net/?l=pmap&x=" << t.x << "&y=" << t.y << "&z=" << t.zoom << "&lang=ru_RU"; } },
		{ "yandex", 2, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://vec0%c.maps.yandex.net/tiles?l=skl&v=%s&x=%u&y=%u&z=%u&lang=%s", t.server, "2.33.0", t.x, t.y, t.zoom, "ru-RU"); },
		  [](const Tile &t, Out &o) { o << "http://vec0" << t.server << ".maps.yandex.net/tiles?l=skl&v=2.33.0&x=" << t.x << "&y=" << t.y << "&z=" << t.zoom << "&lang=ru-RU"; } },
		{ "yandex", 3, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://sat0%c.maps.yandex.net/tiles?l=sat&v=%s&x=%u&y=%u&z=%u&lang=%s", t.server, "3.203.0", t.x, t.y, t.zoom, "ru_RU"); },
		  [](const Tile &t, Out &o) { o << "http://sat0" << t.server << ".maps.yandex.net/tiles?l=sat&v=3.203.0&x=" << t.x << "&y=" << t.y << "&z=" << t.zoom << "&lang=ru_RU"; } },
		{ "yahoo", 0, [=](const Tile &t, char *b, size_t n) { return snprintf(b, n, yahoo, t.server, "hx/tl", "v=0", "&x=", t.x, yahooRow, t.zoom + 1); },
		  [](const Tile &t, Out &o) { o << "http://maps" << t.server << ".yimg.com/hx/tl?v=0&.intl=ru&x=" << t.x << "&y=" << (((1 << (t.zoom - 1)) - 1) - t.y) << "&z=" << (t.zoom + 1) << "&r=1"; } },
		{ "yahoo", 1, [=](const Tile &t, char *b, size_t n) { return snprintf(b, n, yahoo, t.server, "hx/tl", "v=0", "&t=h&x=", t.x, yahooRow, t.zoom + 1); },
		  [](const Tile &t, Out &o) { o << "http://maps" << t.server << ".yimg.com/hx/tl?v=0&.intl=ru&t=h&x=" << t.x << "&y=" << (((1 << (t.zoom - 1)) - 1) - t.y) << "&z=" << (t.zoom + 1) << "&r=1"; } },
		{ "yahoo", 2, [=](const Tile &t, char *b, size_t n) { return snprintf(b, n, yahoo, t.server, "ae/ximg", "v=0;&t=a", "&x=", t.x, yahooRow, t.zoom + 1); },
		  [](const Tile &t, Out &o) { o << "http://maps" << t.server << ".yimg.com/ae/ximg?v=0;&t=a&.intl=ru&x=" << t.x << "&y=" << (((1 << (t.zoom - 1)) - 1) - t.y) << "&z=" << (t.zoom + 1) << "&r=1"; } },
		{ "ovi", 0, [=](const Tile &t, char *b, size_t n) { return snprintf(b, n, here, t.server, "normal.day", t.zoom, t.x, t.y, s(t.hereToken), s(t.hereAppId)); },
		  [](const Tile &t, Out &o) { o << "http://" << t.server << ".base.maps.api.here.com/maptiler/v2/maptile/newest/normal.day/" << t.zoom << '/' << t.x << '/' << t.y << "/256/png8?lg=RUS&token=" << t.hereToken << "&appId=" << t.hereAppId; } },
		{ "ovi", 1, [=](const Tile &t, char *b, size_t n) { return snprintf(b, n, here, t.server, "hybrid.day", t.zoom, t.x, t.y, s(t.hereToken), s(t.hereAppId)); },
		  [](const Tile &t, Out &o) { o << "http://" << t.server << ".base.maps.api.here.com/maptiler/v2/maptile/newest/hybrid.day/" << t.zoom << '/' << t.x << '/' << t.y << "/256/png8?lg=RUS&token=" << t.hereToken << "&appId=" << t.hereAppId; } },
		{ "ovi", 2, [=](const Tile &t, char *b, size_t n) { return snprintf(b, n, here, t.server, "terrain.day", t.zoom, t.x, t.y, s(t.hereToken), s(t.hereAppId)); },
		  [](const Tile &t, Out &o) { o << "http://" << t.server << ".base.maps.api.here.com/maptiler/v2/maptile/newest/terrain.day/" << t.zoom << '/' << t.x << '/' << t.y << "/256/png8?lg=RUS&token=" << t.hereToken << "&appId=" << t.hereAppId; } },
		{ "ovi", 3, [=](const Tile &t, char *b, size_t n) { return snprintf(b, n, here, t.server, "satellite.day", t.zoom, t.x, t.y, s(t.hereToken), s(t.hereAppId)); },
		  [](const Tile &t, Out &o) { o << "http://" << t.server << ".base.maps.api.here.com/maptiler/v2/maptile/newest/satellite.day/" << t.zoom << '/' << t.x << '/' << t.y << "/256/png8?lg=RUS&token=" << t.hereToken << "&appId=" << t.hereAppId; } },
		{ "bing", 0, [=](const Tile &t, char *b, size_t n) { return snprintf(b, n, bing, t.server, s(t.quadkey), "G,L"); },
		  [](const Tile &t, Out &o) { o << "http://ecn.t" << t.server << ".tiles.virtualearth.net/comp/ch/"; o.quadkey(t.x, t.y, t.zoom) << "?mkt=ru-RU&it=G,L"; } },
		{ "bing", 1, [=](const Tile &t, char *b, size_t n) { return snprintf(b, n, bing, t.server, s(t.quadkey), "A,G,L"); },
		  [](const Tile &t, Out &o) { o << "http://ecn.t" << t.server << ".tiles.virtualearth.net/comp/ch/"; o.quadkey(t.x, t.y, t.zoom) << "?mkt=ru-RU&it=A,G,L"; } },
		{ "bing", 2, [=](const Tile &t, char *b, size_t n) { return snprintf(b, n, bing, t.server, s(t.quadkey), "A"); },
		  [](const Tile &t, Out &o) { o << "http://ecn.t" << t.server << ".tiles.virtualearth.net/comp/ch/"; o.quadkey(t.x, t.y, t.zoom) << "?mkt=ru-RU&it=A"; } },
		{ "navteq", 0, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://maps.navteq.com/mgi/6.0/quadkey?token=%s&quadkey=%s", s(t.navteqToken), s(t.quadkey)); },
		  [](const Tile &t, Out &o) { o << "http://maps.navteq.com/mgi/6.0/quadkey?token=" << t.navteqToken << "&quadkey="; o.quadkey(t.x, t.y, t.zoom); } },
		{ "navteq", 1, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://webservices.map24.com/map24/webservices1.5?cgi=Map24MGI&appkey=%s&quadkey=%s", s(t.map24WebServicesKey), s(t.quadkey)); },
		  [](const Tile &t, Out &o) { o << "http://webservices.map24.com/map24/webservices1.5?cgi=Map24MGI&appkey=" << t.map24WebServicesKey << "&quadkey="; o.quadkey(t.x, t.y, t.zoom); } },
		{ "navteq", 2, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://otile1.mqcdn.com/tiles/1.0.0/vy/map/%u/%u/%u.png", t.zoom, t.x, t.y); },
		  [](const Tile &t, Out &o) { o << "http://otile1.mqcdn.com/tiles/1.0.0/vy/map/" << t.zoom << '/' << t.x << '/' << t.y << ".png"; } },
		{ "navteq", 3, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://mapimages.map24.com:8080/lbsp/images?appkey=%s&quadkey=%s", s(t.map24ImagesKey), s(t.quadkey)); },
		  [](const Tile &t, Out &o) { o << "http://mapimages.map24.com:8080/lbsp/images?appkey=" << t.map24ImagesKey << "&quadkey="; o.quadkey(t.x, t.y, t.zoom); } },
		{ "megafon", 0, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://85.26.154.92/Z%d/%c/L1%sZ%s/L2%sZ%s/%sZ%s.png", 18 - t.zoom, t.quadrant,
			s(t.megafon[0]), s(t.megafon[1]), s(t.megafon[2]), s(t.megafon[3]), s(t.megafon[4]), s(t.megafon[5])); },
		  [](const Tile &t, Out &o) {
			// The base-35 hand floor repeats per call what main precomputes for the snprintf
			// floor. It uses half = 512, quadrant 'D', dx = 105 and dy = 192. The divisor is 16
			// from zoom 5 up and 15 below.
			const int half = 1 << (t.zoom - 1);
			const char quadrant = t.y >= half ? (t.x >= half ? 'A' : 'B') : (t.x >= half ? 'D' : 'C');
			const uint dx = uint(qAbs(half - t.x)), dy = uint(qAbs(half - t.y));
			const uint divisor = t.zoom >= 5 ? 16 : 15;
			// The first number is 18 - zoom, here 8. The three levels then hold the distances
			// divided twice, once and not at all by the divisor: "L10Z0", "L26ZC" and "30Z5H".
			o << "http://85.26.154.92/Z" << (18 - t.zoom) << '/' << quadrant << "/L1";
			o.base35(dx / divisor / divisor) << 'Z';
			o.base35(dy / divisor / divisor) << "/L2";
			o.base35(dx / divisor) << 'Z';
			o.base35(dy / divisor) << '/';
			o.base35(dx) << 'Z';
			o.base35(dy) << ".png"; } },
		{ "progorod", 0, [](const Tile &t, char *b, size_t n) {
			// The row counted from the bottom edge: 1023 - 320 = 703. The column and row are split
			// into groups of three decimal digits, giving lv10/00/000/000/617/000/000/703.png for
			// this tile.
			const int row = (1 << t.zoom) - 1 - t.y;
			return snprintf(b, n, "http://maps.progorod.ru/lv%02d/%02d/%03d/%03d/%03d/%03d/%03d/%03d.png", t.zoom,
				t.x / 1000000000, t.x / 1000000 % 1000, t.x / 1000 % 1000, t.x % 1000, row / 1000000, row / 1000 % 1000, row % 1000); },
		  [](const Tile &t, Out &o) {
			// Same split as the snprintf line above, with padded() standing in for %02d and %03d.
			const int row = (1 << t.zoom) - 1 - t.y;
			o << "http://maps.progorod.ru/lv";
			o.padded(t.zoom, 2) << '/';
			o.padded(t.x / 1000000000, 2) << '/';
			o.padded(t.x / 1000000 % 1000, 3) << '/';
			o.padded(t.x / 1000 % 1000, 3) << '/';
			o.padded(t.x % 1000, 3) << '/';
			o.padded(row / 1000000, 3) << '/';
			o.padded(row / 1000 % 1000, 3) << '/';
			o.padded(row % 1000, 3) << ".png"; } },
		{ "kosmosnimki", 0, [=](const Tile &t, char *b, size_t n) { return snprintf(b, n, kosmo, "E5C8F7FD6EDB91D445D8FB41F044B015", t.x, t.y, t.zoom, KosmosnimkiApiKey); },
		  [](const Tile &t, Out &o) { o << "http://maps.kosmosnimki.ru/TileService.ashx?Request=gettile&LayerName=E5C8F7FD6EDB91D445D8FB41F044B015&x=" << t.x << "&y=" << t.y << "&z=" << t.zoom << "&apikey=" << KosmosnimkiApiKey << "&crs=epsg:3395"; } },
		{ "kosmosnimki", 1, [=](const Tile &t, char *b, size_t n) { return snprintf(b, n, kosmo, "FFA3AC161E4DF373BAF5F0BAE303B313", t.x, t.y, t.zoom, KosmosnimkiApiKey); },
		  [](const Tile &t, Out &o) { o << "http://maps.kosmosnimki.ru/TileService.ashx?Request=gettile&LayerName=FFA3AC161E4DF373BAF5F0BAE303B313&x=" << t.x << "&y=" << t.y << "&z=" << t.zoom << "&apikey=" << KosmosnimkiApiKey << "&crs=epsg:3395"; } },
		{ "kosmosnimki", 2, [=](const Tile &t, char *b, size_t n) { return snprintf(b, n, kosmo, "C9A016D644E5C8E26F912F59A8A5D30A", t.x, t.y, t.zoom, KosmosnimkiApiKey); },
		  [](const Tile &t, Out &o) { o << "http://maps.kosmosnimki.ru/TileService.ashx?Request=gettile&LayerName=C9A016D644E5C8E26F912F59A8A5D30A&x=" << t.x << "&y=" << t.y << "&z=" << t.zoom << "&apikey=" << KosmosnimkiApiKey << "&crs=epsg:3395"; } },
		{ "kosmosnimki", 3, [=](const Tile &t, char *b, size_t n) { return snprintf(b, n, kosmo, "4F5787B2A68796BDBFA6BB28A11D5BEA", t.x, t.y, t.zoom, KosmosnimkiApiKey); },
		  [](const Tile &t, Out &o) { o << "http://maps.kosmosnimki.ru/TileService.ashx?Request=gettile&LayerName=4F5787B2A68796BDBFA6BB28A11D5BEA&x=" << t.x << "&y=" << t.y << "&z=" << t.zoom << "&apikey=" << KosmosnimkiApiKey << "&crs=epsg:3395"; } },
		{ "esri", 0, [=](const Tile &t, char *b, size_t n) { return snprintf(b, n, esri, "World_Topo_Map", t.zoom, t.y, t.x); },
		  [](const Tile &t, Out &o) { o << "http://server.arcgisonline.com/ArcGIS/rest/services/World_Topo_Map/MapServer/tile/" << t.zoom << '/' << t.y << '/' << t.x; } },
		{ "esri", 1, [=](const Tile &t, char *b, size_t n) { return snprintf(b, n, esri, "Reference/World_Boundaries_and_Places", t.zoom, t.y, t.x); },
		  [](const Tile &t, Out &o) { o << "http://server.arcgisonline.com/ArcGIS/rest/services/Reference/World_Boundaries_and_Places/MapServer/tile/" << t.zoom << '/' << t.y << '/' << t.x; } },
		{ "esri", 2, [=](const Tile &t, char *b, size_t n) { return snprintf(b, n, esri, "World_Imagery", t.zoom, t.y, t.x); },
		  [](const Tile &t, Out &o) { o << "http://server.arcgisonline.com/ArcGIS/rest/services/World_Imagery/MapServer/tile/" << t.zoom << '/' << t.y << '/' << t.x; } },
		{ "esri", 3, [=](const Tile &t, char *b, size_t n) { return snprintf(b, n, esri, "World_Street_Map", t.zoom, t.y, t.x); },
		  [](const Tile &t, Out &o) { o << "http://server.arcgisonline.com/ArcGIS/rest/services/World_Street_Map/MapServer/tile/" << t.zoom << '/' << t.y << '/' << t.x; } },
		{ "mailru", 0, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://t%cmaps.mail.ru/tiles/scheme/%u/%u/%u.png", t.server, t.zoom, t.y, t.x); },
		  [](const Tile &t, Out &o) { o << "http://t" << t.server << "maps.mail.ru/tiles/scheme/" << t.zoom << '/' << t.y << '/' << t.x << ".png"; } },
		{ "mailru", 1, [](const Tile &t, char *b, size_t n) {
			// Column and row relative to the middle of the map: 617 - 512 = 105 and 512 - 1 - 320
			// = 191. A tile left of the middle gives a negative x, which both floors print with a
			// sign.
			const int half = 1 << (t.zoom - 1);
			return snprintf(b, n, "http://t%cmaps.mail.ru/TileSender.aspx?ModeKey=tiles&t=Images&x=%d&y=%d&z=%u", t.server, t.x - half, half - 1 - t.y, t.zoom); },
		  [](const Tile &t, Out &o) {
			const int half = 1 << (t.zoom - 1);
			o << "http://t" << t.server << "maps.mail.ru/TileSender.aspx?ModeKey=tiles&t=Images&x=" << (t.x - half) << "&y=" << (half - 1 - t.y) << "&z=" << t.zoom; } },
		{ "rosreestr", 0, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://maps.rosreestr.ru/ArcGIS/rest/services/BaseMaps/BaseMap/MapServer/tile/%u/%u/%u.jpg", t.zoom, t.y, t.x); },
		  [](const Tile &t, Out &o) { o << "http://maps.rosreestr.ru/ArcGIS/rest/services/BaseMaps/BaseMap/MapServer/tile/" << t.zoom << '/' << t.y << '/' << t.x << ".jpg"; } },
		{ "rumap", 0, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://maps.rumap.ru/ArcGIS/rest/services/rumap0213/MapServer/tile/%u/%u/%u", t.zoom, t.y, t.x); },
		  [](const Tile &t, Out &o) { o << "http://maps.rumap.ru/ArcGIS/rest/services/rumap0213/MapServer/tile/" << t.zoom << '/' << t.y << '/' << t.x; } },
		{ "rumap", 1, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://maps.rumap.ru/arcgis/rest/services/hybrid/MapServer/tile/%u/%u/%u", t.zoom, t.y, t.x); },
		  [](const Tile &t, Out &o) { o << "http://maps.rumap.ru/arcgis/rest/services/hybrid/MapServer/tile/" << t.zoom << '/' << t.y << '/' << t.x; } },
		{ "rumap", 2, [](const Tile &t, char *b, size_t n) { return snprintf(b, n,
			"http://maps.kosmosnimki.ru/TileService.ashx?Request=gettile&LayerName=04C9E7CE82C34172910ACDBF8F1DF49A&apikey=%s&crs=epsg:3857&z=%u&x=%u&y=%u",
			KosmosnimkiApiKey, t.zoom, t.x, t.y); },
		  [](const Tile &t, Out &o) { o << "http://maps.kosmosnimki.ru/TileService.ashx?Request=gettile&LayerName=04C9E7CE82C34172910ACDBF8F1DF49A&apikey=" << KosmosnimkiApiKey << "&crs=epsg:3857&z=" << t.zoom << "&x=" << t.x << "&y=" << t.y; } },
		{ "2gis", 0, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://tile%c.maps.2gis.com/tiles?x=%u&y=%u&z=%u", t.server, t.x, t.y, t.zoom); },
		  [](const Tile &t, Out &o) { o << "http://tile" << t.server << ".maps.2gis.com/tiles?x=" << t.x << "&y=" << t.y << "&z=" << t.zoom; } },
		{ "wiki", 0, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://i%u.wikimapia.org/?lng=1&x=%u&y=%u&zoom=%u", t.x % 4 + 4 * (t.y % 4), t.x, t.y, t.zoom); },
		  [](const Tile &t, Out &o) { o << "http://i" << (t.x % 4 + 4 * (t.y % 4)) << ".wikimapia.org/?lng=1&x=" << t.x << "&y=" << t.y << "&zoom=" << t.zoom; } },
		{ "navitel", 0, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://maps.navitel.su/navitms.fcgi?t=%08d,%08d,%02d", t.x, (1 << t.zoom) - 1 - t.y, t.zoom); },
		  [](const Tile &t, Out &o) {
			// Eight-digit column and row and a two-digit zoom, with the row from the bottom edge.
			// For this tile that is "00000617,00000703,10", matching %08d and %02d in the snprintf
			// floor.
			o << "http://maps.navitel.su/navitms.fcgi?t=";
			o.padded(t.x, 8) << ',';
			o.padded((1 << t.zoom) - 1 - t.y, 8) << ',';
			o.padded(t.zoom, 2); } },
		{ "vitel", 0, [](const Tile &t, char *b, size_t n) { return snprintf(b, n, "http://gps.vi-tel.ru/gmap/%d/x%uy%uz%d.png", 17 - t.zoom, t.x, t.y, 17 - t.zoom); },
		  [](const Tile &t, Out &o) { o << "http://gps.vi-tel.ru/gmap/" << (17 - t.zoom) << "/x" << t.x << 'y' << t.y << 'z' << (17 - t.zoom) << ".png"; } },
	};
}

// snprintf returns the number of characters written, not counting the terminator, and fromLatin1
// takes exactly that many bytes.
QString floorUrl(const Case &ACase, const Tile &ATile)
{
	char buffer[512];
	const int length = ACase.floor(ATile, buffer, sizeof(buffer));
	return QString::fromLatin1(buffer, length);
}

// The Out writes no terminator, so its size() gives the length of the URL.
QString handUrl(const Case &ACase, const Tile &ATile)
{
	char buffer[512];
	Out out(buffer);
	ACase.hand(ATile, out);
	return QString::fromLatin1(buffer, out.size());
}

// Equal but for at most one character: the server the rotation picked.
bool sameUrl(const QString &AQuery, const QString &AFloor)
{
	if (AQuery.size() != AFloor.size())
		return false;
	int differences = 0;
	for (int i = 0; i < AQuery.size(); ++i)
		if (AQuery.at(i) != AFloor.at(i))
			++differences;
	return differences <= 1;
}

// Collects the CPU time per iteration of every run beside the console
// output: the best of the repetitions, the one least disturbed by the rest
// of the machine.
class TableReporter : public benchmark::ConsoleReporter
{
public:
	// Called for each group of runs, after the console output is printed. Aggregates such as the
	// mean of the repetitions and errored runs are skipped, so only single repetitions compete.
	// The smallest CPU time per iteration per benchmark name is kept.
	void ReportRuns(const std::vector<Run> &ARuns) override
	{
		ConsoleReporter::ReportRuns(ARuns);
		for (const Run &run : ARuns)
		{
			if (run.error_occurred || run.run_type != Run::RT_Iteration)
				continue;
			const QString name = QString::fromStdString(run.run_name.function_name);
			// In the reporter's time unit, which the table treats as nanoseconds: the benchmarks
			// here set no other unit.
			const double nanoseconds = run.GetAdjustedCPUTime();
			if (!FNanoseconds.contains(name) || nanoseconds < FNanoseconds.value(name))
				FNanoseconds.insert(name, nanoseconds);
		}
	}
	// -1 marks a name that never ran. main skips a getQuery row with a negative time and prints
	// "no floor" for a non-positive floor time.
	double nanoseconds(const QString &AName) const { return FNanoseconds.value(AName, -1); }
private:
	QMap<QString, double> FNanoseconds;
};

}

int main(int argc, char *argv[])
{
	// Pulls --results FILE out before Google Benchmark parses the rest, so the library never sees
	// an option it does not know. A trailing --results without a file is passed on unchanged.
	QString resultsFile;
	std::vector<char *> args;
	for (int i = 0; i < argc; ++i)
	{
		if (QByteArray(argv[i]) == "--results" && i + 1 < argc)
			resultsFile = QString::fromLocal8Bit(argv[++i]);
		else
			args.push_back(argv[i]);
	}
	int benchArgc = int(args.size());
	// Initialize removes the flags it recognises from args and updates benchArgc. QCoreApplication
	// below still receives the full argv.
	benchmark::Initialize(&benchArgc, args.data());

	QCoreApplication app(argc, argv);
	// Standard paths point to test locations, and options are read from a fresh file in a
	// temporary folder. Every source therefore starts from default options, which the floors take
	// as constants, and the folder is removed when main returns.
	QStandardPaths::setTestModeEnabled(true);
	QTemporaryDir optionsDir;
	Options::openFile(optionsDir.filePath(QStringLiteral("options.xml")));
	// Set before any getQuery call, since sources write their language into the URL. The floors
	// hard-code the text for ru_RU.
	QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));

	QMap<QString, IMapSource *> sources;
	const QDir pluginDir(QStringLiteral(SELTRA_BENCH_PLUGIN_DIR));
	for (const QString &file : pluginDir.entryList({ QStringLiteral("libmap-source-*.so") }, QDir::Files))
	{
		// Parented to the application so the loader, and with it the plugin instance, lives for
		// the whole run. A file that fails to load or is not a map source is skipped.
		QPluginLoader *loader = new QPluginLoader(pluginDir.filePath(file), &app);
		QObject *root = loader->instance();
		IMapSource *source = root ? qobject_cast<IMapSource *>(root) : nullptr;
		if (!source)
			continue;
		// Settings are initialised before the first getQuery. The map is keyed by source name, so
		// iteration runs in name order, and a later plugin with the same name replaces the earlier
		// one.
		qobject_cast<IPlugin *>(root)->initSettings();
		sources.insert(source->getSourceName(), source);
	}

	Tile tile;
	// Passes both the tile numbers and the Mercator corner of the tile, since getQuery takes a
	// MapCoordinates.
	const MercatorCoordinates corner = MercatorCoordinates::fromTile(tile.x, tile.y, tile.zoom);
	const MapCoordinates coordinates(tile.x, tile.y, quint16(tile.zoom), corner.x(), corner.y());
	// Same digits as Out::quadkey, made once for the snprintf floors: "1203101001" for this tile.
	for (int level = tile.zoom - 1; level >= 0; --level)
		tile.quadkey.append(char('0' + ((tile.x >> level) & 1) + 2 * ((tile.y >> level) & 1)));
	const int half = 1 << (tile.zoom - 1);
	tile.quadrant = tile.y >= half ? (tile.x >= half ? 'A' : 'B') : (tile.x >= half ? 'D' : 'C');
	// Distances from the middle column and row: |512 - 617| = 105 and |512 - 320| = 192. Divided
	// by 16 twice and once, they give the six numbers 0, 0, 6, 12, 105, 192.
	const int dx = qAbs(half - tile.x), dy = qAbs(half - tile.y);
	const int divisor = tile.zoom >= 5 ? 16 : 15;
	const int numbers[6] = { dx / divisor / divisor, dy / divisor / divisor, dx / divisor, dy / divisor, dx, dy };
	for (int i = 0; i < 6; ++i)
		tile.megafon[i] = base35(numbers[i]);
	// Credentials as the sources send them.
	auto queryValue = [&](const char *ASource, int AMode, const char *AKey) {
		// Reads one query item of the URL the source writes for this tile and mode. It returns an
		// empty array when the source is missing or the item is absent.
		IMapSource *source = sources.value(QLatin1String(ASource));
		return source ? QUrlQuery(QUrl(source->getQuery(coordinates, static_cast<signed char>(AMode))))
		                    .queryItemValue(QLatin1String(AKey)).toLatin1() : QByteArray();
	};
	tile.hereToken = queryValue("ovi", 0, "token");
	tile.hereAppId = queryValue("ovi", 0, "appId");
	tile.navteqToken = queryValue("navteq", 0, "token");
	tile.map24WebServicesKey = queryValue("navteq", 1, "appkey");
	tile.map24ImagesKey = queryValue("navteq", 3, "appkey");

	QList<Case> all = cases();
	// Every mode that a loaded source offers but that cases() does not cover is added without
	// floors. For example, a fifth mode of a source with four floored modes is measured by
	// getQuery alone.
	for (IMapSource *source : sources)
	{
		const QByteArray name = source->getSourceName().toLatin1();
		for (int mode = 0; mode < source->getModeNames().size(); ++mode)
			if (std::none_of(all.cbegin(), all.cend(), [&](const Case &c) { return c.source == name && c.mode == mode; }))
				all.append({ name, mode, Floor(), HandFloor() });
	}
	int failures = 0;
	for (const Case &c : all)
	{
		// A case whose source did not load counts as a failure. Only cases with floors are
		// compared, and each compares both floors against the single query.
		IMapSource *source = sources.value(QLatin1String(c.source));
		if (!source)
		{
			fprintf(stderr, "bench: no map source \"%s\" in %s\n", c.source.constData(), qPrintable(pluginDir.path()));
			++failures;
			continue;
		}
		if (!c.floor)
			continue;
		const QString query = source->getQuery(coordinates, static_cast<signed char>(c.mode));
		for (const QString &floor : { floorUrl(c, tile), handUrl(c, tile) })
		{
			if (!sameUrl(query, floor))
			{
				fprintf(stderr, "bench: %s mode %d: a floor writes\n  %s\nbut the source\n  %s\n", c.source.constData(), c.mode,
				        qPrintable(floor), qPrintable(query));
				++failures;
			}
		}
	}
	// Any missing source or mismatching floor stops the program before a single benchmark is
	// registered, so no table is written from floors that write other URLs.
	if (failures > 0)
		return 1;

	for (const Case &c : all)
	{
		IMapSource *source = sources.value(QLatin1String(c.source));
		const QString name = QStringLiteral("%1/%2").arg(QLatin1String(c.source)).arg(c.mode);
		// Captures the source pointer, the case and the coordinates by value. The benchmark names
		// are "getQuery/", "floor/" and "hand/" followed by source/mode, which the table looks up
		// again below.
		benchmark::RegisterBenchmark(qPrintable(QStringLiteral("getQuery/") + name), [source, c, coordinates](benchmark::State &AState) {
			const signed char mode = static_cast<signed char>(c.mode);
			for (auto _ : AState)
				benchmark::DoNotOptimize(source->getQuery(coordinates, mode));
		});
		// Cases without floors get only the getQuery benchmark, and the table shows "no floor" for
		// them.
		if (!c.floor)
			continue;
		benchmark::RegisterBenchmark(qPrintable(QStringLiteral("floor/") + name), [c, tile](benchmark::State &AState) {
			Tile varying = tile;
			for (auto _ : AState)
			{
				// Marks the column as possibly changed every iteration, so the compiler cannot
				// fold the whole URL into a constant. Each floor then does its number work per
				// call, as getQuery does.
				benchmark::DoNotOptimize(varying.x);
				char buffer[512];
				const int length = c.floor(varying, buffer, sizeof(buffer));
				benchmark::DoNotOptimize(QString::fromLatin1(buffer, length));
			}
		});
		// Same shape as the snprintf floor above, with a fresh Out over a fresh stack buffer on
		// each iteration.
		benchmark::RegisterBenchmark(qPrintable(QStringLiteral("hand/") + name), [c, tile](benchmark::State &AState) {
			Tile varying = tile;
			for (auto _ : AState)
			{
				benchmark::DoNotOptimize(varying.x);
				char buffer[512];
				Out out(buffer);
				c.hand(varying, out);
				benchmark::DoNotOptimize(QString::fromLatin1(buffer, out.size()));
			}
		});
	}
	TableReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);

	// The table is written only when --results was given. Failing to open the file returns 1 even
	// though the benchmarks have already run.
	if (!resultsFile.isEmpty())
	{
		QFile file(resultsFile);
		if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
		{
			fprintf(stderr, "bench: cannot write %s\n", qPrintable(resultsFile));
			return 1;
		}
		QTextStream out(&file);
		out << "# Tile URL benchmark\n\n"
		    << "CPU time of one `getQuery` per map source and mode, best of the repetitions (zoom " << tile.zoom << ", column " << tile.x
		    << ", row " << tile.y << ", locale ru_RU, default options), next to two floors measured in the same run: the same URL "
		    << "written with `snprintf` into a stack buffer and turned into a `QString`, and the same URL written by hand, byte by "
		    << "byte, into a stack buffer and turned into a `QString` by one `QString::fromLatin1` (quadkeys, rows and base-35 "
		    << "distances worked out per call, as the sources do). Made by `bench --results RESULTS.md "
		    << "--benchmark_repetitions=5` (target `bench-results`) on " << QSysInfo::prettyProductName() << ", " << QThread::idealThreadCount()
		    << " cores, build type " << SELTRA_BENCH_BUILD_TYPE << ".\n\n"
		    << "| Source | Mode | getQuery (ns) | snprintf floor (ns) | ratio | hand floor (ns) | ratio |\n"
		    << "|---|---|---:|---:|---:|---:|---:|\n";
		for (const Case &c : all)
		{
			const QString name = QStringLiteral("%1/%2").arg(QLatin1String(c.source)).arg(c.mode);
			const double query = reporter.nanoseconds(QStringLiteral("getQuery/") + name);
			const double floor = reporter.nanoseconds(QStringLiteral("floor/") + name);
			const double hand = reporter.nanoseconds(QStringLiteral("hand/") + name);
			// A case whose getQuery never ran, for example one left out by a benchmark filter,
			// gets no row.
			if (query < 0)
				continue;
			// The lookup finds a source here, because a missing source has already returned 1
			// above.
			const QString modeName = sources.value(QLatin1String(c.source))->getModeNames().value(c.mode);
			out << "| " << c.source << " | " << c.mode << " " << modeName << " | " << QString::number(query, 'f', 0) << " |";
			// Each floor gets a time and the ratio getQuery / floor. For example, 400 ns against a
			// 100 ns floor gives "4.00". A floor that never ran, with time -1, prints "no floor"
			// and an empty ratio cell.
			for (const double bound : { floor, hand })
			{
				if (bound > 0)
					out << " " << QString::number(bound, 'f', 0) << " | " << QString::number(query / bound, 'f', 2) << " |";
				else
					out << " no floor | |";
			}
			out << "\n";
		}
	}
	return 0;
}
