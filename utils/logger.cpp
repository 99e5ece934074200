#include "logger.h"

#include <QDateTime>
#include <QFile>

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
	emit instance()->lineWritten(AType, AClass, AMessage);
}
