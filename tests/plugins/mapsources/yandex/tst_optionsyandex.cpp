// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFormLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <ioptionsmanager.h>
#include <ipluginmanager.h>
#include <options.h>
#include <testlib.h>

namespace {

// The same option paths the map source reads its versions from, so edits made on the page can be
// checked in the tree.
const char *const KeySatellite = "map.source.yandex.version.satellite";
const char *const KeyScheme = "map.source.yandex.version.scheme";

// Marks every text with the context it was translated in.
class ContextTranslator : public QTranslator
{
public:
	bool isEmpty() const override { return false; }
	QString translate(const char *AContext, const char *ASource, const char *, int) const override
	{
		return QStringLiteral("%1|%2").arg(QLatin1String(AContext), QString::fromUtf8(ASource));
	}
};

}

// Drives the Yandex options page from the "map-source-yandex" plugin. It checks its widgets, the
// seven-character limit, loading, modified/apply/reset signals, the Default button and
// retranslation, and ends with one run through the host program.
class TestOptionsYandex : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void init();
	void cleanup();
	void form_data();
	void form();
	void lineEditsTakeSevenCharacters();
	void constructionLoadsOptions();
	void editingEmitsModified();
	void applyStoresAsTyped();
	void resetReloads();
	void defaultButton();
	void languageChange();
	void pageThroughTheHost();
private:
	QWidget *openPage();
	QLineEdit *lineEdit(const char *AName) const;

	QTemporaryDir FDir;
	QObject *FRoot = nullptr;
	QWidget *FParent = nullptr;
	QWidget *FPage = nullptr;
};

void TestOptionsYandex::initTestCase()
{
	QStandardPaths::setTestModeEnabled(true);
	QVERIFY(FDir.isValid());
	// The file is new in a fresh temporary directory, so Missing is the expected result; the tree
	// is still usable.
	QCOMPARE(Options::openFile(FDir.filePath(QStringLiteral("options.xml"))), Options::Missing);
}

void TestOptionsYandex::init()
{
	Options::node(QStringLiteral("map.source.yandex")).removeNode();
	// A new plugin object for each test, with the version subtree cleared first so both fields
	// start from their defaults.
	FRoot = TestLib::loadPlugin(QStringLiteral("map-source-yandex"));
	QVERIFY(FRoot);
	QVERIFY(qobject_cast<IPlugin *>(FRoot)->initSettings());
	// Each test gets its own parent widget; pages created by openPage() become its children.
	FParent = new QWidget;
}

void TestOptionsYandex::cleanup()
{
	// The parent goes first, taking the page with it, while the plugin that created the page still
	// exists.
	delete FParent;
	delete FRoot;
	// FPage was owned by FParent and is gone now, so it is cleared with it.
	FParent = FPage = nullptr;
	FRoot = nullptr;
}

// Asks the holder for the "Map.Yandex" page under FParent and remembers it in FPage, or null when
// none comes back. lineEdit() dereferences FPage, so a test must call this first.
QWidget *TestOptionsYandex::openPage()
{
	const QMultiMap<int, IOptionsWidget *> pages =
		qobject_cast<IOptionsHolder *>(FRoot)->optionsWidgets(QStringLiteral("Map.Yandex"), FParent);
	FPage = pages.isEmpty() ? nullptr : pages.first()->instance();
	return FPage;
}

QLineEdit *TestOptionsYandex::lineEdit(const char *AName) const
{
	// Finds the edit by object name anywhere under the page.
	return FPage->findChild<QLineEdit *>(QLatin1String(AName));
}

void TestOptionsYandex::form_data()
{
	QTest::addColumn<QString>("name");
	QTest::addColumn<QString>("className");
	QTest::addColumn<QString>("text");
	// Object name, exact class name and expected text of each widget on the page; line edits have
	// no fixed text.
	QTest::newRow("satellite label") << "lblSatellitePhotoVersion" << "QLabel" << "Satellite photo version";
	QTest::newRow("satellite line edit") << "ledSatellitePhotoVersion" << "QLineEdit" << QString();
	QTest::newRow("scheme label") << "lblSchemeVersion" << "QLabel" << "Scheme version";
	QTest::newRow("scheme line edit") << "ledSchemeVersion" << "QLineEdit" << QString();
	QTest::newRow("default button") << "pbDefault" << "QPushButton" << "Default";
}

void TestOptionsYandex::form()
{
	QFETCH(QString, name);
	QFETCH(QString, className);
	QFETCH(QString, text);
	QVERIFY(openPage());
	QCOMPARE(FPage->windowTitle(), QStringLiteral("Yandex options"));
	QFormLayout *layout = FPage->findChild<QFormLayout *>(QStringLiteral("formLayout"));
	QVERIFY(layout);
	// The form has two rows, satellite and scheme; the Default button is checked separately by
	// name.
	QCOMPARE(layout->rowCount(), 2);
	QWidget *widget = FPage->findChild<QWidget *>(name);
	QVERIFY(widget);
	// Compares the exact class name, so a subclass of the expected widget would not pass.
	QCOMPARE(QLatin1String(widget->metaObject()->className()), className);
	if (auto *label = qobject_cast<QLabel *>(widget))
		QCOMPARE(label->text(), text);
	if (auto *button = qobject_cast<QPushButton *>(widget))
		QCOMPARE(button->text(), text);
	if (auto *edit = qobject_cast<QLineEdit *>(widget))
	{
		// Line edits must be at most 64 pixels wide, accept 7 characters and align their text to
		// the right.
		QVERIFY(edit->maximumWidth() <= 64);
		QCOMPARE(edit->maxLength(), 7);
		QVERIFY(edit->alignment() & Qt::AlignRight);
	}
}

// Typed text beyond seven characters is cut, as a user typing it sees.
void TestOptionsYandex::lineEditsTakeSevenCharacters()
{
	QVERIFY(openPage());
	QLineEdit *edit = lineEdit("ledSchemeVersion");
	edit->clear();
	// Ten characters are typed but maxLength is 7, so "12.345.678" becomes "12.345."; apply()
	// stores the truncated text.
	QTest::keyClicks(edit, QStringLiteral("12.345.678"));
	QCOMPARE(edit->text(), QStringLiteral("12.345."));
	qobject_cast<IOptionsWidget *>(FPage)->apply();
	QCOMPARE(Options::node(QLatin1String(KeyScheme)).value().toString(), QStringLiteral("12.345."));
}

void TestOptionsYandex::constructionLoadsOptions()
{
	// A value stored before the page opens is shown by it. The scheme has no stored value, so its
	// default appears.
	Options::node(QLatin1String(KeySatellite)).setValue(QStringLiteral("4.1.0"));
	QVERIFY(openPage());
	QCOMPARE(lineEdit("ledSatellitePhotoVersion")->text(), QStringLiteral("4.1.0"));
	QCOMPARE(lineEdit("ledSchemeVersion")->text(), QStringLiteral("2.33.0"));
}

void TestOptionsYandex::editingEmitsModified()
{
	QVERIFY(openPage());
	QSignalSpy modified(FPage, SIGNAL(modified()));
	// A single key press emits modified() once. A setText() call counts too, so text set by code
	// is reported like typing.
	QTest::keyClick(lineEdit("ledSatellitePhotoVersion"), Qt::Key_Backspace);
	QCOMPARE(modified.count(), 1);
	lineEdit("ledSchemeVersion")->setText(QStringLiteral("x"));
	QCOMPARE(modified.count(), 2);
}

void TestOptionsYandex::applyStoresAsTyped()
{
	QVERIFY(openPage());
	QSignalSpy childApply(FPage, SIGNAL(childApply()));
	// apply() stores both texts exactly, with no trimming and no replacing, and an empty text
	// stays empty. It emits childApply() once.
	lineEdit("ledSatellitePhotoVersion")->setText(QString());
	lineEdit("ledSchemeVersion")->setText(QStringLiteral(" a%1& "));
	qobject_cast<IOptionsWidget *>(FPage)->apply();
	QCOMPARE(childApply.count(), 1);
	QCOMPARE(Options::node(QLatin1String(KeySatellite)).value().toString(), QString());
	QCOMPARE(Options::node(QLatin1String(KeyScheme)).value().toString(), QStringLiteral(" a%1& "));
}

void TestOptionsYandex::resetReloads()
{
	QVERIFY(openPage());
	QSignalSpy childReset(FPage, SIGNAL(childReset()));
	// The unsaved scheme text is thrown away and the satellite value set in the tree after opening
	// is picked up. The scheme falls back to its default, and childReset() is emitted once.
	lineEdit("ledSchemeVersion")->setText(QStringLiteral("unsaved"));
	Options::node(QLatin1String(KeySatellite)).setValue(QStringLiteral("5.0.0"));
	qobject_cast<IOptionsWidget *>(FPage)->reset();
	QCOMPARE(lineEdit("ledSatellitePhotoVersion")->text(), QStringLiteral("5.0.0"));
	QCOMPARE(lineEdit("ledSchemeVersion")->text(), QStringLiteral("2.33.0"));
	QCOMPARE(childReset.count(), 1);
}

// Default brings back both defaults at once, in the tree and on the page,
// without apply() and without modified().
void TestOptionsYandex::defaultButton()
{
	Options::node(QLatin1String(KeySatellite)).setValue(QStringLiteral("1.0.0"));
	Options::node(QLatin1String(KeyScheme)).setValue(QStringLiteral("1.1.1"));
	QVERIFY(openPage());
	// Typed text that has not been applied is overwritten by the click as well.
	lineEdit("ledSchemeVersion")->setText(QStringLiteral("typed"));
	QSignalSpy modified(FPage, SIGNAL(modified()));
	QSignalSpy childApply(FPage, SIGNAL(childApply()));
	QTest::mouseClick(FPage->findChild<QPushButton *>(QStringLiteral("pbDefault")), Qt::LeftButton);
	QCOMPARE(lineEdit("ledSatellitePhotoVersion")->text(), QStringLiteral("3.203.0"));
	QCOMPARE(lineEdit("ledSchemeVersion")->text(), QStringLiteral("2.33.0"));
	QCOMPARE(Options::node(QLatin1String(KeySatellite)).value().toString(), QStringLiteral("3.203.0"));
	QCOMPARE(Options::node(QLatin1String(KeyScheme)).value().toString(), QStringLiteral("2.33.0"));
	// Afterwards the tree holds no stored value for either key, only the defaults.
	QVERIFY(!Options::storedValues().contains(QLatin1String(KeySatellite)));
	QVERIFY(!Options::storedValues().contains(QLatin1String(KeyScheme)));
	QCOMPARE(modified.count(), 0);
	QCOMPARE(childApply.count(), 0);
	// The line edits report edits again afterwards.
	lineEdit("ledSchemeVersion")->setText(QStringLiteral("2.34.0"));
	QCOMPARE(modified.count(), 1);
}

void TestOptionsYandex::languageChange()
{
	QVERIFY(openPage());
	ContextTranslator translator;
	// The LanguageChange event that installing the translator posts is delivered at once, so the
	// page retranslates before its texts are read.
	QVERIFY(QCoreApplication::installTranslator(&translator));
	QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
	const QString title = FPage->windowTitle();
	const QString satellite = FPage->findChild<QLabel *>(QStringLiteral("lblSatellitePhotoVersion"))->text();
	const QString scheme = FPage->findChild<QLabel *>(QStringLiteral("lblSchemeVersion"))->text();
	const QString button = FPage->findChild<QPushButton *>(QStringLiteral("pbDefault"))->text();
	// The translator is a local, so it is removed and the page retranslated back before the
	// comparisons can return early or the object goes out of scope.
	QCoreApplication::removeTranslator(&translator);
	QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
	QCOMPARE(FPage->windowTitle(), QStringLiteral("Yandex options"));
	// Every text goes through the "OptionsYandex" context.
	QCOMPARE(title, QStringLiteral("OptionsYandex|Yandex options"));
	QCOMPARE(satellite, QStringLiteral("OptionsYandex|Satellite photo version"));
	QCOMPARE(scheme, QStringLiteral("OptionsYandex|Scheme version"));
	QCOMPARE(button, QStringLiteral("OptionsYandex|Default"));
}

// The page as a user drives it in the host's options dialog: edit, apply,
// the next tile uses the new version; Default brings back both versions
// with no modified event.
void TestOptionsYandex::pageThroughTheHost()
{
	QTemporaryDir dir;
	QVERIFY(dir.isValid());
	// One JSON command per line for the host program: open the page, type a version, apply, fetch
	// a tile, press Default, then show the page, read the option and fetch another tile.
	const QByteArray script =
		"{\"cmd\":\"page-open\",\"node\":\"Map.Yandex\"}\n"
		"{\"cmd\":\"page-edit\",\"widget\":\"ledSchemeVersion\",\"value\":\"2.40.12345\"}\n"
		"{\"cmd\":\"page-apply\"}\n"
		"{\"cmd\":\"tile\",\"source\":\"yandex\",\"mode\":0,\"zoom\":10,\"x\":617,\"y\":320}\n"
		"{\"cmd\":\"page-click\",\"widget\":\"pbDefault\"}\n"
		"{\"cmd\":\"page-show\"}\n"
		"{\"cmd\":\"option-get\",\"key\":\"map.source.yandex.version.scheme\"}\n"
		"{\"cmd\":\"tile\",\"source\":\"yandex\",\"mode\":2,\"zoom\":10,\"x\":617,\"y\":320}\n";
	int exitCode = -1;
	// The host runs with its own options file in a fresh directory and the ru_RU locale. It
	// returns its output lines and sets exitCode.
	const QStringList lines = TestLib::runHost({ "--plugins", TestLib::pluginDir(), "--options",
		dir.filePath(QStringLiteral("options.xml")), "--locale", "ru_RU", "run" }, script, &exitCode);
	QCOMPARE(exitCode, 0);
	QStringList events;
	// Each output line is a JSON event. Page events keep the page class and both field texts, url
	// and option events keep their value, and any other event keeps only its name.
	for (const QString &line : lines)
	{
		const QJsonObject event = QJsonDocument::fromJson(line.toUtf8()).object();
		const QString kind = event.value(QLatin1String("event")).toString();
		if (kind == QLatin1String("page"))
		{
			const QJsonObject widgets = event.value(QLatin1String("widgets")).toObject();
			events.append(QStringLiteral("page %1 %2 %3").arg(event.value(QLatin1String("class")).toString(),
				widgets.value(QLatin1String("ledSatellitePhotoVersion")).toString(),
				widgets.value(QLatin1String("ledSchemeVersion")).toString()));
		}
		else if (kind == QLatin1String("url") || kind == QLatin1String("option"))
			events.append(kind + QLatin1Char(' ') + event.value(QLatin1String("value")).toString());
		else
			events.append(kind);
	}
	// The typed "2.40.12345" is cut to seven characters, "2.40.12", and the first tile uses it on
	// server 02. Default emits childReset and no modified; the page and the option show 2.33.0
	// again, and the next tile uses server 03.
	QCOMPARE(events, (QStringList{
		"page OptionsYandex 3.203.0 2.33.0",
		"modified",
		"childApply",
		"url http://vec02.maps.yandex.net/tiles?l=map&v=2.40.12&x=617&y=320&z=10&lang=ru-RU",
		"childReset",
		"page OptionsYandex 3.203.0 2.33.0",
		"option 2.33.0",
		"url http://vec03.maps.yandex.net/tiles?l=skl&v=2.33.0&x=617&y=320&z=10&lang=ru-RU" }));
}

QTEST_MAIN(TestOptionsYandex)
#include "tst_optionsyandex.moc"
