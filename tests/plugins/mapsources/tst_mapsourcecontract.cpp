// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLocale>
#include <QSet>
#include <ipluginmanager.h>
#include <QtTest>
#include <climits>
#include "mapsourcetest.h"

// The rules every map source keeps, checked on each of them.
class TestMapSourceContract : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void cleanupTestCase();
	void modeListsAgree_data();
	void modeListsAgree();
	void missingModeGivesNull_data();
	void missingModeGivesNull();
	void everyModeGivesAUrl_data();
	void everyModeGivesAUrl();
	void rangesAnswerForAnyInt_data();
	void rangesAnswerForAnyInt();
	void sourceNamesAreUnique();
private:
	void addSourceRows();
	// Keyed by the deliverable name, the same string each data row carries, so every test row
	// looks up the source that initTestCase loaded for it.
	QMap<QString, IMapSource *> FSources;
	// Holds the root object of each loaded plugin; cleanupTestCase deletes them all, so nothing
	// else here may delete them.
	QList<QObject *> FRoots;
};

// The rows are every map source the build adds: the test is given them all.
void TestMapSourceContract::initTestCase()
{
	// Set before any source is loaded, so every source sees the same default locale whatever the
	// machine's own locale is.
	QLocale::setDefault(QLocale(QStringLiteral("en_US")));
	const QStringList deliverables = TestLib::plugins();
	// An empty list would give every data-driven test no rows, so they would pass without checking
	// anything.
	QVERIFY(!deliverables.isEmpty());
	for (const QString &deliverable : deliverables)
	{
		QObject *root = nullptr;
		IMapSource *source = MapSourceTest::load(qPrintable(deliverable), root);
		QVERIFY2(source, qPrintable(deliverable));
		// Kept before the initSettings check, so a failure that returns early still leaves the
		// root for cleanupTestCase to delete.
		FRoots.append(root);
		// Sources with options register their defaults here.
		QVERIFY(qobject_cast<IPlugin *>(root)->initSettings());
		FSources.insert(deliverable, source);
	}
}

void TestMapSourceContract::cleanupTestCase()
{
	qDeleteAll(FRoots);
}

void TestMapSourceContract::addSourceRows()
{
	QTest::addColumn<QString>("deliverable");
	// Uses the same list initTestCase loaded, so FSources.value always finds a source for each
	// row.
	for (const QString &deliverable : TestLib::plugins())
		QTest::newRow(qPrintable(deliverable)) << deliverable;
}

void TestMapSourceContract::modeListsAgree_data()
{
	addSourceRows();
}

void TestMapSourceContract::modeListsAgree()
{
	QFETCH(QString, deliverable);
	IMapSource *source = FSources.value(deliverable);
	const QList<QString> names = source->getModeNames();
	QVERIFY(!names.isEmpty());
	// The three lists run in parallel: index i of each describes mode i.
	QCOMPARE(source->getModeIcons().size(), names.size());
	QCOMPARE(source->getModeTypes().size(), names.size());
	// Built anew on every call, the same each time.
	QCOMPARE(source->getModeNames(), names);
	for (int type : source->getModeTypes())
		QVERIFY2(type >= Satellite && type <= Terrain, qPrintable(QString::number(type)));
	for (int icon : source->getModeIcons())
		QVERIFY2(icon >= 0 && icon <= 6 && icon != 2, qPrintable(QString::number(icon)));
	for (const QString &name : names)
		QVERIFY(!name.isEmpty());
	QVERIFY(!source->getFriendlyName().isEmpty());
	QVERIFY(!source->getIconId().isEmpty());
	QVERIFY(source->getShiftX() >= 0);
	QVERIFY(source->getShiftY() >= 0);
}

void TestMapSourceContract::missingModeGivesNull_data()
{
	addSourceRows();
}

void TestMapSourceContract::missingModeGivesNull()
{
	QFETCH(QString, deliverable);
	IMapSource *source = FSources.value(deliverable);
	const int count = source->getModeNames().size();
	// For example, with three modes this tries -1, -128, 3, 4 and 127. Each fits a signed char, so
	// the cast below keeps the value unchanged.
	for (int mode : { -1, -128, count, count + 1, 127 })
	{
		const QString url = source->getQuery(MapSourceTest::tile(5, 17, 9), static_cast<signed char>(mode));
		// An empty string would fail this check: a missing mode must give a null QString.
		QVERIFY2(url.isNull(), qPrintable(QStringLiteral("mode %1: %2").arg(mode).arg(url)));
	}
}

void TestMapSourceContract::everyModeGivesAUrl_data()
{
	addSourceRows();
}

// Every mode, at the world's first and last tile of a zoom it serves, gives
// a valid plain HTTP URL with every placeholder filled.
void TestMapSourceContract::everyModeGivesAUrl()
{
	QFETCH(QString, deliverable);
	IMapSource *source = FSources.value(deliverable);
	const int count = source->getModeNames().size();
	for (int mode = 0; mode < count; ++mode)
	{
		// At least zoom 3, so the last tile differs from the first. For example, a minimum zoom of
		// 1 gives zoom 3 and last = 7.
		const int zoom = qMax(source->getZoomMin(mode), 3);
		QVERIFY(zoom <= source->getZoomMax(mode));
		const int last = (1 << zoom) - 1;
		for (const MapCoordinates &coordinates : { MapSourceTest::tile(zoom, 0, 0), MapSourceTest::tile(zoom, last, last) })
		{
			const QString url = source->getQuery(coordinates, static_cast<signed char>(mode));
			QVERIFY2(url.startsWith(QLatin1String("http://")), qPrintable(url));
			// A '%' left behind means a placeholder such as %2 was never filled.
			QVERIFY2(!url.contains(QLatin1Char('%')), qPrintable(url));
			const QUrl parsed(url, QUrl::StrictMode);
			QVERIFY2(parsed.isValid() && !parsed.host().isEmpty(), qPrintable(url));
		}
	}
}

void TestMapSourceContract::rangesAnswerForAnyInt_data()
{
	addSourceRows();
}

void TestMapSourceContract::rangesAnswerForAnyInt()
{
	QFETCH(QString, deliverable);
	IMapSource *source = FSources.value(deliverable);
	const int count = source->getModeNames().size();
	// INT_MIN, -129, 128 and INT_MAX fall outside signed char. The zoom and mercator answers must
	// stay in range for those modes too, not only for count - 1 and its neighbours.
	for (int mode : { INT_MIN, -129, -1, 0, count - 1, count, 128, INT_MAX })
	{
		const int min = source->getZoomMin(mode);
		const int max = source->getZoomMax(mode);
		QVERIFY2(min >= 0 && min <= max && max <= 22, qPrintable(QStringLiteral("mode %1: %2..%3").arg(mode).arg(min).arg(max)));
		const int mercator = source->getMercatorType(mode);
		QVERIFY2(mercator == 0 || mercator == 1, qPrintable(QStringLiteral("mode %1: %2").arg(mode).arg(mercator)));
	}
}

void TestMapSourceContract::sourceNamesAreUnique()
{
	QSet<QString> names;
	for (IMapSource *source : FSources)
	{
		const QString name = source->getSourceName();
		QVERIFY2(!name.isEmpty() && name == name.toLower(), qPrintable(name));
		QVERIFY2(!names.contains(name), qPrintable(name));
		names.insert(name);
	}
	// FSources merges deliverables that share a name, so this comparison also fails if the plugin
	// list holds the same deliverable twice.
	QCOMPARE(names.size(), TestLib::plugins().size());
}

QTEST_MAIN(TestMapSourceContract)
#include "tst_mapsourcecontract.moc"
