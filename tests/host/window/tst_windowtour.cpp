// SPDX-License-Identifier: GPL-3.0-or-later
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <replaynetworkaccessmanager.h>
#include "imagerypanel.h"
#include "nowplayingpanel.h"
#include "searchpanel.h"
#include "windowfeature.h"
#include "windowtest.h"

// The offline tour's recording (host/data/tour) in the window: every
// panel that asks a service gets an answer from it, and nothing else is
// answered.
class TestWindowTour : public QObject, private WindowTest
{
	Q_OBJECT
private slots:
	// Runs once per test program, before start() creates anything. It puts the standard folders in
	// test mode and makes en_US the default locale, so no test reads the user's configuration or
	// cache.
	void initTestCase() { WindowTest::initTestCase(); }
	void init()
	{
		// start() starts the tile server, makes it the application proxy and starts a host on its
		// own options file. It then shows a window and waits for the first view's tiles.
		QVERIFY(start());
		QString error;
		// The tour's recorded replies go into the host after the first view has settled, so they
		// are not used by those first tiles. On failure, loadWindowReplies' reason text becomes
		// the failure message.
		QVERIFY2(loadWindowReplies(*FHost, tourFolder(), &error), qPrintable(error));
	}
	// stop() deletes the window before the host, closes and removes the options file, clears the
	// proxy and only then deletes the tile server.
	void cleanup() { stop(); }

	void everyProviderFindsPlaces_data()
	{
		QTest::addColumn<QString>("provider");
		QTest::addColumn<QString>("text");
		// Each row picks a provider by the text shown in the combo box. The Yandex row uses
		// Cyrillic text, and the Google row uses characters that a URL query must escape.
		QTest::newRow("OSM") << "OSM" << "Tverskaya";
		QTest::newRow("Yandex, Cyrillic text") << "Yandex" << QStringLiteral("Тверская 7");
		QTest::newRow("Google, any text") << "Google" << "a place & #1";
	}
	void everyProviderFindsPlaces()
	{
		QFETCH(QString, provider);
		QFETCH(QString, text);
		SearchPanel *panel = FWindow->findChild<SearchPanel *>();
		QVERIFY(panel);
		QComboBox *box = panel->findChild<QComboBox *>(QStringLiteral("cmbProvider"));
		const int index = box->findText(provider);
		// A provider whose plug-in is absent fails the row here rather than searching with
		// whatever provider is current.
		QVERIFY(index >= 0);
		box->setCurrentIndex(index);
		panel->findChild<QLineEdit *>(QStringLiteral("ledText"))->setText(text);
		panel->search();
		// Polls for up to ten seconds for the search to end, then fails.
		QVERIFY(QTest::qWaitFor([panel] { return !panel->isBusy(); }, 10000));
		QVERIFY2(!panel->results().isEmpty(), qPrintable(panel->statusText()));
		// A search that found results must leave the fit button enabled.
		QVERIFY(panel->findChild<QPushButton *>(QStringLiteral("pbFitResults"))->isEnabled());
	}

	void imageryIsAnswered()
	{
		ImageryPanel *panel = FWindow->findChild<ImageryPanel *>();
		QVERIFY(panel);
		panel->refresh();
		QTRY_VERIFY2(!panel->streetImage().isNull(), qPrintable(panel->streetStatus()));
		// The QTRY_ macros retry their condition until the default timeout, so the street image,
		// the three place names and the first two photos may arrive in any order.
		QTRY_COMPARE(panel->placeNames().size(), 3);
		QTRY_VERIFY(!panel->placePhoto(0).isNull());
		QTRY_VERIFY(!panel->placePhoto(1).isNull());
	}

	// A request the recording has no answer for fails at once rather than
	// reach the network.
	void unrecordedRequestFails()
	{
		ReplayNetworkAccessManager *network = FHost->network();
		// Port 1 on the loopback address stands for a request outside the recording. The replay
		// manager must answer it with HostNotFoundError within five seconds, and the caller
		// deletes the reply.
		QNetworkReply *reply = network->get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:1/elsewhere"))));
		QSignalSpy finished(reply, &QNetworkReply::finished);
		QVERIFY(finished.wait(5000));
		QCOMPARE(reply->error(), QNetworkReply::HostNotFoundError);
		delete reply;
	}

	void commandLineRefusesBadArguments_data()
	{
		QTest::addColumn<QStringList>("arguments");
		QTest::addColumn<int>("exitCode");
		// Exit code 1 is expected for a folder with no recording. The folder "none" is in the
		// test's temporary folder and is never created there. Exit code 2 is expected for
		// malformed command lines.
		QTest::newRow("a folder without a recording") << QStringList{ QStringLiteral("--replies"), FDir.filePath(QStringLiteral("none")) } << 1;
		QTest::newRow("an unknown argument") << QStringList{ QStringLiteral("--bogus") } << 2;
		QTest::newRow("--replies without its folder") << QStringList{ QStringLiteral("--replies") } << 2;
	}
	void commandLineRefusesBadArguments()
	{
		QFETCH(QStringList, arguments);
		QFETCH(int, exitCode);
		int got = -1;
		// Runs the host as a separate program with its own options file and the window command,
		// with empty standard input. got starts at -1, so a run that leaves no exit code never
		// matches a row.
		TestLib::runHost(QStringList{ QStringLiteral("--options"), FDir.filePath(QStringLiteral("cli.xml")), QStringLiteral("window") } + arguments,
		                 QByteArray(), &got);
		QCOMPARE(got, exitCode);
	}
private:
	static QString tourFolder() { return TestLib::dataPath(QStringLiteral("../../host/data/tour")); }
};

QTEST_MAIN(TestWindowTour)
#include "tst_windowtour.moc"
