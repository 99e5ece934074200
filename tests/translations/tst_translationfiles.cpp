// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <testlib.h>

namespace {

// One message of a .ts file, as Qt Linguist keeps it.
struct TsMessage
{
	// Name of the enclosing context, copied into each message as its <message> element starts, so
	// all messages of one context share it.
	QString context;
	QString source;
	QString comment;
	// True when the <message> element carries numerus="yes"; the translation then comes from
	// <numerusform> children rather than from the text of <translation>.
	bool numerus = false;
	// Set as soon as a <translation> element is met, even an empty one, so faultsOf() can tell an
	// empty translation from no translation element at all.
	bool hasTranslation = false;
	QString type;           // "unfinished", "vanished", "obsolete" or empty
	QStringList forms;      // the translation, or its plural forms

	// Identifies a message by context, source, comment and plural flag: context Faults with source
	// Roads and no comment gives Faults / "Roads". current() compares files by these keys, and the
	// tests find a source's fault lines by the prefix.
	QString key() const
	{
		return QStringLiteral("%1 / \"%2\"%3%4").arg(context, source,
			comment.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(comment),
			numerus ? QStringLiteral(" [plural]") : QString());
	}
};

struct TsFile
{
	QString language;
	QList<TsMessage> messages;
	QString error;
};

// Reads the file in one streaming pass. A file that cannot be opened, or a parse error, is
// reported in error; the messages read before the error are kept.
TsFile readTs(const QString &APath)
{
	TsFile ts;
	QFile file(APath);
	if (!file.open(QIODevice::ReadOnly))
	{
		ts.error = file.errorString();
		return ts;
	}
	QXmlStreamReader xml(&file);
	QString context;
	// The message being read. Its fields fill in as child elements arrive, and it is appended only
	// when </message> closes it.
	TsMessage message;
	while (!xml.atEnd())
	{
		xml.readNext();
		// Only element boundaries matter here; text is taken by readElementText(), which reads up
		// to the matching end tag, so end tags of source, comment and the like never reach the
		// check below.
		if (!xml.isStartElement() && !xml.isEndElement())
			continue;
		const QString name = xml.name().toString();
		if (xml.isEndElement())
		{
			// Only a closed message is committed, so a message cut off by a parse error is not
			// appended.
			if (name == QLatin1String("message"))
				ts.messages.append(message);
			continue;
		}
		if (name == QLatin1String("TS"))
			ts.language = xml.attributes().value(QLatin1String("language")).toString();
		else if (name == QLatin1String("name"))
			context = xml.readElementText();
		else if (name == QLatin1String("message"))
		{
			// Reset, so no field of the previous message carries over into this one.
			message = TsMessage();
			message.context = context;
			message.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
		}
		else if (name == QLatin1String("source"))
			message.source = xml.readElementText();
		else if (name == QLatin1String("comment"))
			message.comment = xml.readElementText();
		else if (name == QLatin1String("translation"))
		{
			message.hasTranslation = true;
			message.type = xml.attributes().value(QLatin1String("type")).toString();
			// A plural translation holds <numerusform> children, so its text is not read here;
			// each child is taken by the numerusform branch as it comes.
			if (!message.numerus)
				message.forms.append(xml.readElementText());
		}
		else if (name == QLatin1String("numerusform"))
			message.forms.append(xml.readElementText());
	}
	if (xml.hasError())
		ts.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
	return ts;
}

// Russian has three plural forms: one, few, many.
const int RussianPluralForms = 3;

QSet<QString> placeholders(const QString &AText)
{
	// Matches %1 to %99 and %n. A set, so a placeholder used twice counts once and order does not
	// matter: "%2 of %1 and %1" gives {%1, %2}.
	static const QRegularExpression placeholder(QStringLiteral("%(?:[1-9][0-9]?|n)"));
	QSet<QString> found;
	QRegularExpressionMatchIterator it = placeholder.globalMatch(AText);
	while (it.hasNext())
		found.insert(it.next().captured());
	return found;
}

QString sortedJoin(const QSet<QString> &ASet)
{
	// Sorted because QSet order is not fixed, so the fault text is the same on every run: {%2, %1}
	// gives "%1 %2".
	QStringList list = ASet.values();
	list.sort();
	return list.join(QLatin1Char(' '));
}

// A keyboard accelerator: "&" before a character other than "&" and blank.
bool hasAccelerator(const QString &AText)
{
	// The lookbehind keeps the escaped "&&" from counting: "&Quit" matches, while "Save && Quit"
	// and "A & B" do not.
	static const QRegularExpression accelerator(QStringLiteral("(?<!&)&[^&\\s]"));
	return accelerator.match(AText).hasMatch();
}

// The file name patterns of a file dialog filter: "Text (*.txt *.log)".
QString filterPatterns(const QString &AText)
{
	// Captures the last parenthesised group if it holds a '*' and ends the text: "Plain text
	// (*.txt *.log)" gives "*.txt *.log", and "Text (all)" gives an empty string, which turns the
	// check off.
	static const QRegularExpression filter(QStringLiteral("\\(([^()]*\\*[^()]*)\\)\\s*$"));
	return filter.match(AText).captured(1);
}

// What a translator has left to do in AMessages, one line a message.
QStringList faultsOf(const QList<TsMessage> &AMessages)
{
	QStringList faults;
	for (const TsMessage &message : AMessages)
	{
		const QString key = message.key();
		// A message with no translation, or one with a type mark, gets a single fault line; its
		// forms are not checked further.
		if (!message.hasTranslation)
		{
			faults.append(key + QStringLiteral(": no translation"));
			continue;
		}
		if (!message.type.isEmpty())
		{
			faults.append(key + QStringLiteral(": translation marked %1").arg(message.type));
			continue;
		}
		// The plural count is checked against Russian only, since complete() accepts only files
		// whose language starts with "ru".
		if (message.numerus && message.forms.size() != RussianPluralForms)
			faults.append(key + QStringLiteral(": %1 plural forms, not %2").arg(message.forms.size()).arg(RussianPluralForms));
		for (const QString &form : message.forms)
		{
			// An empty form is reported and its other checks are skipped; the remaining forms are
			// still checked.
			if (form.trimmed().isEmpty())
			{
				faults.append(key + QStringLiteral(": empty translation"));
				continue;
			}
			// Each form must carry exactly the placeholders of the source, %n included in plural
			// forms: a "%n layers" form without %n yields the mismatch that faultsFound_data
			// expects.
			const QSet<QString> wanted = placeholders(message.source);
			const QSet<QString> given = placeholders(form);
			if (wanted != given)
				faults.append(key + QStringLiteral(": placeholders \"%1\" in the source, \"%2\" in \"%3\"")
				                        .arg(sortedJoin(wanted), sortedJoin(given), form));
			if (hasAccelerator(message.source) && !hasAccelerator(form))
				faults.append(key + QStringLiteral(": the keyboard accelerator is lost in \"%1\"").arg(form));
			const QString patterns = filterPatterns(message.source);
			// Only a source that ends in a pattern group is checked, and the translation must end
			// in the very same group text.
			if (!patterns.isEmpty() && filterPatterns(form) != patterns)
				faults.append(key + QStringLiteral(": the file patterns (%1) are not kept in \"%2\"").arg(patterns, form));
		}
	}
	return faults;
}

QStringList tsFiles()
{
	// SELTRA_TS_FILES is a build-time string of paths joined by '|'. Empty pieces are dropped, so
	// a trailing separator adds no row.
	return QString::fromUtf8(SELTRA_TS_FILES).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

// map-source-osm_ru.ts is the translation of map-source-osm.
QString translatedName(const QString &ATsFile)
{
	// Keeps the file name up to its first underscore. That name, with ".lst" added, is the source
	// list that current() hands to lupdate; a name without an underscore comes back whole.
	return QFileInfo(ATsFile).fileName().section(QLatin1Char('_'), 0, 0);
}

}

// Checks faultsOf() against a fixture of deliberate faults, then applies it to every .ts file the
// build lists, and compares each file with a fresh lupdate run.
class TestTranslationFiles : public QObject
{
	Q_OBJECT
private slots:
	void faultsFound_data();
	void faultsFound();
	void soundMessagesPass();
	void complete_data();
	void complete();
	void current_data();
	void current();
private:
	// Shared by complete_data() and current_data(), so both tests run over the same rows, named by
	// file name.
	void addFileRows();
};

void TestTranslationFiles::faultsFound_data()
{
	QTest::addColumn<QString>("source");
	QTest::addColumn<QString>("fault");
	QTest::newRow("unfinished") << "Satellite" << "marked unfinished";
	QTest::newRow("vanished") << "Hybrid" << "marked vanished";
	QTest::newRow("obsolete") << "Terrain" << "marked obsolete";
	QTest::newRow("empty translation") << "Roads" << "empty translation";
	QTest::newRow("no translation element") << "Streets" << "no translation";
	QTest::newRow("placeholder lost") << "Loading tiles: %1 of %2" << "placeholders \"%1 %2\" in the source, \"%1\"";
	QTest::newRow("accelerator lost") << "&Quit" << "keyboard accelerator is lost";
	QTest::newRow("one plural form of three") << "%n places" << "1 plural forms, not 3";
	QTest::newRow("plural form without %n") << "%n layers" << "placeholders \"%n\" in the source, \"\" in \"слоя\"";
	QTest::newRow("filter pattern changed") << "XML (*.xml)" << "file patterns (*.xml) are not kept";
	QTest::newRow("filter pattern dropped") << "Plain text (*.txt *.log)" << "file patterns (*.txt *.log) are not kept";
}

void TestTranslationFiles::faultsFound()
{
	QFETCH(QString, source);
	QFETCH(QString, fault);
	const TsFile ts = readTs(TestLib::dataPath(QStringLiteral("translations/faults_ru.ts")));
	QVERIFY2(ts.error.isEmpty(), qPrintable(ts.error));
	const QStringList faults = faultsOf(ts.messages);
	// The keys of the fixture's messages begin with their context, so this prefix picks the fault
	// lines of one source text.
	const QString prefix = QStringLiteral("Faults / \"%1\"").arg(source);
	const QStringList ofSource = faults.filter(prefix);
	QVERIFY2(!ofSource.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
	// filter() matches substrings, so the expected fault needs to be only part of a line, such as
	// "marked unfinished".
	QVERIFY2(!ofSource.filter(fault).isEmpty(), qPrintable(ofSource.join(QLatin1Char('\n'))));
}

void TestTranslationFiles::soundMessagesPass()
{
	const TsFile ts = readTs(TestLib::dataPath(QStringLiteral("translations/faults_ru.ts")));
	const QStringList faults = faultsOf(ts.messages);
	// Fixture messages expected to pass every check: a plain text, one with two placeholders, and
	// a plural one.
	for (const char *source : { "Map", "Zoom %1 of %2", "%n tiles" })
		QVERIFY2(faults.filter(QStringLiteral("Faults / \"%1\"").arg(QLatin1String(source))).isEmpty(),
		         qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestTranslationFiles::addFileRows()
{
	QTest::addColumn<QString>("tsFile");
	const QStringList files = tsFiles();
	// A build that lists no .ts files fails here rather than passing with no rows.
	QVERIFY(!files.isEmpty());
	for (const QString &file : files)
		QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;
}

void TestTranslationFiles::complete_data()
{
	addFileRows();
}

// Every deliverable and the host have a Russian translation, and every text
// of it is translated and finished.
void TestTranslationFiles::complete()
{
	QFETCH(QString, tsFile);
	QVERIFY2(QFileInfo(tsFile).isFile(), qPrintable(tsFile + QStringLiteral(" is missing: build the lupdate target")));
	const TsFile ts = readTs(tsFile);
	QVERIFY2(ts.error.isEmpty(), qPrintable(ts.error));
	// The startsWith check accepts both "ru" and regional codes such as "ru_RU".
	QVERIFY2(ts.language.startsWith(QLatin1String("ru")), qPrintable(ts.language));
	// A file with no messages would otherwise pass with no faults.
	QVERIFY2(!ts.messages.isEmpty(), "no texts to translate");
	const QStringList faults = faultsOf(ts.messages);
	QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestTranslationFiles::current_data()
{
	addFileRows();
}

// The .ts file holds exactly the texts of its sources: lupdate, run over the
// same sources into a copy, neither adds nor drops a text.
void TestTranslationFiles::current()
{
	QFETCH(QString, tsFile);
	const QString lupdate = QStringLiteral(SELTRA_LUPDATE);
	// The test is skipped, not failed, where the build found no lupdate executable.
	if (!QFileInfo(lupdate).isExecutable())
		QSKIP("lupdate is not installed");
	const QString list = QDir(QStringLiteral(SELTRA_TRANSLATION_LISTS)).filePath(translatedName(tsFile) + QStringLiteral(".lst"));
	QVERIFY2(QFileInfo(list).isFile(), qPrintable(list));
	QTemporaryDir dir;
	QVERIFY(dir.isValid());
	// lupdate rewrites a copy in a temporary directory, so the file under test is left as it is.
	const QString copy = dir.filePath(QFileInfo(tsFile).fileName());
	QVERIFY(QFile::copy(tsFile, copy));
	// The copy takes the permissions of its source; it is made writable so that lupdate can
	// rewrite it.
	QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

	QProcess process;
	// -no-obsolete drops texts no longer in the sources, so they show up as gone; -locations none
	// keeps source references out of the file; '@' makes lupdate read its source list from the
	// file.
	process.start(lupdate, { QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
	                         QStringLiteral("-no-obsolete"), QLatin1Char('@') + list, QStringLiteral("-ts"), copy });
	// Allows lupdate up to 60 seconds.
	QVERIFY(process.waitForFinished(60000));
	QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
	         process.readAllStandardError().constData());

	// Only keys are compared, so changes to the translations themselves are not reported as
	// differences.
	QSet<QString> kept;
	for (const TsMessage &message : readTs(tsFile).messages)
		kept.insert(message.key());
	QSet<QString> fromSources;
	for (const TsMessage &message : readTs(copy).messages)
		fromSources.insert(message.key());
	QStringList differences;
	for (const QString &key : fromSources - kept)
		differences.append(QStringLiteral("new in the sources: ") + key);
	for (const QString &key : kept - fromSources)
		differences.append(QStringLiteral("gone from the sources: ") + key);
	// Sorted so the failure message lists the differences in a fixed order.
	differences.sort();
	QVERIFY2(differences.isEmpty(),
	         qPrintable(differences.join(QLatin1Char('\n')) + QStringLiteral("\nbuild the lupdate target and translate")));
}

QTEST_GUILESS_MAIN(TestTranslationFiles)
#include "tst_translationfiles.moc"
