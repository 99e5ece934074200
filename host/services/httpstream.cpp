// SPDX-License-Identifier: GPL-3.0-or-later
#include "httpstream.h"

#include <cstring>

namespace {

// What Qt skips before an answer's status line: what a server left over
// from an earlier answer.
bool isBlank(char AByte)
{
	return AByte == '\n' || AByte == '\r' || AByte == ' ' || AByte == 11 || AByte == 31;
}

bool isDigits(const QByteArray &AText)
{
	if (AText.isEmpty())
		return false;
	for (char c : AText)
		if (c < '0' || c > '9')
			return false;
	return true;
}

bool isHexDigits(const QByteArray &AText)
{
	if (AText.isEmpty())
		return false;
	for (char c : AText)
		if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
			return false;
	return true;
}

// The status code of a status line as Qt reads it, "HTTP/n.n xxx reason",
// or 0 when Qt would not read it.
int statusCode(const QByteArray &ALine)
{
	if (ALine.size() < 11 || !ALine.startsWith("HTTP/") || ALine.at(6) != '.' || ALine.at(8) != ' ')
		return 0;
	if (!isDigits(ALine.mid(5, 1)) || !isDigits(ALine.mid(7, 1)))
		return 0;
	const int end = ALine.indexOf(' ', 9);
	const QByteArray code = ALine.mid(9, end < 0 ? -1 : end - 9);
	if (code.size() != 3 || !isDigits(code))
		return 0;
	return code.toInt();
}

// The longest body length taken; more is no honest answer, and stays far
// from where two readers of the number could differ.
const int MaxLengthDigits = 15;

}

HttpStream::HttpStream(Direction ADirection, int AMaxHeadBytes)
	: FDirection(ADirection), FMaxHeadBytes(AMaxHeadBytes)
{
}

void HttpStream::expectAnswerTo(const QByteArray &AMethod)
{
	FMethods.append(AMethod);
}

QList<QByteArray> HttpStream::takeMethods()
{
	QList<QByteArray> methods;
	methods.swap(FMethods);
	return methods;
}

bool HttpStream::fail(Error AError)
{
	FFailedInHead = FDirection == Answers && (FState == StartLine || FState == HeaderBlock);
	FState = Failed;
	FError = AError;
	FHead.clear();
	FLine.clear();
	return false;
}

void HttpStream::startMessage()
{
	FState = StartLine;
	FHead.clear();
	FLineStart = -1;
	FBlockStart = -1;
}

bool HttpStream::read(const char *AData, qint64 ASize, QByteArray *AOut)
{
	qint64 at = 0;
	while (at < ASize)
	{
		switch (FState)
		{
		case Failed:
			return false;
		case StartLine:
		case HeaderBlock:
			if (!readHeadByte(AData[at++], AOut))
				return false;
			break;
		case Body:
		case ChunkData:
		{
			const qint64 count = qMin(FRemaining, ASize - at);
			AOut->append(AData + at, int(count));
			at += count;
			FRemaining -= count;
			if (FRemaining == 0)
			{
				if (FState == Body)
					startMessage();
				else
					FState = ChunkEnd;
			}
			break;
		}
		case ChunkLine:
			if (!readChunkLineByte(AData[at]))
				return false;
			AOut->append(AData[at++]);
			break;
		case ChunkEnd:
		case LastChunkEnd:
			if (!readChunkEndByte(AData[at]))
				return false;
			AOut->append(AData[at++]);
			break;
		case UntilClose:
			AOut->append(AData + at, int(ASize - at));
			at = ASize;
			break;
		}
	}
	return FState != Failed;
}

bool HttpStream::readHeadByte(char AByte, QByteArray *AOut)
{
	FHead.append(AByte);
	if (FHead.size() > FMaxHeadBytes)
		return fail(HeadTooLarge);
	// A request passes as it comes, unless it is to be rewritten.
	if (FDirection == Requests && !FRewrite)
		AOut->append(AByte);

	if (FState == StartLine)
	{
		if (FLineStart < 0)
		{
			if (isBlank(AByte))
				return true;
			FLineStart = FHead.size() - 1;
		}
		// Qt gives an answer up at its fifth byte when it does not begin so.
		if (FDirection == Answers && FHead.size() - FLineStart == 5
		    && std::memcmp(FHead.constData() + FLineStart, "HTTP/", 5) != 0)
			return fail(Malformed);
		if (AByte == '\n')
		{
			FBlockStart = FHead.size();
			FState = HeaderBlock;
		}
		return true;
	}

	// The header block ends as Qt ends it: an empty block, or CRLF CRLF, or
	// LF LF.
	if (AByte != '\n')
		return true;
	const int length = FHead.size() - FBlockStart;
	const char *end = FHead.constData() + FHead.size();
	const bool whole = length == 1 || (length == 2 && end[-2] == '\r') || end[-2] == '\n'
	                   || (length >= 4 && std::memcmp(end - 4, "\r\n\r\n", 4) == 0);
	return whole ? endHead(AOut) : true;
}

bool HttpStream::endHead(QByteArray *AOut)
{
	const QByteArray startLine = FHead.mid(FLineStart, FBlockStart - FLineStart).trimmed();

	QList<QByteArray> codings;
	QList<QByteArray> lengths;
	bool field = false;
	for (QByteArray line : FHead.mid(FBlockStart).split('\n'))
	{
		if (line.endsWith('\r'))
			line.chop(1);
		if (line.isEmpty())
			break;
		if (line.startsWith(' ') || line.startsWith('\t'))
		{
			// A folded line continues the field before it; one before any
			// field is read differently by different readers.
			if (!field)
				return fail(Malformed);
			continue;
		}
		const int colon = line.indexOf(':');
		if (colon <= 0)
			return fail(Malformed);
		field = true;
		const QByteArray name = line.left(colon).trimmed().toLower();
		if (name == "transfer-encoding")
			codings.append(line.mid(colon + 1).trimmed().toLower());
		else if (name == "content-length")
			lengths.append(line.mid(colon + 1).trimmed());
	}

	bool chunked = false;
	if (!codings.isEmpty())
	{
		if (codings.size() != 1 || codings.first() != "chunked")
			return fail(Malformed);
		chunked = true;
	}
	qint64 length = -1;
	if (!lengths.isEmpty())
	{
		if (chunked || !isDigits(lengths.first()) || lengths.first().size() > MaxLengthDigits)
			return fail(Malformed);
		for (const QByteArray &other : lengths)
			if (other != lengths.first())
				return fail(Malformed);
		length = lengths.first().toLongLong();
	}

	if (FDirection == Answers)
	{
		const int status = statusCode(startLine);
		if (status < 100)
			return fail(Malformed);
		++FMessages;
		AOut->append(FHead);
		startMessage();
		// Qt reads on to the final answer after a 100, as an answer to the
		// same request.
		if (status == 100)
			return true;
		const QByteArray method = FMethods.isEmpty() ? QByteArray("GET") : FMethods.takeFirst();
		if (status < 200 || status == 204 || status == 304 || method == "HEAD" || length == 0)
			return true;
		if (chunked)
			FState = ChunkLine;
		else if (length > 0)
			FState = Body;
		else
			FState = UntilClose;
		FRemaining = length;
		return true;
	}

	const int space = startLine.indexOf(' ');
	if (space <= 0)
		return fail(Malformed);
	++FMessages;
	FMethods.append(startLine.left(space));
	if (FRewrite)
		AOut->append(FRewrite(FHead));
	startMessage();
	if (chunked)
		FState = ChunkLine;
	else if (length > 0)
		FState = Body;
	FRemaining = length;
	return true;
}

bool HttpStream::readChunkLineByte(char AByte)
{
	FLine.append(AByte);
	if (FLine.size() > MaxChunkLineBytes)
		return fail(HeadTooLarge);
	if (AByte != '\n')
		return true;
	// Qt ends a chunk line at CRLF only, and reads on past a lone LF.
	if (FLine.size() < 2 || FLine.at(FLine.size() - 2) != '\r')
		return fail(Malformed);
	QByteArray size = FLine.left(FLine.size() - 2);
	const int extension = size.indexOf(';');
	if (extension >= 0)
		size.truncate(extension);
	size = size.trimmed();
	if (!isHexDigits(size) || size.size() > MaxLengthDigits - 2)
		return fail(Malformed);
	FRemaining = size.toLongLong(nullptr, 16);
	FLine.clear();
	FState = FRemaining > 0 ? ChunkData : LastChunkEnd;
	return true;
}

bool HttpStream::readChunkEndByte(char AByte)
{
	// A chunk, and the last chunk, end with CRLF; Qt reads no trailer
	// fields, so a stream with them is not one Qt reads as this does.
	if (AByte != (FLine.isEmpty() ? '\r' : '\n'))
		return fail(Malformed);
	FLine.append(AByte);
	if (FLine.size() < 2)
		return true;
	FLine.clear();
	if (FState == ChunkEnd)
		FState = ChunkLine;
	else
		startMessage();
	return true;
}
