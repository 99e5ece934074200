// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TUNETEST_H
#define TUNETEST_H

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <itunelistener.h>
#include <testlib.h>

// Readable failures for tunes.
inline char *toString(const TuneData &ATune)
{
	return QTest::toString(QStringLiteral("{title \"%1\", artist \"%2\", source \"%3\", track \"%4\", length %5, rating %6, uri \"%7\"}")
		.arg(ATune.title, ATune.artist, ATune.source, ATune.track).arg(ATune.length).arg(ATune.rating)
		.arg(ATune.uri.toString()));
}

inline TuneData makeTune(const QString &ATitle, const QString &AArtist = QString(), const QString &ASource = QString(),
                         const QString &ATrack = QString(), quint16 ALength = 0)
{
	TuneData tune;
	tune.title = ATitle;
	tune.artist = AArtist;
	tune.source = ASource;
	tune.track = ATrack;
	tune.length = ALength;
	return tune;
}

// The XML tune fixtures, as the rows "fixture" (below tests/data) and
// "tune" (what the file says is playing) of a test table.
inline void addXmlFixtureRows()
{
	QTest::addColumn<QString>("fixture");
	QTest::addColumn<TuneData>("tune");
	QTest::newRow("all fields, first song only, other elements ignored") << "tune/song-full.xml"
		<< makeTune(QStringLiteral("Água de Beber"), QStringLiteral("Astrud & João"), "Getz/Gilberto", "4", 142);
	QTest::newRow("song with a title only") << "tune/song-title-only.xml" << makeTune("Only a title");
	QTest::newRow("title under the root, no song") << "tune/title-without-song.xml" << TuneData();
	QTest::newRow("ISO-8859-1 by declaration, length in 16 bits") << "tune/latin1-declared.xml"
		<< makeTune(QStringLiteral("Café del Mar"), QStringLiteral("José"), QString(), QString(), 4464);
	QTest::newRow("windows-1251 by declaration") << "tune/windows1251-declared.xml"
		<< makeTune(QStringLiteral("Группа крови"), QStringLiteral("Кино"), QStringLiteral("Группа крови"), "1", 285);
	QTest::newRow("KOI8-R by declaration") << "tune/koi8r-declared.xml"
		<< makeTune(QStringLiteral("Ёлка"), QStringLiteral("Аквариум"), QString(), QString(), 200);
	QTest::newRow("UTF-16 with byte-order mark, length not a number") << "tune/utf16-bom.xml"
		<< makeTune(QStringLiteral("Ωμέγα"), QStringLiteral("Σ"), QString(), "B2", 0);
	QTest::newRow("truncated document") << "tune/truncated.xml" << TuneData();
	QTest::newRow("plain text read as XML") << "tune/plain-five-lines.txt" << TuneData();
}

// A plug-ins folder holding only the named deliverables of this build, so a
// host run sees the plug-ins under test and nothing else.
class HostPlugins
{
public:
	explicit HostPlugins(const QStringList &ADeliverables)
	{
		for (const QString &deliverable : ADeliverables)
		{
			const QString path = TestLib::pluginPath(deliverable);
			QFile::link(path, FDir.filePath(QFileInfo(path).fileName()));
		}
	}
	QString path() const { return FDir.path(); }
	// Runs "seltra-host run" over AScript (JSON commands, one a line) with
	// options of its own; returns the events as objects.
	QList<QJsonObject> run(const QByteArray &AScript, const QStringList &AOptions = QStringList()) const
	{
		QStringList arguments = { QStringLiteral("--plugins"), FDir.path(),
		                          QStringLiteral("--options"), FDir.filePath(QStringLiteral("options.xml")) };
		for (const QString &option : AOptions)
			arguments << QStringLiteral("--option") << option;
		arguments << QStringLiteral("run");
		QList<QJsonObject> events;
		for (const QString &line : TestLib::runHost(arguments, AScript))
			events.append(QJsonDocument::fromJson(line.toUtf8()).object());
		return events;
	}
private:
	QTemporaryDir FDir;
};

// The events of one kind.
inline QList<QJsonObject> eventsOf(const QList<QJsonObject> &AEvents, const QString &AKind)
{
	QList<QJsonObject> found;
	for (const QJsonObject &event : AEvents)
		if (event.value(QLatin1String("event")).toString() == AKind)
			found.append(event);
	return found;
}

#endif // TUNETEST_H
