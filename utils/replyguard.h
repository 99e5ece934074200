// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef REPLYGUARD_H
#define REPLYGUARD_H

/// \file
/// The bounds every request of the host and the utility library is held to.

#include <functional>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include "utilsexport.h"

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QUrl;

/// The bounds every GET of the plug-ins and the host is held to, set in one
/// place. prepare() readies a request; a guard then watches its reply from
/// the start: the whole transfer, the header phase included, within a
/// deadline; the headers within a byte cap, checked when they end and at
/// each redirect (Qt bounds neither the bytes nor the time it spends reading
/// headers, so the deadline is what ends an endless header); no coding but
/// identity, since a compressed body would be inflated before any cap saw
/// it; the body within a byte cap, from its Content-Length ahead and as it
/// comes. The guard reads the body as it comes and keeps it. When it gives a
/// reply up it aborts it and names why; finished() follows once, for every
/// reply that ends while the guard lives (the guard is the reply's child).
///
/// Where the host's relay refused a server's answer and answered in its
/// place, its answer names why in relayRefusalHeader(), and the guard gives
/// the reply up for that reason.
class UTILS_EXPORT ReplyGuard : public QObject
{
	Q_OBJECT
public:
	/// Why the guard gave a reply up.
	enum Reason
	{
		NoReason,          ///< the guard did not give it up
		TimedOut,          ///< the whole transfer, or its headers, outlasted the deadline
		Stalled,           ///< nothing came for the inactivity time-out
		HeadersTooLarge,   ///< the header fields of one answer past their cap
		Encoded,           ///< a Content-Encoding other than identity
		TooLarge,          ///< a body past the byte cap, announced or received
		OverBudget,        ///< the bytes were refused by the guard's admission
		CutShort,          ///< a body short of its Content-Length
		Unreadable         ///< framing that is not HTTP as Qt reads it
	};
	Q_ENUM(Reason)

	/// The bounds a reply is held to.
	struct Limits
	{
		int deadlineMsecs = 30000;                  ///< from the start of the transfer
		/// From the start until the final answer's headers have come; used
		/// only when shorter than the deadline. Qt buffers what the server
		/// sends while it reads the headers byte by byte, so an endless
		/// header takes memory as fast as the link brings it: only time
		/// bounds that.
		int headerDeadlineMsecs = 0;
		/// Qt's inactivity timer; set only when shorter than the deadline.
		int inactivityMsecs = 30000;
		qint64 maxReplyBytes = 16 * 1024 * 1024;   ///< the most bytes of the body
		/// Real services send a few hundred bytes of header fields.
		qint64 maxHeaderBytes = 64 * 1024;
		/// What the reply may hold unread; the guard moves it out as it comes.
		qint64 readBufferBytes = 64 * 1024;
		int maxRedirects = 10;                      ///< the most redirects followed
	};

	/// User agent (none when empty), Accept-Encoding identity, redirects no
	/// less safe than the request and at most maxRedirects of them, the
	/// inactivity time-out.
	static void prepare(QNetworkRequest *ARequest, const Limits &ALimits, const QByteArray &AUserAgent);
	/// Sends a prepared GET of AUrl through ANetwork and watches its reply.
	static ReplyGuard *get(QNetworkAccessManager *ANetwork, const QUrl &AUrl, const Limits &ALimits,
	                       const QByteArray &AUserAgent);

	/// Watches AReply from now on, as its child.
	ReplyGuard(QNetworkReply *AReply, const Limits &ALimits);

	/// The reply watched.
	QNetworkReply *reply() const { return FReply; }
	/// The bounds it is held to.
	const Limits &limits() const { return FLimits; }
	/// Why the guard gave the reply up; NoReason while it has not.
	Reason reason() const { return FReason; }
	/// reason() in words, translated.
	QString reasonText() const { return reasonText(FReason); }
	/// AReason in words, translated.
	static QString reasonText(Reason AReason);
	/// The header field of the relay's own answer.
	static QByteArray relayRefusalHeader() { return QByteArrayLiteral("Seltra-Refused"); }
	/// Its value for a head past the relay's cap.
	static QByteArray relayRefusedHeadersTooLarge() { return QByteArrayLiteral("headers-too-large"); }
	/// Its value for framing the relay would not read as Qt does.
	static QByteArray relayRefusedUnreadable() { return QByteArrayLiteral("malformed"); }
	/// The body received so far; empty once the reply was given up.
	QByteArray body() const { return FBody; }
	/// Bytes of the header fields of the latest answer (a redirect's or the last).
	qint64 headerBytes() const { return FHeaderBytes; }
	/// Whether the reply has ended.
	bool isFinished() const { return FFinished; }

	/// Asked before the guard keeps ABytes more (the room the network stack
	/// takes for the body, then each chunk); false gives the reply up as
	/// OverBudget. What an owner counts for several replies at once.
	using Admission = std::function<bool(qint64 ABytes)>;
	/// Sets the admission asked before each byte count is kept; none admits
	/// everything.
	void setAdmission(const Admission &AAdmission) { FAdmission = AAdmission; }
	/// Aborts the reply for AReason, unless it has ended.
	void giveUp(Reason AReason);
signals:
	/// The headers of the final answer came and passed the checks.
	void headersReceived();
	/// The reply ended: reason() tells whether the guard gave it up; the
	/// reply's error() and status tell the rest.
	void finished();
private:
	void onMetaDataChanged();
	void onRedirected();
	void onReadyRead();
	void onFinished();
	bool checkHeaders();
	bool admit(qint64 ABytes);

	QNetworkReply *FReply;
	Limits FLimits;
	QTimer FDeadline;
	QTimer FHeaderDeadline;
	Admission FAdmission;
	QByteArray FBody;
	qint64 FHeaderBytes = 0;
	Reason FReason = NoReason;
	bool FStackAdmitted = false;
	bool FFinished = false;
};

#endif // REPLYGUARD_H
