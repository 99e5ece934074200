// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef HEADERCAPPROXY_H
#define HEADERCAPPROXY_H

#include <QByteArray>
#include <QNetworkProxy>
#include <QThread>
#include <memory>

class RelayRoutes;
class RelayServer;

// The host's own relay for plain HTTP. Qt reads a server's status line and
// header fields into memory without a bound, byte by byte, while the
// server keeps sending: an endless header takes memory as fast as the link
// brings it. While this object lives, every http:// request of the process
// goes through a relay on the loopback interface, in a thread of its own,
// which holds each answer's head back until it is whole and answers in its
// place when it passes the cap (see ReplyGuard::relayRefusalHeader()); the
// rest of the bytes pass untouched.
//
// Qt reaches the relay as an HTTP proxy it tunnels through (CONNECT), with
// a user name and a password made for this process, so that no other
// program can use it, and speaks HTTP through the tunnel as it would to the
// server; a tunnel of Qt's reads no faster than its reader, so what waits
// is bounded by the relay's backlog. Behind it the request goes where it
// would have gone: straight to the server, through the SOCKS 5 proxy of the
// settings (the relay speaks SOCKS itself: Qt's own client reads all a proxy
// sends into memory as it comes), or through their HTTP proxy, which the
// relay asks for the whole URL with the proxy's login (Basic), as Qt would.
// https:// requests go as before, without the relay: their bytes are the
// server's only.
class HeaderCapProxy
{
public:
	// The bytes an answer's head may take: status line, header fields and
	// the blank bytes before them.
	static const int MaxHeadBytes = 64 * 1024;

	// Starts the relay and makes it the application's proxy for http://.
	HeaderCapProxy();
	// Stops the relay and gives the application back the proxy it had
	// been given.
	~HeaderCapProxy();
	HeaderCapProxy(const HeaderCapProxy &) = delete;
	HeaderCapProxy &operator=(const HeaderCapProxy &) = delete;

	// The running relay, or null.
	static HeaderCapProxy *current();
	bool isRunning() const;
	quint16 port() const;

	// Where requests go behind the relay: AProxy, or the system's proxy
	// when null. What NetworkSettings sets instead of Qt's application
	// proxy while the relay runs.
	void setUpstream(const QNetworkProxy *AProxy);
	// Sets the application's proxy to AProxy (the system's when null):
	// through the relay when it runs, else as Qt does.
	static void useProxy(const QNetworkProxy *AProxy);

private:
	void stop();

	std::unique_ptr<RelayRoutes> FRoutes;
	QThread FThread;
	RelayServer *FServer = nullptr;
	quint16 FPort = 0;
};

#endif // HEADERCAPPROXY_H
