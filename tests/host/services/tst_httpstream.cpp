// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>
#include "services/httpstream.h"

namespace {

// This is the head cap given to every stream. The flood rows exceed it: 70 lines of at least 1012
// bytes each are 70840 bytes, and a status line of 70 KiB is 71680 bytes, both over 65536.
const int Cap = 64 * 1024;

QByteArray floodLines(int ACount)
{
	QByteArray lines;
	for (int i = 0; i < ACount; ++i)
		lines += "X-Flood-" + QByteArray::number(i) + ": " + QByteArray(1000, 'a') + "\r\n";
	return lines;
}

// Records what one read of an input gave: the bytes passed on, the error, whether it stopped
// inside a head, the messages framed, and, for requests, their methods in order.
struct Outcome
{
	QByteArray passed;
	HttpStream::Error error = HttpStream::NoError;
	bool failedInHead = false;
	int messages = 0;
	QList<QByteArray> methods;
};

// Reads AInput in pieces of APiece bytes (all at once for 0).
Outcome readStream(HttpStream::Direction ADirection, const QList<QByteArray> &AAnswersTo, const QByteArray &AInput, int APiece)
{
	HttpStream stream(ADirection, Cap);
	for (const QByteArray &method : AAnswersTo)
		stream.expectAnswerTo(method);
	Outcome outcome;
	const int piece = APiece > 0 ? APiece : qMax(1, AInput.size());
	for (int at = 0; at < AInput.size(); at += piece)
		if (!stream.read(AInput.constData() + at, qMin(piece, AInput.size() - at), &outcome.passed))
			break;
	outcome.error = stream.error();
	outcome.failedInHead = stream.failedInHead();
	outcome.messages = stream.messages();
	// Methods are taken only when reading requests. For answers the list stays empty, which is
	// what the rows expect.
	if (ADirection == HttpStream::Requests)
		outcome.methods = stream.takeMethods();
	return outcome;
}

}

Q_DECLARE_METATYPE(HttpStream::Direction)
Q_DECLARE_METATYPE(HttpStream::Error)

// How the relay's reading of an HTTP stream frames messages: what passes,
// what is held, what is refused and why, the same whether the bytes come
// all at once or one by one.
class tst_HttpStream : public QObject
{
	Q_OBJECT
private slots:
	void framing_data();
	void framing();
	void headPassesWhole();
};

void tst_HttpStream::framing_data()
{
	QTest::addColumn<HttpStream::Direction>("direction");
	QTest::addColumn<QList<QByteArray>>("answersTo");
	QTest::addColumn<QByteArray>("input");
	// The "*" in passed is replaced by the input itself in framing.
	QTest::addColumn<QByteArray>("passed");      // "*" for the whole input
	QTest::addColumn<HttpStream::Error>("error");
	QTest::addColumn<bool>("failedInHead");
	QTest::addColumn<int>("messages");
	QTest::addColumn<QList<QByteArray>>("methods");

	const auto answers = HttpStream::Answers;
	const QList<QByteArray> none;
	const QByteArray all("*");
	const QByteArray chunkedHead("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");

	// Content-Length 5 covers "hello". The 204 that follows has no body, which makes 2 messages.
	QTest::newRow("length, then the next answer")
		<< answers << none << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloHTTP/1.1 204 No Content\r\n\r\n")
		<< all << HttpStream::NoError << false << 2 << none;
	// The chunk extension is ignored. Hex A is 10, the length of "0123456789". The 304 has no body
	// despite its Content-Length of 9.
	QTest::newRow("chunked, an extension, then the next answer")
		<< answers << none << chunkedHead + "5;name=value\r\nhello\r\nA\r\n0123456789\r\n0\r\n\r\nHTTP/1.1 304 Not Modified\r\nContent-Length: 9\r\n\r\n"
		<< all << HttpStream::NoError << false << 2 << none;
	// The first answer, to HEAD, has no body despite Content-Length 100, so the next answer's head
	// follows at once. "ok" is the body of the answer to GET.
	QTest::newRow("an answer to HEAD has no body")
		<< answers << QList<QByteArray>{ "HEAD", "GET" }
		<< QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")
		<< all << HttpStream::NoError << false << 2 << none;
	// The interim 100 counts as a message. Only one method is queued for the two answers.
	QTest::newRow("100 Continue, then the answer")
		<< answers << QList<QByteArray>{ "POST" } << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")
		<< all << HttpStream::NoError << false << 2 << none;
	QTest::newRow("lines ended by LF alone")
		<< answers << none << QByteArray("HTTP/1.1 200 OK\nContent-Length: 2\n\nokHTTP/1.1 204 No Content\n\n")
		<< all << HttpStream::NoError << false << 2 << none;
	// Blank bytes before a status line are passed on without being counted as a message.
	QTest::newRow("blank bytes left before a status line")
		<< answers << none << QByteArray("\r\n \r\nHTTP/1.1 204 No Content\r\n\r\n")
		<< all << HttpStream::NoError << false << 1 << none;
	QTest::newRow("the same length twice")
		<< answers << none << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nok")
		<< all << HttpStream::NoError << false << 1 << none;
	QTest::newRow("a folded field")
		<< answers << none << QByteArray("HTTP/1.1 200 OK\r\nX-Long: one\r\n two\r\nContent-Length: 2\r\n\r\nok")
		<< all << HttpStream::NoError << false << 1 << none;
	// The 200 KiB body is well over the cap and still passes, so the cap bounds only heads.
	QTest::newRow("a body until the connection ends")
		<< answers << none << QByteArray("HTTP/1.0 200 OK\r\n\r\n") + QByteArray(200 * 1024, 'z')
		<< all << HttpStream::NoError << false << 1 << none;
	// An unfinished head is held: nothing passes and there is no error.
	QTest::newRow("a head not yet whole is held")
		<< answers << none << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n")
		<< QByteArray() << HttpStream::NoError << false << 0 << none;
	// The second head is held until it is whole, while the first answer passes complete.
	QTest::newRow("only the first answer's head is whole")
		<< answers << none << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nokHTTP/1.1 200 OK\r\n")
		<< QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok") << HttpStream::NoError << false << 1 << none;

	QTest::newRow("header flood")
		<< answers << none << "HTTP/1.1 200 OK\r\n" + floodLines(70)
		<< QByteArray() << HttpStream::HeadTooLarge << true << 0 << none;
	QTest::newRow("endless status line")
		<< answers << none << "HTTP/1.1 200 " + QByteArray(70 * 1024, 'a')
		<< QByteArray() << HttpStream::HeadTooLarge << true << 0 << none;
	// Blanks before a status line count toward the head cap. Otherwise they could arrive without
	// end.
	QTest::newRow("endless blank bytes")
		<< answers << none << QByteArray(70 * 1024, ' ')
		<< QByteArray() << HttpStream::HeadTooLarge << true << 0 << none;
	// The first answer has already passed, so the flood fails in the second head with one message
	// counted.
	QTest::newRow("flood after an honest answer")
		<< answers << none << "HTTP/1.1 204 No Content\r\n\r\nHTTP/1.1 200 OK\r\n" + floodLines(70)
		<< QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << HttpStream::HeadTooLarge << true << 1 << none;
	QTest::newRow("not HTTP")
		<< answers << none << QByteArray("<html><body>hello</body></html>\r\n\r\n")
		<< QByteArray() << HttpStream::Malformed << true << 0 << none;
	QTest::newRow("no status code")
		<< answers << none << QByteArray("HTTP/1.1 OK\r\n\r\n")
		<< QByteArray() << HttpStream::Malformed << true << 0 << none;
	// Two different lengths are refused, while the same length twice is accepted in the row above.
	QTest::newRow("two lengths")
		<< answers << none << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello!")
		<< QByteArray() << HttpStream::Malformed << true << 0 << none;
	QTest::newRow("a length and chunked")
		<< answers << none << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n")
		<< QByteArray() << HttpStream::Malformed << true << 0 << none;
	QTest::newRow("a coding besides chunked")
		<< answers << none << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n")
		<< QByteArray() << HttpStream::Malformed << true << 0 << none;
	QTest::newRow("a length that is no number")
		<< answers << none << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5x\r\n\r\nhello")
		<< QByteArray() << HttpStream::Malformed << true << 0 << none;
	QTest::newRow("a line that is no field")
		<< answers << none << QByteArray("HTTP/1.1 200 OK\r\nno colon here\r\nContent-Length: 2\r\n\r\nok")
		<< QByteArray() << HttpStream::Malformed << true << 0 << none;
	// In a chunked body, lines must end with CRLF. Only the bytes before the bad line ending pass,
	// and the failure is not in a head.
	QTest::newRow("a chunk line ended by LF alone")
		<< answers << none << chunkedHead + "5\nhello"
		<< chunkedHead + "5" << HttpStream::Malformed << false << 1 << none;
	// Exactly MaxChunkLineBytes of the size line pass before the stream stops with HeadTooLarge.
	QTest::newRow("an endless chunk line")
		<< answers << none << chunkedHead + QByteArray(2000, '1')
		<< chunkedHead + QByteArray(HttpStream::MaxChunkLineBytes, '1') << HttpStream::HeadTooLarge << false << 1 << none;
	// The bytes up to the line's CR pass, so the size is judged when the line ends, not at the
	// minus sign.
	QTest::newRow("a chunk size that is no number")
		<< answers << none << chunkedHead + "-5\r\nhello\r\n"
		<< chunkedHead + "-5\r" << HttpStream::Malformed << false << 1 << none;
	// After the 5 bytes of "hello", a CRLF must follow; the space that comes instead fails the
	// chunk.
	QTest::newRow("a chunk longer than its size")
		<< answers << none << chunkedHead + "5\r\nhello world\r\n"
		<< chunkedHead + "5\r\nhello" << HttpStream::Malformed << false << 1 << none;
	// The zero chunk's line passes, and the trailer field that follows is refused.
	QTest::newRow("trailer fields")
		<< answers << none << chunkedHead + "0\r\nX-Trailer: y\r\n\r\n"
		<< chunkedHead + "0\r\n" << HttpStream::Malformed << false << 1 << none;

	// The POST body "abc" is skipped by its length of 3, so "GET /d" is read as the fourth
	// request.
	QTest::newRow("requests: methods in order, a body skipped")
		<< HttpStream::Requests << none
		<< QByteArray("GET /a HTTP/1.1\r\nHost: x\r\n\r\nHEAD /b HTTP/1.1\r\n\r\nPOST /c HTTP/1.1\r\nContent-Length: 3\r\n\r\nabcGET /d HTTP/1.1\r\n\r\n")
		<< all << HttpStream::NoError << false << 4 << QList<QByteArray>{ "GET", "HEAD", "POST", "GET" };
	QTest::newRow("requests: a chunked body")
		<< HttpStream::Requests << none
		<< QByteArray("PUT /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\nDELETE /a HTTP/1.1\r\n\r\n")
		<< all << HttpStream::NoError << false << 2 << QList<QByteArray>{ "PUT", "DELETE" };
}

void tst_HttpStream::framing()
{
	QFETCH(HttpStream::Direction, direction);
	QFETCH(QList<QByteArray>, answersTo);
	QFETCH(QByteArray, input);
	QFETCH(QByteArray, passed);
	QFETCH(HttpStream::Error, error);
	QFETCH(bool, failedInHead);
	QFETCH(int, messages);
	QFETCH(QList<QByteArray>, methods);
	if (passed == "*")
		passed = input;

	// All at once, a byte at a time, and in pieces across the boundaries.
	for (int piece : { 0, 1, 7 })
	{
		// Each piece size must give the same outcome, so the framing may depend on no boundary
		// between reads. A piece of 7 splits most lines across reads.
		const Outcome outcome = readStream(direction, answersTo, input, piece);
		const QByteArray where = "pieces of " + QByteArray::number(piece);
		// Only the first 200 passed bytes go into the message, which keeps it readable for the
		// long rows.
		QVERIFY2(outcome.passed == passed, where + ": passed " + outcome.passed.left(200));
		QVERIFY2(outcome.error == error, where);
		QVERIFY2(outcome.failedInHead == failedInHead, where);
		QVERIFY2(outcome.messages == messages, where);
		QVERIFY2(outcome.methods == methods, where);
	}
}

void tst_HttpStream::headPassesWhole()
{
	// The head comes out in one piece, however the bytes came, and before
	// any of the body.
	HttpStream stream(HttpStream::Answers, Cap);
	const QByteArray head("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n");
	QByteArray out;
	// Every byte but the last is accepted and nothing passes. The last byte then releases the
	// whole head at once.
	for (int i = 0; i < head.size() - 1; ++i)
	{
		QVERIFY(stream.read(head.constData() + i, 1, &out));
		QVERIFY2(out.isEmpty(), out.constData());
	}
	QVERIFY(stream.read(head.constData() + head.size() - 1, 1, &out));
	QCOMPARE(out, head);
	// Body bytes pass as they come: two of the four declared bytes pass at once, without waiting
	// for the rest.
	QVERIFY(stream.read("bo", 2, &out));
	QCOMPARE(out, head + "bo");
	QVERIFY(!stream.isHoldingHead());
}

// The stream is read without sockets or an event loop, so no application object is made.
QTEST_APPLESS_MAIN(tst_HttpStream)
#include "tst_httpstream.moc"
