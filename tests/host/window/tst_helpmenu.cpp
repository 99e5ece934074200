// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractButton>
#include <QDesktopServices>
#include <QMainWindow>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>
#include <testlib.h>
#include <urlcatcher.h>
#include "helpmenu.h"

// The Help menu of the map window: the manual the build makes, opened
// through the desktop, and the About box.
class TestHelpMenu : public QObject
{
	Q_OBJECT
private slots:
	void init();
	void cleanup();
	void manualOfTheBuiltHostOpens();
	void missingManualIsTold_data();
	void missingManualIsTold();
	void aboutBoxTellsVersionLicenceAndAddress();
	void windowIconIsDrawn();
private:
	TestLib::UrlCatcher FCatcher;
};

void TestHelpMenu::init()
{
	FCatcher.urls.clear();
	QDesktopServices::setUrlHandler(QStringLiteral("file"), &FCatcher, "open");
}

void TestHelpMenu::cleanup()
{
	QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

// The built host finds the page the build made beside it, and the Manual
// action hands the desktop that file.
void TestHelpMenu::manualOfTheBuiltHostOpens()
{
	const QString manual = HelpMenu::manualFile(QFileInfo(TestLib::hostPath()).absolutePath());
	QVERIFY2(!manual.isEmpty(), "no manual beside the built host");
	QFile page(manual);
	QVERIFY(page.open(QIODevice::ReadOnly));
	const QByteArray html = page.readAll();
	QVERIFY(html.startsWith("<!DOCTYPE html>"));
	QVERIFY(html.contains("SELTRA-HOST(1)"));

	HelpMenu menu(manual);
	QSignalSpy told(&menu, &HelpMenu::told);
	menu.manualAction()->trigger();
	QCOMPARE(FCatcher.urls, QList<QUrl>{ QUrl::fromLocalFile(manual) });
	QCOMPARE(told.count(), 0);
}

void TestHelpMenu::missingManualIsTold_data()
{
	QTest::addColumn<bool>("named");
	QTest::newRow("no manual found") << false;
	QTest::newRow("manual removed after the start") << true;
}

// Nothing is opened, and the user learns where else the manual is.
void TestHelpMenu::missingManualIsTold()
{
	QFETCH(bool, named);
	QTemporaryDir dir;
	QVERIFY(dir.isValid());
	HelpMenu menu(named ? dir.filePath(QStringLiteral("seltra-host.html")) : QString());
	QSignalSpy told(&menu, &HelpMenu::told);
	menu.manualAction()->trigger();
	QCOMPARE(FCatcher.urls, QList<QUrl>());
	QCOMPARE(told.count(), 1);
	QVERIFY2(told.at(0).at(0).toString().contains(QLatin1String("man seltra-host")), qPrintable(told.at(0).at(0).toString()));
}

void TestHelpMenu::aboutBoxTellsVersionLicenceAndAddress()
{
	QMainWindow window;
	HelpMenu *menu = new HelpMenu(QString(), &window);
	window.show();
	QVERIFY(QTest::qWaitForWindowExposed(&window));
	menu->aboutAction()->trigger();
	QMessageBox *box = window.findChild<QMessageBox *>(QStringLiteral("dlgAbout"));
	QVERIFY(box);
	QTRY_VERIFY(box->isVisible());
	QVERIFY2(box->text().contains(QLatin1String("Seltra map " SELTRA_TEST_PROJECT_VERSION "<")), qPrintable(box->text()));
	QVERIFY(box->text().contains(QLatin1String("GNU General Public License, version 3 or any later version")));
	QVERIFY(box->text().contains(QLatin1String("href=\"https://seltra.example.org/plugins\"")));
	QVERIFY(!box->iconPixmap().isNull());
	// Closed, the box is gone.
	QPointer<QMessageBox> watch(box);
	box->button(QMessageBox::Close)->click();
	QTRY_VERIFY(watch.isNull());
}

// The icon is an SVG picture, drawn only where Qt's SVG plug-ins are: the
// white dot of the pin's head over its red.
void TestHelpMenu::windowIconIsDrawn()
{
	const QIcon icon = HelpMenu::windowIcon();
	QVERIFY(!icon.isNull());
	const QImage image = icon.pixmap(128).toImage();
	QCOMPARE(image.size(), QSize(128, 128));
	QCOMPARE(image.pixelColor(64, 46), QColor(Qt::white));
	QCOMPARE(image.pixelColor(64, 70), QColor(0xd8, 0x45, 0x3f));
	QCOMPARE(image.pixelColor(2, 2).alpha(), 0);
}

QTEST_MAIN(TestHelpMenu)
#include "tst_helpmenu.moc"
