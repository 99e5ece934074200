// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QClipboard>
#include <QGraphicsItem>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <imaplocationselector.h>
#include <mercatorcoordinates.h>
#include "imagerypanel.h"
#include "services/locationrequester.h"
#include "services/mapservice.h"
#include "sharelocation.h"
#include "windowtest.h"

using MapProjection::LatLon;

// Share location in the map window with the real location selector: the
// crosshair it draws, the point a click picks, the ways to cancel, the
// refusals and the geo: URI, driven with the mouse and keys on the map.
class TestShareLocation : public QObject, private WindowTest
{
	Q_OBJECT
private slots:
	void initTestCase();
	// QtTest calls init and cleanup around every row of every data-driven test, so each row starts
	// from a freshly started window and leaves the default locale back at en_US.
	void init();
	void cleanup();
	// Each _data slot adds the columns and named rows that QtTest feeds, one row per run, to the
	// test slot of the same name through QFETCH.
	void crosshairFollowsThePointer_data();
	void crosshairFollowsThePointer();
	void clickPicksThePointUnderThePointer_data();
	void clickPicksThePointUnderThePointer();
	void cancelLeavesTheEarlierLocation_data();
	void cancelLeavesTheEarlierLocation();
	void escapeWhileTheMapKeepsTheMouse();
	void geoUriOnTheClipboard_data();
	void geoUriOnTheClipboard();
	void geoUriKeepsItsFormAtTheEdges_data();
	void geoUriKeepsItsFormAtTheEdges();
	void refusedSelectionIsExplained_data();
	void refusedSelectionIsExplained();
private:
	// Looked up again on every call rather than cached, because init starts a new window for each
	// row; init verifies it is found, so the tests may dereference it.
	ShareLocation *share() const { return FWindow->findChild<ShareLocation *>(); }
	QWidget *viewport() const { return FWindow->mapView()->viewport(); }
	// Scales a fraction of the viewport to a pixel and truncates toward zero: in an 800 by 600
	// viewport, (0.3, 0.7) gives (240, 420).
	QPoint viewPoint(const QPointF &AFraction) const;
	// A buttonless move sent straight to the viewport, so the selector tracks the pointer and
	// redraws its crosshair before sendEvent returns, without a real cursor.
	void moveTo(const QPoint &APoint);
	// Moves first so the pointer is already at the point when the press arrives; the press carries
	// LeftButton in its buttons and the release carries none, as a real click would.
	void click(const QPoint &APoint);
	void openContextMenu(const QPoint &APoint);
	// QTest::keyClick sends to the map view directly, but the window is first made active; if it
	// never becomes active, the failed check returns from this helper only, and no key is sent.
	void pressEscape();
	// "geo:LAT,LON" of RFC 5870 without its optional parts.
	static const QRegularExpression &geoForm()
	{
		// Anchored at both ends, so anything after the longitude fails the match: an optional
		// minus but no plus, a full stop with one to nine decimals, up to two integer digits for
		// latitude and three for longitude, and no exponent.
		static const QRegularExpression Form(QStringLiteral("^geo:(-?[0-9]{1,2}\\.[0-9]{1,9}),(-?[0-9]{1,3}\\.[0-9]{1,9})$"));
		return Form;
	}
	// Only exact full green counts, so pixels of map imagery blended with the arms are not taken
	// for crosshair.
	bool isCrosshairGreen(QRgb APixel) const { return APixel == qRgb(0, 255, 0); }
};

void TestShareLocation::initTestCase()
{
	WindowTest::initTestCase();
}

void TestShareLocation::init()
{
	// start() must succeed before anything else; share() then confirms the window made its
	// ShareLocation child.
	QVERIFY(start());
	QVERIFY(share());
}

void TestShareLocation::cleanup()
{
	stop();
	// geoUriOnTheClipboard sets the default locale per row, de_DE included; without this reset,
	// later rows would format numbers under the changed locale.
	QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

QPoint TestShareLocation::viewPoint(const QPointF &AFraction) const
{
	const QSize size = viewport()->size();
	return QPoint(int(AFraction.x() * size.width()), int(AFraction.y() * size.height()));
}

void TestShareLocation::moveTo(const QPoint &APoint)
{
	QMouseEvent move(QEvent::MouseMove, APoint, viewport()->mapToGlobal(APoint), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
	QApplication::sendEvent(viewport(), &move);
}

void TestShareLocation::click(const QPoint &APoint)
{
	moveTo(APoint);
	QMouseEvent press(QEvent::MouseButtonPress, APoint, viewport()->mapToGlobal(APoint), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
	QApplication::sendEvent(viewport(), &press);
	QMouseEvent release(QEvent::MouseButtonRelease, APoint, viewport()->mapToGlobal(APoint), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
	QApplication::sendEvent(viewport(), &release);
}

void TestShareLocation::openContextMenu(const QPoint &APoint)
{
	QContextMenuEvent menu(QContextMenuEvent::Mouse, APoint, viewport()->mapToGlobal(APoint));
	QApplication::sendEvent(viewport(), &menu);
}

void TestShareLocation::pressEscape()
{
	FWindow->activateWindow();
	QVERIFY(QTest::qWaitForWindowActive(FWindow));
	QTest::keyClick(FWindow->mapView(), Qt::Key_Escape);
}

void TestShareLocation::crosshairFollowsThePointer_data()
{
	QTest::addColumn<QPointF>("first");
	QTest::addColumn<QPointF>("second");
	QTest::newRow("from the middle to the upper left") << QPointF(0.5, 0.5) << QPointF(0.2, 0.15);
	QTest::newRow("from near the lower right to the middle") << QPointF(0.9, 0.85) << QPointF(0.45, 0.55);
}

// The selector's four green arms reach from the pointer to the edges of
// the view, and move with it.
void TestShareLocation::crosshairFollowsThePointer()
{
	QFETCH(QPointF, first);
	QFETCH(QPointF, second);
	// The map source, index 0, a centre and zoom 12 put a known map under the crosshair before
	// selection starts.
	showAt(QStringLiteral("osm"), 0, { 48.85, 2.35 }, 12);
	QVERIFY(share()->startSelection());
	QVERIFY(share()->action()->isChecked());
	QCOMPARE(viewport()->cursor().shape(), Qt::CrossCursor);
	const QSize size = viewport()->size();
	QPoint pointer;
	// pointer starts as a null QPoint, so on the first pass previous is null and the checks for
	// the old arms are skipped.
	for (const QPointF &fraction : { first, second })
	{
		const QPoint previous = pointer;
		pointer = viewPoint(fraction);
		moveTo(pointer);
		const QImage image = viewImage();
		// Each sample lies halfway from the pointer to one edge: in an 800 by 600 view with the
		// pointer at (400, 300), the samples are (400, 150), (400, 450), (200, 300) and (600,
		// 300).
		const QPoint arms[] = { QPoint(pointer.x(), pointer.y() / 2), QPoint(pointer.x(), (pointer.y() + size.height()) / 2),
		                        QPoint(pointer.x() / 2, pointer.y()), QPoint((pointer.x() + size.width()) / 2, pointer.y()) };
		for (const QPoint &arm : arms)
			QVERIFY2(isCrosshairGreen(image.pixel(arm)), qPrintable(QStringLiteral("no arm at %1,%2").arg(arm.x()).arg(arm.y())));
		// One pixel stays free around the pointer, and off the arms' lines
		// the map shows through.
		QVERIFY(!isCrosshairGreen(image.pixel(pointer)));
		QVERIFY(!isCrosshairGreen(image.pixel(pointer + QPoint(5, 5))));
		// From the middle of 800 by 600 to (160, 90), the samples (400, 198) and (283, 300) lie on
		// the old arms but off the new ones, so they prove the old crosshair was erased.
		if (!previous.isNull())
		{
			QVERIFY(!isCrosshairGreen(image.pixel(previous.x(), (previous.y() + pointer.y()) / 2 + 3)));
			QVERIFY(!isCrosshairGreen(image.pixel((previous.x() + pointer.x()) / 2 + 3, previous.y())));
		}
	}
	// Cancelling must remove the arms and the cross cursor, sampled where the last vertical and
	// horizontal arms were.
	QVERIFY(share()->cancelSelection());
	const QImage after = viewImage();
	QVERIFY(!isCrosshairGreen(after.pixel(pointer.x(), pointer.y() / 2)));
	QVERIFY(!isCrosshairGreen(after.pixel(pointer.x() / 2, pointer.y())));
	QVERIFY(viewport()->cursor().shape() != Qt::CrossCursor);
}

void TestShareLocation::clickPicksThePointUnderThePointer_data()
{
	QTest::addColumn<double>("lat");
	QTest::addColumn<double>("lon");
	QTest::addColumn<int>("zoom");
	QTest::addColumn<QPointF>("pointer");
	QTest::newRow("zoom 3, Moscow, off the centre") << 55.75 << 37.62 << 3 << QPointF(0.3, 0.7);
	QTest::newRow("zoom 12, Cape Town, lower right") << -33.92 << 18.42 << 12 << QPointF(0.93, 0.91);
	QTest::newRow("zoom 17, Buenos Aires, upper left") << -34.6 << -58.38 << 17 << QPointF(0.07, 0.05);
	// Longitude 179.999 at zoom 18 keeps the picked point beside the wrap of the map.
	QTest::newRow("zoom 18, next to the date line") << 65.0 << 179.999 << 18 << QPointF(0.61, 0.4);
}

// The point the selector stores for a click is the one under the pointer,
// to a pixel at the zoom of the click, and the marker goes there.
void TestShareLocation::clickPicksThePointUnderThePointer()
{
	QFETCH(double, lat);
	QFETCH(double, lon);
	QFETCH(int, zoom);
	QFETCH(QPointF, pointer);
	showAt(QStringLiteral("osm"), 0, { lat, lon }, zoom);
	MapView *view = FWindow->mapView();
	const QPoint at = viewPoint(pointer);
	QVERIFY(share()->startSelection());
	click(at);
	// One click both picks the point and ends the selection, unchecking the action and giving the
	// mouse back to the map service.
	QVERIFY(!share()->isSelecting());
	QVERIFY(!share()->action()->isChecked());
	QVERIFY(!FHost->mapService()->mouseGrabber());
	QVERIFY(share()->hasPoint());
	const QPointF picked = view->viewPointOf(share()->point());
	// viewPoint truncates while viewPointOf returns fractions, so one pixel of slack is allowed on
	// each axis.
	QVERIFY2(qAbs(picked.x() - at.x()) <= 1 && qAbs(picked.y() - at.y()) <= 1,
	         qPrintable(QStringLiteral("clicked %1,%2, picked %3,%4").arg(at.x()).arg(at.y()).arg(picked.x()).arg(picked.y())));
	QVERIFY(share()->marker());
	QCOMPARE(share()->marker()->pos(), picked);
	// The marker stays on the point as the map moves.
	view->setCentre({ lat + 0.5 / (1 << zoom), lon });
	QCOMPARE(share()->marker()->pos(), view->viewPointOf(share()->point()));
	// The imagery panel is asked for the very point the selector picked.
	QCOMPARE(share()->imageryPanel()->requestedPoint().lat, share()->point().lat);
	QCOMPARE(share()->imageryPanel()->requestedPoint().lon, share()->point().lon);
}

void TestShareLocation::cancelLeavesTheEarlierLocation_data()
{
	QTest::addColumn<QString>("how");
	QTest::newRow("the map's context menu") << QStringLiteral("menu");
	QTest::newRow("Escape") << QStringLiteral("escape");
	QTest::newRow("the action unchecked") << QStringLiteral("action");
}

void TestShareLocation::cancelLeavesTheEarlierLocation()
{
	QFETCH(QString, how);
	showAt(QStringLiteral("osm"), 0, { 59.94, 30.31 }, 11);
	// A first selection stores a point whose coordinates, geo URI and selector-side location the
	// cancelled second selection must leave untouched.
	QVERIFY(share()->startSelection());
	click(viewPoint({ 0.25, 0.25 }));
	QVERIFY(share()->hasPoint());
	const LatLon earlier = share()->point();
	const QString earlierUri = share()->geoUri();
	// The first IMapLocationSelector plugin is the one the window uses; value(0) gives null when
	// there is none, which the next check catches.
	IMapLocationSelector *selector = FHost->pluginsOf<IMapLocationSelector>().value(0);
	QVERIFY(selector);
	const MercatorCoordinates stored = selector->selectedLocation();

	QVERIFY(share()->startSelection());
	const QPoint elsewhere = viewPoint({ 0.7, 0.6 });
	// The pointer is moved elsewhere first, so a cancel that took the pointer's position would
	// show up as a changed point.
	moveTo(elsewhere);
	if (how == QLatin1String("menu"))
		openContextMenu(elsewhere);
	else if (how == QLatin1String("escape"))
		pressEscape();
	else
		share()->action()->trigger();
	QVERIFY(!share()->isSelecting());
	QVERIFY(!share()->action()->isChecked());
	QVERIFY(!FHost->mapService()->mouseGrabber());
	QVERIFY2(share()->statusText().contains(QLatin1String("cancelled")), qPrintable(share()->statusText()));
	// The comparison goes through MercatorCoordinates' operator==, so the selector's stored
	// location must be unchanged.
	QVERIFY(selector->selectedLocation() == stored);
	QCOMPARE(share()->point().lat, earlier.lat);
	QCOMPARE(share()->point().lon, earlier.lon);
	QCOMPARE(share()->geoUri(), earlierUri);
	// With the selection over, a click on the map picks nothing.
	click(elsewhere);
	QCOMPARE(share()->point().lat, earlier.lat);
	QCOMPARE(share()->point().lon, earlier.lon);
}

void TestShareLocation::escapeWhileTheMapKeepsTheMouse()
{
	QVERIFY(share()->startSelection());
	// While release is refused, the first Escape cannot end the selection: it stays running and
	// checked, and the status says it goes on; the second Escape, after the refusal is lifted,
	// ends it.
	FHost->mapService()->setReleaseRefused(true);
	pressEscape();
	QVERIFY(share()->isSelecting());
	QVERIFY(share()->action()->isChecked());
	QVERIFY2(share()->statusText().contains(QLatin1String("goes on")), qPrintable(share()->statusText()));
	FHost->mapService()->setReleaseRefused(false);
	pressEscape();
	QVERIFY(!share()->isSelecting());
	QVERIFY(!share()->action()->isChecked());
	QVERIFY(!FHost->mapService()->mouseGrabber());
}

void TestShareLocation::geoUriOnTheClipboard_data()
{
	QTest::addColumn<double>("lat");
	QTest::addColumn<double>("lon");
	QTest::addColumn<int>("zoom");
	QTest::addColumn<QString>("locale");
	QTest::newRow("zoom 2, north-east") << 50.0 << 30.0 << 2 << QStringLiteral("en_US");
	QTest::newRow("zoom 16, south-west") << -22.95 << -43.21 << 16 << QStringLiteral("en_US");
	QTest::newRow("zoom 19, far north") << 78.22 << 15.65 << 19 << QStringLiteral("en_US");
	// Under de_DE, locale-aware formatting would write a decimal comma, which the URI form
	// rejects.
	QTest::newRow("zoom 14, a locale with a decimal comma") << 52.52 << 13.40 << 14 << QStringLiteral("de_DE");
	// A point just north-east of 0,0 must keep positive signs and not round to a negative zero.
	QTest::newRow("zoom 15, where the signs change at 0,0") << 0.00001 << 0.00001 << 15 << QStringLiteral("en_US");
}

// The URI is "geo:LAT,LON" (RFC 5870: a point, a full stop for decimals,
// no plus sign), and its decimals put the point back within a pixel of the
// click at the zoom of the click.
void TestShareLocation::geoUriOnTheClipboard()
{
	QFETCH(double, lat);
	QFETCH(double, lon);
	QFETCH(int, zoom);
	QFETCH(QString, locale);
	QLocale::setDefault(QLocale(locale));
	showAt(QStringLiteral("osm"), 0, { lat, lon }, zoom);
	MapView *view = FWindow->mapView();
	// The click lands three pixels left of and two below the shown point, so the URI cannot simply
	// echo the coordinates the view was given.
	const QPoint at = view->viewPointOf({ lat, lon }).toPoint() + QPoint(-3, 2);
	QVERIFY(share()->startSelection());
	click(at);
	QVERIFY(share()->hasPoint());
	// Cleared first, so text left on the clipboard by an earlier row cannot pass for the copied
	// URI.
	QApplication::clipboard()->clear();
	QPushButton *copy = FWindow->findChild<QPushButton *>(QStringLiteral("pbCopyGeoUri"));
	QVERIFY(copy);
	QVERIFY(copy->isEnabled());
	copy->click();
	const QString uri = QApplication::clipboard()->text();
	const QRegularExpressionMatch match = geoForm().match(uri);
	QVERIFY2(match.hasMatch(), qPrintable(uri));
	QCOMPARE(FWindow->findChild<QLineEdit *>(QStringLiteral("ledGeoUri"))->text(), uri);
	// The panel shows the very numbers of the URI, in degrees north or
	// south and east or west.
	const QString shown = FWindow->findChild<QLabel *>(QStringLiteral("lblLocation"))->text();
	// The label gives hemispheres instead of signs, so the minus is stripped: "-22.95…" is
	// expected as "22.95…".
	const QString latText = match.captured(1).startsWith(QLatin1Char('-')) ? match.captured(1).mid(1) : match.captured(1);
	const QString lonText = match.captured(2).startsWith(QLatin1Char('-')) ? match.captured(2).mid(1) : match.captured(2);
	QVERIFY2(shown.startsWith(latText + QStringLiteral("°")) && shown.contains(QLatin1Char(' ') + lonText + QStringLiteral("°")),
	         qPrintable(shown + QStringLiteral(" shown, ") + uri + QStringLiteral(" shared")));
	const LatLon back{ match.captured(1).toDouble(), match.captured(2).toDouble() };
	const QPointF backAt = view->viewPointOf(back);
	// Mapping the URI's numbers back must land within a pixel of the click, which checks that the
	// decimals are enough for the zoom.
	QVERIFY2(qAbs(backAt.x() - at.x()) <= 1 && qAbs(backAt.y() - at.y()) <= 1,
	         qPrintable(QStringLiteral("%1 is at %2,%3, the click at %4,%5").arg(uri).arg(backAt.x()).arg(backAt.y()).arg(at.x()).arg(at.y())));
}

void TestShareLocation::geoUriKeepsItsFormAtTheEdges_data()
{
	QTest::addColumn<double>("lat");
	QTest::addColumn<double>("lon");
	QTest::addColumn<int>("zoom");
	QTest::newRow("a hair south-west of 0,0") << -1e-9 << -1e-9 << 5;
	// The row puts the point at the top of the map, on the date line, at a zoom deeper than any of
	// the other rows.
	QTest::newRow("the top of the map at the date line, zoom 22") << 85.0511287798 << 180.0 << 22;
	QTest::newRow("the south pole at zoom 0") << -90.0 << -180.0 << 0;
	// Zooms of -3 and 40 lie outside the map's range, yet the form must still hold.
	QTest::newRow("a zoom below any map's") << 10.0 << 10.0 << -3;
	QTest::newRow("a zoom beyond any map's") << 10.0 << 10.0 << 40;
}

// No "-0.000" for a point that rounds to zero, no exponent, no more
// decimals than the URI can hold, whatever the point and the zoom.
void TestShareLocation::geoUriKeepsItsFormAtTheEdges()
{
	QFETCH(double, lat);
	QFETCH(double, lon);
	QFETCH(int, zoom);
	// geoUri is static, so these rows check formatting alone, with no map or click involved.
	const QString uri = ShareLocation::geoUri({ lat, lon }, zoom);
	const QRegularExpressionMatch match = geoForm().match(uri);
	QVERIFY2(match.hasMatch(), qPrintable(uri));
	// Matches a negative zero such as "-0.000," or "-0.0" at the end, but not "-0.0001".
	static const QRegularExpression NegativeZero(QStringLiteral("-0\\.0*(,|$)"));
	QVERIFY2(!NegativeZero.match(uri).hasMatch(), qPrintable(uri));
	// A tenth of a degree is enough here, since the rows test the form of the URI, not its
	// precision.
	QVERIFY2(qAbs(match.captured(1).toDouble() - lat) < 0.1 && qAbs(match.captured(2).toDouble() - lon) < 0.1, qPrintable(uri));
}

void TestShareLocation::refusedSelectionIsExplained_data()
{
	QTest::addColumn<QString>("cause");
	QTest::addColumn<QString>("message");
	QTest::newRow("another requester's selection runs") << QStringLiteral("other") << QStringLiteral("Another location selection is running");
	QTest::newRow("the map refuses the mouse") << QStringLiteral("grab") << QStringLiteral("did not give its mouse");
	QTest::newRow("the window's own selection runs") << QStringLiteral("own") << QStringLiteral("already running");
}

void TestShareLocation::refusedSelectionIsExplained()
{
	QFETCH(QString, cause);
	QFETCH(QString, message);
	IMapLocationSelector *selector = FHost->pluginsOf<IMapLocationSelector>().value(0);
	QVERIFY(selector);
	// A separate requester, so that a selection running for it can be told apart from the window's
	// own.
	LocationRequester other(QStringLiteral("other"));
	if (cause == QLatin1String("other"))
		QVERIFY(selector->selectLocation(&other));
	else if (cause == QLatin1String("grab"))
		FHost->mapService()->setGrabRefused(true);
	else
		QVERIFY(share()->startSelection());

	if (cause == QLatin1String("own"))
		QVERIFY(!share()->startSelection());
	else
		share()->action()->trigger();
	QVERIFY2(share()->statusText().contains(message), qPrintable(share()->statusText()));
	QCOMPARE(share()->action()->isChecked(), cause == QLatin1String("own"));
	QCOMPARE(share()->isSelecting(), cause == QLatin1String("own"));

	// The running selection is left as it was: the next click is its own.
	click(viewPoint({ 0.4, 0.4 }));
	// The click goes to whichever selection kept running: the other requester counts one pick, the
	// window's own selection stores a point, and with the grab refused nothing is picked.
	QCOMPARE(other.selectedCount(), cause == QLatin1String("other") ? 1 : 0);
	QCOMPARE(share()->hasPoint(), cause == QLatin1String("own"));
}

// QTEST_MAIN makes a QApplication, which the widgets, the key clicks and the clipboard in these
// tests need.
QTEST_MAIN(TestShareLocation)
#include "tst_sharelocation.moc"
