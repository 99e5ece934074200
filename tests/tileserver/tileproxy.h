// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TILEPROXY_H
#define TILEPROXY_H

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QRegularExpression>
#include <QTcpServer>
#include "httprequesthead.h"
#include "tilefault.h"

class QTcpSocket;

// The tile server: an HTTP/1.1 proxy (and origin server) that answers every
// tile GET with a one-colour PNG, misbehaves on demand and counts what it was
// asked. Requests to ControlHost drive it; see main.cpp.
class TileProxy : public QTcpServer
{
	Q_OBJECT
public:
	enum ProxyMode { Open, Refuse, CloseAtOnce, Login };

	struct Settings
	{
		int maxAge = 3600;
		bool decorate = false;
		QList<TileFault> faults;
		// URLs served as overlay tiles: transparent but for a square of
		// the tile's colour in the middle.
		QList<QRegularExpression> overlays;
	};

	static const QByteArray ControlHost;

	explicit TileProxy(const Settings &ASettings, QObject *AParent = nullptr);

protected:
	void incomingConnection(qintptr ADescriptor) override;

private:
	struct Connection
	{
		QByteArray buffer;
		// A connection that begins with a SOCKS 5 greeting goes through its
		// handshake, then carries HTTP as any other.
		enum { Unknown, SocksGreeting, SocksLogin, SocksRequest, Http } stage = Unknown;
		qint64 bodyToSkip = 0;
		bool carriedTiles = false;
		// The request being answered, while a fault holds it.
		bool busy = false;
		QByteArray pendingUrl;
		QByteArray pendingHost;
	};
	struct UrlStats
	{
		int received = 0;
		int answered = 0;
		int abandoned = 0;
		QJsonObject lastHeaders;
	};

	void onReadyRead(QTcpSocket *ASocket);
	void onDisconnected(QTcpSocket *ASocket);
	void processRequests(QTcpSocket *ASocket);
	// False when the connection is closed, or its handshake is not done.
	bool socksHandshake(QTcpSocket *ASocket, Connection &AConnection);
	void serveTile(QTcpSocket *ASocket, const HttpRequestHead &AHead, const QByteArray &AUrl);
	// Answers the held request as AFault says (normally when it is null).
	void act(QTcpSocket *ASocket, const HttpRequestHead &AHead, const QByteArray &AUrl, const TileFault *AFault);
	// Sends a streamed fault's answer piece by piece and then closes.
	void stream(QTcpSocket *ASocket, const TileFault &AFault);
	void finishPending(QTcpSocket *ASocket, bool AAnswered);
	void serveControl(QTcpSocket *ASocket, const HttpRequestHead &AHead, const QByteArray &AUrl);
	QByteArray tileReply(const HttpRequestHead &AHead, const QByteArray &AUrl) const;
	QByteArray tilePng(const QByteArray &AUrl) const;
	QJsonObject stats() const;
	void reset();
	bool takeFault(const QByteArray &AUrl, TileFault *AFault);
	void send(QTcpSocket *ASocket, const QByteArray &AResponse, bool AKeepAlive);

	static QByteArray response(int AStatus, const QList<QPair<QByteArray, QByteArray>> &AHeaders,
	                           const QByteArray &ABody, bool AKeepAlive, bool AWithLength = true);
	static QByteArray httpDate(const QDateTime &ATime);

private:
	const Settings FSettings;
	const QDateTime FLastModified;
	int FMaxAge;
	ProxyMode FProxyMode = Open;
	// The Proxy-Authorization value that Login lets through.
	QByteArray FLogin;
	QList<TileFault> FFaults;
	QHash<QTcpSocket *, Connection> FConnections;
	QHash<QByteArray, UrlStats> FUrls;
	QJsonArray FOrder;
	QJsonArray FAbandoned;
	int FRefused = 0;
	int FTileConnections = 0;
	QHash<QByteArray, int> FInFlight;
	QHash<QByteArray, int> FPeakInFlight;
};

#endif // TILEPROXY_H
