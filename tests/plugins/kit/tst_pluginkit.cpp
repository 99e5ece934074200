// SPDX-License-Identifier: GPL-3.0-or-later
// The frame every plug-in shares: the library entry points, the root object
// behind them, casting by interface name and id, and the plug-in record.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QPluginLoader>
#include <QRegularExpression>
#include <QtTest>
#include <algorithm>
#include <elf.h>
#include <imapsource.h>
#include <ioptionsmanager.h>
#include <ipluginmanager.h>
#include <qtcompat.h>
#include <testlib.h>

namespace {

using InstanceFunction = QObject *(*)();
using VerificationFunction = const char *(*)();

// UUIDs of the host plug-ins that deliverables name as dependences. They are compared as QUuid
// values, so letter case in the text does not matter.
const char *const MapUuid = "{845bde26-228a-3815-de21-679dca53fc11}";
const char *const UserTuneUuid = "{639EADAA-A684-42e4-A9AD-28FC9BCB8F7C}";
const char *const PlaceViewUuid = "{ca41e58a-c87e-4f25-9998-0d58fbd51072}";
const char *const MapSearchUuid = "{b9fc623b-92fa-bca1-6d5e-fac52301ba21}";
const char *const PoiUuid = "{d2a856c7-8f74-4e95-9aba-b95f4fb42f00}";
const char *const LocationSelectUuid = "{3d5702bc-29b9-40f2-88fe-85887cd6d8d2}";
const char *const StreetViewUuid = "{3322a1aa-3fa4-40b8-ab68-af4da153a7e7}";

// The interfaces a root object may implement, with the ids the host casts
// by, byte for byte.
const QList<QPair<QByteArray, QByteArray>> InterfaceIds = {
	{ "IPlugin", "Seltra.Core.IPlugin/1.0" },
	{ "IOptionsHolder", "Seltra.Plugin.IOptionsHolder/1.0" },
	{ "IMapSource", "Brimo.Plugin.IMapSource/1.0" },
	{ "IMapSearchProvider", "Nolda.Plugin.IMapSearchProvider/1.0" },
	{ "IPlaceViewProvider", "Nolda.Plugin.IPlaceViewProvider /1.0" },
	{ "IStreetViewProvider", "Nolda.Plugin.IStreetViewProvider /1.0" },
	{ "IMapLocationSelector", "Brimo.Plugin.IMapLocationSelector/1.0" },
	{ "IMapMouseGrabber", "Brimo.Plugin.IMapMaouseGrabber/1.0" },
	{ "IMapSceneObjectHandler", "Brimo.Plugin.IMapSceneObjectHandler/1.0" },
	{ "IMapObjectDataHolder", "Brimo.Plugin.IMapObjectDataHolder/1.0" },
	{ "ITuneListener", "Brimo.Plugin.ITuneListener/1.0" },
	{ "ITuneInfoRequester", "Brimo.Plugin.ITuneInfoRequester/1.0" },
};

// The bytes of the ELF section ASection of a library file, null when the
// file has no such section.
template<class Ehdr, class Shdr>
QByteArray elfSection(const QByteArray &AFile, const char *ASection)
{
	// A file too short to hold the ELF header gives null, before any field is read.
	if (AFile.size() < int(sizeof(Ehdr)))
		return QByteArray();
	Ehdr header;
	// The header is copied out rather than cast in place, so nothing depends on how the file's
	// bytes are aligned.
	memcpy(&header, AFile.constData(), sizeof(header));
	// The end of the section header table is computed in 64 bits. For example, e_shoff 4096 with
	// 30 entries of 64 bytes ends at 6016, and the table must lie wholly inside the file.
	const qint64 tableEnd = qint64(header.e_shoff) + qint64(header.e_shnum) * header.e_shentsize;
	// Entries of a size other than Shdr's would be misread by sectionAt. The string table index
	// must name an entry of the table.
	if (header.e_shentsize != sizeof(Shdr) || header.e_shstrndx >= header.e_shnum || tableEnd > AFile.size())
		return QByteArray();
	// Reads entry AIndex of the section header table. The tableEnd check above keeps every index
	// below e_shnum inside the file.
	auto sectionAt = [&](int AIndex) {
		Shdr section;
		memcpy(&section, AFile.constData() + header.e_shoff + qint64(AIndex) * sizeof(Shdr), sizeof(section));
		return section;
	};
	// The section that holds the section names. Each section's sh_name is an offset into it.
	const Shdr names = sectionAt(header.e_shstrndx);
	for (int i = 0; i < header.e_shnum; ++i)
	{
		const Shdr section = sectionAt(i);
		// A name whose offset falls past the file's end is skipped rather than read.
		if (qint64(names.sh_offset) + section.sh_name >= AFile.size())
			continue;
		const char *name = AFile.constData() + names.sh_offset + section.sh_name;
		// A matching section whose data runs past the file's end is not returned, and the search
		// goes on with the next section.
		if (qstrcmp(name, ASection) == 0 && qint64(section.sh_offset + section.sh_size) <= AFile.size())
			return AFile.mid(int(section.sh_offset), int(section.sh_size));
	}
	// No section of that name gives a null array, which the callers treat as absent.
	return QByteArray();
}

QByteArray elfSection(const QByteArray &AFile, const char *ASection)
{
	// Bytes that do not start with the ELF magic give null before any header layout is chosen.
	if (!AFile.startsWith(ELFMAG))
		return QByteArray();
	// The class byte chooses the 64-bit layouts. Any other value is read with the 32-bit ones.
	if (AFile.size() > EI_CLASS && AFile.at(EI_CLASS) == ELFCLASS64)
		return elfSection<Elf64_Ehdr, Elf64_Shdr>(AFile, ASection);
	return elfSection<Elf32_Ehdr, Elf32_Shdr>(AFile, ASection);
}

// The run path of an ELF file: the text of its DT_RUNPATH (or DT_RPATH)
// entry; null when it has none.
template<class Dyn>
QByteArray elfRunPath(const QByteArray &AFile)
{
	// Both come from the section search, so a file without either section gives empty arrays, and
	// then no run path is found.
	const QByteArray dynamic = elfSection(AFile, ".dynamic");
	const QByteArray strings = elfSection(AFile, ".dynstr");
	// Walks the dynamic table one whole entry at a time. Trailing bytes that do not fill an entry
	// are ignored.
	for (int at = 0; at + int(sizeof(Dyn)) <= dynamic.size(); at += int(sizeof(Dyn)))
	{
		Dyn entry;
		memcpy(&entry, dynamic.constData() + at, sizeof(entry));
		// A DT_NULL entry ends the table, and entries after it are not read.
		if (entry.d_tag == DT_NULL)
			break;
		// The first DT_RUNPATH or DT_RPATH entry wins. Its value is an offset into .dynstr, and
		// the text is read up to the NUL that ends it.
		if ((entry.d_tag == DT_RUNPATH || entry.d_tag == DT_RPATH) && qint64(entry.d_un.d_val) < strings.size())
			return QByteArray(strings.constData() + entry.d_un.d_val);
	}
	return QByteArray();
}
// Dispatches on the class byte as elfSection does. A file that is not ELF gives null sections and
// so a null run path.
QByteArray elfRunPath(const QByteArray &AFile)
{
	if (AFile.size() > EI_CLASS && AFile.at(EI_CLASS) == ELFCLASS64)
		return elfRunPath<Elf64_Dyn>(AFile);
	return elfRunPath<Elf32_Dyn>(AFile);
}

// The verification text held in a ".qtplugin" section: the bytes up to the
// terminating NUL, as the loader reads them. A sanitizer build pads the
// section after the NUL with more NULs; a section without a NUL or with
// other bytes after it holds no text and gives null.
QByteArray verificationSectionText(const QByteArray &ASection)
{
	// The first NUL ends the text. Everything from there to the section's end must be NUL too. For
	// example, "abc\0\0\0" gives "abc", while "abc\0x" and "abc" give null.
	const int end = ASection.indexOf('\0');
	if (end < 0)
		return QByteArray();
	for (int i = end; i < ASection.size(); ++i)
		if (ASection.at(i) != '\0')
			return QByteArray();
	// A section that is only NULs gives an empty array that is not null, unlike the cases with no
	// text.
	return ASection.left(end);
}

}

class TestPluginKit : public QObject
{
	Q_OBJECT
private slots:
	void instanceIsGuarded_data();
	void instanceIsGuarded();
	void entryPointsAreExported_data();
	void entryPointsAreExported();
	void verificationText_data();
	void verificationText();
	void verificationSectionText_data();
	void verificationSectionText();
	void metaData_data();
	void metaData();
	void runPathStaysBesideTheFile_data();
	void runPathStaysBesideTheFile();
	void castByNameAndId_data();
	void castByNameAndId();
	void castRefusesNearMisses_data();
	void castRefusesNearMisses();
	void pluginInfoAppends_data();
	void pluginInfoAppends();
	void identityOfEveryDeliverable_data();
	void identityOfEveryDeliverable();
private:
	void addPluginRows();
	QTestData &identityRow(const char *ADeliverable);
	// Names of the deliverables given an identity row, so that identityOfEveryDeliverable_data can
	// add a failing row for any other deliverable.
	QSet<QString> FIdentityRows;
};

// The rows shared by the tests that check only the OSM and Google map sources.
void TestPluginKit::addPluginRows()
{
	QTest::addColumn<QString>("deliverable");
	QTest::newRow("osm") << "map-source-osm";
	QTest::newRow("google") << "map-source-google";
}

// Records the deliverable before making its row, so the catch-all loop skips it.
QTestData &TestPluginKit::identityRow(const char *ADeliverable)
{
	FIdentityRows.insert(QString::fromLatin1(ADeliverable));
	return QTest::newRow(ADeliverable);
}

void TestPluginKit::instanceIsGuarded_data()
{
	addPluginRows();
}

void TestPluginKit::instanceIsGuarded()
{
	QFETCH(QString, deliverable);
	QLibrary library(TestLib::pluginPath(deliverable));
	// The entry point is resolved by name rather than through QPluginLoader, so the test sees the
	// raw function the loader calls.
	const auto instance = reinterpret_cast<InstanceFunction>(library.resolve("qt_plugin_instance"));
	QVERIFY2(instance, qPrintable(library.errorString()));

	// A QPointer is used so the test can see whether the object was deleted.
	QPointer<QObject> first = instance();
	QVERIFY(first);
	QVERIFY(!first->parent());
	// A second call must return the same root object rather than build another.
	QCOMPARE(instance(), first.data());

	// After the root is deleted, the entry point must build a new one rather than hand back the
	// deleted pointer. The new one must still be an IPlugin and again be returned on the next
	// call.
	delete first;
	QVERIFY(first.isNull());
	QObject *second = instance();
	QVERIFY(second);
	QVERIFY(qobject_cast<IPlugin *>(second));
	QCOMPARE(instance(), second);
	delete second;
}

void TestPluginKit::entryPointsAreExported_data()
{
	addPluginRows();
}

void TestPluginKit::entryPointsAreExported()
{
	QFETCH(QString, deliverable);
	QLibrary library(TestLib::pluginPath(deliverable));
	// The name of the metadata symbol comes from QtCompat. Each of the three symbols must be
	// exported, and the symbol name is used as the failure message.
	for (const char *symbol : { "qt_plugin_instance", QtCompat::PluginMetaDataSymbol, "qt_plugin_query_verification_data" })
		QVERIFY2(library.resolve(symbol), symbol);
	// The verification text itself stays inside the library.
	QVERIFY(!library.resolve("seltra_plugin_verification_data"));
}

void TestPluginKit::verificationText_data()
{
	addPluginRows();
}

void TestPluginKit::verificationText()
{
	QFETCH(QString, deliverable);
	QLibrary library(TestLib::pluginPath(deliverable));
	const auto verification = reinterpret_cast<VerificationFunction>(library.resolve("qt_plugin_query_verification_data"));
	QVERIFY(verification);
	const QByteArray text(verification());

	// The whole text must have this shape, anchored at both ends: the pattern line, a version
	// equal to the Qt the test was built with, a debug flag, and a build key of three words
	// followed by "full-config".
	const QRegularExpression shape(QStringLiteral(
		"\\Apattern=QT_PLUGIN_VERIFICATION_DATA\nversion=%1\ndebug=(true|false)\nbuildkey=\\S+ \\S+ \\S+ full-config\\z")
		.arg(QRegularExpression::escape(QLatin1String(QT_VERSION_STR))));
	QVERIFY2(shape.match(QString::fromLatin1(text)).hasMatch(), text.constData());

	QFile file(TestLib::pluginPath(deliverable));
	QVERIFY(file.open(QIODevice::ReadOnly));
	// The same text must also be stored in the library's .qtplugin section, where it is read from
	// the file.
	const QByteArray section = elfSection(file.readAll(), ".qtplugin");
	QVERIFY2(!section.isEmpty(), "no .qtplugin section");
	// The :: prefix calls the free function of that name, not the test slot.
	QCOMPARE(::verificationSectionText(section), text);
}

void TestPluginKit::verificationSectionText_data()
{
	QTest::addColumn<QByteArray>("section");
	QTest::addColumn<QByteArray>("text");
	// The version in this text only feeds the section rows. It is never matched against the Qt in
	// use.
	const QByteArray text("pattern=QT_PLUGIN_VERIFICATION_DATA\nversion=5.15.8");
	QTest::newRow("text and its NUL") << text + '\0' << text;
	QTest::newRow("text padded with NULs by a sanitizer") << text + QByteArray(33, '\0') << text;
	QTest::newRow("only a NUL is the empty text") << QByteArray(1, '\0') << QByteArray("");
	QTest::newRow("no terminating NUL is no text") << text << QByteArray();
	QTest::newRow("bytes after the NUL are no text") << text + '\0' + "x" << QByteArray();
	QTest::newRow("empty section is no text") << QByteArray("") << QByteArray();
}

void TestPluginKit::verificationSectionText()
{
	QFETCH(QByteArray, section);
	QFETCH(QByteArray, text);
	const QByteArray found = ::verificationSectionText(section);
	// QCOMPARE treats a null array and an empty one as equal, so null is compared on its own line.
	QCOMPARE(found.isNull(), text.isNull());
	QCOMPARE(found, text);
}

void TestPluginKit::runPathStaysBesideTheFile_data()
{
	QTest::addColumn<QString>("file");
	QTest::addColumn<bool>("needsUtils");
	// The host and every plug-in must find the utility library through their run path. The utility
	// library itself must not find a copy of itself through its own run path.
	const QFileInfo host(TestLib::hostPath());
	QTest::newRow("seltra-host") << host.filePath() << true;
	// The utility library is looked for at ../lib/seltra beside the host's folder.
	QTest::newRow("utility library") << host.dir().filePath(QStringLiteral("../lib/seltra/libnoldautils.so.1")) << false;
	for (const QString &deliverable : TestLib::plugins())
		QTest::newRow(qPrintable(deliverable)) << TestLib::pluginPath(deliverable) << true;
}

// The libraries a binary needs are looked up in the folders of its run path
// first. Each folder is relative to the binary's own, so that the build and
// an installation each use their own utility library; an empty entry would
// be the current folder of whoever starts the host, and a library there
// would be loaded in place of Qt's or the system's.
void TestPluginKit::runPathStaysBesideTheFile()
{
	QFETCH(QString, file);
	QFETCH(bool, needsUtils);
	QFile binary(file);
	QVERIFY2(binary.open(QIODevice::ReadOnly), qPrintable(file));
	// A file with no run path gives no folders, which passes only on the row where needsUtils is
	// false.
	const QByteArray runPath = elfRunPath(binary.readAll());
	bool findsUtils = false;
	const QList<QByteArray> folders = runPath.isNull() ? QList<QByteArray>() : runPath.split(':');
	for (const QByteArray &folder : folders)
	{
		// Every entry must start with "$ORIGIN/". An empty entry, an absolute folder or "$ORIGIN"
		// alone fails.
		QVERIFY2(folder.startsWith("$ORIGIN/"), qPrintable(QStringLiteral("run path \"%1\"").arg(QString::fromUtf8(runPath))));
		// Replaces "$ORIGIN/" with the binary's own folder. For example, a plug-in in X/plugins
		// with "$ORIGIN/../lib/seltra" looks in X/plugins/../lib/seltra.
		const QString path = QFileInfo(file).dir().filePath(QString::fromUtf8(folder.mid(int(qstrlen("$ORIGIN/")))));
		findsUtils = findsUtils || QFileInfo::exists(QDir(path).filePath(QStringLiteral("libnoldautils.so.1")));
	}
	// The comparison works both ways, so finding the library where it is not expected fails as
	// well.
	QCOMPARE(findsUtils, needsUtils);
}

void TestPluginKit::metaData_data()
{
	QTest::addColumn<QString>("deliverable");
	QTest::addColumn<QString>("className");
	QTest::newRow("osm") << "map-source-osm" << "MapSourceOsm";
	QTest::newRow("google") << "map-source-google" << "MapSourceGoogle";
}

void TestPluginKit::metaData()
{
	QFETCH(QString, deliverable);
	QFETCH(QString, className);
	const QJsonObject metaData = QPluginLoader(TestLib::pluginPath(deliverable)).metaData();
	// The metadata's IID and class name are checked.
	QCOMPARE(metaData.value(QLatin1String("IID")).toString(), QStringLiteral("Seltra.Core.IPlugin/1.0"));
	QCOMPARE(metaData.value(QLatin1String("className")).toString(), className);
}

void TestPluginKit::castByNameAndId_data()
{
	QTest::addColumn<QString>("deliverable");
	QTest::addColumn<QByteArray>("name");
	QTest::addColumn<QByteArray>("id");
	QTest::newRow("osm IPlugin") << "map-source-osm" << QByteArray("IPlugin") << QByteArray("Seltra.Core.IPlugin/1.0");
	QTest::newRow("osm IMapSource") << "map-source-osm" << QByteArray("IMapSource") << QByteArray("Brimo.Plugin.IMapSource/1.0");
	QTest::newRow("google IPlugin") << "map-source-google" << QByteArray("IPlugin") << QByteArray("Seltra.Core.IPlugin/1.0");
	QTest::newRow("google IMapSource") << "map-source-google" << QByteArray("IMapSource") << QByteArray("Brimo.Plugin.IMapSource/1.0");
	QTest::newRow("google IOptionsHolder") << "map-source-google" << QByteArray("IOptionsHolder") << QByteArray("Seltra.Plugin.IOptionsHolder/1.0");
}

void TestPluginKit::castByNameAndId()
{
	QFETCH(QString, deliverable);
	QFETCH(QByteArray, name);
	QFETCH(QByteArray, id);
	QObject *root = TestLib::loadPlugin(deliverable);
	QVERIFY(root);

	// qt_metacast must give the same pointer whether asked by the interface's class name or by its
	// id. Asked by the root's own class name, it must give the root itself.
	void *byName = root->qt_metacast(name.constData());
	void *byId = root->qt_metacast(id.constData());
	QVERIFY(byName);
	QCOMPARE(byId, byName);
	QCOMPARE(root->qt_metacast(root->metaObject()->className()), static_cast<void *>(root));

	// The pointer must be the right base sub-object: calls through it reach
	// the root object's own implementation.
	if (name == "IPlugin")
	{
		// A call through the cast pointer reaches root's own instance(), which returns root. A
		// pointer at the wrong offset would fail this comparison.
		QCOMPARE(static_cast<IPlugin *>(byName)->instance(), root);
		QCOMPARE(qobject_cast<IPlugin *>(root), static_cast<IPlugin *>(byName));
	}
	else if (name == "IMapSource")
	{
		QCOMPARE(static_cast<IMapSource *>(byName)->instance(), root);
		QCOMPARE(qobject_cast<IMapSource *>(root), static_cast<IMapSource *>(byName));
	}
	else if (name == "IOptionsHolder")
	{
		QCOMPARE(qobject_cast<IOptionsHolder *>(root), static_cast<IOptionsHolder *>(byName));
		// Asking for a node the plug-in does not have must give no widgets. This also calls a
		// virtual through the cast pointer.
		QVERIFY(static_cast<IOptionsHolder *>(byName)->optionsWidgets(QStringLiteral("No.Such.Node"), nullptr).isEmpty());
	}
}

void TestPluginKit::castRefusesNearMisses_data()
{
	QTest::addColumn<QString>("deliverable");
	QTest::addColumn<QByteArray>("name");
	// qt_metacast compares names exactly, so each near miss must be refused. The place view and
	// mouse grabber ids belong to interfaces neither map source implements, so even the exact ids
	// must give null.
	const QList<QPair<const char *, QByteArray>> names = {
		{ "id in lower case", "seltra.core.iplugin/1.0" },
		{ "id with a trailing blank", "Seltra.Core.IPlugin/1.0 " },
		{ "id with a blank before the slash", "Seltra.Core.IPlugin /1.0" },
		{ "id of another version", "Seltra.Core.IPlugin/1.1" },
		{ "id without version", "Seltra.Core.IPlugin" },
		{ "map source id with a blank", "Brimo.Plugin.IMapSource /1.0" },
		{ "place view id without its blank", "Nolda.Plugin.IPlaceViewProvider/1.0" },
		{ "place view id", "Nolda.Plugin.IPlaceViewProvider /1.0" },
		{ "mouse grabber id spelled right", "Brimo.Plugin.IMapMouseGrabber/1.0" },
		{ "class name in lower case", "iplugin" },
		{ "class name with a blank", "IPlugin " },
		{ "interface the plug-in lacks", "ITuneListener" },
		{ "empty name", "" },
	};
	// Every name is tried on both map sources, with rows named "deliverable: case".
	for (const char *deliverable : { "map-source-osm", "map-source-google" })
		for (const auto &name : names)
			QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(deliverable), QLatin1String(name.first))))
				<< QString::fromLatin1(deliverable) << name.second;
}

void TestPluginKit::castRefusesNearMisses()
{
	QFETCH(QString, deliverable);
	QFETCH(QByteArray, name);
	QObject *root = TestLib::loadPlugin(deliverable);
	QVERIFY(root);
	QCOMPARE(root->qt_metacast(name.constData()), nullptr);
	// A null name must give null too.
	QCOMPARE(root->qt_metacast(nullptr), nullptr);
}

void TestPluginKit::pluginInfoAppends_data()
{
	QTest::addColumn<QString>("deliverable");
	QTest::addColumn<QString>("uuid");
	QTest::addColumn<QString>("name");
	QTest::addColumn<QString>("description");
	QTest::newRow("osm") << "map-source-osm" << "{26a9b0d4-2ef8-31c3-482a-b391e0a7723d}"
		<< "OSM map source" << "Allows Map plugin to use Open Street Maps as map source";
	QTest::newRow("google") << "map-source-google" << "{5a8d2702-6b53-c2a1-324d-e4a624723c1e}"
		<< "Google map source" << "Allows Map plugin to use Google as map source";
}

void TestPluginKit::pluginInfoAppends()
{
	QFETCH(QString, deliverable);
	QFETCH(QString, uuid);
	QFETCH(QString, name);
	QFETCH(QString, description);
	IPlugin *plugin = qobject_cast<IPlugin *>(TestLib::loadPlugin(deliverable));
	QVERIFY(plugin);
	QCOMPARE(plugin->pluginUuid(), QUuid(uuid));

	// Fresh random UUIDs cannot collide with any real plug-in's. They show whether pluginInfo
	// keeps the entries it was given.
	const QUuid earlier1 = QUuid::createUuid();
	const QUuid earlier2 = QUuid::createUuid();
	const QUuid conflict = QUuid::createUuid();
	IPluginInfo info;
	info.dependences = { earlier1, earlier2 };
	info.conflicts = { conflict };
	// pluginInfo fills the record passed in: it appends to the dependences and leaves the
	// conflicts as they were.
	plugin->pluginInfo(&info);

	// For example, the dependences [e1, e2] must become [e1, e2, MapUuid], in that order.
	QCOMPARE(info.dependences, (QList<QUuid>{ earlier1, earlier2, QUuid(QLatin1String(MapUuid)) }));
	QCOMPARE(info.conflicts, QList<QUuid>{ conflict });
	QCOMPARE(info.name, name);
	QCOMPARE(info.description, description);
	QCOMPARE(info.version, QStringLiteral("1.0"));
	QVERIFY(!info.author.isEmpty());
	// Only the presence of the author and a valid home page URL is checked.
	QVERIFY(info.homePage.isValid());
}

// The host knows a plug-in by its UUID and finds the host plug-ins it needs
// by the dependences; the feature interfaces decide which host feature
// drives it.
void TestPluginKit::identityOfEveryDeliverable_data()
{
	QTest::addColumn<QString>("deliverable");
	QTest::addColumn<QString>("rootClass");
	QTest::addColumn<QString>("uuid");
	QTest::addColumn<QString>("name");
	QTest::addColumn<QString>("description");
	QTest::addColumn<QStringList>("dependences");
	QTest::addColumn<QStringList>("features");
	// Each row gives the deliverable, the root class name, the UUID, the name, the description,
	// the dependences in order and the feature interfaces. The features must be listed in the
	// order their base sub-objects are laid out.
	identityRow("map-location-selector") << "map-location-selector" << "MapLocationSelector" << "{25f3d8a2-942a-37c1-f5dc-230b6c8de23b}"
		<< "Map location selector"
		<< "Allows other plugins to select a location on the Map"
		<< QStringList{ LocationSelectUuid } << QStringList{ "IMapLocationSelector", "IMapMouseGrabber", "IMapSceneObjectHandler", "IMapObjectDataHolder" };
	identityRow("map-search-google") << "map-search-google" << "MapSearchProviderGoogle" << "{8c42dfa0-ba37-218c-b6d0-824fcbaf22fe}"
		<< "Map Search Provider Google"
		<< "Allows to use Google as a map search provider"
		<< QStringList{ MapSearchUuid } << QStringList{ "IMapSearchProvider" };
	// The OSM search provider names two dependences, and the order given here is compared exactly.
	identityRow("map-search-osm") << "map-search-osm" << "MapSearchProviderOsm" << "{c6bd320c-24da-bf0a-5d8b-fca29730fc21}"
		<< "Map Search Provider OSM"
		<< "Allows to use OSM as a map search provider"
		<< QStringList{ PoiUuid, MapSearchUuid } << QStringList{ "IMapSearchProvider" };
	identityRow("map-search-yandex") << "map-search-yandex" << "MapSearchProviderYandex" << "{d6bc503d-27b4-dc31-9b3c-d4a81062b714}"
		<< "Map Search Provider Yandex"
		<< "Allows to use Yandex as a map search provider"
		<< QStringList{ MapSearchUuid } << QStringList{ "IMapSearchProvider" };
	identityRow("map-source-2gis") << "map-source-2gis" << "MapSource2Gis" << "{b42ae810-2bc3-8f4a-2bf4-b2dec84b11a2}"
		<< "2GIS map source"
		<< "Allows Map plugin to use 2GIS service as map source"
		<< QStringList{ MapUuid } << QStringList{ "IMapSource" };
	identityRow("map-source-bing") << "map-source-bing" << "MapSourceBing" << "{f3db45a6-8ed1-c672-d418-57ac923d5f48}"
		<< "Bing map source"
		<< "Allows Map plugin to use Microsoft's Bing service as map source"
		<< QStringList{ MapUuid } << QStringList{ "IMapSource" };
	identityRow("map-source-esri") << "map-source-esri" << "MapSourceEsri" << "{2f365bd8-ce8d-2098-b321-e8a259c4a68f}"
		<< "Esri map source"
		<< "Allows Map plugin to use Esri service as map source"
		<< QStringList{ MapUuid } << QStringList{ "IMapSource" };
	identityRow("map-source-google") << "map-source-google" << "MapSourceGoogle" << "{5a8d2702-6b53-c2a1-324d-e4a624723c1e}"
		<< "Google map source"
		<< "Allows Map plugin to use Google as map source"
		<< QStringList{ MapUuid } << QStringList{ "IMapSource", "IOptionsHolder" };
	identityRow("map-source-here") << "map-source-here" << "MapSourceOvi" << "{72c36bde-a25c-b283-c325-8f649a23de81}"
		<< "HERE map source"
		<< "Allows Map plugin to use Nokia's HERE service as map source"
		<< QStringList{ MapUuid } << QStringList{ "IMapSource" };
	identityRow("map-source-kosmosnimki") << "map-source-kosmosnimki" << "MapSourceKosmosnimki" << "{2f463c21-fb2a-846f-cd33-d2e66789a30b}"
		<< "Kosmosnimki map source"
		<< "Allows Map plugin to use Kosmosnimki as map source"
		<< QStringList{ MapUuid } << QStringList{ "IMapSource" };
	identityRow("map-source-mailru") << "map-source-mailru" << "MapSourceMailRu" << "{32b764d2-68b5-23e8-456c-268bfd439d05}"
		<< "Mail.ru map source"
		<< "Allows Map plugin to use Mail.ru maps service as map source"
		<< QStringList{ MapUuid } << QStringList{ "IMapSource" };
	identityRow("map-source-megafon") << "map-source-megafon" << "MapSourceMegafon" << "{2f4d6eba-3c81-5d4e-db6c-fb83dc90b0a7}"
		<< "MegaFon Navigator map source"
		<< "Allows Map plugin to use MegaFon Navigator as map source"
		<< QStringList{ MapUuid } << QStringList{ "IMapSource" };
	identityRow("map-source-navitel") << "map-source-navitel" << "MapSourceNavitel" << "{23f6bc21-34ae-2fc3-254a-a5789b3d2e31}"
		<< "Navitel map source"
		<< "Allows Map plugin to use Navitel as map source"
		<< QStringList{ MapUuid } << QStringList{ "IMapSource" };
	identityRow("map-source-navteq") << "map-source-navteq" << "MapSourceNavteq" << "{2b36ce6f-b22c-7de8-56bd-ca38bdf6c78a}"
		<< "Navteq map source"
		<< "Allows Map plugin to use Navteq service as map source"
		<< QStringList{ MapUuid } << QStringList{ "IMapSource" };
	identityRow("map-source-osm") << "map-source-osm" << "MapSourceOsm" << "{26a9b0d4-2ef8-31c3-482a-b391e0a7723d}"
		<< "OSM map source"
		<< "Allows Map plugin to use Open Street Maps as map source"
		<< QStringList{ MapUuid } << QStringList{ "IMapSource" };
	identityRow("map-source-progorod") << "map-source-progorod" << "MapSourceProGorod" << "{4dbf3cf8-2ab4-0ed6-b7af-dc76e30bd14a}"
		<< "Pro-gorod map source"
		<< "Allows Map plugin to use Pro-gorod as map source"
		<< QStringList{ MapUuid } << QStringList{ "IMapSource" };
	identityRow("map-source-rosreestr") << "map-source-rosreestr" << "MapSourceRosreestr" << "{bc2d9f4a-8fd0-4ba5-7d6e-f8ea54dbc75a}"
		<< "Rosreestr map source"
		<< "Allows Map plugin to use Rosreestr service as map source"
		<< QStringList{ MapUuid } << QStringList{ "IMapSource" };
	identityRow("map-source-rumap") << "map-source-rumap" << "MapSourceRuMap" << "{f3cda5de-09c8-d3b0-26ab-7d5acb3d65b2}"
		<< "RuMap map source"
		<< "Allows Map plugin to use RuMap (Geocentre-Consulting) as map source"
		<< QStringList{ MapUuid } << QStringList{ "IMapSource" };
	identityRow("map-source-vitel") << "map-source-vitel" << "MapSourceViTel" << "{2d385bed-f67d-a601-b47d-9c828db1f63b}"
		<< "Vi-Tel map source"
		<< "Allows Map plugin to use Vi-Tel service as map source"
		<< QStringList{ MapUuid } << QStringList{ "IMapSource" };
	identityRow("map-source-wikimapia") << "map-source-wikimapia" << "MapSourceWiki" << "{f45cb322-c48a-83b5-c62e-ce55d2376b92}"
		<< "Wikimapia map source"
		<< "Allows Map plugin to use Wikimapia as map source"
		<< QStringList{ MapUuid } << QStringList{ "IMapSource" };
	identityRow("map-source-yahoo") << "map-source-yahoo" << "MapSourceYahoo" << "{23b149a8-62c6-34b5-c28a-2644b1c7ae28}"
		<< "Yahoo! map source"
		<< "Allows Map plugin to use Yahoo! as map source"
		<< QStringList{ MapUuid } << QStringList{ "IMapSource" };
	identityRow("map-source-yandex") << "map-source-yandex" << "MapSourceYandex" << "{6a72cb3f-2c1a-7d22-b34d-7bca358d09e1}"
		<< "Yandex map source"
		<< "Allows Map plugin to use Yandex as map source"
		<< QStringList{ MapUuid } << QStringList{ "IMapSource", "IOptionsHolder" };
	identityRow("place-view-google") << "place-view-google" << "PlaceViewProviderGoogle" << "{515bb127-0d6a-49a3-9ca5-2b3fc486cfae}"
		<< "View photos of places From Google"
		<< "Allows View photos of places From Google"
		<< QStringList{ PlaceViewUuid } << QStringList{ "IPlaceViewProvider", "IOptionsHolder" };
	identityRow("street-view-google") << "street-view-google" << "StreetViewProviderGoogle" << "{0de9f755-31c3-4c8c-90c6-b599a29a04ed}"
		<< "Street View Provider Google"
		<< "Allows to use Google as a Street View provider"
		<< QStringList{ StreetViewUuid } << QStringList{ "IStreetViewProvider" };
	// Here IOptionsHolder comes first, unlike the place view row, because this row's order follows
	// this plug-in's own base order.
	identityRow("tune-info-lastfm") << "tune-info-lastfm" << "TuneInfoRequesterLastFm" << "{5c9fdac3-bc82-74da-f6d0-173bdcab81ac}"
		<< "Tune Data Requester last.fm"
		<< "Allows Tune plugin to request tune data from last.fm service"
		<< QStringList{ UserTuneUuid } << QStringList{ "IOptionsHolder", "ITuneInfoRequester" };
	identityRow("tune-listener-file") << "tune-listener-file" << "TuneListenerFile" << "{dba76f3c-2b40-c12b-9176-bd53d088bc72}"
		<< "Tune Listener File"
		<< "Allow User Tune plugin to obtain currently playing tune information from a file on the disk"
		<< QStringList{ UserTuneUuid } << QStringList{ "ITuneListener", "IOptionsHolder" };
	identityRow("tune-listener-mpris") << "tune-listener-mpris" << "TuneListenerMpris" << "{946bdca3-b4ca-87de-c687-07ba1eda610c}"
		<< "Tune Listener MPRIS"
		<< "Allow User Tune plugin to obtain currently playing tune information from MPRIS-compatible players"
		<< QStringList{ UserTuneUuid } << QStringList{ "ITuneListener" };
	// A deliverable the build adds without a row above fails here.
	for (const QString &deliverable : TestLib::plugins())
		if (!FIdentityRows.contains(deliverable))
			QTest::newRow(qPrintable(deliverable)) << deliverable << QString() << QString() << QString() << QString()
				<< QStringList() << QStringList();
}

void TestPluginKit::identityOfEveryDeliverable()
{
	QFETCH(QString, deliverable);
	QFETCH(QString, rootClass);
	QFETCH(QString, uuid);
	QFETCH(QString, name);
	QFETCH(QString, description);
	QFETCH(QStringList, dependences);
	QFETCH(QStringList, features);
	// The catch-all row has an empty root class, so a deliverable without an identity row fails
	// here with this message.
	QVERIFY2(!rootClass.isEmpty(), "no identity row for this deliverable");
	QObject *root = TestLib::loadPlugin(deliverable);
	QVERIFY(root);
	QCOMPARE(QString::fromLatin1(root->metaObject()->className()), rootClass);
	IPlugin *plugin = qobject_cast<IPlugin *>(root);
	QVERIFY(plugin);
	// The IPlugin sub-object's instance() must lead back to the root.
	QCOMPARE(plugin->instance(), root);
	QCOMPARE(plugin->pluginUuid(), QUuid(uuid));

	IPluginInfo info;
	plugin->pluginInfo(&info);
	QCOMPARE(info.name, name);
	QCOMPARE(info.description, description);
	QCOMPARE(info.version, QStringLiteral("1.0"));
	QList<QUuid> expected;
	for (const QString &dependence : dependences)
		expected.append(QUuid(dependence));
	// The dependences are compared as an ordered list, so the same UUIDs in another order fail.
	QCOMPARE(info.dependences, expected);

	// Each feature interface answers to its class name and to its id with
	// the same base sub-object; the bases follow IPlugin in the order given,
	// which the compiler lays out at rising addresses. No other interface of
	// the system answers.
	const QByteArray featureBytes = features.join(QLatin1Char(',')).toLatin1();
	// The comma-joined features are split back into byte names to match InterfaceIds and
	// qt_metacast's char strings.
	const QList<QByteArray> featureNames = featureBytes.split(',');
	// The comparisons start at the IPlugin sub-object, which must lie above the root's own
	// address.
	quintptr previous = quintptr(static_cast<void *>(plugin));
	QVERIFY(previous > quintptr(root));
	for (const QByteArray &feature : featureNames)
	{
		const auto known = std::find_if(InterfaceIds.cbegin(), InterfaceIds.cend(),
		                                [&feature](const QPair<QByteArray, QByteArray> &AId) { return AId.first == feature; });
		// A feature that is not in InterfaceIds fails with the feature's name as the message.
		QVERIFY2(known != InterfaceIds.cend(), feature.constData());
		void *byName = root->qt_metacast(feature.constData());
		QVERIFY2(byName, feature.constData());
		// Asking by the id must give the same sub-object as asking by the class name.
		QCOMPARE(root->qt_metacast(known->second.constData()), byName);
		// Addresses must rise strictly. For example, with the features IMapSource and
		// IOptionsHolder, the IMapSource base must lie below the IOptionsHolder base.
		QVERIFY2(quintptr(byName) > previous, feature.constData());
		previous = quintptr(byName);
	}
	for (const auto &id : InterfaceIds)
	{
		// IPlugin was checked through qobject_cast above, and the listed features were just
		// checked, so both are skipped here.
		if (id.first == "IPlugin" || featureNames.contains(id.first))
			continue;
		// Every other known interface must be refused, both by its class name and by its id.
		QVERIFY2(!root->qt_metacast(id.first.constData()), id.first.constData());
		QVERIFY2(!root->qt_metacast(id.second.constData()), id.second.constData());
	}
}

QTEST_MAIN(TestPluginKit)

#include "tst_pluginkit.moc"
