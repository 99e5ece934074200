// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLocale>
#include <QRegularExpression>
#include <QtTest>
#include "../mapsourcetest.h"

using MapSourceTest::tile;

// Checks the "map-source-yahoo" plugin: the address per mode, the row numbering, server rotation
// across calls, the language taken from the default locale, and the reported mode and zoom ranges.
class TestMapSourceYahoo : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void init();
	void cleanup();
	void tileUrl_data();
	void tileUrl();
	void rowNumbering_data();
	void rowNumbering();
	void serverRotation();
	void languageFollowsTheDefaultLocale();
	void ranges();
private:
	QObject *FRoot = nullptr;
	IMapSource *FSource = nullptr;
};

void TestMapSourceYahoo::initTestCase()
{
	// Pins the default locale for the whole run so the expected "&.intl=en" holds.
	// languageFollowsTheDefaultLocale() sets this locale back when it finishes.
	QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

void TestMapSourceYahoo::init()
{
	FSource = MapSourceTest::load("map-source-yahoo", FRoot);
	QVERIFY(FSource);
}

void TestMapSourceYahoo::cleanup()
{
	delete FRoot;
	FRoot = nullptr;
}

void TestMapSourceYahoo::tileUrl_data()
{
	QTest::addColumn<int>("mode");
	QTest::addColumn<QString>("url");
	// tile(3, 5, 0) becomes x=5, y=3 and z=4, so z is the zoom plus 1. The first call on a fresh
	// source uses server maps2.
	QTest::newRow("map") << 0 << "http://maps2.yimg.com/hx/tl?v=0&.intl=en&x=5&y=3&z=4&r=1";
	QTest::newRow("hybrid puts t=h before x") << 1 << "http://maps2.yimg.com/hx/tl?v=0&.intl=en&t=h&x=5&y=3&z=4&r=1";
	QTest::newRow("satellite starts with the semicolon piece") << 2 << "http://maps2.yimg.com/ae/ximg?v=0;&t=a&.intl=en&x=5&y=3&z=4&r=1";
	// Modes outside 0 to 2 give a null QString rather than an empty one.
	QTest::newRow("mode 3") << 3 << QString();
	QTest::newRow("mode -1") << -1 << QString();
}

void TestMapSourceYahoo::tileUrl()
{
	QFETCH(int, mode);
	QFETCH(QString, url);
	const QString result = FSource->getQuery(tile(3, 5, 0), static_cast<signed char>(mode));
	QCOMPARE(result, url);
	QCOMPARE(result.isNull(), url.isNull());
}

void TestMapSourceYahoo::rowNumbering_data()
{
	QTest::addColumn<int>("zoom");
	QTest::addColumn<int>("row");
	QTest::addColumn<QString>("query");
	// Rows count from the equator. At zoom 3 there are 8 rows and y = 4 − 1 − row, so row 0 gives
	// 3, row 4 gives −1 and row −2 gives 5. Zoom 16 gives 32768 − 1 = 32767. At zoom 17 the
	// expected −1 shows the half count wrapping in 16 bits.
	QTest::newRow("zoom 3, north edge") << 3 << 0 << "&y=3&z=4&";
	QTest::newRow("zoom 3, just north of the equator") << 3 << 3 << "&y=0&z=4&";
	QTest::newRow("zoom 3, just south of the equator") << 3 << 4 << "&y=-1&z=4&";
	QTest::newRow("zoom 3, south edge") << 3 << 7 << "&y=-4&z=4&";
	QTest::newRow("zoom 1") << 1 << 1 << "&y=-1&z=2&";
	QTest::newRow("zoom 16, north edge") << 16 << 0 << "&y=32767&z=17&";
	QTest::newRow("zoom 17 wraps in 16 bits") << 17 << 0 << "&y=-1&z=18&";
	QTest::newRow("zoom 0 shifts by 31") << 0 << 0 << "&y=-1&z=1&";
	QTest::newRow("row outside the world") << 3 << -2 << "&y=5&z=4&";
	// The row is subtracted in 32 bits: 3 − (−2147483648) overflows and wraps to −2147483645.
	QTest::newRow("row far outside the world wraps in 32 bits") << 3 << int(0x80000000u) << "&y=-2147483645&z=4&";
}

void TestMapSourceYahoo::rowNumbering()
{
	QFETCH(int, zoom);
	QFETCH(int, row);
	QFETCH(QString, query);
	const QString url = FSource->getQuery(tile(zoom, 0, row), 0);
	// Only the fragment around y and z is compared; QVERIFY2 prints the whole URL when it is
	// missing.
	QVERIFY2(url.contains(query), qPrintable(url));
}

void TestMapSourceYahoo::serverRotation()
{
	QStringList servers;
	for (int mode : { 0, 1, 2, 3, 0, -1, 2 })
	{
		const QString url = FSource->getQuery(tile(3, 5, 0), static_cast<signed char>(mode));
		servers.append(url.isNull() ? QStringLiteral("null") : url.mid(11, 1));
	}
	// The counter moves on every call, even one that returns null. The servers cycle 2, 3, 1. The
	// call with mode 3 uses up a 2, so the next mode-0 call gets 3; the call with mode -1 uses up
	// a 1.
	QCOMPARE(servers.join(QLatin1Char(' ')), QStringLiteral("2 3 1 null 3 null 2"));
}

// The default locale changed between two queries, with no event: every
// query carries the language of the locale of its own time, in every mode.
void TestMapSourceYahoo::languageFollowsTheDefaultLocale()
{
	// Captures the value between "&.intl=" and the next "&".
	const QRegularExpression language(QStringLiteral("&\\.intl=([^&]*)&"));
	QStringList shown;
	// The locale changes between calls with no notification. The expected value is the language
	// part read at call time: de_DE gives de, ru_RU gives ru, and C stays C.
	for (const char *locale : { "de_DE", "de_DE", "ru_RU", "C", "de_DE" })
	{
		QLocale::setDefault(QLocale(QLatin1String(locale)));
		for (int mode : { 0, 2 })
			shown.append(language.match(FSource->getQuery(tile(3, 5, 0), static_cast<signed char>(mode))).captured(1));
	}
	// Restores the locale pinned in initTestCase() before comparing, so a failing QCOMPARE cannot
	// leave ru_RU or C behind for later tests.
	QLocale::setDefault(QLocale(QStringLiteral("en_US")));
	QCOMPARE(shown.join(QLatin1Char(' ')), QStringLiteral("de de de de ru ru C C de de"));
}

void TestMapSourceYahoo::ranges()
{
	// There are three modes in this order, with icons 3, 1 and 0. The zoom range 1 to 16 and
	// Mercator type 0 hold for any mode number, including the out-of-range -1 and 5.
	QCOMPARE(FSource->getModeNames(), (QList<QString>{ "Map", "Hybrid", "Satellite" }));
	QCOMPARE(FSource->getModeTypes(), (QList<int>{ Map, Hybrid, Satellite }));
	QCOMPARE(FSource->getModeIcons(), (QList<int>{ 3, 1, 0 }));
	for (int mode : { -1, 0, 2, 5 })
	{
		QCOMPARE(FSource->getZoomMin(mode), 1);
		QCOMPARE(FSource->getZoomMax(mode), 16);
		QCOMPARE(FSource->getMercatorType(mode), 0);
	}
}

QTEST_MAIN(TestMapSourceYahoo)
#include "tst_mapsourceyahoo.moc"
