// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LOGGER_H
#define LOGGER_H

/// \file
/// The host's log.

#include <QObject>
#include <QString>
#include "utilsexport.h"

class QLoggingCategory;

/// The host's log. Each line carries a type (plug-ins write type 4, their
/// informational messages), the writing class and the message. Lines go to
/// the log file when one is set, are announced by lineWritten() and are
/// written through the logging category of the class, "seltra." and the
/// class name in lower case: shown on standard error when the category is
/// enabled (QT_LOGGING_RULES, or the host's --verbose). Only warnings and
/// worse are enabled by default.
class UTILS_EXPORT Logger : public QObject
{
	Q_OBJECT
public:
	/// The type of a log line, most severe first.
	enum Type { Fatal = 1, Error = 2, Warning = 3, Info = 4, Debug = 5 };
	/// The object that emits lineWritten().
	static Logger *instance();
	/// Writes AMessage of class AClass as a line of type AType.
	static void writeLog(int AType, const QString &AClass, const QString &AMessage);
	/// Appends every line to the file AFileName as well; an empty name stops it.
	static void setLogFile(const QString &AFileName);
	/// The logging category of AClass; it lives as long as the process.
	static const QLoggingCategory &category(const QString &AClass);
	/// The name of the logging category of AClass ("seltra." and the class
	/// name in lower case).
	static QString categoryName(const QString &AClass);
signals:
	/// A line was written.
	void lineWritten(int AType, const QString &AClass, const QString &AMessage);
private:
	Logger() = default;
};

#endif // LOGGER_H
