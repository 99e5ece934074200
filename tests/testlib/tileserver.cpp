// SPDX-License-Identifier: GPL-3.0-or-later
#include "tileserver.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QTcpSocket>
#include <tilecolour.h>

namespace TestLib {

namespace {

// Bounds each blocking step: starting, waiting for the port line, each control request and each
// stage of shutting down.
const int WaitMs = 10000;

}

TileServer::TileServer(const QStringList &AArguments)
{
	FProcess.setProgram(programPath());
	FProcess.setArguments(AArguments);
	// Only the port line comes on standard output; warnings go to the test's.
	FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
	FProcess.start();
	if (!FProcess.waitForStarted(WaitMs))
	{
		FError = QStringLiteral("cannot start %1: %2").arg(programPath(), FProcess.errorString());
		return;
	}
	// Waits until a whole line is there, the deadline passes or the program exits. The wait is
	// given at least 1 ms, so it never gets zero or a negative time.
	const QDeadlineTimer deadline(WaitMs);
	while (!FProcess.canReadLine() && !deadline.hasExpired() && FProcess.state() == QProcess::Running)
		FProcess.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
	const QByteArray line = FProcess.readLine().trimmed();
	const QByteArray prefix = "listening 127.0.0.1:";
	bool ok = false;
	const uint port = line.startsWith(prefix) ? line.mid(prefix.size()).toUInt(&ok) : 0;
	// FPort stays 0 on failure. That makes isRunning() false and every control() call return at
	// once with status 0.
	if (!ok || port == 0 || port > 65535)
	{
		FError = QStringLiteral("the tile server did not tell its port (it said \"%1\")").arg(QString::fromUtf8(line));
		return;
	}
	FPort = quint16(port);
}

TileServer::~TileServer()
{
	// Nothing to do when the program never started or has already exited.
	if (FProcess.state() == QProcess::NotRunning)
		return;
	// A polite terminate first; kill only if the server has not exited within WaitMs.
	FProcess.terminate();
	if (!FProcess.waitForFinished(WaitMs))
	{
		FProcess.kill();
		FProcess.waitForFinished(WaitMs);
	}
}

bool TileServer::isRunning() const
{
	return FPort != 0 && FProcess.state() == QProcess::Running;
}

QString TileServer::errorString() const
{
	if (!FError.isEmpty())
		return FError;
	// A recorded start error takes precedence over the later "stopped" message.
	return isRunning() ? QString() : QStringLiteral("the tile server has stopped");
}

quint16 TileServer::port() const
{
	return FPort;
}

QNetworkProxy TileServer::proxy() const
{
	return QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), FPort);
}

QNetworkProxy TileServer::socksProxy() const
{
	return QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), FPort);
}

QJsonObject TileServer::stats() const
{
	int status = 0;
	const QByteArray body = control(QStringLiteral("/stats"), &status);
	// No answer, a status other than 200, or a body that is not a JSON object all give an empty
	// object.
	return status == 200 ? QJsonDocument::fromJson(body).object() : QJsonObject();
}

QJsonObject TileServer::tileStats(const QUrl &AUrl) const
{
	// The key is made by the same TileColour::requestTarget the server uses, so it matches the
	// server's keys in "tiles".
	const QString key = QString::fromLatin1(TileColour::requestTarget(AUrl));
	return stats().value(QStringLiteral("tiles")).toObject().value(key).toObject();
}

bool TileServer::setFault(const Fault &AFault)
{
	int status = 0;
	// True only for a 200 answer; the server answers 400 to a query it rejects.
	control(QStringLiteral("/fault?") + faultQuery(AFault), &status);
	return status == 200;
}

bool TileServer::clearFaults()
{
	int status = 0;
	control(QStringLiteral("/clear-faults"), &status);
	return status == 200;
}

bool TileServer::reset()
{
	int status = 0;
	control(QStringLiteral("/reset"), &status);
	return status == 200;
}

bool TileServer::setProxyMode(ProxyMode AMode)
{
	// Indexed by ProxyMode's order, so CloseAtOnce sends "close"; the enum and this table must
	// change together.
	static const char *const names[] = { "open", "refuse", "close" };
	int status = 0;
	control(QStringLiteral("/proxy?mode=") + QLatin1String(names[AMode]), &status);
	return status == 200;
}

bool TileServer::requireLogin(const QString &AUser, const QString &APassword)
{
	int status = 0;
	// Percent-encoding keeps a '&' or '=' in the credentials inside their own value.
	control(QStringLiteral("/proxy?mode=login&user=%1&password=%2")
	            .arg(QString::fromLatin1(QUrl::toPercentEncoding(AUser)), QString::fromLatin1(QUrl::toPercentEncoding(APassword))),
	        &status);
	return status == 200;
}

bool TileServer::setMaxAge(int ASeconds)
{
	int status = 0;
	control(QStringLiteral("/max-age?seconds=%1").arg(ASeconds), &status);
	return status == 200;
}

QByteArray TileServer::control(const QString &APathAndQuery, int *AStatus) const
{
	if (AStatus)
		*AStatus = 0;
	if (FPort == 0)
		return QByteArray();
	// A fresh connection per call, with "Connection: close": the server closing it marks the end
	// of the answer, and the loop reads until then or until the deadline.
	QTcpSocket socket;
	socket.connectToHost(QStringLiteral("127.0.0.1"), FPort);
	if (!socket.waitForConnected(WaitMs))
		return QByteArray();
	// Origin-form target with the control Host, so the server treats it as a control request
	// rather than a tile.
	socket.write("GET " + APathAndQuery.toUtf8() + " HTTP/1.1\r\nHost: tileserver.control\r\nConnection: close\r\n\r\n");
	const QDeadlineTimer deadline(WaitMs);
	QByteArray answer;
	while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired())
	{
		socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
		answer += socket.readAll();
	}
	// Picks up bytes that arrived together with the disconnect.
	answer += socket.readAll();
	const int headEnd = answer.indexOf("\r\n\r\n");
	// "HTTP/1.1 200 OK" splits on spaces into three parts; the second, "200", is the status.
	const QList<QByteArray> statusLine = answer.left(answer.indexOf("\r\n")).split(' ');
	// Without a blank line ending the head, AStatus stays 0.
	if (headEnd < 0 || statusLine.size() < 2)
		return QByteArray();
	if (AStatus)
		*AStatus = statusLine.at(1).toInt();
	// The body is everything after the head, taken as is; chunked encoding is not decoded.
	return answer.mid(headEnd + 4);
}

QString TileServer::faultQuery(const Fault &AFault)
{
	// Indexed by FaultKind's order; both must change together.
	static const char *const kinds[] = { "delay", "status", "not-image", "hang", "close", "trickle", "header-flood",
		"gzip", "endless", "picture" };
	// A non-empty regex wins over the pattern. Fault("tile.example.org/5", QString(), Status, 0,
	// 500) gives "pattern=tile.example.org%2F5&kind=status&status=500".
	QByteArray query = AFault.regex.isEmpty()
		? "pattern=" + QUrl::toPercentEncoding(AFault.pattern)
		: "regex=" + QUrl::toPercentEncoding(AFault.regex);
	query += QByteArray("&kind=") + kinds[AFault.kind];
	// Zero ms and times, and every of -1, are left out, so the server falls back to its own
	// defaults.
	if (AFault.ms > 0)
		query += "&ms=" + QByteArray::number(AFault.ms);
	if (AFault.kind == Status)
		query += "&status=" + QByteArray::number(AFault.status);
	if (AFault.times > 0)
		query += "&times=" + QByteArray::number(AFault.times);
	if (AFault.every >= 0)
		query += "&every=" + QByteArray::number(AFault.every);
	if (AFault.kind == Picture)
		query += "&picture=" + QUrl::toPercentEncoding(AFault.picture);
	return QString::fromLatin1(query);
}

QRgb TileServer::colour(const QUrl &AUrl)
{
	// Uses the same function as the server, so tests can compare pixels against it.
	return TileColour::forUrl(AUrl);
}

QString TileServer::programPath()
{
	// When the variable is unset, the path is empty, start fails and the constructor records the
	// error.
	return qEnvironmentVariable("SELTRA_TILE_SERVER");
}

}
