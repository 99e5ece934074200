// SPDX-License-Identifier: GPL-3.0-or-later
#include "logger.h"

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <map>
#include <memory>

// The prefix of every category of the log.
static const char CategoryPrefix[] = "seltra.";

static QString &logFileName()
{
	static QString name;
	return name;
}

// A message keeps to its own line of the file: line breaks and tabs in it
// are written as escapes.
static QString oneLine(const QString &AText)
{
	QString line = AText;
	line.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
	line.replace(QLatin1Char('\n'), QLatin1String("\\n"));
	line.replace(QLatin1Char('\r'), QLatin1String("\\r"));
	line.replace(QLatin1Char('\t'), QLatin1String("\\t"));
	return line;
}

QString Logger::categoryName(const QString &AClass)
{
	return QLatin1String(CategoryPrefix) + AClass.toLower();
}

const QLoggingCategory &Logger::category(const QString &AClass)
{
	// A category keeps the pointer to its name: names and categories are
	// kept for the life of the process, one per class.
	struct Entry
	{
		QByteArray name;
		std::unique_ptr<QLoggingCategory> category;
	};
	// The table owns its entries, so that they go with it at exit; an
	// entry never moves while the table grows.
	static QMutex mutex;
	static std::map<QString, std::unique_ptr<Entry>> categories;
	QMutexLocker locker(&mutex);
	std::unique_ptr<Entry> &entry = categories[AClass];
	if (!entry)
	{
		entry.reset(new Entry);
		entry->name = categoryName(AClass).toUtf8();
		entry->category.reset(new QLoggingCategory(entry->name.constData(), QtWarningMsg));
	}
	return *entry->category;
}

Logger *Logger::instance()
{
	static Logger *theLogger = new Logger;
	return theLogger;
}

void Logger::setLogFile(const QString &AFileName)
{
	logFileName() = AFileName;
}

void Logger::writeLog(int AType, const QString &AClass, const QString &AMessage)
{
	if (!logFileName().isEmpty())
	{
		QFile file(logFileName());
		if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
		{
			QString line = QStringLiteral("%1\t%2\t%3\t%4\n")
				.arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))
				.arg(AType).arg(oneLine(AClass), oneLine(AMessage));
			file.write(line.toUtf8());
		}
	}
	const QLoggingCategory &logCategory = category(AClass);
	const QByteArray message = AMessage.toUtf8();
	switch (AType)
	{
	case Fatal:
	case Error:
		qCCritical(logCategory, "%s", message.constData());
		break;
	case Warning:
		qCWarning(logCategory, "%s", message.constData());
		break;
	case Info:
		qCInfo(logCategory, "%s", message.constData());
		break;
	default:
		qCDebug(logCategory, "%s", message.constData());
		break;
	}
	emit instance()->lineWritten(AType, AClass, AMessage);
}
