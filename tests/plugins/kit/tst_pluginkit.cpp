// The frame every plug-in shares: the library entry points, the root object
// behind them, casting by interface name and id, and the plug-in record.
#include <QFile>
#include <QLibrary>
#include <QPluginLoader>
#include <QRegularExpression>
#include <QtTest>
#include <elf.h>
#include <imapsource.h>
#include <ioptionsmanager.h>
#include <ipluginmanager.h>
#include <testlib.h>

namespace {

using InstanceFunction = QObject *(*)();
using VerificationFunction = const char *(*)();

const char *const MapUuid = "{845bde26-228a-3815-de21-679dca53fc11}";

// The bytes of the ELF section ASection of a library file, null when the
// file has no such section.
template<class Ehdr, class Shdr>
QByteArray elfSection(const QByteArray &AFile, const char *ASection)
{
	if (AFile.size() < int(sizeof(Ehdr)))
		return QByteArray();
	Ehdr header;
	memcpy(&header, AFile.constData(), sizeof(header));
	const qint64 tableEnd = qint64(header.e_shoff) + qint64(header.e_shnum) * header.e_shentsize;
	if (header.e_shentsize != sizeof(Shdr) || header.e_shstrndx >= header.e_shnum || tableEnd > AFile.size())
		return QByteArray();
	auto sectionAt = [&](int AIndex) {
		Shdr section;
		memcpy(&section, AFile.constData() + header.e_shoff + qint64(AIndex) * sizeof(Shdr), sizeof(section));
		return section;
	};
	const Shdr names = sectionAt(header.e_shstrndx);
	for (int i = 0; i < header.e_shnum; ++i)
	{
		const Shdr section = sectionAt(i);
		if (qint64(names.sh_offset) + section.sh_name >= AFile.size())
			continue;
		const char *name = AFile.constData() + names.sh_offset + section.sh_name;
		if (qstrcmp(name, ASection) == 0 && qint64(section.sh_offset + section.sh_size) <= AFile.size())
			return AFile.mid(int(section.sh_offset), int(section.sh_size));
	}
	return QByteArray();
}

QByteArray elfSection(const QByteArray &AFile, const char *ASection)
{
	if (!AFile.startsWith(ELFMAG))
		return QByteArray();
	if (AFile.size() > EI_CLASS && AFile.at(EI_CLASS) == ELFCLASS64)
		return elfSection<Elf64_Ehdr, Elf64_Shdr>(AFile, ASection);
	return elfSection<Elf32_Ehdr, Elf32_Shdr>(AFile, ASection);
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
	void metaData_data();
	void metaData();
	void castByNameAndId_data();
	void castByNameAndId();
	void castRefusesNearMisses_data();
	void castRefusesNearMisses();
	void pluginInfoAppends_data();
	void pluginInfoAppends();
private:
	void addPluginRows();
};

void TestPluginKit::addPluginRows()
{
	QTest::addColumn<QString>("deliverable");
	QTest::newRow("osm") << "map-source-osm";
	QTest::newRow("google") << "map-source-google";
}

void TestPluginKit::instanceIsGuarded_data()
{
	addPluginRows();
}

void TestPluginKit::instanceIsGuarded()
{
	QFETCH(QString, deliverable);
	QLibrary library(TestLib::pluginPath(deliverable));
	const auto instance = reinterpret_cast<InstanceFunction>(library.resolve("qt_plugin_instance"));
	QVERIFY2(instance, qPrintable(library.errorString()));

	QPointer<QObject> first = instance();
	QVERIFY(first);
	QVERIFY(!first->parent());
	QCOMPARE(instance(), first.data());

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
	for (const char *symbol : { "qt_plugin_instance", "qt_plugin_query_metadata", "qt_plugin_query_verification_data" })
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

	const QRegularExpression shape(QStringLiteral(
		"\\Apattern=QT_PLUGIN_VERIFICATION_DATA\nversion=%1\ndebug=(true|false)\nbuildkey=\\S+ \\S+ \\S+ full-config\\z")
		.arg(QRegularExpression::escape(QLatin1String(QT_VERSION_STR))));
	QVERIFY2(shape.match(QString::fromLatin1(text)).hasMatch(), text.constData());

	QFile file(TestLib::pluginPath(deliverable));
	QVERIFY(file.open(QIODevice::ReadOnly));
	const QByteArray section = elfSection(file.readAll(), ".qtplugin");
	QVERIFY2(!section.isEmpty(), "no .qtplugin section");
	QCOMPARE(section, text + '\0');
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

	void *byName = root->qt_metacast(name.constData());
	void *byId = root->qt_metacast(id.constData());
	QVERIFY(byName);
	QCOMPARE(byId, byName);
	QCOMPARE(root->qt_metacast(root->metaObject()->className()), static_cast<void *>(root));

	// The pointer must be the right base sub-object: calls through it reach
	// the root object's own implementation.
	if (name == "IPlugin")
	{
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
		QVERIFY(static_cast<IOptionsHolder *>(byName)->optionsWidgets(QStringLiteral("No.Such.Node"), nullptr).isEmpty());
	}
}

void TestPluginKit::castRefusesNearMisses_data()
{
	QTest::addColumn<QString>("deliverable");
	QTest::addColumn<QByteArray>("name");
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

	const QUuid earlier1 = QUuid::createUuid();
	const QUuid earlier2 = QUuid::createUuid();
	const QUuid conflict = QUuid::createUuid();
	IPluginInfo info;
	info.dependences = { earlier1, earlier2 };
	info.conflicts = { conflict };
	plugin->pluginInfo(&info);

	QCOMPARE(info.dependences, (QList<QUuid>{ earlier1, earlier2, QUuid(QLatin1String(MapUuid)) }));
	QCOMPARE(info.conflicts, QList<QUuid>{ conflict });
	QCOMPARE(info.name, name);
	QCOMPARE(info.description, description);
	QCOMPARE(info.version, QStringLiteral("1.0"));
	QVERIFY(!info.author.isEmpty());
	QVERIFY(info.homePage.isValid());
}

QTEST_MAIN(TestPluginKit)

#include "tst_pluginkit.moc"
