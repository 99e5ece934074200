#ifndef LOGGER_H
#define LOGGER_H

#include <QObject>
#include <QString>
#include "utilsexport.h"

// The host's log. Each line carries a type (plug-ins write type 4, their
// informational messages), the writing class and the message. Lines go to
// the log file when one is set, and are announced by lineWritten().
class UTILS_EXPORT Logger : public QObject
{
	Q_OBJECT
public:
	enum Type { Fatal = 1, Error = 2, Warning = 3, Info = 4, Debug = 5 };
	static Logger *instance();
	static void writeLog(int AType, const QString &AClass, const QString &AMessage);
	static void setLogFile(const QString &AFileName);
signals:
	void lineWritten(int AType, const QString &AClass, const QString &AMessage);
private:
	Logger() = default;
};

#endif // LOGGER_H
