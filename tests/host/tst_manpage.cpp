// SPDX-License-Identifier: GPL-3.0-or-later
// The manual page (docs/seltra-host.1) and the host's --help describe the
// same options, commands, script commands and exit codes: --help is made
// from the command registry, the manual page is written by hand, and this
// test keeps the second in step with the first.
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTest>
#include "testlib.h"

namespace {

// What one description lists, each entry's name mapped to how it is called
// (an option's value name, a command's synopsis).
struct Reference
{
	QMap<QString, QString> options;
	QMap<QString, QString> commands;
	QMap<QString, QString> scriptCommands;
	QStringList exitCodes;
};

// The text a line of the manual page shows: a font macro's arguments joined
// as it joins them (.B and .I with blanks, the alternating ones without),
// with the escapes of fonts, break points and special characters resolved.
QString manText(const QString &ALine)
{
	QString text = ALine;
	if (text.startsWith(QLatin1Char('.')))
	{
		const int blank = text.indexOf(QLatin1Char(' '));
		const QString macro = blank < 0 ? text.mid(1) : text.mid(1, blank - 1);
		const QString rest = blank < 0 ? QString() : text.mid(blank + 1);
		QStringList arguments;
		QString argument;
		bool quoted = false;
		bool inArgument = false;
		for (int i = 0; i < rest.size(); ++i)
		{
			const QChar c = rest.at(i);
			if (quoted)
			{
				if (c == QLatin1Char('"') && i + 1 < rest.size() && rest.at(i + 1) == QLatin1Char('"'))
					argument += c, ++i;
				else if (c == QLatin1Char('"'))
					quoted = false;
				else
					argument += c;
			}
			else if (c == QLatin1Char(' '))
			{
				if (inArgument)
					arguments.append(argument);
				argument.clear();
				inArgument = false;
			}
			else if (c == QLatin1Char('"') && !inArgument)
				quoted = inArgument = true;
			else
				argument += c, inArgument = true;
		}
		if (inArgument)
			arguments.append(argument);
		const bool alternating = macro.size() == 2;
		text = arguments.join(alternating ? QString() : QStringLiteral(" "));
	}
	text.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
	text.replace(QLatin1String("\\:"), QString());
	text.replace(QLatin1String("\\&"), QString());
	text.replace(QLatin1String("\\-"), QLatin1String("-"));
	text.replace(QLatin1String("\\(dq"), QLatin1String("\""));
	text.replace(QLatin1String("\\(lq"), QLatin1String("\""));
	text.replace(QLatin1String("\\(rq"), QLatin1String("\""));
	text.replace(QLatin1String("\\(aq"), QLatin1String("'"));
	text.replace(QLatin1String("\\(ti"), QLatin1String("~"));
	text.replace(QLatin1String("\\e"), QLatin1String("\\"));
	return text.trimmed();
}

const QRegularExpression OptionTag(QStringLiteral("--([\\w-]+)(?:[ =]<?([^>\\s]+)>?)?"));
const QRegularExpression ScriptName(QStringLiteral("^\\{\"cmd\":\"([\\w-]+)\""));

void addOption(Reference &AReference, const QString &ATag)
{
	// "-h, --help" names the long option last.
	QRegularExpressionMatch match;
	for (auto it = OptionTag.globalMatch(ATag); it.hasNext();)
		match = it.next();
	if (match.hasMatch())
		AReference.options.insert(match.captured(1), match.captured(2));
}

void addScriptCommand(Reference &AReference, const QString &ASynopsis)
{
	const QRegularExpressionMatch match = ScriptName.match(ASynopsis);
	if (match.hasMatch())
		AReference.scriptCommands.insert(match.captured(1), ASynopsis);
}

// The manual page's tagged paragraphs (.TP, then the tag line) of the
// sections that list options, commands, script commands and exit codes.
Reference readManPage(const QString &APath)
{
	Reference reference;
	QFile file(APath);
	if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
		return reference;
	const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
	QString section;
	for (int i = 0; i < lines.size(); ++i)
	{
		const QString &line = lines.at(i);
		if (line.startsWith(QLatin1String(".SH ")))
			section = manText(line.mid(4));
		if (line != QLatin1String(".TP") || i + 1 >= lines.size())
			continue;
		const QString tag = manText(lines.at(++i));
		if (section == QLatin1String("OPTIONS"))
			addOption(reference, tag);
		else if (section == QLatin1String("COMMANDS"))
			reference.commands.insert(tag.section(QLatin1Char(' '), 0, 0), tag);
		else if (section == QLatin1String("SCRIPT COMMANDS"))
			addScriptCommand(reference, tag);
		else if (section == QLatin1String("EXIT STATUS"))
			reference.exitCodes.append(tag);
	}
	return reference;
}

// The entries of --help: each begins two blanks in, its description six or
// more; the headings are not indented.
Reference readHelp(const QStringList &ALines)
{
	Reference reference;
	enum { None, Options, Commands, Script, Exit } part = None;
	static const QRegularExpression entry(QStringLiteral("^  (\\S.*?)\\s*$"));
	static const QRegularExpression exitCode(QStringLiteral("^  (\\d+)  "));
	for (const QString &line : ALines)
	{
		if (line.startsWith(QLatin1String("Options:")))
			part = Options;
		else if (line.startsWith(QLatin1String("Arguments:")))
			part = None;
		else if (line.startsWith(QLatin1String("Commands:")))
			part = Commands;
		else if (line.startsWith(QLatin1String("Script commands")))
			part = Script;
		else if (line.startsWith(QLatin1String("Exit codes:")))
			part = Exit;
		else if (!line.startsWith(QLatin1Char(' ')))
			part = part == Exit ? None : part;
		const QRegularExpressionMatch match = entry.match(line);
		if (!match.hasMatch())
			continue;
		const QString text = match.captured(1);
		switch (part)
		{
		case Options:
			// The option and its value name, then its description.
			addOption(reference, text.section(QStringLiteral("  "), 0, 0));
			break;
		case Commands:
			reference.commands.insert(text.section(QLatin1Char(' '), 0, 0), text);
			break;
		case Script:
			addScriptCommand(reference, text);
			break;
		case Exit:
		{
			const QRegularExpressionMatch code = exitCode.match(line);
			if (code.hasMatch())
				reference.exitCodes.append(code.captured(1));
			break;
		}
		case None:
			break;
		}
	}
	return reference;
}

// Every difference between two lists, one line each, for the failure message.
QString differences(const QMap<QString, QString> &AHelp, const QMap<QString, QString> &AManual)
{
	QStringList lines;
	for (auto it = AHelp.cbegin(); it != AHelp.cend(); ++it)
	{
		if (!AManual.contains(it.key()))
			lines.append(QStringLiteral("only in --help: %1 (%2)").arg(it.key(), it.value()));
		else if (AManual.value(it.key()) != it.value())
			lines.append(QStringLiteral("%1: --help says \"%2\", the manual page \"%3\"").arg(it.key(), it.value(), AManual.value(it.key())));
	}
	for (auto it = AManual.cbegin(); it != AManual.cend(); ++it)
		if (!AHelp.contains(it.key()))
			lines.append(QStringLiteral("only in the manual page: %1 (%2)").arg(it.key(), it.value()));
	return lines.join(QLatin1Char('\n'));
}

}

class TestManPage : public QObject
{
	Q_OBJECT
private:
	Reference FHelp;
	Reference FManual;
private slots:
	void initTestCase()
	{
		int exitCode = -1;
		const QStringList help = TestLib::runHost({ QStringLiteral("--locale"), QStringLiteral("C"), QStringLiteral("--help") },
		                                         QByteArray(), &exitCode);
		QCOMPARE(exitCode, 0);
		FHelp = readHelp(help);
		const QString manual = TestLib::dataPath(QStringLiteral("../../docs/seltra-host.1"));
		QVERIFY2(QFile::exists(manual), qPrintable(manual));
		FManual = readManPage(manual);
	}

	// Both are read whole: a parse that found nothing would agree with
	// another that found nothing.
	void bothListEverything_data()
	{
		QTest::addColumn<int>("help");
		QTest::addColumn<int>("manual");
		QTest::addColumn<int>("least");
		QTest::newRow("options") << int(FHelp.options.size()) << int(FManual.options.size()) << 8;
		QTest::newRow("commands") << int(FHelp.commands.size()) << int(FManual.commands.size()) << 8;
		QTest::newRow("script commands") << int(FHelp.scriptCommands.size()) << int(FManual.scriptCommands.size()) << 30;
		QTest::newRow("exit codes") << int(FHelp.exitCodes.size()) << int(FManual.exitCodes.size()) << 3;
	}
	void bothListEverything()
	{
		QFETCH(int, help);
		QFETCH(int, manual);
		QFETCH(int, least);
		QVERIFY2(help >= least, "--help");
		QVERIFY2(manual >= least, "the manual page");
	}

	// The same options with the same value names.
	void options()
	{
		const QString diff = differences(FHelp.options, FManual.options);
		QVERIFY2(diff.isEmpty(), qPrintable(diff));
	}

	// The same commands of the command line, called the same way. "help" is
	// read by the host before the commands, so --help tells it among the
	// options.
	void commands()
	{
		QMap<QString, QString> manual = FManual.commands;
		QCOMPARE(manual.take(QStringLiteral("help")), QStringLiteral("help [COMMAND]"));
		const QString diff = differences(FHelp.commands, manual);
		QVERIFY2(diff.isEmpty(), qPrintable(diff));
	}

	// The same script commands with the same members.
	void scriptCommands()
	{
		const QString diff = differences(FHelp.scriptCommands, FManual.scriptCommands);
		QVERIFY2(diff.isEmpty(), qPrintable(diff));
	}

	void exitCodes()
	{
		QCOMPARE(FManual.exitCodes, FHelp.exitCodes);
	}
};

QTEST_GUILESS_MAIN(TestManPage)
#include "tst_manpage.moc"
