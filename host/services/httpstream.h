// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef HTTPSTREAM_H
#define HTTPSTREAM_H

#include <QByteArray>
#include <QList>
#include <functional>

// Follows one direction of an HTTP/1.1 connection, the requests a client
// sends or the answers a server sends back, and tells where each message's
// head ends and how long its body is, without keeping the body.
//
// The host's relay reads plain-HTTP answers through it. Qt keeps an answer's
// status line, header fields and chunk-size lines in memory however long
// they grow, so an answer's head is held back here until it is whole, and
// refused past a cap; a chunk line is refused past a smaller one; a body
// passes at once. The framing is read as Qt reads it, and what two readers
// could take apart (two lengths, a coding besides chunked, a line that is
// not a field, a chunk line without CR) is refused, so that Qt is never
// reading a head where this stream reads a body.
class HttpStream
{
public:
	enum Direction { Requests, Answers };
	enum Error
	{
		NoError,
		HeadTooLarge,  // a head, or a chunk line, past its cap
		Malformed      // not HTTP/1.1 framing as Qt reads it
	};

	// The longest chunk-size line taken, extensions included.
	static const int MaxChunkLineBytes = 1024;

	HttpStream(Direction ADirection, int AMaxHeadBytes);

	// Reads ASize bytes of AData and appends to AOut what may be passed on
	// now: everything but an answer's unfinished head. False once the
	// stream is in error; nothing more passes then.
	bool read(const char *AData, qint64 ASize, QByteArray *AOut);

	// Answers: the method of the next request on the connection, in order.
	// An answer to HEAD has no body; an answer with no request known is
	// taken for one to GET.
	void expectAnswerTo(const QByteArray &AMethod);
	// Requests: the methods of the requests whose heads were read since the
	// last call.
	QList<QByteArray> takeMethods();
	// Requests: each head passes through ARewrite once it is whole (a
	// request's head is held back too while this is set).
	void setHeadRewrite(const std::function<QByteArray(const QByteArray &AHead)> &ARewrite) { FRewrite = ARewrite; }

	Error error() const { return FError; }
	// True while a head is held back, nothing of it passed yet.
	bool isHoldingHead() const { return FState == StartLine || FState == HeaderBlock; }
	// True when the error came while an answer's head was held back: the
	// reader on the other side has had nothing of that answer yet.
	bool failedInHead() const { return FFailedInHead; }
	// Messages whose head has been read.
	int messages() const { return FMessages; }

private:
	enum State
	{
		StartLine,     // blank bytes, then the request or status line
		HeaderBlock,   // header fields up to the empty line
		Body,          // FRemaining bytes of body
		ChunkLine,     // a chunk's size line
		ChunkData,     // FRemaining bytes of a chunk
		ChunkEnd,      // the CRLF after a chunk
		LastChunkEnd,  // the CRLF after the last chunk
		UntilClose,    // a body that ends with the connection
		Failed
	};

	bool fail(Error AError);
	bool readHeadByte(char AByte, QByteArray *AOut);
	bool endHead(QByteArray *AOut);
	bool readChunkLineByte(char AByte);
	bool readChunkEndByte(char AByte);
	void startMessage();

	const Direction FDirection;
	const int FMaxHeadBytes;
	State FState = StartLine;
	Error FError = NoError;
	QByteArray FHead;          // the head read so far, blank bytes included
	int FLineStart = -1;       // where the start line begins in FHead, after blank bytes
	int FBlockStart = -1;      // where the header block begins in FHead
	QByteArray FLine;          // a chunk line, or the CRLF after a chunk
	qint64 FRemaining = 0;
	QList<QByteArray> FMethods;
	int FMessages = 0;
	bool FFailedInHead = false;
	std::function<QByteArray(const QByteArray &)> FRewrite;
};

#endif // HTTPSTREAM_H
