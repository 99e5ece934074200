// SPDX-License-Identifier: GPL-3.0-or-later
#include "tileproxy.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QJsonDocument>
#include <QLocale>
#include <QPainter>
#include <QTcpSocket>
#include <QTimeZone>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include "hostilebodies.h"
#include "tilecolour.h"

namespace {

// Tiles are square, so one size serves for both width and height.
const int TileSize = 256;
// Where an overlay tile has its colour; the rest is transparent.
const QRect OverlayMark(64, 64, 128, 128);
// What a client may send ahead while its request is held by a fault; a
// client that sends more is cut off rather than buffered without end.
const int MaxBuffered = 1024 * 1024;
// The " GMT" suffix is appended by httpDate, which uses the C locale so that day and month names
// stay English whatever the system locale.
const QString HttpDateFormat = QStringLiteral("ddd, dd MMM yyyy hh:mm:ss");
// A streamed answer is topped up while less than this waits to be sent, so
// that a fast stream runs at the client's pace and the server holds little.
const qint64 StreamBacklog = 256 * 1024;
// The length a trickle announces, which it takes days to reach.
const qint64 TrickleLength = 1024 * 1024;
// With the "X-Flood: " prefix (9 bytes) and CRLF (2 bytes), each flood line comes to exactly 1024
// bytes.
const int FloodLineBytes = 1024;
const int EndlessPieceBytes = 64 * 1024;

// Any status not listed gets the generic phrase "Status", so a fault such as status=418 still
// yields a well-formed status line.
QByteArray reasonPhrase(int AStatus)
{
	switch (AStatus)
	{
	case 200: return "OK";
	case 304: return "Not Modified";
	case 400: return "Bad Request";
	case 403: return "Forbidden";
	case 404: return "Not Found";
	case 405: return "Method Not Allowed";
	case 407: return "Proxy Authentication Required";
	case 429: return "Too Many Requests";
	case 431: return "Request Header Fields Too Large";
	case 500: return "Internal Server Error";
	case 501: return "Not Implemented";
	case 502: return "Bad Gateway";
	case 503: return "Service Unavailable";
	case 504: return "Gateway Timeout";
	default: return "Status";
	}
}

// Only the IMF-fixdate form ("Sun, 06 Nov 1994 08:49:37 GMT") that the
// server itself sends; any other gives an invalid time, which never matches.
QDateTime parseHttpDate(const QByteArray &AText)
{
	const QString text = QString::fromLatin1(AText.trimmed());
	// The fixdate form is always 29 characters: "Sun, 06 Nov 1994" (16), a space, "08:49:37" (8)
	// and " GMT" (4). The checks below slice at those offsets.
	if (text.size() != 29 || !text.endsWith(QLatin1String(" GMT")))
		return QDateTime();
	const QDate date = QLocale::c().toDate(text.left(16), QStringLiteral("ddd, dd MMM yyyy"));
	const QTime time = QTime::fromString(text.mid(17, 8), QStringLiteral("hh:mm:ss"));
	if (!date.isValid() || !time.isValid())
		return QDateTime();
	return QDateTime(date, time, QTimeZone::utc());
}

QJsonObject headersJson(const HttpRequestHead &AHead)
{
	QJsonObject headers;
	// Each header name becomes a key once, at its first occurrence, and takes the value header()
	// gives for that name.
	for (const auto &field : AHead.headers)
		if (!headers.contains(QString::fromLatin1(field.first)))
			headers.insert(QString::fromLatin1(field.first), QString::fromLatin1(AHead.header(field.first)));
	return headers;
}

QByteArray hostOf(const QByteArray &AUrl)
{
	return QUrl::fromEncoded(AUrl).host().toUtf8();
}

}

const QByteArray TileProxy::ControlHost = "tileserver.control";

// FLastModified drops the sub-second part because HTTP dates carry whole seconds. Without that, a
// client echoing Last-Modified in If-Modified-Since would compare as earlier and never get a 304.
TileProxy::TileProxy(const Settings &ASettings, QObject *AParent)
	: QTcpServer(AParent)
	, FSettings(ASettings)
	, FLastModified(QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), QTimeZone::utc()))
	, FMaxAge(ASettings.maxAge)
	, FFaults(ASettings.faults)
{
}

void TileProxy::incomingConnection(qintptr ADescriptor)
{
	QTcpSocket *socket = new QTcpSocket(this);
	// The socket is parented to the server, so it is freed with it even if it never disconnects.
	if (!socket->setSocketDescriptor(ADescriptor))
	{
		delete socket;
		return;
	}
	FConnections.insert(socket, Connection());
	connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
	connect(socket, &QTcpSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
}

void TileProxy::onReadyRead(QTcpSocket *ASocket)
{
	auto it = FConnections.find(ASocket);
	if (it == FConnections.end())
		return;
	it->buffer += ASocket->readAll();
	// Bytes pile up only while a request is held. When the connection is idle, processRequests
	// consumes the buffer as it arrives.
	if (it->busy && it->buffer.size() > MaxBuffered)
	{
		ASocket->abort();
		return;
	}
	if (it->stage != Connection::Http && !socksHandshake(ASocket, *it))
		return;
	processRequests(ASocket);
}

bool TileProxy::socksHandshake(QTcpSocket *ASocket, Connection &AConnection)
{
	QByteArray &buffer = AConnection.buffer;
	const auto byte = [&buffer](int AIndex) { return int(quint8(buffer.at(AIndex))); };
	// Each pass handles one stage and either moves to the next or returns false to wait for more
	// bytes. Several stages can therefore complete from one read.
	for (;;)
	{
		switch (AConnection.stage)
		{
		case Connection::Unknown:
			if (buffer.isEmpty())
				return false;
			// A first byte of 5 is the SOCKS version; anything else is taken as the start of an
			// HTTP request line.
			AConnection.stage = byte(0) == 5 ? Connection::SocksGreeting : Connection::Http;
			break;
		case Connection::SocksGreeting:
		{
			// Any method the client offers will do: no login, or a login
			// that is taken whatever it says.
			if (buffer.size() < 2 || buffer.size() < 2 + byte(1))
				return false;
			const QByteArray methods = buffer.mid(2, byte(1));
			buffer.remove(0, 2 + methods.size());
			// No-login is preferred when offered. Username/password comes next; with neither, the
			// client is told no method is acceptable and is dropped.
			if (methods.contains('\0'))
			{
				ASocket->write(QByteArray("\x05\x00", 2));
				AConnection.stage = Connection::SocksRequest;
			}
			else if (methods.contains('\x02'))
			{
				ASocket->write(QByteArray("\x05\x02", 2));
				AConnection.stage = Connection::SocksLogin;
			}
			else
			{
				ASocket->write(QByteArray("\x05\xff", 2));
				ASocket->disconnectFromHost();
				return false;
			}
			break;
		}
		case Connection::SocksLogin:
		{
			// Version, user, password.
			if (buffer.size() < 2 || buffer.size() < 3 + byte(1))
				return false;
			const int length = 3 + byte(1) + byte(2 + byte(1));
			if (buffer.size() < length)
				return false;
			buffer.remove(0, length);
			// Any credentials succeed.
			ASocket->write(QByteArray("\x01\x00", 2));
			AConnection.stage = Connection::SocksRequest;
			break;
		}
		case Connection::SocksRequest:
		{
			// CONNECT to any address: the server is the origin of every host.
			if (buffer.size() < 5)
				return false;
			int length = 0;
			switch (byte(3))
			{
			// The request length is the 4-byte header plus address plus 2-byte port: 4 + 4 + 2 =
			// 10 for IPv4, 4 + 1 + length + 2 for a domain name, and 4 + 16 + 2 = 22 for IPv6.
			case 1: length = 10; break;
			case 3: length = 7 + byte(4); break;
			case 4: length = 22; break;
			default:
				ASocket->disconnectFromHost();
				return false;
			}
			if (buffer.size() < length)
				return false;
			buffer.remove(0, length);
			ASocket->write(QByteArray("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10));
			AConnection.stage = Connection::Http;
			break;
		}
		case Connection::Http:
			return true;
		}
	}
}

void TileProxy::onDisconnected(QTcpSocket *ASocket)
{
	auto it = FConnections.find(ASocket);
	if (it == FConnections.end())
		return;
	// A client that leaves while its request is held counts the request as abandoned and frees its
	// slot in the host's in-flight count.
	if (it->busy)
	{
		++FUrls[it->pendingUrl].abandoned;
		FAbandoned.append(QString::fromLatin1(it->pendingUrl));
		--FInFlight[it->pendingHost];
	}
	FConnections.erase(it);
	ASocket->deleteLater();
}

void TileProxy::processRequests(QTcpSocket *ASocket)
{
	// The loop serves pipelined requests one after another. It stops when a request is held
	// (busy), when the head is incomplete, or when the socket closes or is dropped.
	while (FConnections.contains(ASocket) && ASocket->state() == QAbstractSocket::ConnectedState)
	{
		Connection &connection = FConnections[ASocket];
		if (connection.busy)
			return;
		// A request body may arrive over several reads, so what remains to skip is kept between
		// calls.
		if (connection.bodyToSkip > 0)
		{
			const qint64 skipped = qMin<qint64>(connection.bodyToSkip, connection.buffer.size());
			connection.buffer.remove(0, int(skipped));
			connection.bodyToSkip -= skipped;
			if (connection.bodyToSkip > 0)
				return;
		}

		HttpRequestHead head;
		const HttpRequestHead::Result result = HttpRequestHead::take(connection.buffer, &head);
		if (result == HttpRequestHead::Incomplete)
			return;
		if (result != HttpRequestHead::Complete)
		{
			// Malformed and oversized heads close the connection, because the position of the next
			// request in the stream is unknown.
			const int status = result == HttpRequestHead::TooLarge ? 431 : 400;
			send(ASocket, response(status, {}, reasonPhrase(status) + '\n', false), false);
			return;
		}
		// Bodies are skipped, not read; a chunked one cannot be skipped.
		const qint64 length = head.contentLength();
		if (length < 0 || !head.header("Transfer-Encoding").isNull())
		{
			send(ASocket, response(501, {}, "request bodies of this kind are not supported\n", false), false);
			return;
		}
		connection.bodyToSkip = length;

		const QByteArray url = head.absoluteUrl();
		if (url.isEmpty())
		{
			send(ASocket, response(400, {}, "no absolute URL and no Host\n", false), false);
			return;
		}
		// Control requests are checked before the proxy mode, so a test can still reconfigure a
		// server that is refusing or closing proxy requests.
		if (hostOf(url) == ControlHost)
		{
			serveControl(ASocket, head, url);
			continue;
		}
		// Closing without any response lets a test see a connection that drops mid-request.
		if (FProxyMode == CloseAtOnce)
		{
			++FRefused;
			ASocket->disconnectFromHost();
			return;
		}
		// In Login mode, the Proxy-Authorization header must equal FLogin byte for byte.
		if (FProxyMode == Refuse || (FProxyMode == Login && head.header("Proxy-Authorization") != FLogin))
		{
			++FRefused;
			send(ASocket, response(407, { { "Proxy-Authenticate", "Basic realm=\"tileserver\"" },
			                              { "Content-Type", "text/plain" } },
			                       "proxy refuses\n", head.keepAlive()), head.keepAlive());
			continue;
		}
		if (head.method != "GET")
		{
			send(ASocket, response(405, { { "Allow", "GET" } }, "only GET\n", head.keepAlive()), head.keepAlive());
			continue;
		}
		// serveTile marks the connection busy, so the next pass of the loop returns until the
		// answer is sent.
		serveTile(ASocket, head, url);
	}
}

void TileProxy::serveTile(QTcpSocket *ASocket, const HttpRequestHead &AHead, const QByteArray &AUrl)
{
	Connection &connection = FConnections[ASocket];
	// FTileConnections counts connections that carried at least one tile request, not every
	// accepted socket.
	if (!connection.carriedTiles)
	{
		connection.carriedTiles = true;
		++FTileConnections;
	}
	UrlStats &urlStats = FUrls[AUrl];
	++urlStats.received;
	urlStats.lastHeaders = headersJson(AHead);
	FOrder.append(QString::fromLatin1(AUrl));

	const QByteArray host = hostOf(AUrl);
	// The peak is taken after the increment, so two requests held at once on different connections
	// to one host give a peak of 2.
	const int inFlight = ++FInFlight[host];
	FPeakInFlight[host] = qMax(FPeakInFlight.value(host), inFlight);
	connection.busy = true;
	connection.pendingUrl = AUrl;
	connection.pendingHost = host;

	// Only the first matching fault applies; takeFault also uses up one of its times.
	TileFault fault;
	if (!takeFault(AUrl, &fault))
	{
		act(ASocket, AHead, AUrl, nullptr);
		return;
	}
	// A hang holds the request without a timer, so its ms is not used. The request stays pending
	// until the client leaves, and onDisconnected then counts it as abandoned.
	if (fault.kind == TileFault::Hang)
		return;
	if (fault.ms > 0)
	{
		// The captures are copies, because the caller's head and URL are gone by the time the
		// timer fires. The timer belongs to the socket, so it dies with it. The contains check
		// covers a socket that has disconnected but is not yet deleted.
		QTimer::singleShot(fault.ms, ASocket, [this, ASocket, AHead, AUrl, fault] {
			if (!FConnections.contains(ASocket))
				return;
			act(ASocket, AHead, AUrl, &fault);
			// Resumes any requests that were pipelined behind the held one.
			processRequests(ASocket);
		});
		return;
	}
	act(ASocket, AHead, AUrl, &fault);
}

void TileProxy::act(QTcpSocket *ASocket, const HttpRequestHead &AHead, const QByteArray &AUrl, const TileFault *AFault)
{
	const bool keepAlive = AHead.keepAlive();
	// Without a fault, this behaves like a Delay whose wait is already over: a normal tile.
	const TileFault::Kind kind = AFault ? AFault->kind : TileFault::Delay;
	QByteArray reply;
	switch (kind)
	{
	case TileFault::Close:
	case TileFault::Hang:
		finishPending(ASocket, false);
		ASocket->disconnectFromHost();
		return;
	case TileFault::Status:
		reply = response(AFault->status, { { "Content-Type", "text/plain" }, { "Cache-Control", "no-store" } },
		                 "fault: status " + QByteArray::number(AFault->status) + '\n', keepAlive);
		break;
	case TileFault::NotImage:
		// Claims to be a PNG, with the cache headers of a tile, as a
		// misconfigured service would.
		reply = response(200, { { "Content-Type", "image/png" }, { "Cache-Control", "max-age=" + QByteArray::number(FMaxAge) } },
		                 "<html><body>This is not a tile.</body></html>\n", keepAlive);
		break;
	case TileFault::Delay:
		reply = tileReply(AHead, AUrl);
		break;
	case TileFault::Picture:
	{
		QByteArray contentType;
		const QByteArray picture = HostileBodies::picture(AFault->picture, &contentType);
		reply = response(200, { { "Content-Type", contentType }, { "Cache-Control", "no-store" } }, picture, keepAlive);
		break;
	}
	case TileFault::Trickle:
	case TileFault::HeaderFlood:
	case TileFault::Gzip:
	case TileFault::Endless:
		stream(ASocket, *AFault);
		return;
	}
	// The pending request is settled before send. A disconnect that send triggers then finds the
	// connection idle and does not count the request as abandoned.
	finishPending(ASocket, true);
	send(ASocket, reply, keepAlive);
}

void TileProxy::stream(QTcpSocket *ASocket, const TileFault &AFault)
{
	// Each stream is its own connection's last answer.
	QByteArray head = "HTTP/1.1 200 OK\r\nDate: " + httpDate(QDateTime::currentDateTimeUtc()) + "\r\n"
		"Cache-Control: no-store\r\nConnection: close\r\n";
	std::function<QByteArray()> next;
	switch (AFault.kind)
	{
	case TileFault::Trickle:
		head += "Content-Type: image/png\r\nContent-Length: " + QByteArray::number(TrickleLength) + "\r\n\r\n";
		// At one byte a second, the announced 1 MiB (1048576 bytes) takes about twelve days to
		// arrive.
		next = [left = TrickleLength]() mutable { return left-- > 0 ? QByteArray(1, 'x') : QByteArray(); };
		break;
	case TileFault::HeaderFlood:
	{
		// No blank line ends this head, so the header section keeps growing one flood line at a
		// time.
		head += "Content-Type: image/png\r\n";
		const QByteArray line = "X-Flood: " + QByteArray(FloodLineBytes - 11, 'f') + "\r\n";
		next = [line]() { return line; };
		break;
	}
	case TileFault::Gzip:
		head += "Content-Type: image/png\r\nContent-Encoding: gzip\r\nContent-Length: "
			+ QByteArray::number(HostileBodies::gzipSize()) + "\r\n\r\n";
		next = [index = 0]() mutable { return HostileBodies::gzipPiece(index++); };
		break;
	default:
		head += "Content-Type: image/png\r\n\r\n";
		// Having neither Content-Length nor chunking, the body runs until the connection closes,
		// in 64 KiB zero pieces.
		next = []() { return QByteArray(EndlessPieceBytes, '\0'); };
		break;
	}
	ASocket->write(head);

	// Runs until the stream ends or the client goes; the timer and the
	// connections go with the socket.
	const auto finish = [this, ASocket]() {
		finishPending(ASocket, true);
		ASocket->disconnectFromHost();
	};
	const int every = AFault.interval();
	if (every > 0)
	{
		QTimer *timer = new QTimer(ASocket);
		connect(timer, &QTimer::timeout, ASocket, [timer, next, finish, ASocket]() mutable {
			// A tick is skipped while 256 KiB or more waits to be sent, so a slow reader does not
			// make the server buffer without end.
			if (ASocket->bytesToWrite() >= StreamBacklog)
				return;
			const QByteArray piece = next();
			if (piece.isEmpty())
			{
				timer->stop();
				finish();
				return;
			}
			ASocket->write(piece);
		});
		timer->start(every);
		return;
	}
	// One pump, shared by the first call and the signal, so the stream's
	// position is kept once.
	const auto pump = std::make_shared<std::function<void()>>([next, finish, ASocket, done = false]() mutable {
		while (!done && ASocket->bytesToWrite() < StreamBacklog)
		{
			const QByteArray piece = next();
			if (piece.isEmpty())
			{
				done = true;
				finish();
				return;
			}
			ASocket->write(piece);
		}
	});
	connect(ASocket, &QTcpSocket::bytesWritten, ASocket, [pump]() { (*pump)(); });
	(*pump)();
}

void TileProxy::finishPending(QTcpSocket *ASocket, bool AAnswered)
{
	// Requires a pending request on ASocket. The host's in-flight count drops whether or not the
	// request was answered.
	Connection &connection = FConnections[ASocket];
	if (AAnswered)
		++FUrls[connection.pendingUrl].answered;
	--FInFlight[connection.pendingHost];
	connection.busy = false;
	connection.pendingUrl.clear();
	connection.pendingHost.clear();
}

void TileProxy::send(QTcpSocket *ASocket, const QByteArray &AResponse, bool AKeepAlive)
{
	ASocket->write(AResponse);
	if (!AKeepAlive)
		ASocket->disconnectFromHost();
}

QByteArray TileProxy::tileReply(const HttpRequestHead &AHead, const QByteArray &AUrl) const
{
	// The ETag is the URL's FNV-1a hash in hex, with "-decorated" added when tiles are drawn with
	// text. A client's cached plain tile therefore never validates against a decorated one.
	const QByteArray etag = '"' + QByteArray::number(TileColour::fnv1a(AUrl), 16)
		+ (FSettings.decorate ? "-decorated" : "") + '"';
	QList<QPair<QByteArray, QByteArray>> headers = {
		{ "Cache-Control", "max-age=" + QByteArray::number(FMaxAge) },
		{ "Last-Modified", httpDate(FLastModified) },
		{ "ETag", etag },
	};

	// If-None-Match, when present, decides alone (RFC 9110, 13.2.2).
	bool notModified = false;
	const QByteArray ifNoneMatch = AHead.header("If-None-Match");
	if (!ifNoneMatch.isNull())
	{
		// Tags are compared after dropping a W/ prefix, so a weak or strong copy of the ETag, or
		// "*", gives a 304.
		for (QByteArray tag : ifNoneMatch.split(','))
		{
			tag = tag.trimmed();
			if (tag.startsWith("W/"))
				tag = tag.mid(2);
			notModified = notModified || tag == "*" || tag == etag;
		}
	}
	else if (!AHead.header("If-Modified-Since").isNull())
	{
		const QDateTime since = parseHttpDate(AHead.header("If-Modified-Since"));
		// A date at or after Last-Modified means the tile has not changed since. A date the parser
		// rejects never matches.
		notModified = since.isValid() && since >= FLastModified;
	}
	if (notModified)
		return response(304, headers, QByteArray(), AHead.keepAlive(), false);
	headers.prepend({ "Content-Type", "image/png" });
	return response(200, headers, tilePng(AUrl), AHead.keepAlive());
}

QByteArray TileProxy::tilePng(const QByteArray &AUrl) const
{
	const QColor colour = QColor::fromRgb(TileColour::forRequestTarget(AUrl));
	const QString target = QString::fromLatin1(AUrl);
	bool overlay = false;
	// A tile is an overlay when any overlay pattern matches its request target.
	for (const QRegularExpression &pattern : FSettings.overlays)
		overlay = overlay || pattern.match(target).hasMatch();
	// Overlays need an alpha channel so that everything outside OverlayMark stays transparent.
	QImage image(TileSize, TileSize, overlay ? QImage::Format_ARGB32 : QImage::Format_RGB32);
	if (overlay)
	{
		image.fill(Qt::transparent);
		QPainter painter(&image);
		painter.fillRect(OverlayMark, colour);
	}
	else
	{
		image.fill(colour);
	}
	if (FSettings.decorate)
	{
		QPainter painter(&image);
		painter.setPen(colour.darker(170));
		if (!overlay)
			painter.drawRect(0, 0, TileSize - 1, TileSize - 1);
		// The text is black on light tiles and white on dark ones: qGray above 128 counts as
		// light.
		painter.setPen(qGray(colour.rgb()) > 128 ? Qt::black : Qt::white);
		const QUrl url = QUrl::fromEncoded(AUrl);
		// An overlay's path goes below its mark, clear of the path of the
		// tile beneath.
		const QRect textRect = overlay ? QRect(8, OverlayMark.bottom() + 4, TileSize - 16, TileSize - OverlayMark.bottom() - 8)
		                               : QRect(8, 8, TileSize - 16, TileSize - 16);
		painter.drawText(textRect, Qt::AlignCenter | Qt::TextWrapAnywhere,
		                 url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority));
	}
	QByteArray png;
	QBuffer buffer(&png);
	buffer.open(QIODevice::WriteOnly);
	image.save(&buffer, "PNG");
	return png;
}

void TileProxy::serveControl(QTcpSocket *ASocket, const HttpRequestHead &AHead, const QByteArray &AUrl)
{
	const QUrl url = QUrl::fromEncoded(AUrl);
	const QString path = url.path();
	const QUrlQuery query(url);
	int status = 200;
	QJsonObject body;
	// Replaces the body with the error, so the response carries only the error message.
	auto fail = [&status, &body](int AStatus, const QString &AError) {
		status = AStatus;
		body = QJsonObject{ { QStringLiteral("error"), AError } };
	};

	if (AHead.method != "GET")
	{
		fail(405, QStringLiteral("control requests are GET"));
	}
	else if (path == QLatin1String("/stats"))
	{
		body = stats();
	}
	else if (path == QLatin1String("/reset"))
	{
		reset();
		body = stats();
	}
	else if (path == QLatin1String("/fault"))
	{
		TileFault fault;
		QString error;
		// On success, the fault is appended behind the existing ones, so an earlier matching fault
		// still wins.
		if (TileFault::fromQuery(query, &fault, &error))
		{
			FFaults.append(fault);
			body.insert(QStringLiteral("fault"), fault.toJson());
		}
		else
		{
			fail(400, error);
		}
	}
	else if (path == QLatin1String("/clear-faults"))
	{
		FFaults.clear();
		body.insert(QStringLiteral("faults"), QJsonArray());
	}
	else if (path == QLatin1String("/proxy"))
	{
		const QString mode = query.queryItemValue(QStringLiteral("mode"));
		if (mode == QLatin1String("open"))
			FProxyMode = Open;
		else if (mode == QLatin1String("refuse"))
			FProxyMode = Refuse;
		else if (mode == QLatin1String("close"))
			FProxyMode = CloseAtOnce;
		else if (mode == QLatin1String("login"))
		{
			FProxyMode = Login;
			const QByteArray credentials = query.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded).toUtf8() + ':'
			                             + query.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded).toUtf8();
			// The expected header is built once here. For user "u" and password "p" it is "Basic
			// dTpw".
			FLogin = "Basic " + credentials.toBase64();
		}
		else
			fail(400, QStringLiteral("mode must be open, refuse, close or login"));
		// A rejected mode leaves the proxy mode as it was.
		if (status == 200)
			body.insert(QStringLiteral("proxy"), mode);
	}
	else if (path == QLatin1String("/max-age"))
	{
		bool ok = false;
		// The value must be a whole number, zero or greater; zero tells clients not to reuse a
		// tile without revalidating.
		const int seconds = query.queryItemValue(QStringLiteral("seconds")).toInt(&ok);
		if (ok && seconds >= 0)
		{
			FMaxAge = seconds;
			body.insert(QStringLiteral("maxAge"), seconds);
		}
		else
		{
			fail(400, QStringLiteral("seconds must be a number from 0"));
		}
	}
	else
	{
		fail(404, QStringLiteral("no control path ") + path);
	}
	send(ASocket, response(status, { { "Content-Type", "application/json" }, { "Cache-Control", "no-store" } },
	                       QJsonDocument(body).toJson(QJsonDocument::Compact) + '\n', AHead.keepAlive()),
	     AHead.keepAlive());
}

QJsonObject TileProxy::stats() const
{
	QJsonObject tiles;
	for (auto it = FUrls.constBegin(); it != FUrls.constEnd(); ++it)
	{
		tiles.insert(QString::fromLatin1(it.key()), QJsonObject{
			{ QStringLiteral("received"), it->received },
			{ QStringLiteral("answered"), it->answered },
			{ QStringLiteral("abandoned"), it->abandoned },
			{ QStringLiteral("headers"), it->lastHeaders },
		});
	}
	QJsonObject peaks;
	for (auto it = FPeakInFlight.constBegin(); it != FPeakInFlight.constEnd(); ++it)
		peaks.insert(QString::fromUtf8(it.key()), it.value());
	QJsonArray faults;
	for (const TileFault &fault : FFaults)
		faults.append(fault.toJson());
	// Indexed by FProxyMode, so the order of these names must match the order of the proxy mode
	// enumeration.
	static const char *const modeNames[] = { "open", "refuse", "close", "login" };
	return QJsonObject{
		{ QStringLiteral("tiles"), tiles },
		{ QStringLiteral("order"), FOrder },
		{ QStringLiteral("abandoned"), FAbandoned },
		{ QStringLiteral("refused"), FRefused },
		{ QStringLiteral("connections"), FTileConnections },
		{ QStringLiteral("peakInFlight"), peaks },
		{ QStringLiteral("faults"), faults },
		{ QStringLiteral("proxy"), QLatin1String(modeNames[FProxyMode]) },
		{ QStringLiteral("maxAge"), FMaxAge },
	};
}

void TileProxy::reset()
{
	FUrls.clear();
	FOrder = QJsonArray();
	FAbandoned = QJsonArray();
	FRefused = 0;
	FTileConnections = 0;
	// Open connections that already carried tiles count again on their next tile request after a
	// reset.
	for (Connection &connection : FConnections)
		connection.carriedTiles = false;
	// Requests still held at reset time keep counting: their in-flight numbers become the starting
	// peaks.
	FPeakInFlight = FInFlight;
	// Faults added at run time are dropped, and the faults from the settings come back with their
	// times restored.
	FFaults = FSettings.faults;
	FProxyMode = Open;
	FMaxAge = FSettings.maxAge;
}

bool TileProxy::takeFault(const QByteArray &AUrl, TileFault *AFault)
{
	for (int i = 0; i < FFaults.size(); ++i)
	{
		TileFault &fault = FFaults[i];
		if (!fault.matches(AUrl))
			continue;
		*AFault = fault;
		// A positive times is a countdown. With times=3, the fault applies three times and is
		// removed on the third; with times=0, it is never removed. The caller's copy is taken
		// before the decrement.
		if (fault.times > 0 && --fault.times == 0)
			FFaults.removeAt(i);
		return true;
	}
	return false;
}

QByteArray TileProxy::response(int AStatus, const QList<QPair<QByteArray, QByteArray>> &AHeaders,
                               const QByteArray &ABody, bool AKeepAlive, bool AWithLength)
{
	QByteArray text = "HTTP/1.1 " + QByteArray::number(AStatus) + ' ' + reasonPhrase(AStatus) + "\r\n";
	text += "Date: " + httpDate(QDateTime::currentDateTimeUtc()) + "\r\n";
	for (const auto &header : AHeaders)
		text += header.first + ": " + header.second + "\r\n";
	// A 304 passes false here, since a Content-Length of 0 could be read as the length of the tile
	// itself.
	if (AWithLength)
		text += "Content-Length: " + QByteArray::number(ABody.size()) + "\r\n";
	text += AKeepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
	text += "\r\n";
	return text + ABody;
}

QByteArray TileProxy::httpDate(const QDateTime &ATime)
{
	return QLocale::c().toString(ATime.toUTC(), HttpDateFormat).toLatin1() + " GMT";
}
