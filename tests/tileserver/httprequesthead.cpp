// SPDX-License-Identifier: GPL-3.0-or-later
#include "httprequesthead.h"

HttpRequestHead::Result HttpRequestHead::take(QByteArray &ABuffer, HttpRequestHead *AHead)
{
	// Empty lines before a request line are allowed (RFC 9112, 2.2).
	int start = 0;
	// Skips leading CRLF pairs. They do not count towards MaxSize, and they are removed along with
	// the head.
	while (start + 1 < ABuffer.size() && ABuffer.at(start) == '\r' && ABuffer.at(start + 1) == '\n')
		start += 2;
	const int end = ABuffer.indexOf("\r\n\r\n", start);
	// ABuffer is left untouched here. It becomes TooLarge only once more than MaxSize bytes pile
	// up without a blank line.
	if (end < 0)
		return ABuffer.size() > MaxSize ? TooLarge : Incomplete;
	if (end - start > MaxSize)
		return TooLarge;

	// Splitting on '\n' leaves a '\r' on each line; trimmed() removes it below.
	const QList<QByteArray> lines = ABuffer.mid(start, end - start).split('\n');
	// The head is consumed before it is checked, so after Malformed the buffer already starts past
	// it.
	ABuffer.remove(0, end + 4);

	const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
	// Exactly three parts; a doubled space yields an empty part and so Malformed.
	if (requestLine.size() != 3 || requestLine.at(0).isEmpty() || requestLine.at(1).isEmpty()
		|| !requestLine.at(2).startsWith("HTTP/1."))
		return Malformed;
	*AHead = HttpRequestHead();
	AHead->method = requestLine.at(0);
	AHead->target = requestLine.at(1);
	AHead->version = requestLine.at(2);
	for (int i = 1; i < lines.size(); ++i)
	{
		const QByteArray line = lines.at(i).trimmed();
		const int colon = line.indexOf(':');
		// A line without a colon, or starting with one (such as a folded continuation line), makes
		// the whole head Malformed.
		if (colon <= 0)
			return Malformed;
		AHead->headers.append(qMakePair(line.left(colon).trimmed(), line.mid(colon + 1).trimmed()));
	}
	return Complete;
}

QByteArray HttpRequestHead::header(const QByteArray &AName) const
{
	QByteArray value;
	for (const auto &field : headers)
	{
		if (field.first.compare(AName, Qt::CaseInsensitive) != 0)
			continue;
		// An empty first value becomes "" rather than null, so a present but empty field is told
		// apart from an absent one.
		if (value.isNull())
			value = field.second.isNull() ? QByteArray("") : field.second;
		else
			value += ", " + field.second;
	}
	return value;
}

bool HttpRequestHead::keepAlive() const
{
	// A client of a proxy may say it in Proxy-Connection instead.
	const QByteArray connection = (header("Connection") + ',' + header("Proxy-Connection")).toLower();
	if (connection.contains("close"))
		return false;
	// HTTP/1.0 closes unless keep-alive is asked for; any other 1.x version keeps the connection
	// open by default.
	if (version == "HTTP/1.0")
		return connection.contains("keep-alive");
	return true;
}

qint64 HttpRequestHead::contentLength() const
{
	const QByteArray value = header("Content-Length");
	// An absent field means no body. Repeated fields join as "5, 5", which fails to parse and
	// gives -1.
	if (value.isNull())
		return 0;
	bool ok = false;
	const qint64 length = value.toLongLong(&ok);
	return ok && length >= 0 ? length : -1;
}

QByteArray HttpRequestHead::absoluteUrl() const
{
	// Origin form needs a non-empty Host header.
	if (target.startsWith('/'))
	{
		const QByteArray host = header("Host");
		return host.isEmpty() ? QByteArray() : "http://" + host + target;
	}
	const int colon = target.indexOf("://");
	if (colon > 0 && target.left(colon).toLower() == "http")
		return "http" + target.mid(colon);
	return QByteArray();
}
