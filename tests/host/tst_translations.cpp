// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <testlib.h>
#include <translations.h>

namespace {

// Returns the folder the built .qm files are read from, the same default the Translations class
// itself uses. Every test that installs translations in-process reads from here, and initTestCase
// checks that the host's Russian file is present before any of them runs.
QString builtTranslations()
{
	return Translations::defaultDirectory();
}

// Joins the base names of the given paths with single blanks, so a test can check with contains()
// whether a file was installed wherever its folder was. An empty list gives an empty string.
QString fileNames(const QStringList &APaths)
{
	QStringList names;
	for (const QString &path : APaths)
		names.append(QFileInfo(path).fileName());
	return names.join(QLatin1Char(' '));
}

// Parses one output line as a JSON object. A line that is plain text, or that holds a JSON array,
// gives an empty object. Lookups on that object then return undefined values, whose toString() is
// empty, so such lines never match the filters below.
QJsonObject jsonObject(const QString &ALine)
{
	return QJsonDocument::fromJson(ALine.toUtf8()).object();
}

}

// Checks the translations two ways: in-process, by installing them with Translations and asking
// QCoreApplication::translate, and through a started host run under --locale, by reading its JSON
// events, demo text, help and error output.
class TestTranslations : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void localeTexts_data();
	void localeTexts();
	void faultyFile_data();
	void faultyFile();
	void missingFolder();
	void clearRestoresEnglish();
	void sourceNames_data();
	void sourceNames();
	void pluginNames_data();
	void pluginNames();
	void pageTexts_data();
	void pageTexts();
	void fileDialog_data();
	void fileDialog();
	void switchWhileOpen_data();
	void switchWhileOpen();
	void localeEvent_data();
	void localeEvent();
	void localeCommandErrors_data();
	void localeCommandErrors();
	void helpAndUsageErrors_data();
	void helpAndUsageErrors();
	void demoTexts_data();
	void demoTexts();
	void demoColumns_data();
	void demoColumns();
	void demoCounts_data();
	void demoCounts();
private:
	// Runs the host under ALocale; its exit code must be AExitCode (a run
	// with error events ends with 1).
	QStringList runHost(const QString &ALocale, const QStringList &AArguments, const QByteArray &AInput = QByteArray(),
	                    QString *AStdErr = nullptr, int AExitCode = 0);
	QList<QJsonObject> runScript(const QString &ALocale, const QByteArray &AScript, const QString &AEvent);

	// Scratch folder shared by every test. It holds the options.xml passed with --options, and it
	// is the parent of the folder missingFolder names but never creates.
	QTemporaryDir FDir;
};

void TestTranslations::initTestCase()
{
	// A scratch folder that could not be made would leave every host run without its options file,
	// so the whole run stops here.
	QVERIFY(FDir.isValid());
	// Stops early when the host's Russian file was not built, so later failures are not blamed on
	// a missing build output.
	QVERIFY2(QFileInfo(QDir(builtTranslations()).filePath(QStringLiteral("seltra-host_ru.qm"))).isFile(),
	         qPrintable(builtTranslations()));
}

QStringList TestTranslations::runHost(const QString &ALocale, const QStringList &AArguments, const QByteArray &AInput,
                                      QString *AStdErr, int AExitCode)
{
	// Starts at -1, so a run that leaves it unset cannot pass as a clean exit with code 0.
	int exitCode = -1;
	// The fixed arguments come first, then the caller's command, such as "run", "--help" or
	// "demo". Each run gets the same plug-in folder and options file, and only the locale changes
	// between runs.
	const QStringList lines = TestLib::runHost(QStringList{ "--plugins", TestLib::pluginDir(),
	                                                        "--options", FDir.filePath(QStringLiteral("options.xml")),
	                                                        "--locale", ALocale } + AArguments,
	                                           AInput, &exitCode, AStdErr);
	// QCOMPARE and QFAIL return from the function they are written in, which needs a void
	// function. The lambda gives them one: a wrong exit code is recorded as a failure, and the
	// lines are still returned to the caller.
	[&]() { QCOMPARE(exitCode, AExitCode); }();
	return lines;
}

// The events named AEvent of a script run under ALocale.
QList<QJsonObject> TestTranslations::runScript(const QString &ALocale, const QByteArray &AScript, const QString &AEvent)
{
	QList<QJsonObject> events;
	// The script is fed to the host's standard input under the "run" command. Each output line is
	// one JSON event.
	for (const QString &line : runHost(ALocale, { QStringLiteral("run") }, AScript))
	{
		const QJsonObject event = jsonObject(line);
		// Any error event from the script is a failure, reported with its full line. The loop
		// keeps going, so the events asked for are still collected.
		if (event.value(QLatin1String("event")).toString() == QLatin1String("error"))
			[&]() { QFAIL(qPrintable(line)); }();
		if (event.value(QLatin1String("event")).toString() == AEvent)
			events.append(event);
	}
	return events;
}

// Each row names a translation context and source text, the text expected under the locale, and
// whether the three Russian files are expected among the installed files.
void TestTranslations::localeTexts_data()
{
	QTest::addColumn<QString>("locale");
	QTest::addColumn<QString>("context");
	QTest::addColumn<QString>("source");
	QTest::addColumn<QString>("text");
	QTest::addColumn<bool>("withQt");

	QTest::newRow("ru_RU, a mode name") << "ru_RU" << "MapSourceYandex" << "People's" << "Народная карта" << true;
	QTest::newRow("ru_RU, a page label") << "ru_RU" << "SettingsGoogle" << "Map version" << "Версия карты" << true;
	QTest::newRow("ru_RU, the host's text") << "ru_RU" << "TuneFeature" << "User Tune" << "Мелодия пользователя" << true;
	QTest::newRow("ru_RU, Qt's own text") << "ru_RU" << "QPlatformTheme" << "Cancel" << "Отмена" << true;
	// The ru_UA locale has no files of its own, so the ru files are picked up and the text comes
	// out translated.
	QTest::newRow("ru_UA falls back to ru") << "ru_UA" << "MapSource2Gis" << "2GIS" << "2ГИС" << true;
	QTest::newRow("en_US stays English") << "en_US" << "MapSourceYandex" << "People's" << "People's" << false;
	QTest::newRow("C stays English") << "C" << "MapSourceYandex" << "People's" << "People's" << false;
	// German has no files of ours, and Qt's file is not expected either, because withQt is false
	// for this row.
	QTest::newRow("de_DE has no translation of ours") << "de_DE" << "SettingsGoogle" << "Map version" << "Map version" << false;
}

void TestTranslations::localeTexts()
{
	QFETCH(QString, locale);
	QFETCH(QString, context);
	QFETCH(QString, source);
	QFETCH(QString, text);
	QFETCH(bool, withQt);
	Translations translations;
	// A fresh Translations object installs into the application. QCoreApplication::translate below
	// then sees what it installed.
	translations.install(QLocale(locale), builtTranslations());
	// A problem is any file that was found but could not be loaded. Its texts are joined into the
	// failure message.
	QVERIFY2(translations.problems().isEmpty(), qPrintable(translations.problems().join(QLatin1Char('\n'))));
	// The context is passed as Latin-1 and the source as UTF-8. This matches how
	// QCoreApplication::translate takes them.
	QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(), source.toUtf8().constData()), text);
	const QString files = fileNames(translations.files());
	// One flag covers all three files: Qt's own file, one plug-in's file and the host's file. They
	// are either all installed or, for English and German, none of them.
	QCOMPARE(files.contains(QLatin1String("qtbase_ru.qm")), withQt);
	QCOMPARE(files.contains(QLatin1String("map-source-yandex_ru.qm")), withQt);
	QCOMPARE(files.contains(QLatin1String("seltra-host_ru.qm")), withQt);
}

void TestTranslations::faultyFile_data()
{
	// The reason column is a substring of the single problem text, not the whole message.
	QTest::addColumn<QString>("kind");
	QTest::addColumn<QString>("reason");
	QTest::newRow("damaged file") << "damaged" << "not a translation file";
	QTest::newRow("empty file") << "empty" << "not a translation file";
	QTest::newRow("truncated file") << "truncated" << "not a translation file";
	QTest::newRow("folder in its place") << "folder" << "not a regular file";
	QTest::newRow("FIFO in its place") << "fifo" << "not a regular file";
	QTest::newRow("huge file") << "huge" << "larger than";
}

// A translation that cannot be read leaves its plug-in's texts in English,
// is named, and keeps no other translation from loading.
void TestTranslations::faultyFile()
{
	QFETCH(QString, kind);
	QFETCH(QString, reason);
	// Each row gets its own folder holding only two files. What one row creates, a folder or a
	// FIFO, cannot reach another row.
	QTemporaryDir dir;
	QVERIFY(dir.isValid());
	// An intact file for a second plug-in. It must still load next to the broken one.
	const QString good = dir.filePath(QStringLiteral("map-source-osm_ru.qm"));
	QVERIFY(QFile::copy(QDir(builtTranslations()).filePath(QStringLiteral("map-source-osm_ru.qm")), good));
	// The broken file takes the name of a real translation. The loader therefore tries to read it
	// as that plug-in's Russian file.
	const QString faulty = dir.filePath(QStringLiteral("map-source-google_ru.qm"));
	if (kind == QLatin1String("folder"))
		QVERIFY(QDir().mkpath(faulty));
	else if (kind == QLatin1String("fifo"))
		QCOMPARE(mkfifo(QFile::encodeName(faulty).constData(), 0600), 0);
	else
	{
		QFile file(faulty);
		QVERIFY(file.open(QIODevice::WriteOnly));
		if (kind == QLatin1String("damaged"))
			file.write(QByteArray(4096, '\x5a'));
		else if (kind == QLatin1String("truncated"))
		{
			QFile real(QDir(builtTranslations()).filePath(QStringLiteral("map-source-google_ru.qm")));
			QVERIFY(real.open(QIODevice::ReadOnly));
			// The first half of the real file. For example, a 10000-byte file is cut to its first
			// 5000 bytes.
			file.write(real.read(real.size() / 2));
		}
		else if (kind == QLatin1String("huge"))
			QVERIFY(file.resize(Translations::MaxFileSize + 1));
	}

	Translations translations;
	translations.install(QLocale(QStringLiteral("ru_RU")), dir.path());
	const QStringList problems = translations.problems();
	// Only the broken file is reported. The intact copy adds no problem.
	QCOMPARE(problems.size(), 1);
	// The problem text starts with the faulty path, so the message names the file.
	QVERIFY2(problems.first().startsWith(faulty) && problems.first().contains(reason), qPrintable(problems.first()));
	// The broken plug-in's text stays in English.
	QCOMPARE(QCoreApplication::translate("MapSourceGoogle", "Satellite"), QStringLiteral("Satellite"));
	// The intact plug-in's text is still translated.
	QCOMPARE(QCoreApplication::translate("MapSourceOsm", "Cycle"), QStringLiteral("Велосипедная"));
}

void TestTranslations::missingFolder()
{
	Translations translations;
	// The folder is never created, and a missing folder is not a problem.
	translations.install(QLocale(QStringLiteral("ru_RU")), FDir.filePath(QStringLiteral("no-such-folder")));
	QVERIFY(translations.problems().isEmpty());
	// Qt's file is still installed because it does not come from this folder. No plug-in or host
	// file is found.
	QCOMPARE(fileNames(translations.files()), QStringLiteral("qtbase_ru.qm"));
	QCOMPARE(QCoreApplication::translate("MapSourceOsm", "Cycle"), QStringLiteral("Cycle"));
}

void TestTranslations::clearRestoresEnglish()
{
	Translations translations;
	// install returns how many translations it loaded. Russian loads at least one.
	QVERIFY(translations.install(QLocale(QStringLiteral("ru_RU")), builtTranslations()) > 0);
	QCOMPARE(QCoreApplication::translate("MapSourceOsm", "Cycle"), QStringLiteral("Велосипедная"));
	// Installing English after Russian replaces the Russian texts rather than adding to them.
	translations.install(QLocale(QStringLiteral("en_US")), builtTranslations());
	QCOMPARE(QCoreApplication::translate("MapSourceOsm", "Cycle"), QStringLiteral("Cycle"));
	translations.install(QLocale(QStringLiteral("ru_RU")), builtTranslations());
	// clear removes what is installed and empties the list of files, so texts fall back to their
	// English sources.
	translations.clear();
	QVERIFY(translations.files().isEmpty());
	QCOMPARE(QCoreApplication::translate("MapSourceOsm", "Cycle"), QStringLiteral("Cycle"));
}

void TestTranslations::sourceNames_data()
{
	QTest::addColumn<QString>("locale");
	QTest::addColumn<QString>("source");
	QTest::addColumn<QString>("friendly");
	// Mode names are joined with ", " in the order the host lists them, so both the names and
	// their order are checked.
	QTest::addColumn<QString>("modes");

	QTest::newRow("ru_RU yandex") << "ru_RU" << "yandex" << "Яндекс" << "Схема, Народная карта, Гибрид, Спутник";
	QTest::newRow("ru_RU 2gis") << "ru_RU" << "2gis" << "2ГИС" << "Карта";
	QTest::newRow("ru_RU kosmosnimki") << "ru_RU" << "kosmosnimki" << "Космоснимки" << "Карта, Гибрид, Снимки, Рельеф";
	QTest::newRow("ru_RU google") << "ru_RU" << "google" << "Google" << "Карта, Гибрид, Спутник, Рельеф";
	QTest::newRow("ru_RU osm") << "ru_RU" << "osm" << "OSM" << "Карта, Mapsurfer, Осмоснимки, Велосипедная";
	QTest::newRow("en_US yandex") << "en_US" << "yandex" << "Yandex" << "Map, People's, Hybrid, Satellite";
	QTest::newRow("en_US 2gis") << "en_US" << "2gis" << "2GIS" << "Map";
	QTest::newRow("C kosmosnimki") << "C" << "kosmosnimki" << "Kosmosnimki" << "Map, Hybrid, Satellite, Landscape";
	QTest::newRow("C google") << "C" << "google" << "Google" << "Map, Hybrid, Satellite, Landscape";
}

// Friendly names and mode names as the host's map reads them.
void TestTranslations::sourceNames()
{
	QFETCH(QString, locale);
	QFETCH(QString, source);
	QFETCH(QString, friendly);
	QFETCH(QString, modes);
	QJsonObject found;
	// The plain "sources" command prints one JSON line per source, with its identifier under
	// "source". If several lines match, the last one wins.
	for (const QString &line : runHost(locale, { QStringLiteral("sources") }))
		if (jsonObject(line).value(QLatin1String("source")).toString() == source)
			found = jsonObject(line);
	// A source that is missing leaves the object empty. The message names that source.
	QVERIFY2(!found.isEmpty(), qPrintable(source));
	QCOMPARE(found.value(QLatin1String("friendly")).toString(), friendly);
	QStringList names;
	for (const QJsonValue &mode : found.value(QLatin1String("modes")).toArray())
		names.append(mode.toObject().value(QLatin1String("name")).toString());
	QCOMPARE(names.join(QStringLiteral(", ")), modes);
}

// English rows expect each plug-in's own untranslated name and description. These are not the same
// phrasing as the Russian rows give.
void TestTranslations::pluginNames_data()
{
	QTest::addColumn<QString>("locale");
	QTest::addColumn<QString>("file");
	QTest::addColumn<QString>("name");
	QTest::addColumn<QString>("description");

	QTest::newRow("ru_RU yandex source") << "ru_RU" << "libmap-source-yandex.so" << "Источник карт Яндекс"
		<< "Позволяет модулю «Карта» использовать Яндекс как источник карт";
	QTest::newRow("ru_RU file listener") << "ru_RU" << "libtune-listener-file.so" << "Мелодия из файла"
		<< "Позволяет модулю «Мелодия пользователя» узнавать, что играет сейчас, из файла на диске";
	QTest::newRow("en_US yandex source") << "en_US" << "libmap-source-yandex.so" << "Yandex map source"
		<< "Allows Map plugin to use Yandex as map source";
	QTest::newRow("C file listener") << "C" << "libtune-listener-file.so" << "Tune Listener File"
		<< "Allow User Tune plugin to obtain currently playing tune information from a file on the disk";
}

void TestTranslations::pluginNames()
{
	QFETCH(QString, locale);
	QFETCH(QString, file);
	QFETCH(QString, name);
	QFETCH(QString, description);
	QJsonObject found;
	// The "plugins" command prints one JSON line per plug-in file, matched here by its file name.
	for (const QString &line : runHost(locale, { QStringLiteral("plugins") }))
		if (jsonObject(line).value(QLatin1String("file")).toString() == file)
			found = jsonObject(line);
	QVERIFY2(!found.isEmpty(), qPrintable(file));
	QCOMPARE(found.value(QLatin1String("name")).toString(), name);
	QCOMPARE(found.value(QLatin1String("description")).toString(), description);
}

void TestTranslations::pageTexts_data()
{
	QTest::addColumn<QString>("locale");
	QTest::addColumn<QString>("node");
	QTest::addColumn<QString>("page");
	QTest::addColumn<QString>("title");
	QTest::addColumn<QString>("widget");
	// The widget text is a JSON value. A label or button gives a string, and a combo box gives an
	// array of its item texts.
	QTest::addColumn<QJsonValue>("text");

	QTest::newRow("ru_RU Google") << "ru_RU" << "Map.Google" << "SettingsGoogle" << "Настройки Google"
		<< "lblSatelliteVersion" << QJsonValue(QStringLiteral("Версия спутниковых снимков"));
	QTest::newRow("ru_RU Google button") << "ru_RU" << "Map.Google" << "SettingsGoogle" << "Настройки Google"
		<< "pbDefault" << QJsonValue(QStringLiteral("По умолчанию"));
	QTest::newRow("ru_RU Yandex") << "ru_RU" << "Map.Yandex" << "OptionsYandex" << "Настройки Яндекса"
		<< "lblSchemeVersion" << QJsonValue(QStringLiteral("Версия схемы"));
	QTest::newRow("ru_RU API key") << "ru_RU" << "Map.Google.ApiKey" << "SettingsGoogleProvider" << "Форма"
		<< "rButUser" << QJsonValue(QStringLiteral("Свой ключ"));
	QTest::newRow("ru_RU API key link") << "ru_RU" << "Map.Google.ApiKey" << "SettingsGoogleProvider" << "Форма"
		<< "lblAbout" << QJsonValue(QStringLiteral("Ключ — <a  href='https://developers.google.com/console/help/#UsingKeys'>"
		                                            "ключ API</a> вашего приложения.<br>По этому ключу приложение опознаётся "
		                                            "при учёте квот.<br>Чтобы создать проект и получить ключ API, "
		                                            "воспользуйтесь консолью API."));
	// A combo box row: the array must list every item, in order.
	QTest::newRow("ru_RU file listener") << "ru_RU" << "Pep.UserTune" << "TuneListenerFileOptions"
		<< "Настройки мелодии из файла" << "cmbFileFormat"
		<< QJsonValue(QJsonArray{ QStringLiteral("Простой текст"), QStringLiteral("XML") });
	QTest::newRow("ru_RU last.fm") << "ru_RU" << "Pep.UserTune" << "TuneInfoRequesterLastFmOptions" << "Настройки last.fm"
		<< "cmbImageSize" << QJsonValue(QJsonArray{ QStringLiteral("Маленький"), QStringLiteral("Средний"),
		                                            QStringLiteral("Большой"), QStringLiteral("Очень большой"),
		                                            QStringLiteral("Огромный") });
	QTest::newRow("en_US Google") << "en_US" << "Map.Google" << "SettingsGoogle" << "Google options"
		<< "lblSatelliteVersion" << QJsonValue(QStringLiteral("Satellite photo version"));
	QTest::newRow("en_US file listener") << "en_US" << "Pep.UserTune" << "TuneListenerFileOptions"
		<< "File tune listener options" << "lblFilePath" << QJsonValue(QStringLiteral("File path"));
	QTest::newRow("C Yandex") << "C" << "Map.Yandex" << "OptionsYandex" << "Yandex options"
		<< "pbDefault" << QJsonValue(QStringLiteral("Default"));
}

// An options page opened under a locale reads in its language.
void TestTranslations::pageTexts()
{
	QFETCH(QString, locale);
	QFETCH(QString, node);
	QFETCH(QString, page);
	QFETCH(QString, title);
	QFETCH(QString, widget);
	QFETCH(QJsonValue, text);
	// Two script commands. The first opens the page by its options node and class (%1 and %2 are
	// filled by arg). The second asks for its texts, as one page-texts event.
	const QByteArray script = QStringLiteral("{\"cmd\":\"page-open\",\"node\":\"%1\",\"class\":\"%2\"}\n"
	                                         "{\"cmd\":\"page-texts\"}\n").arg(node, page).toUtf8();
	const QList<QJsonObject> texts = runScript(locale, script, QStringLiteral("page-texts"));
	// Exactly one page-texts event is expected, because the script asks once.
	QCOMPARE(texts.size(), 1);
	QCOMPARE(texts.first().value(QLatin1String("class")).toString(), page);
	QCOMPARE(texts.first().value(QLatin1String("title")).toString(), title);
	// Comparing QJsonValue checks strings and whole arrays alike.
	QCOMPARE(texts.first().value(QLatin1String("texts")).toObject().value(widget), text);
}

void TestTranslations::fileDialog_data()
{
	QTest::addColumn<QString>("locale");
	QTest::addColumn<QByteArray>("before");
	// The index to set in the page's format combo box. As the rows show, 0 is plain text and 1 is
	// XML.
	QTest::addColumn<int>("format");
	QTest::addColumn<QString>("caption");
	QTest::addColumn<QString>("filter");

	QTest::newRow("ru_RU plain text") << "ru_RU" << QByteArray() << 0 << "Выберите файл для чтения"
		<< "Простой текст (*.txt *.log)";
	QTest::newRow("ru_RU XML") << "ru_RU" << QByteArray() << 1 << "Выберите файл для чтения" << "Файлы XML (*.xml)";
	QTest::newRow("en_US XML") << "en_US" << QByteArray() << 1 << "Please, select file to read" << "XML (*.xml)";
	QTest::newRow("C plain text") << "C" << QByteArray() << 0 << "Please, select file to read" << "Plain text (*.txt *.log)";
	// The dialog's texts are translated when it opens: a page opened
	// before the switch shows the new language.
	QTest::newRow("en_US switched to ru_RU") << "en_US" << QByteArray("{\"cmd\":\"locale\",\"name\":\"ru_RU\"}\n") << 1
		<< "Выберите файл для чтения" << "Файлы XML (*.xml)";
}

// The tune file listener's Browse button opens a file dialog whose caption
// and file-type filter are translated, the patterns kept.
void TestTranslations::fileDialog()
{
	QFETCH(QString, locale);
	QFETCH(QByteArray, before);
	QFETCH(int, format);
	QFETCH(QString, caption);
	QFETCH(QString, filter);
	// The order matters. Open the page, run the "before" lines, pick the format, then click
	// Browse, so the dialog reflects both the locale at the moment of the click and the chosen
	// format.
	const QByteArray script = "{\"cmd\":\"page-open\",\"node\":\"Pep.UserTune\",\"class\":\"TuneListenerFileOptions\"}\n"
		+ before
		+ QStringLiteral("{\"cmd\":\"page-edit\",\"widget\":\"cmbFileFormat\",\"value\":%1}\n").arg(format).toUtf8()
		+ "{\"cmd\":\"page-click\",\"widget\":\"pbBrowse\"}\n";
	// Only dialog events are kept, and the click must open exactly one.
	const QList<QJsonObject> dialogs = runScript(locale, script, QStringLiteral("dialog"));
	QCOMPARE(dialogs.size(), 1);
	QCOMPARE(dialogs.first().value(QLatin1String("title")).toString(), caption);
	// The filter list holds exactly one entry: the translated type name with its patterns
	// unchanged.
	QCOMPARE(dialogs.first().value(QLatin1String("filters")).toArray(), QJsonArray{ filter });
}

void TestTranslations::switchWhileOpen_data()
{
	QTest::addColumn<QString>("node");
	QTest::addColumn<QString>("page");
	// An empty widget name means the page's title is compared instead of a widget's text.
	QTest::addColumn<QString>("widget");
	QTest::addColumn<QString>("english");
	QTest::addColumn<QString>("russian");

	QTest::newRow("Google label") << "Map.Google" << "SettingsGoogle" << "lblMapVersion" << "Map version" << "Версия карты";
	QTest::newRow("Google title") << "Map.Google" << "SettingsGoogle" << QString() << "Google options" << "Настройки Google";
	QTest::newRow("Yandex button") << "Map.Yandex" << "OptionsYandex" << "pbDefault" << "Default" << "По умолчанию";
	QTest::newRow("API key radio button") << "Map.Google.ApiKey" << "SettingsGoogleProvider" << "rButTemp"
		<< "Temporary Key" << "Временный ключ";
	// The tune pages keep the texts they were built with; a page opened
	// after the switch reads in the new language (see pageTexts).
	QTest::newRow("file listener keeps its texts") << "Pep.UserTune" << "TuneListenerFileOptions" << "lblFilePath"
		<< "File path" << "File path";
}

// A language change while a page is open translates the page again, and
// back; the mode names follow at once.
void TestTranslations::switchWhileOpen()
{
	QFETCH(QString, node);
	QFETCH(QString, page);
	QFETCH(QString, widget);
	QFETCH(QString, english);
	QFETCH(QString, russian);
	// Texts are read three times: in English, after switching to ru_RU, and after switching back
	// to C. The page stays open throughout.
	const QByteArray script = QStringLiteral("{\"cmd\":\"page-open\",\"node\":\"%1\",\"class\":\"%2\"}\n").arg(node, page).toUtf8()
		+ "{\"cmd\":\"page-texts\"}\n"
		  "{\"cmd\":\"locale\",\"name\":\"ru_RU\"}\n"
		  "{\"cmd\":\"page-texts\"}\n"
		  "{\"cmd\":\"locale\",\"name\":\"C\"}\n"
		  "{\"cmd\":\"page-texts\"}\n";
	QStringList seen;
	// The run starts under en_US, so the first reading is English.
	for (const QJsonObject &texts : runScript(QStringLiteral("en_US"), script, QStringLiteral("page-texts")))
		seen.append(widget.isEmpty() ? texts.value(QLatin1String("title")).toString()
		                             : texts.value(QLatin1String("texts")).toObject().value(widget).toString());
	// Exactly three readings, in the order English, Russian, English.
	QCOMPARE(seen, QStringList({ english, russian, english }));
}

void TestTranslations::localeEvent_data()
{
	QTest::addColumn<QString>("name");
	// The locale the event reports. A language alone, such as "ru", is reported as the full ru_RU.
	QTest::addColumn<QString>("locale");
	QTest::addColumn<bool>("translated");
	QTest::newRow("ru_RU") << "ru_RU" << "ru_RU" << true;
	QTest::newRow("language only") << "ru" << "ru_RU" << true;
	QTest::newRow("en_US") << "en_US" << "en_US" << false;
	QTest::newRow("C") << "C" << "C" << false;
}

// The locale event names the locale taken and how many translations it
// installed: one per plug-in, the host's and Qt's for Russian, none for
// English.
void TestTranslations::localeEvent()
{
	QFETCH(QString, name);
	QFETCH(QString, locale);
	QFETCH(bool, translated);
	// Each run starts in English and sends a single locale command.
	const QList<QJsonObject> events = runScript(QStringLiteral("en_US"),
		QStringLiteral("{\"cmd\":\"locale\",\"name\":\"%1\"}\n").arg(name).toUtf8(), QStringLiteral("locale"));
	QCOMPARE(events.size(), 1);
	QCOMPARE(events.first().value(QLatin1String("name")).toString(), locale);
	// A problems key appears only when some translation failed to load.
	QVERIFY(!events.first().contains(QLatin1String("problems")));
	// For Russian, one translation per plug-in plus the host's and Qt's. For example, 10 plug-ins
	// give 12. English gives 0.
	QCOMPARE(events.first().value(QLatin1String("translations")).toInt(),
	         translated ? TestLib::plugins().size() + 2 : 0);
}

void TestTranslations::localeCommandErrors_data()
{
	QTest::addColumn<QByteArray>("command");
	QTest::addColumn<QString>("message");
	// The message column is a substring of the error text. For a missing or non-string name, that
	// substring is the quoted field name.
	QTest::newRow("no name") << QByteArray("{\"cmd\":\"locale\"}") << "\"name\"";
	QTest::newRow("name not a string") << QByteArray("{\"cmd\":\"locale\",\"name\":7}") << "\"name\"";
	QTest::newRow("unknown locale") << QByteArray("{\"cmd\":\"locale\",\"name\":\"xx_QQ\"}") << "unknown locale \"xx_QQ\"";
	QTest::newRow("hostile name") << QByteArray("{\"cmd\":\"locale\",\"name\":\"../../etc/passwd\"}")
		<< "unknown locale \"../../etc/passwd\"";
}

// A refused locale command is an error event and changes nothing: the
// language stays Russian.
void TestTranslations::localeCommandErrors()
{
	QFETCH(QByteArray, command);
	QFETCH(QString, message);
	// runHost is called directly rather than through runScript, which would count the expected
	// error event as a failure. An error event makes the run end with code 1. The sources command
	// follows so the language can be read afterwards.
	const QStringList lines = runHost(QStringLiteral("ru_RU"), { QStringLiteral("run") },
	                                  command + "\n{\"cmd\":\"sources\"}\n", nullptr, 1);
	QStringList errors;
	QString friendly;
	for (const QString &line : lines)
	{
		const QJsonObject event = jsonObject(line);
		if (event.value(QLatin1String("event")).toString() == QLatin1String("error"))
			errors.append(event.value(QLatin1String("message")).toString());
		else if (event.value(QLatin1String("event")).toString() == QLatin1String("locale"))
			QFAIL(qPrintable(line));
		// In a script run, each source arrives as an object under the "source" key of its event.
		const QJsonObject source = event.value(QLatin1String("source")).toObject();
		if (source.value(QLatin1String("source")).toString() == QLatin1String("yandex"))
			friendly = source.value(QLatin1String("friendly")).toString();
	}
	QCOMPARE(errors.size(), 1);
	QVERIFY2(errors.first().contains(message), qPrintable(errors.first()));
	// The friendly name stays Russian, so the language set by --locale survived the refused
	// command.
	QCOMPARE(friendly, QStringLiteral("Яндекс"));
}

// The help and the usage errors are read before the host starts, in the
// language of --locale.
void TestTranslations::helpAndUsageErrors_data()
{
	QTest::addColumn<QString>("locale");
	QTest::addColumn<QStringList>("arguments");
	// Help ends with code 0 and prints to standard output. An unknown command is a usage error
	// with code 2, reported on standard error.
	QTest::addColumn<int>("exitCode");
	QTest::addColumn<QString>("expected");
	QTest::addColumn<bool>("onStdErr");

	const QStringList help{ QStringLiteral("--help") };
	QTest::newRow("help ru_RU") << "ru_RU" << help << 0 << QStringLiteral("Показывает версию.") << false;
	QTest::newRow("help en_US") << "en_US" << help << 0 << QStringLiteral("Shows the version.") << false;
	QTest::newRow("help C") << "C" << help << 0 << QStringLiteral("Shows the version.") << false;
	// Help for a single command, here "tile", also comes out in the chosen language.
	QTest::newRow("command help ru_RU") << "ru_RU" << QStringList{ "help", "tile" } << 0
		<< QStringLiteral("Печатает адрес тайла X, Y") << false;
	QTest::newRow("unknown command ru_RU") << "ru_RU" << QStringList{ "fly" } << 2
		<< QStringLiteral("неизвестная команда \"fly\"") << true;
	QTest::newRow("unknown command C") << "C" << QStringList{ "fly" } << 2
		<< QStringLiteral("unknown command \"fly\"") << true;
}

void TestTranslations::helpAndUsageErrors()
{
	QFETCH(QString, locale);
	QFETCH(QStringList, arguments);
	QFETCH(int, exitCode);
	QFETCH(QString, expected);
	QFETCH(bool, onStdErr);
	QString stdErr;
	// The expected text is looked for in whichever stream the row names.
	const QStringList lines = runHost(locale, arguments, QByteArray(), &stdErr, exitCode);
	const QString text = onStdErr ? stdErr : lines.join(QLatin1Char('\n'));
	QVERIFY2(text.contains(expected), qPrintable(text));
}

void TestTranslations::demoTexts_data()
{
	QTest::addColumn<QString>("locale");
	QTest::addColumn<QStringList>("present");
	QTest::addColumn<QStringList>("absent");

	// Fragments of the English demo output, not whole lines. Each must appear for English locales
	// and be absent for translated ones.
	const QStringList english{
		QStringLiteral("Plug-ins loaded: "),
		QStringLiteral("Map sources: "),
		QStringLiteral("; tile URLs at zoom 10, column 619, row 320"),
		QStringLiteral("Map search: one search a provider in south 55.5, west 37.3, north 56, east 37.9, answered from recorded replies"),
		QStringLiteral("Place and street imagery, location selection"),
		QStringLiteral("  image file:///etc/passwd: refused"),
		QStringLiteral("keyword \"coffee & tea #1\": https://"),
		QStringLiteral("Location selection on a 200x100 view"),
		QStringLiteral("User tune: listeners, a tune read from a sample file and its tune information from a recorded answer"),
		QStringLiteral("  listener file: polled by the host"),
		QStringLiteral("File tune, plain text (the sample tune.txt):"),
		QStringLiteral("  artist Erik Satie"),
	};
	// The form "модулей" fits only some counts, such as 5 to 20, as the demoCounts rows show. So
	// this row holds only while the number of plug-ins takes that form.
	const QStringList russian{
		QStringLiteral("Загружено %1 модулей").arg(TestLib::plugins().size()),
		QStringLiteral("источников карт; адреса тайлов на масштабе 10, столбец 619, строка 320"),
		QStringLiteral("Поиск на карте: по одному запросу к каждой службе поиска в области юг 55.5, запад 37.3, север 56, восток 37.9"),
		QStringLiteral("Фотографии мест и просмотр улиц, выбор места на карте"),
		QStringLiteral("  изображение file:///etc/passwd: отказано"),
		QStringLiteral("ключевое слово «coffee & tea #1»: https://"),
		QStringLiteral("Выбор места на видимой области карты 200x100"),
		QStringLiteral("Мелодия пользователя: модули мелодий, мелодия из файла-образца"),
		QStringLiteral("  модуль мелодий file: опрашивается основной программой"),
		QStringLiteral("Мелодия из файла, простой текст (образец tune.txt):"),
		QStringLiteral("  исполнитель  Erik Satie"),
	};
	// Russian rows swap the two lists: the Russian fragments must appear and the English ones must
	// not.
	QTest::newRow("ru_RU") << "ru_RU" << russian << english;
	QTest::newRow("ru_UA falls back to ru") << "ru_UA" << russian << english;
	QTest::newRow("en_US") << "en_US" << english << russian;
	QTest::newRow("C") << "C" << english << russian;
	QTest::newRow("de_DE has no translation of ours") << "de_DE" << english << russian;
}

// The demo's headers and row texts read in the language of --locale; what
// is data (URLs, file names, the searched text) stays as it is.
void TestTranslations::demoTexts()
{
	QFETCH(QString, locale);
	QFETCH(QStringList, present);
	QFETCH(QStringList, absent);
	// All output lines are joined into one text, so a fragment is found wherever its line falls.
	const QString output = runHost(locale, { QStringLiteral("demo") }).join(QLatin1Char('\n'));
	for (const QString &text : present)
		QVERIFY2(output.contains(text), qPrintable(text));
	for (const QString &text : absent)
		QVERIFY2(!output.contains(text), qPrintable(text));
}

void TestTranslations::demoColumns_data()
{
	QTest::addColumn<QString>("locale");
	QTest::newRow("ru_RU") << "ru_RU";
	QTest::newRow("C") << "C";
}

// The demo's padded columns line up whatever the length of the translated
// headers, mode names and labels: the identity table, the tile URLs and
// the fields of the sample tune.
void TestTranslations::demoColumns()
{
	// Run under a translated and an untranslated locale, so header lengths differ between rows.
	QFETCH(QString, locale);
	const QStringList lines = runHost(locale, { QStringLiteral("demo") });

	// File, UUID, Order (right-aligned) and Name; the header line is the
	// one just above the first plug-in.
	const QRegularExpression identityRow(QStringLiteral("^(\\S+\\s+)(\\S+\\s+)(\\s*\\S+)  (\\S.*)$"));
	// The first line starting with "lib" is the first plug-in row of the identity table.
	int firstRow = -1;
	for (int i = 0; i < lines.size() && firstRow < 0; ++i)
		if (lines.at(i).startsWith(QLatin1String("lib")))
			firstRow = i;
	// Greater than zero, not just found, because the header is read from the line above it.
	QVERIFY(firstRow > 0);
	const QRegularExpressionMatch header = identityRow.match(lines.at(firstRow - 1));
	QVERIFY2(header.hasMatch(), qPrintable(lines.at(firstRow - 1)));
	int rows = 0;
	for (const QString &line : lines)
	{
		if (!line.startsWith(QLatin1String("lib")))
			continue;
		const QRegularExpressionMatch row = identityRow.match(line);
		QVERIFY2(row.hasMatch(), qPrintable(line));
		// Every plug-in row must start its UUID and Name columns where the header does. The Order
		// column is right-aligned, so its end is compared instead. For example, a header "File
		// UUID  Order  Name" fixes the three positions each row must match.
		QVERIFY2(row.capturedStart(2) == header.capturedStart(2) && row.capturedEnd(3) == header.capturedEnd(3)
		         && row.capturedStart(4) == header.capturedStart(4), qPrintable(header.captured(0) + QLatin1Char('\n') + line));
		++rows;
	}
	// Every plug-in must have a row, which also proves the "lib" lines are the table's.
	QCOMPARE(rows, int(TestLib::plugins().size()));

	// "  0 Map  http://...": the URLs of every mode of every source start in
	// one column.
	const QRegularExpression tileRow(QStringLiteral("^  \\d+ \\S.*  (https?://.*)$"));
	// Start columns of the URLs on every mode line. A single distinct value means they are
	// aligned.
	QSet<int> urlColumns;
	for (const QString &line : lines)
	{
		const QRegularExpressionMatch row = tileRow.match(line);
		if (row.hasMatch())
			urlColumns.insert(int(row.capturedStart(1)));
	}
	QCOMPARE(urlColumns.size(), 1);

	// The fields of the sample tune, tune.txt: the values start in one
	// column.
	QSet<int> valueColumns;
	for (const QString &value : { QStringLiteral("Gymnopédie No. 1"), QStringLiteral("Erik Satie"),
	                              QStringLiteral("Trois Gymnopédies"), QStringLiteral("1"), QStringLiteral("3:05") })
	{
		// Two blanks, a label of one word, blanks, then the exact value up to the line's end.
		const QRegularExpression field(QStringLiteral("^  \\S+ +") + QRegularExpression::escape(value) + QLatin1Char('$'));
		const QStringList found = lines.filter(field);
		// Each value must appear on exactly one field line.
		QCOMPARE(found.size(), 1);
		// Where the value starts. For example, "  artist      Erik Satie" has 24 characters and
		// the value 10, so the value starts at 14.
		valueColumns.insert(int(found.first().size() - value.size()));
	}
	// One start position for all five fields, whatever the length of the translated labels.
	QCOMPARE(valueColumns.size(), 1);
}

void TestTranslations::demoCounts_data()
{
	QTest::addColumn<QString>("locale");
	QTest::addColumn<QString>("source");
	QTest::addColumn<int>("count");
	QTest::addColumn<QString>("text");

	// Only %n is filled by translate. The %1, %2 and %3 of the map-source text stay as they are,
	// so the expected texts keep them too.
	const QString plugins = QStringLiteral("Plug-ins loaded: %n");
	const QString sources = QStringLiteral("Map sources: %n; tile URLs at zoom %1, column %2, row %3");
	// Russian takes three plural forms. 1 and 21 take one form, 3 another, and 0, 11 and 27 a
	// third.
	QTest::newRow("1 plug-in") << "ru_RU" << plugins << 1 << "Загружен 1 модуль";
	QTest::newRow("3 plug-ins") << "ru_RU" << plugins << 3 << "Загружено 3 модуля";
	QTest::newRow("11 plug-ins") << "ru_RU" << plugins << 11 << "Загружено 11 модулей";
	QTest::newRow("21 plug-ins") << "ru_RU" << plugins << 21 << "Загружен 21 модуль";
	QTest::newRow("27 plug-ins") << "ru_RU" << plugins << 27 << "Загружено 27 модулей";
	QTest::newRow("0 plug-ins") << "ru_RU" << plugins << 0 << "Загружено 0 модулей";
	QTest::newRow("1 map source") << "ru_RU" << sources << 1
		<< "1 источник карт; адреса тайлов на масштабе %1, столбец %2, строка %3";
	QTest::newRow("2 map sources") << "ru_RU" << sources << 2
		<< "2 источника карт; адреса тайлов на масштабе %1, столбец %2, строка %3";
	QTest::newRow("18 map sources") << "ru_RU" << sources << 18
		<< "18 источников карт; адреса тайлов на масштабе %1, столбец %2, строка %3";
	// English has no plural entry here, so %n is simply replaced by the number.
	QTest::newRow("en_US, 1 plug-in") << "en_US" << plugins << 1 << "Plug-ins loaded: 1";
	QTest::newRow("C, 18 map sources") << "C" << sources << 18
		<< "Map sources: 18; tile URLs at zoom %1, column %2, row %3";
}

// The demo's counts take the Russian plural form their number asks for.
void TestTranslations::demoCounts()
{
	QFETCH(QString, locale);
	QFETCH(QString, source);
	QFETCH(int, count);
	QFETCH(QString, text);
	Translations translations;
	translations.install(QLocale(locale), builtTranslations());
	// The count is passed as n. It picks the plural form and replaces %n, in the host's own
	// "seltra-host" context.
	QCOMPARE(QCoreApplication::translate("seltra-host", source.toUtf8().constData(), nullptr, count), text);
}

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
