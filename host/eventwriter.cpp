// SPDX-License-Identifier: GPL-3.0-or-later
#include "eventwriter.h"

#include <cstdio>
#include <qtcompat.h>

// Opens the C standard output as a QFile so that the text stream can write to it, and sets the
// stream's encoding to UTF-8.
EventWriter::EventWriter()
{
	FStdout.open(stdout, QIODevice::WriteOnly);
	FOut.setDevice(&FStdout);
	QtCompat::setUtf8(FOut);
}

void EventWriter::setDevice(QIODevice *ADevice)
{
	// Flushing first sends text still buffered for the old device to that device before the stream
	// moves on.
	FOut.flush();
	FOut.setDevice(ADevice ? ADevice : &FStdout);
}

void EventWriter::writeLine(const QByteArray &ALine)
{
	if (!FEnabled)
		return;
	// The raw bytes are read as UTF-8 and written back through the UTF-8 stream; the flush after
	// each line lets a reader see the line at once.
	FOut << QString::fromUtf8(ALine) << '\n';
	FOut.flush();
}

void EventWriter::event(const JsonLine &AEvent)
{
	writeLine(AEvent.toJson());
}

void EventWriter::error(int ALine, const QString &AMessage)
{
	// The count rises before the enabled check in writeLine, so errors count even when their lines
	// are dropped.
	++FErrorCount;
	event(eventLine(QStringLiteral("error")).add(QStringLiteral("line"), ALine).add(QStringLiteral("message"), AMessage));
}

JsonLine eventLine(const QString &AName)
{
	// Later add calls append to this object, giving lines such as
	// {"event":"error","line":3,"message":...}.
	return JsonLine().add(QStringLiteral("event"), AName);
}
