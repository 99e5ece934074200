// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef EVENTWRITER_H
#define EVENTWRITER_H

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTextStream>
#include "jsonline.h"

// The output of the command interface: one JSON value a line on standard
// output, UTF-8, flushed line by line so that a reader sees every event
// when it happens.
class EventWriter
{
public:
	EventWriter();
	void writeLine(const QByteArray &ALine);
	void event(const JsonLine &AEvent);
	// An error event for script line ALine.
	void error(int ALine, const QString &AMessage);
	// How many error events were written (or dropped while disabled).
	int errorCount() const { return FErrorCount; }
	// While disabled, lines are dropped.
	void setEnabled(bool AEnabled) { FEnabled = AEnabled; }
	bool isEnabled() const { return FEnabled; }
	// Where the lines go instead of standard output; null for standard
	// output again.
	void setDevice(QIODevice *ADevice);
private:
	QFile FStdout;
	QTextStream FOut;
	bool FEnabled = true;
	int FErrorCount = 0;
};

// The start of an event line: {"event":AName
JsonLine eventLine(const QString &AName);

#endif // EVENTWRITER_H
