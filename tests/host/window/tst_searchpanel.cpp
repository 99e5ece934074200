// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsScene>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrlQuery>
#include <httprequester.h>
#include <imapsearchprovider.h>
#include <replaynetworkaccessmanager.h>
#include "searchmarker.h"
#include "searchpanel.h"
#include "windowtest.h"

using MapProjection::LatLon;
// Registers the list type with Qt's meta-type system so QTest data columns can carry a
// QList<LatLon>, as fitOfPoints_data and fitOfPoints do through addColumn and QFETCH.
Q_DECLARE_METATYPE(QList<LatLon>)

// The map window's search panel with the real search providers, their
// requests answered from recorded replies through the host's network
// access manager, the map's tiles from the test tile server.
class TestSearchPanel : public QObject, private WindowTest
{
	Q_OBJECT
private slots:
	void initTestCase();
	void init();
	void cleanup();
	void providersAreOffered();
	void chosenProviderIsKept_data();
	void chosenProviderIsKept();
	void resultsAreListed_data();
	void resultsAreListed();
	void markersPointAtTheResults();
	void choosingAResultCentresTheMap_data();
	void choosingAResultCentresTheMap();
	void searchCoversTheVisibleArea_data();
	void searchCoversTheVisibleArea();
	void textReachesTheRequestAsTyped_data();
	void textReachesTheRequestAsTyped();
	void emptyTextSendsNothing();
	void moreResultsOnlyWhenTheProviderSaysSo_data();
	void moreResultsOnlyWhenTheProviderSaysSo();
	void moreResultsAppendTheNextPage();
	void newSearchReplacesTheResults();
	void failureIsNotNothingFound_data();
	void failureIsNotNothingFound();
	void emptyAnswerIsNothingFound_data();
	void emptyAnswerIsNothingFound();
	void searchStartedAgainReplacesTheOneUnderWay();
	void showAllPutsEveryPinInView_data();
	void showAllPutsEveryPinInView();
	void showAllNeedsAPin_data();
	void showAllNeedsAPin();
	void fitOfPoints_data();
	void fitOfPoints();
private:
	// Looked up again on every call rather than kept, so after chosenProviderIsKept deletes
	// FWindow and builds a new MapWindow it returns the new window's panel.
	SearchPanel *panel() const { return FWindow->findChild<SearchPanel *>(); }
	// Finds a child of the panel by object name and type; it yields null when either does not
	// match, and the tests use the result without a check, so renaming a widget's object name
	// breaks them at the first call.
	template<class T> T *control(const char *AName) const { return panel()->findChild<T *>(QLatin1String(AName)); }
	// Selects the entry whose visible text is AName and reports whether it was found; when it is
	// not, findText gives -1 and setCurrentIndex(-1) leaves the box with no entry chosen before
	// false is returned.
	bool chooseProvider(const QString &AName);
	// Types the text and presses Enter in the text field.
	void typeAndSearch(const QString &AText);
	// Polls the panel's busy flag until it drops or 10000 ms pass; false means the search was
	// still running at the timeout.
	bool waitForSearch() const;
	// Queues one recorded reply file from the mapsearch test data with the given HTTP status, 200
	// unless stated; it returns the queueing result so a missing fixture fails the QVERIFY around
	// it.
	bool enqueue(const QString &AFixture, int AStatus = 200);
	// Scans every item of the map's scene; items that are not graphics objects give null from
	// toGraphicsObject and are skipped, as are graphics objects of other classes.
	QList<SearchMarker *> markers() const;
	// Collects one column's text from each top-level row in list order, so comparisons also check
	// the order of the rows.
	QStringList rowTexts(int AColumn) const;
};

void TestSearchPanel::initTestCase()
{
	// Runs once before all test functions; the per-test setup is in init.
	WindowTest::initTestCase();
}

void TestSearchPanel::init()
{
	// QTest calls init before and cleanup after every test function and every data row, so each
	// row starts from start() with an empty reply queue and ends with stop().
	QVERIFY(start());
	showAt(QStringLiteral("osm"), 0, { 55.76, 37.605 }, 14);
	// The tiles must be drawn before anything else, because markersPointAtTheResults compares
	// pixels of the view against an image taken before the search.
	QVERIFY(waitForTiles());
	QVERIFY(panel());
}

void TestSearchPanel::cleanup()
{
	stop();
}

bool TestSearchPanel::chooseProvider(const QString &AName)
{
	QComboBox *box = control<QComboBox>("cmbProvider");
	const int index = box->findText(AName);
	box->setCurrentIndex(index);
	return index >= 0;
}

void TestSearchPanel::typeAndSearch(const QString &AText)
{
	QLineEdit *edit = control<QLineEdit>("ledText");
	edit->setText(AText);
	QTest::keyClick(edit, Qt::Key_Return);
}

bool TestSearchPanel::waitForSearch() const
{
	SearchPanel *search = panel();
	return QTest::qWaitFor([search] { return !search->isBusy(); }, 10000);
}

bool TestSearchPanel::enqueue(const QString &AFixture, int AStatus)
{
	return FHost->network()->enqueueReplyFile(TestLib::dataPath(QStringLiteral("mapsearch/") + AFixture), AStatus);
}

QList<SearchMarker *> TestSearchPanel::markers() const
{
	QList<SearchMarker *> found;
	for (QGraphicsItem *item : FWindow->mapView()->scene()->items())
		if (SearchMarker *marker = qobject_cast<SearchMarker *>(item->toGraphicsObject()))
			found.append(marker);
	return found;
}

QStringList TestSearchPanel::rowTexts(int AColumn) const
{
	QTreeWidget *tree = control<QTreeWidget>("trwResults");
	QStringList texts;
	for (int i = 0; i < tree->topLevelItemCount(); ++i)
		texts.append(tree->topLevelItem(i)->text(AColumn));
	return texts;
}

void TestSearchPanel::providersAreOffered()
{
	QStringList expected;
	for (IMapSearchProvider *provider : FHost->pluginsOf<IMapSearchProvider>())
		expected.append(provider->sourceName());
	// Exactly three search providers must be loaded; the data rows below choose among the same
	// three names.
	QCOMPARE(expected.size(), 3);
	QComboBox *box = control<QComboBox>("cmbProvider");
	QStringList offered;
	for (int i = 0; i < box->count(); ++i)
	{
		offered.append(box->itemText(i));
		// Every entry needs an icon that renders at 16×16; the entry's text is the failure message
		// so the provider at fault is named.
		QVERIFY2(!box->itemIcon(i).pixmap(16, 16).isNull(), qPrintable(box->itemText(i)));
	}
	// Both lists are sorted because only the set of names is checked, not the order of the combo
	// box.
	expected.sort();
	offered.sort();
	QCOMPARE(offered, expected);
}

// The provider chosen last is chosen again at the next start, also when an
// earlier version stored it by its plug-in's UUID.
void TestSearchPanel::chosenProviderIsKept_data()
{
	QTest::addColumn<QString>("stored");
	QTest::addColumn<QString>("chosen");   // empty: the first of the list
	// The stored value is matched to a provider's short name; the UUID row checks that the older
	// stored form still selects the same provider.
	QTest::newRow("short name") << "yandex" << "Yandex";
	QTest::newRow("plug-in UUID, as stored before") << "{d6bc503d-27b4-dc31-9b3c-d4a81062b714}" << "Yandex";
	// No loaded provider has this stored name, so the box must fall back to its first entry.
	QTest::newRow("a provider that is not loaded") << "nominatim" << "";
}

void TestSearchPanel::chosenProviderIsKept()
{
	QFETCH(QString, stored);
	QFETCH(QString, chosen);
	// The option is written before the window is rebuilt because the new panel reads it when it is
	// constructed over the same host.
	Options::node(QStringLiteral("window.search.provider")).setValue(stored);
	delete FWindow;
	FWindow = new MapWindow(*FHost);
	QComboBox *box = control<QComboBox>("cmbProvider");
	// An empty expectation in the data means "whatever entry comes first in the box".
	QCOMPARE(box->currentText(), chosen.isEmpty() ? box->itemText(0) : chosen);

	QVERIFY(chooseProvider(QStringLiteral("OSM")));
	// Choosing in the box writes the provider's short name back, here "osm" for the "OSM" entry,
	// not a UUID.
	QCOMPARE(Options::node(QStringLiteral("window.search.provider")).value().toString(), QStringLiteral("osm"));
}

void TestSearchPanel::resultsAreListed_data()
{
	QTest::addColumn<QString>("provider");
	QTest::addColumn<QString>("reply");
	QTest::addColumn<int>("row");
	QTest::addColumn<QString>("text");
	QTest::addColumn<QString>("type");
	QTest::addColumn<QString>("description");
	QTest::addColumn<int>("rows");
	// rows is the total number of list rows and placed the number of markers; they differ when
	// some places carry no position, as in the Google reply with three of six placed.
	QTest::addColumn<int>("placed");
	QTest::newRow("Yandex: geocoder's text as description") << "Yandex" << "yandex-page-1-of-3.xml" << 0
		<< QString::fromUtf8("Тверская улица") << "highway" << QString::fromUtf8("Россия, Москва, Тверская улица") << 2 << 2;
	QTest::newRow("Google: street and building; three of six results have a position") << "Google" << "google-results.xml" << 0
		<< "Tverskaya Street, 7" << "misc:housenumber" << "Tverskaya St, 7, Moskva, Russia, 125009" << 6 << 3;
	// The last Google row has neither name nor type, and its columns must come out empty rather
	// than filled with some placeholder.
	QTest::newRow("Google: result without a name or type") << "Google" << "google-results.xml" << 5
		<< "" << "" << "Nowhere" << 6 << 3;
	QTest::newRow("OSM: the host's type of the place") << "OSM" << "nominatim-name-rules.xml" << 0
		<< QString::fromUtf8("Café Pushkin") << "amenity:cafe" << QString::fromUtf8("Café Pushkin, 26, Tverskoy Boulevard, Moscow, 125009, Russia")
		<< 10 << 10;
}

// Every place of the answer is a row with its text, type and description,
// and every place with a position is a marker.
void TestSearchPanel::resultsAreListed()
{
	QFETCH(QString, provider);
	QFETCH(QString, reply);
	QFETCH(int, row);
	QFETCH(QString, text);
	QFETCH(QString, type);
	QFETCH(QString, description);
	QFETCH(int, rows);
	QFETCH(int, placed);
	QVERIFY(chooseProvider(provider));
	QVERIFY(enqueue(reply));
	typeAndSearch(QStringLiteral("Tverskaya"));
	QVERIFY(waitForSearch());
	QTreeWidget *tree = control<QTreeWidget>("trwResults");
	// All rows of the answer are listed, including places without a position.
	QCOMPARE(tree->topLevelItemCount(), rows);
	QTreeWidgetItem *item = tree->topLevelItem(row);
	QCOMPARE(item->text(0), text);
	QCOMPARE(item->text(1), type);
	QCOMPARE(item->text(2), description);
	// Only places with a position get a marker, so this compares against placed, not rows.
	QCOMPARE(markers().size(), placed);
	// The status uses the singular only for exactly one place; the rows here give "2 places
	// found", "6 places found" and "10 places found".
	QCOMPARE(panel()->statusText(), rows == 1 ? QStringLiteral("1 place found") : QStringLiteral("%1 places found").arg(rows));
}

// The pin's tip is at the place: the pin is drawn just above the point and
// nothing of it below; its head has the marker's colour, the chosen one's
// the chosen colour.
void TestSearchPanel::markersPointAtTheResults()
{
	MapView *view = FWindow->mapView();
	// Taken before any marker exists, so pixels that should stay untouched can be compared with
	// the bare map.
	const QImage before = viewImage();
	QVERIFY(chooseProvider(QStringLiteral("Yandex")));
	QVERIFY(enqueue(QStringLiteral("yandex-page-1-of-3.xml")));
	typeAndSearch(QStringLiteral("Tverskaya"));
	QVERIFY(waitForSearch());
	const QList<GeolocElement> results = panel()->results();
	QCOMPARE(results.size(), 2);
	const QImage after = viewImage();
	// The head's centre lies HeadHeight pixels straight above the tip, where the pin's colour is
	// sampled.
	const QPoint head(0, -SearchMarker::HeadHeight);
	for (const GeolocElement &place : results)
	{
		const QPoint tip = view->viewPointOf({ place.lat(), place.lon() }).toPoint();
		// The head must fall inside the image, or pixel() below would read outside it.
		QVERIFY(QRect(QPoint(0, 0), after.size()).contains(tip + head));
		QCOMPARE(QColor(after.pixel(tip + head)), SearchMarker::fillColour(false));
		// A point 3 pixels above the tip must have changed, showing that the pin's stem starts at
		// the place itself.
		QVERIFY(after.pixel(tip + QPoint(0, -3)) != before.pixel(tip + QPoint(0, -3)));
		// Five points just outside the pin must keep the map's own colour: 3 below the tip, 5 to
		// each side of it, 3 above the head's top and 3 right of the head's edge.
		for (const QPoint &outside : { QPoint(0, 3), QPoint(-5, 0), QPoint(5, 0), QPoint(0, -SearchMarker::HeadHeight - SearchMarker::HeadRadius - 3),
		                               QPoint(SearchMarker::HeadRadius + 3, -SearchMarker::HeadHeight) })
			QCOMPARE(QColor(after.pixel(tip + outside)), QColor(before.pixel(tip + outside)));
	}

	// Choosing a result moves the map, so tiles are awaited and the screen positions are worked
	// out again from the moved view.
	panel()->chooseResult(1);
	QVERIFY(waitForTiles());
	const QImage chosen = viewImage();
	const QPoint second = view->viewPointOf({ results.at(1).lat(), results.at(1).lon() }).toPoint();
	const QPoint first = view->viewPointOf({ results.at(0).lat(), results.at(0).lon() }).toPoint();
	// Only the chosen place's head takes the chosen colour; the other one keeps the ordinary fill.
	QCOMPARE(QColor(chosen.pixel(second + head)), SearchMarker::fillColour(true));
	QCOMPARE(QColor(chosen.pixel(first + head)), SearchMarker::fillColour(false));
}

void TestSearchPanel::choosingAResultCentresTheMap_data()
{
	QTest::addColumn<bool>("byMarker");
	QTest::newRow("from the list") << false;
	QTest::newRow("by a click on its marker") << true;
}

void TestSearchPanel::choosingAResultCentresTheMap()
{
	QFETCH(bool, byMarker);
	MapView *view = FWindow->mapView();
	QVERIFY(chooseProvider(QStringLiteral("Yandex")));
	QVERIFY(enqueue(QStringLiteral("yandex-page-1-of-3.xml")));
	typeAndSearch(QStringLiteral("Tverskaya"));
	QVERIFY(waitForSearch());
	const GeolocElement place = panel()->results().value(1);
	QTreeWidget *tree = control<QTreeWidget>("trwResults");
	if (byMarker)
	{
		// The click lands on the head's centre, HeadHeight above the place's screen point, rather
		// than on the tip.
		const QPoint head = view->viewPointOf({ place.lat(), place.lon() }).toPoint() + QPoint(0, -SearchMarker::HeadHeight);
		QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, head);
	}
	else
	{
		tree->setCurrentItem(tree->topLevelItem(1));
	}
	// Both ways of choosing must end in the same state: index 1 chosen in the panel and row 1
	// selected in the list.
	QCOMPARE(panel()->chosenResult(), 1);
	QVERIFY(tree->topLevelItem(1)->isSelected());
	const LatLon centre = view->centre();
	// The map's centre must equal the place's position to within 1e-6 degrees.
	QVERIFY2(qAbs(centre.lat - place.lat()) < 1e-6 && qAbs(centre.lon - place.lon()) < 1e-6,
	         qPrintable(QStringLiteral("%1 %2").arg(centre.lat).arg(centre.lon)));
	int chosen = 0;
	// Exactly one marker may show as chosen; a count of zero or two both fail.
	for (SearchMarker *marker : markers())
		chosen += marker->isChosen() ? 1 : 0;
	QCOMPARE(chosen, 1);
}

void TestSearchPanel::searchCoversTheVisibleArea_data()
{
	QTest::addColumn<int>("zoom");
	QTest::addColumn<bool>("wholeWorld");
	QTest::newRow("a city") << 11 << false;
	// At zoom 1 the world is 512 pixels wide and repeats across the view.
	QTest::newRow("more than the world") << 1 << true;
}

// The area of the search is the map as it is seen: its corners, or all
// longitudes and the latitudes of the world's edges when the view shows
// more than the world.
void TestSearchPanel::searchCoversTheVisibleArea()
{
	QFETCH(int, zoom);
	QFETCH(bool, wholeWorld);
	MapView *view = FWindow->mapView();
	// The zoom is set before the search so the request is built from the view at that zoom.
	view->setZoom(zoom);
	QVERIFY(chooseProvider(QStringLiteral("Google")));
	QVERIFY(enqueue(QStringLiteral("google-zero-results.xml")));
	// The spy is attached before the text is entered so that it records the request; its first
	// argument carries the request's URL.
	QSignalSpy started(FHost->httpRequester(), &HttpRequester::requestStarted);
	typeAndSearch(QStringLiteral("Tverskaya"));
	QVERIFY(waitForSearch());
	QCOMPARE(started.size(), 1);
	// The bounds value is read decoded and split as "lat,lon|lat,lon", south-west corner first,
	// then north-east.
	const QString bounds = QUrlQuery(started.first().first().toUrl()).queryItemValue(QStringLiteral("bounds"), QUrl::FullyDecoded);
	const QStringList corners = bounds.split(QLatin1Char('|'));
	QCOMPARE(corners.size(), 2);
	const QStringList southWest = corners.at(0).split(QLatin1Char(','));
	const QStringList northEast = corners.at(1).split(QLatin1Char(','));
	QCOMPARE(southWest.size(), 2);
	QCOMPARE(northEast.size(), 2);
	const QSize size = view->viewport()->size();
	const LatLon topLeft = view->latLonAt(QPointF(0, 0));
	// The view's own corners give the expected area: bottom-right supplies the south latitude and
	// east longitude, top-left the north latitude and west longitude.
	const LatLon bottomRight = view->latLonAt(QPointF(size.width(), size.height()));
	const double edge = 85.0511;
	// The expected values follow the sent order of south, west, north and east; for the whole
	// world that is the edge latitudes and −180 to 180.
	const double expected[] = { wholeWorld ? -edge : bottomRight.lat, wholeWorld ? -180 : topLeft.lon,
	                            wholeWorld ? edge : topLeft.lat, wholeWorld ? 180 : bottomRight.lon };
	const double sent[] = { southWest.at(0).toDouble(), southWest.at(1).toDouble(), northEast.at(0).toDouble(), northEast.at(1).toDouble() };
	for (int i = 0; i < 4; ++i)
		QVERIFY2(qAbs(sent[i] - expected[i]) < 1e-3, qPrintable(bounds));
}

void TestSearchPanel::textReachesTheRequestAsTyped_data()
{
	QTest::addColumn<QString>("provider");
	QTest::addColumn<QString>("key");
	QTest::addColumn<QString>("text");
	// Mixes characters that mean something inside a URL, such as the ampersand, hash, percent and
	// ready-made percent escapes, with quotes and Cyrillic.
	const QString hostile = QString::fromUtf8("Café & \"Bar\" #1 100% 'x' %41%zz Тверская");
	QTest::newRow("OSM: ampersand, hash, percent, quotes, Cyrillic") << "OSM" << "q" << hostile;
	QTest::newRow("Yandex: ampersand, hash, percent, quotes, Cyrillic") << "Yandex" << "geocode" << hostile;
	QTest::newRow("Google: ampersand, hash, percent, quotes, Cyrillic") << "Google" << "address" << hostile;
	// Leading, trailing and doubled blanks must reach the request as typed, not trimmed or
	// collapsed.
	QTest::newRow("blanks at both ends and doubled") << "Yandex" << "geocode" << "  Tverskaya  7 ";
	QTest::newRow("plus and equals") << "Google" << "address" << "a+b=c;d/e?f";
}

void TestSearchPanel::textReachesTheRequestAsTyped()
{
	QFETCH(QString, provider);
	QFETCH(QString, key);
	QFETCH(QString, text);
	QVERIFY(chooseProvider(provider));
	// Only the outgoing request is checked, so any reply that ends the search will do, and the
	// same fixture is queued for each provider.
	QVERIFY(enqueue(QStringLiteral("nominatim-no-place.xml")));
	QSignalSpy started(FHost->httpRequester(), &HttpRequester::requestStarted);
	typeAndSearch(text);
	QVERIFY(waitForSearch());
	QCOMPARE(started.size(), 1);
	const QUrl url = started.first().first().toUrl();
	// Compared decoded against the typed text: an unescaped ampersand or hash would cut the value
	// short, and a double decoding would turn "%41" into another character.
	QCOMPARE(QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded), text);
	QCOMPARE(control<QLineEdit>("ledText")->text(), text);
}

void TestSearchPanel::emptyTextSendsNothing()
{
	QSignalSpy started(FHost->httpRequester(), &HttpRequester::requestStarted);
	typeAndSearch(QString());
	// The short wait gives an asynchronously sent request time to show up in the spy before the
	// count is checked.
	QTest::qWait(50);
	QCOMPARE(started.size(), 0);
	QVERIFY(!panel()->isBusy());
	// Some status message must be shown even though nothing was sent.
	QVERIFY(!panel()->statusText().isEmpty());
}

void TestSearchPanel::moreResultsOnlyWhenTheProviderSaysSo_data()
{
	QTest::addColumn<QString>("provider");
	QTest::addColumn<QString>("reply");
	QTest::addColumn<bool>("more");
	// Yandex reports how many places it found in all, and the button appears only when that
	// exceeds what was delivered.
	QTest::newRow("Yandex: 25 found, 10 delivered") << "Yandex" << "yandex-page-1-of-3.xml" << true;
	QTest::newRow("Yandex: no count of results") << "Yandex" << "yandex-no-results-count.xml" << false;
	QTest::newRow("Google never pages") << "Google" << "google-results.xml" << false;
	QTest::newRow("OSM never pages") << "OSM" << "nominatim-name-rules.xml" << false;
}

void TestSearchPanel::moreResultsOnlyWhenTheProviderSaysSo()
{
	QFETCH(QString, provider);
	QFETCH(QString, reply);
	QFETCH(bool, more);
	QVERIFY(chooseProvider(provider));
	QVERIFY(enqueue(reply));
	typeAndSearch(QStringLiteral("Tverskaya"));
	QVERIFY(waitForSearch());
	QVERIFY(!panel()->results().isEmpty());
	// The button is shown only when the provider's answer reports more places to come.
	QCOMPARE(control<QPushButton>("pbMore")->isVisible(), more);
}

// Each page is asked for with the offset the service reported and its
// places are appended; the button goes when the service has no more.
void TestSearchPanel::moreResultsAppendTheNextPage()
{
	QVERIFY(chooseProvider(QStringLiteral("Yandex")));
	QSignalSpy started(FHost->httpRequester(), &HttpRequester::requestStarted);
	QVERIFY(enqueue(QStringLiteral("yandex-page-1-of-3.xml")));
	// The Cyrillic text also passes through the paged requests, which must repeat it unchanged.
	typeAndSearch(QString::fromUtf8("Тверская"));
	QVERIFY(waitForSearch());
	const QStringList firstPage = rowTexts(0);
	QCOMPARE(firstPage.size(), 2);
	QPushButton *more = control<QPushButton>("pbMore");
	QVERIFY(more->isVisible());

	// Each entry is a follow-up reply, the skip value its request must carry, the row it adds and
	// whether the button stays afterwards.
	const struct { const char *reply; const char *skip; const char *added; bool more; } Pages[] = {
		{ "yandex-page-2-of-3.xml", "10", "Тверской бульвар", true },
		{ "yandex-page-3-of-3.xml", "20", "Тверская застава", false },
	};
	QStringList expected = firstPage;
	for (const auto &page : Pages)
	{
		// The reply is queued before the click because the click sends the request at once.
		QVERIFY(enqueue(QLatin1String(page.reply)));
		QTest::mouseClick(more, Qt::LeftButton);
		QVERIFY(waitForSearch());
		expected.append(QString::fromUtf8(page.added));
		QCOMPARE(rowTexts(0), expected);
		// Every place in these pages has a position, so the marker count follows the row count.
		QCOMPARE(markers().size(), expected.size());
		QCOMPARE(more->isVisible(), page.more);
	}

	// One request for the first search and one per click: three in all.
	QCOMPARE(started.size(), 3);
	QUrlQuery first(started.at(0).first().toUrl());
	// The first page is asked for without an offset.
	QVERIFY(!first.hasQueryItem(QStringLiteral("skip")));
	for (int i = 1; i < 3; ++i)
	{
		QUrlQuery next(started.at(i).first().toUrl());
		// The request at position i corresponds to the page at i − 1 in Pages, because position 0
		// is the first search.
		QCOMPARE(next.queryItemValue(QStringLiteral("skip")), QLatin1String(Pages[i - 1].skip));
		// With the offset removed, the rest of the query must equal the first one's exactly.
		next.removeQueryItem(QStringLiteral("skip"));
		// The same text over the same area.
		QCOMPARE(next.toString(QUrl::FullyEncoded), first.toString(QUrl::FullyEncoded));
	}
}

void TestSearchPanel::newSearchReplacesTheResults()
{
	QVERIFY(chooseProvider(QStringLiteral("Yandex")));
	QVERIFY(enqueue(QStringLiteral("yandex-page-1-of-3.xml")));
	typeAndSearch(QStringLiteral("Tverskaya"));
	QVERIFY(waitForSearch());
	// A result is chosen first so that the new search has a chosen state to clear.
	panel()->chooseResult(0);
	QCOMPARE(markers().size(), 2);

	QVERIFY(chooseProvider(QStringLiteral("Google")));
	QVERIFY(enqueue(QStringLiteral("google-results.xml")));
	typeAndSearch(QStringLiteral("Tverskaya 7"));
	QVERIFY(waitForSearch());
	QCOMPARE(rowTexts(0).size(), 6);
	QCOMPARE(rowTexts(0).first(), QStringLiteral("Tverskaya Street, 7"));
	// Only Google's three positioned places have markers, so none of Yandex's two are left.
	QCOMPARE(markers().size(), 3);
	// −1 means that no result is chosen.
	QCOMPARE(panel()->chosenResult(), -1);
	for (SearchMarker *marker : markers())
		QVERIFY(!marker->isChosen());
	QVERIFY(!control<QPushButton>("pbMore")->isVisible());
}

void TestSearchPanel::failureIsNotNothingFound_data()
{
	QTest::addColumn<QString>("reply");     // empty: the transfer fails
	QTest::addColumn<int>("status");
	QTest::addColumn<QString>("reason");
	// An empty reply name makes the network fail the transfer instead of answering it.
	QTest::newRow("transfer failed") << "" << 0 << "recorded failure";
	QTest::newRow("HTTP status 503 with a page") << "html-instead-of-xml.html" << 503 << "HTTP status 503";
	// Status 200 with an HTML body must still count as a failure, not as an empty answer.
	QTest::newRow("HTML instead of XML") << "html-instead-of-xml.html" << 200 << "not XML";
	QTest::newRow("truncated XML") << "yandex-truncated.xml" << 200 << "not XML";
	QTest::newRow("entity bomb") << "yandex-entity-bomb.xml" << 200 << "not XML";
}

void TestSearchPanel::failureIsNotNothingFound()
{
	QFETCH(QString, reply);
	QFETCH(int, status);
	QFETCH(QString, reason);
	QVERIFY(chooseProvider(QStringLiteral("Yandex")));
	if (reply.isEmpty())
		FHost->network()->enqueueFailure();
	else
		QVERIFY(enqueue(reply, status));
	typeAndSearch(QStringLiteral("Tverskaya"));
	QVERIFY(waitForSearch());
	const QString shown = panel()->statusText();
	// A failure shows its own prefix and a reason, never the text of an empty answer.
	QVERIFY2(shown.startsWith(QLatin1String("The search failed: ")), qPrintable(shown));
	QVERIFY2(shown.contains(reason), qPrintable(shown));
	QVERIFY2(!shown.contains(QLatin1String("Nothing found")), qPrintable(shown));
	// A failure leaves no rows, no markers, no button for more results and no progress bar.
	QCOMPARE(control<QTreeWidget>("trwResults")->topLevelItemCount(), 0);
	QVERIFY(markers().isEmpty());
	QVERIFY(!control<QPushButton>("pbMore")->isVisible());
	QVERIFY(!control<QProgressBar>("prbBusy")->isVisible());
}

void TestSearchPanel::emptyAnswerIsNothingFound_data()
{
	QTest::addColumn<QString>("provider");
	QTest::addColumn<QString>("reply");
	QTest::newRow("Google: zero results") << "Google" << "google-zero-results.xml";
	QTest::newRow("OSM: no place") << "OSM" << "nominatim-no-place.xml";
	QTest::newRow("Yandex: no collection") << "Yandex" << "yandex-no-collection.xml";
}

void TestSearchPanel::emptyAnswerIsNothingFound()
{
	QFETCH(QString, provider);
	QFETCH(QString, reply);
	QVERIFY(chooseProvider(provider));
	QVERIFY(enqueue(reply));
	// The text is irrelevant here, because the queued reply decides the outcome.
	typeAndSearch(QStringLiteral("qwertyuiop"));
	QVERIFY(waitForSearch());
	QCOMPARE(panel()->statusText(), QStringLiteral("Nothing found"));
	QCOMPARE(control<QTreeWidget>("trwResults")->topLevelItemCount(), 0);
}

// A search started while another of the same provider runs replaces it:
// the first one's answer, arriving first, shows nothing.
void TestSearchPanel::searchStartedAgainReplacesTheOneUnderWay()
{
	// Both replies are queued before either search, in the order the two searches are sent: places
	// first, nothing second.
	QVERIFY(enqueue(QStringLiteral("google-results.xml")));
	QVERIFY(enqueue(QStringLiteral("google-zero-results.xml")));
	QVERIFY(chooseProvider(QStringLiteral("Google")));
	typeAndSearch(QStringLiteral("Tverskaya 7"));
	// Just after Enter the search must already be under way and not yet answered, which shows the
	// request runs asynchronously.
	QVERIFY(panel()->isBusy());
	QVERIFY(control<QProgressBar>("prbBusy")->isVisible());
	QCOMPARE(panel()->statusText(), QString::fromUtf8("Searching…"));

	typeAndSearch(QStringLiteral("qwertyuiop"));
	QVERIFY(waitForSearch());
	// The extra wait gives any late handling of the first search's answer time to show before the
	// checks.
	QTest::qWait(100);
	// Only the second search's empty answer may show; the six places of the first answer must not
	// appear.
	QCOMPARE(panel()->statusText(), QStringLiteral("Nothing found"));
	QCOMPARE(control<QTreeWidget>("trwResults")->topLevelItemCount(), 0);
	QVERIFY(markers().isEmpty());
	QVERIFY(!control<QProgressBar>("prbBusy")->isVisible());
}

// The test class is declared in this source file, so the moc output for it has to be included
// here.
QTEST_MAIN(TestSearchPanel)
#include "tst_searchpanel.moc"

void TestSearchPanel::showAllPutsEveryPinInView_data()
{
	QTest::addColumn<QString>("provider");
	QTest::addColumn<QString>("fixture");
	QTest::addColumn<int>("startZoom");
	QTest::newRow("Yandex: two places, from far out") << "Yandex" << "yandex-page-1-of-3.xml" << 3;
	QTest::newRow("Yandex: two places, from close in") << "Yandex" << "yandex-page-1-of-3.xml" << 18;
	QTest::newRow("Google: three of six with a position") << "Google" << "google-results.xml" << 14;
}

// After "Show all on the map" every pin is inside the map, clear of its
// edges, and one zoom closer at least one pin would not be.
void TestSearchPanel::showAllPutsEveryPinInView()
{
	QFETCH(QString, provider);
	QFETCH(QString, fixture);
	QFETCH(int, startZoom);
	MapView *view = FWindow->mapView();
	QVERIFY(chooseProvider(provider));
	QVERIFY(enqueue(fixture));
	typeAndSearch(QStringLiteral("Tverskaya"));
	QVERIFY(waitForSearch());
	// The map is moved to another zoom and centre after the search, so the fit has to bring the
	// view back to the pins from both a far and a near zoom.
	view->setZoom(startZoom);
	view->setCentre({ -33.9, 18.4 });
	QPushButton *fit = control<QPushButton>("pbFitResults");
	QVERIFY(fit);
	QVERIFY(fit->isEnabled());
	fit->click();

	QList<LatLon> pins;
	// Only places with both a latitude and a longitude have pins, so only those take part in the
	// fit.
	for (const GeolocElement &place : panel()->results())
		if (place.hasProperty(GeolocElement::Lat) && place.hasProperty(GeolocElement::Lon))
			pins.append({ place.lat(), place.lon() });
	QVERIFY(pins.size() >= 2);
	// The usable area is the view less FitMargin pixels on every side.
	const QRect inner = QRect(QPoint(0, 0), view->viewState().size).adjusted(SearchPanel::FitMargin, SearchPanel::FitMargin,
	                                                                         -SearchPanel::FitMargin, -SearchPanel::FitMargin);
	for (const LatLon &pin : qAsConst(pins))
	{
		const QPointF at = view->viewPointOf(pin);
		// One pixel of slack allows for the rounding in toPoint.
		QVERIFY2(inner.adjusted(-1, -1, 1, 1).contains(at.toPoint()),
		         qPrintable(QStringLiteral("pin at %1,%2 at zoom %3").arg(at.x()).arg(at.y()).arg(view->zoom())));
	}
	const int fitted = view->zoom();
	// The fitted zoom must be below the maximum, or the following check could not zoom one step
	// closer.
	QVERIFY(fitted < view->zoomMax());
	view->setZoom(fitted + 1);
	bool anyOutside = false;
	for (const LatLon &pin : qAsConst(pins))
		anyOutside = anyOutside || !inner.contains(view->viewPointOf(pin).toPoint());
	QVERIFY2(anyOutside, qPrintable(QStringLiteral("zoom %1 would show them all too").arg(fitted + 1)));
}

void TestSearchPanel::showAllNeedsAPin_data()
{
	QTest::addColumn<QString>("provider");
	QTest::addColumn<QString>("fixture");
	QTest::addColumn<bool>("enabled");
	QTest::newRow("places with positions") << "Yandex" << "yandex-page-1-of-3.xml" << true;
	QTest::newRow("nothing found") << "Google" << "google-zero-results.xml" << false;
	QTest::newRow("a failed search") << "OSM" << "html-instead-of-xml.html" << false;
}

void TestSearchPanel::showAllNeedsAPin()
{
	QFETCH(QString, provider);
	QFETCH(QString, fixture);
	QFETCH(bool, enabled);
	QPushButton *fit = control<QPushButton>("pbFitResults");
	QVERIFY(fit);
	// The button is disabled before any search has run.
	QVERIFY(!fit->isEnabled());
	QVERIFY(chooseProvider(provider));
	QVERIFY(enqueue(fixture));
	typeAndSearch(QStringLiteral("Tverskaya"));
	QVERIFY(waitForSearch());
	QCOMPARE(fit->isEnabled(), enabled);
	const int zoom = FWindow->mapView()->zoom();
	// fitResults reports whether it fitted; when it has no pin it returns false and must leave the
	// zoom unchanged.
	QCOMPARE(panel()->fitResults(), enabled);
	if (!enabled)
		QCOMPARE(FWindow->mapView()->zoom(), zoom);
}

void TestSearchPanel::fitOfPoints_data()
{
	QTest::addColumn<QList<LatLon>>("points");
	QTest::addColumn<int>("zoomMax");
	QTest::addColumn<bool>("fits");
	QTest::addColumn<int>("zoom");
	QTest::addColumn<double>("lat");
	QTest::addColumn<double>("lon");
	const QList<LatLon> one{ { 55.75, 37.62 } };
	// With no points there is no fit, and the other columns are not checked.
	QTest::newRow("no points") << QList<LatLon>() << 19 << false << 0 << 0.0 << 0.0;
	QTest::newRow("one place: a street's zoom") << one << 19 << true << int(SearchPanel::SinglePlaceZoom) << 55.75 << 37.62;
	// The single-place zoom is capped by the source's maximum, here 12.
	QTest::newRow("one place, a source that ends at 12") << one << 12 << true << 12 << 55.75 << 37.62;
	// Two identical points are fitted like a single place.
	QTest::newRow("the same place twice") << (one + one) << 19 << true << int(SearchPanel::SinglePlaceZoom) << 55.75 << 37.62;
	// 0.2 degrees apart across the 180th meridian, not 359.8 the other way.
	QTest::newRow("both sides of the 180th meridian") << QList<LatLon>{ { -17.0, 179.9 }, { -17.0, -179.9 } } << 19 << true << 12
		<< -17.0 << 180.0;
	// A third of the world's height: 339 pixels at zoom 2, 678 at zoom 3,
	// where 536 are free. The centre is half-way on the map, not in degrees.
	QTest::newRow("far apart: the zoom that still holds them") << QList<LatLon>{ { 60.0, -60.0 }, { -40.0, 60.0 } } << 19 << true
		<< 2 << 15.6731 << 0.0;
}

void TestSearchPanel::fitOfPoints()
{
	QFETCH(QList<LatLon>, points);
	QFETCH(int, zoomMax);
	QFETCH(bool, fits);
	QFETCH(int, zoom);
	QFETCH(double, lat);
	QFETCH(double, lon);
	SearchPanel::Fit fit;
	// The fit is worked out for an 800×600 view between the given zoom limits, and the return
	// value says whether any fit exists.
	QCOMPARE(SearchPanel::fitPoints(points, QSize(800, 600), 0, zoomMax, &fit), fits);
	if (!fits)
		return;
	QCOMPARE(fit.zoom, zoom);
	QVERIFY2(qAbs(fit.centre.lat - lat) < 0.01, qPrintable(QString::number(fit.centre.lat)));
	// Longitudes are compared modulo 360, taking the shorter way round, so a centre of −180
	// matches an expected 180.
	const double lonDifference = std::fmod(qAbs(fit.centre.lon - lon), 360.0);
	QVERIFY2(qMin(lonDifference, 360 - lonDifference) < 0.01, qPrintable(QString::number(fit.centre.lon)));
}
