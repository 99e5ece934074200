// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef HTTPREQUESTHEAD_H
#define HTTPREQUESTHEAD_H

#include <QByteArray>
#include <QList>
#include <QPair>

// The request line and header fields of one HTTP/1.x request.
struct HttpRequestHead
{
	enum Result { Incomplete, Complete, Malformed, TooLarge };

	// A head longer than this is refused rather than buffered further.
	static constexpr int MaxSize = 64 * 1024;

	QByteArray method;
	QByteArray target;
	QByteArray version;
	QList<QPair<QByteArray, QByteArray>> headers;

	// Takes one complete head off the front of ABuffer into AHead; leaves
	// ABuffer as it is when the head is not complete yet.
	static Result take(QByteArray &ABuffer, HttpRequestHead *AHead);

	// The value of a header field, case-insensitive by name; repeated
	// fields joined by ", "; null when absent.
	QByteArray header(const QByteArray &AName) const;
	// Whether the connection stays open after the answer.
	bool keepAlive() const;
	// The declared body length (-1 when it is no number).
	qint64 contentLength() const;
	// The absolute URL asked for: the target of an absolute-form request,
	// or "http://" + Host + target of an origin-form one; null for any other.
	QByteArray absoluteUrl() const;
};

#endif // HTTPREQUESTHEAD_H
