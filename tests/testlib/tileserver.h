// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TILESERVER_H
#define TILESERVER_H

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QProcess>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace TestLib {

// The test tile server (tests/tileserver), running for the lifetime of this
// object. A client given proxy() fetches every http:// tile from it; what
// the server was asked and how it misbehaves is read and set through its
// control host. The calls block until the server answered (at most ten
// seconds); they do not run the test's event loop.
class TileServer
{
public:
	enum FaultKind { Delay, Status, NotImage, Hang, Close, Trickle, HeaderFlood, Gzip, Endless, Picture };
	enum ProxyMode { Open, Refuse, CloseAtOnce };

	struct Fault
	{
		Fault(const QString &APattern = QString(), const QString &ARegex = QString(), FaultKind AKind = Delay,
		      int AMs = 0, int AStatus = 503, int ATimes = 0)
			: pattern(APattern), regex(ARegex), kind(AKind), ms(AMs), status(AStatus), times(ATimes)
		{
		}
		QString pattern;           // a substring of the URL, or
		QString regex;             // a regular expression, when not empty
		FaultKind kind = Delay;
		int ms = 0;                // wait before acting (the delay itself for Delay)
		int status = 503;          // for Status
		int times = 0;             // the next so many matching requests; 0: all
		int every = -1;            // Trickle, HeaderFlood: ms between pieces; -1: the kind's own
		QString picture;           // Picture: png-huge, jpeg-huge, svg-huge, gif-anim, png-4096
	};

	// Starts the server with AArguments (--max-age N, --decorate, --fault QUERY)
	// and waits for its port.
	explicit TileServer(const QStringList &AArguments = QStringList());
	~TileServer();
	TileServer(const TileServer &) = delete;
	TileServer &operator=(const TileServer &) = delete;

	// Whether the server runs and told its port; errorString() says why not.
	bool isRunning() const;
	QString errorString() const;
	quint16 port() const;
	QNetworkProxy proxy() const;
	// The same server as a SOCKS 5 proxy: every address it is asked for is
	// the server itself, read as the origin of every host.
	QNetworkProxy socksProxy() const;

	// The server's /stats; empty when it cannot be read.
	QJsonObject stats() const;
	// The entry of one URL in stats()["tiles"]; empty when it was never asked.
	QJsonObject tileStats(const QUrl &AUrl) const;

	bool setFault(const Fault &AFault);
	bool clearFaults();
	bool reset();
	bool setProxyMode(ProxyMode AMode);
	// Answers 407 to every tile request that does not log in to the proxy
	// as AUser with APassword (Basic).
	bool requireLogin(const QString &AUser, const QString &APassword);
	bool setMaxAge(int ASeconds);

	// Sends GET http://tileserver.control + APathAndQuery; the body, with the
	// HTTP status in AStatus (0 when there was no answer).
	QByteArray control(const QString &APathAndQuery, int *AStatus = nullptr) const;

	// The fault in the query form of --fault and /fault.
	static QString faultQuery(const Fault &AFault);
	// The colour of the server's tile for AUrl, as the server computes it.
	static QRgb colour(const QUrl &AUrl);
	// Where an overlay tile (--overlay) has that colour; the rest of it is
	// transparent.
	static QRect overlayMark() { return QRect(64, 64, 128, 128); }
	// The built program (SELTRA_TILE_SERVER).
	static QString programPath();

private:
	QProcess FProcess;
	quint16 FPort = 0;
	QString FError;
};

}

#endif // TILESERVER_H
