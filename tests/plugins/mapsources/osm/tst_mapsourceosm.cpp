// SPDX-License-Identifier: GPL-3.0-or-later
#include <QUrl>
#include <QtTest>
#include <imapsource.h>
#include <testlib.h>

// What one tile query shows of the server rotation: the server letter that
// forms the first label of the host, "-" for a URL without a letter, "null"
// for a null string.
static QString serverShown(const QString &AUrl)
{
	if (AUrl.isNull())
		return QStringLiteral("null");
	// Only the text before the first dot of the host is kept.
	const QString label = QUrl(AUrl).host().section(QLatin1Char('.'), 0, 0);
	// A label longer than one character, as with the mapsurfer mode, or one that is not a letter
	// shows as "-".
	return label.size() == 1 && label.at(0).isLetter() ? label : QStringLiteral("-");
}

// Checks the OSM source's names, mode lists, zoom range, URL parts and server letter rotation,
// with a fresh root object for each test function.
class TestMapSourceOsm : public QObject
{
	Q_OBJECT
private slots:
	void init();
	void cleanup();
	void identity();
	void modeLists();
	void zoomAndProjectionIgnoreTheMode_data();
	void zoomAndProjectionIgnoreTheMode();
	void serverRotation_data();
	void serverRotation();
	void tileUrl_data();
	void tileUrl();
	void invalidModeGivesNull_data();
	void invalidModeGivesNull();
private:
	QObject *FRoot = nullptr;
	IMapSource *FSource = nullptr;
};

// Every test starts from a fresh root object: the library creates a new one
// once the previous one is gone.
void TestMapSourceOsm::init()
{
	FRoot = TestLib::loadPlugin(QStringLiteral("map-source-osm"));
	QVERIFY(FRoot);
	// qobject_cast gives null if the root does not implement IMapSource, and the QVERIFY then
	// fails.
	FSource = qobject_cast<IMapSource *>(FRoot);
	QVERIFY(FSource);
}

void TestMapSourceOsm::cleanup()
{
	delete FRoot;
	FRoot = nullptr;
	// FSource points into the deleted root, so it is cleared along with it.
	FSource = nullptr;
}

void TestMapSourceOsm::identity()
{
	QCOMPARE(FSource->getSourceName(), QStringLiteral("osm"));
	QCOMPARE(FSource->getFriendlyName(), QStringLiteral("OSM"));
	QCOMPARE(FSource->getIconId(), QStringLiteral("osm"));
	QCOMPARE(FSource->getShiftX(), qint64(0));
	QCOMPARE(FSource->getShiftY(), qint64(0));
}

void TestMapSourceOsm::modeLists()
{
	QCOMPARE(FSource->getModeNames(), (QList<QString>{ "Map", "Mapsurfer", "Osmosnimki", "Cycle" }));
	// Cycle is the only mode of type Terrain.
	QCOMPARE(FSource->getModeTypes(), (QList<int>{ Map, Map, Map, Terrain }));
	QCOMPARE(FSource->getModeIcons(), (QList<int>{ 3, 4, 5, 6 }));
}

void TestMapSourceOsm::zoomAndProjectionIgnoreTheMode_data()
{
	QTest::addColumn<int>("mode");
	QTest::newRow("first mode") << 0;
	QTest::newRow("last mode") << 3;
	QTest::newRow("negative") << -1;
	QTest::newRow("beyond the modes") << 4;
	// INT_MAX is passed as an int here, not narrowed to signed char, so it stays far outside the
	// list.
	QTest::newRow("largest int") << INT_MAX;
}

void TestMapSourceOsm::zoomAndProjectionIgnoreTheMode()
{
	QFETCH(int, mode);
	QCOMPARE(FSource->getZoomMin(mode), 0);
	QCOMPARE(FSource->getZoomMax(mode), 18);
	QCOMPARE(FSource->getMercatorType(mode), 0);
}

void TestMapSourceOsm::serverRotation_data()
{
	QTest::addColumn<QList<int>>("modes");
	QTest::addColumn<QStringList>("servers");
	// Mode 0 has three letters, so the cycle b, c, a repeats every three calls, starting at b on a
	// fresh object.
	QTest::newRow("mode 0 runs b, c, a") << QList<int>{ 0, 0, 0, 0, 0, 0, 0 }
		<< QStringList{ "b", "c", "a", "b", "c", "a", "b" };
	QTest::newRow("mode 3 runs b, c, a") << QList<int>{ 3, 3, 3, 3 } << QStringList{ "b", "c", "a", "b" };
	// Mode 2 has four letters: b, c, d, a.
	QTest::newRow("mode 2 runs b, c, d, a") << QList<int>{ 2, 2, 2, 2, 2, 2 }
		<< QStringList{ "b", "c", "d", "a", "b", "c" };
	// All modes share one counter, so alternating 2 and 0 still steps b, c, d, a, b.
	QTest::newRow("modes 2 and 0 alternating") << QList<int>{ 2, 0, 2, 0, 2 } << QStringList{ "b", "c", "d", "a", "b" };
	// The third call would give d, but mode 0 knows only three letters, so it gives a, and mode 2
	// then carries on with b.
	QTest::newRow("mode 0 pulls d back to a for mode 2") << QList<int>{ 2, 2, 0, 2 } << QStringList{ "b", "c", "a", "b" };
	// Mode 1 has no letter in its host but still moves the counter, so mode 2 skips c and gets d.
	QTest::newRow("mode 1 moves the letter on") << QList<int>{ 2, 1, 2 } << QStringList{ "b", "-", "d" };
	// Invalid modes give null but also advance the counter.
	QTest::newRow("mode 7 moves the letter on") << QList<int>{ 2, 7, 2 } << QStringList{ "b", "null", "d" };
	QTest::newRow("mode -1 moves the letter on") << QList<int>{ 0, -1, 0 } << QStringList{ "b", "null", "a" };
}

void TestMapSourceOsm::serverRotation()
{
	QFETCH(QList<int>, modes);
	QFETCH(QStringList, servers);
	// Any tile will do, since only the host is compared.
	const MapCoordinates tile(1, 2, 3);
	QStringList shown;
	for (int mode : modes)
		shown.append(serverShown(FSource->getQuery(tile, static_cast<signed char>(mode))));
	QCOMPARE(shown, servers);
}

void TestMapSourceOsm::tileUrl_data()
{
	QTest::addColumn<int>("mode");
	QTest::addColumn<int>("zoom");
	QTest::addColumn<int>("x");
	QTest::addColumn<int>("y");
	QTest::addColumn<int>("port");
	QTest::addColumn<QString>("path");
	QTest::addColumn<QString>("query");
	QTest::newRow("map") << 0 << 5 << 17 << 9 << -1 << "/5/17/9.png" << QString();
	QTest::newRow("mapsurfer: query, no letter") << 1 << 5 << 17 << 9 << 8001 << "/tms_r.ashx" << "z=5&x=17&y=9";
	QTest::newRow("osmosnimki") << 2 << 5 << 17 << 9 << -1 << "/kosmo/5/17/9.png" << QString();
	QTest::newRow("cycle at the origin") << 3 << 0 << 0 << 0 << -1 << "/cycle/0/0/0.png" << QString();
	// Zoom 25 lies past the maximum of 18 but is still written as given; 33554431 is the last
	// column at zoom 25.
	QTest::newRow("zoom beyond the range unchanged") << 0 << 25 << 33554431 << 7 << -1 << "/25/33554431/7.png" << QString();
	// Column -1 prints as its unsigned 32-bit value.
	QTest::newRow("negative column written unsigned") << 0 << 1 << -1 << 0 << -1 << "/1/4294967295/0.png" << QString();
}

void TestMapSourceOsm::tileUrl()
{
	QFETCH(int, mode);
	QFETCH(int, zoom);
	QFETCH(int, x);
	QFETCH(int, y);
	QFETCH(int, port);
	QFETCH(QString, path);
	QFETCH(QString, query);
	// StrictMode makes parsing fail on characters a URL may not contain, and isValid() then
	// reports the error.
	const QUrl url(FSource->getQuery(MapCoordinates(x, y, quint16(zoom)), static_cast<signed char>(mode)), QUrl::StrictMode);
	QVERIFY2(url.isValid(), qPrintable(url.errorString()));
	QCOMPARE(url.scheme(), QStringLiteral("http"));
	// QUrl gives port -1 when the URL names none; only mapsurfer must use 8001.
	QCOMPARE(url.port(), port);
	QCOMPARE(url.path(), path);
	QCOMPARE(url.query(), query);
	// The host must come out without percent-encoding.
	QVERIFY(!url.host().contains(QLatin1Char('%')));
}

void TestMapSourceOsm::invalidModeGivesNull_data()
{
	QTest::addColumn<int>("mode");
	QTest::newRow("-1") << -1;
	QTest::newRow("4, one past the last") << 4;
	// 127 and -128 are the largest and smallest signed char values.
	QTest::newRow("127") << 127;
	QTest::newRow("-128") << -128;
}

void TestMapSourceOsm::invalidModeGivesNull()
{
	QFETCH(int, mode);
	// Any tile serves here, because only the mode decides whether the result is null.
	QVERIFY(FSource->getQuery(MapCoordinates(1, 1, 1), static_cast<signed char>(mode)).isNull());
}

QTEST_MAIN(TestMapSourceOsm)

#include "tst_mapsourceosm.moc"
