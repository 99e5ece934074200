// SPDX-License-Identifier: GPL-3.0-or-later
#include <QGuiApplication>
#include <QTest>
#include <iconstorage.h>
#include <testlib.h>

class tst_IconStorage : public QObject
{
	Q_OBJECT
private slots:
	void initTestCase();
	void iconNameIsTheKey_data();
	void iconNameIsTheKey();
	void oneStoragePerName();
};

void tst_IconStorage::initTestCase()
{
	// Runs once before the test functions, so every staticStorage lookup below finds its files
	// under the test data's utils/icons folder.
	IconStorage::setResourcesDirs({ TestLib::dataPath(QStringLiteral("utils/icons")) });
}

void tst_IconStorage::iconNameIsTheKey_data()
{
	QTest::addColumn<QString>("key");
	QTest::addColumn<int>("index");
	QTest::addColumn<bool>("hasFile");
	QTest::newRow("known key") << "google" << 0 << true;
	QTest::newRow("known key, second picture") << "google" << 1 << true;
	QTest::newRow("unknown key") << "yandex" << 0 << false;
	// A key holding a path part, and a key with a leading dot, must find no file, even though a
	// "google" icon exists under menuicons.
	QTest::newRow("key climbing out of the folder") << "../menuicons/google" << 0 << false;
	QTest::newRow("hidden name") << ".google" << 0 << false;
	QTest::newRow("empty key") << "" << 0 << false;
}

void tst_IconStorage::iconNameIsTheKey()
{
	QFETCH(QString, key);
	QFETCH(int, index);
	QFETCH(bool, hasFile);
	const IconStorage *storage = IconStorage::staticStorage(QStringLiteral("menuicons"));
	QCOMPARE(storage->fileFullName(key, index).isEmpty(), !hasFile);
	const QIcon icon = storage->getIcon(key, index);
	// The icon's name equals the key in every row, found or not, so only the pixmap tells whether
	// a file stood behind it: a null 16x16 pixmap means none.
	QCOMPARE(icon.name(), key);
	QCOMPARE(icon.pixmap(16, 16).isNull(), !hasFile);
}

void tst_IconStorage::oneStoragePerName()
{
	// The same name gives the same pointer on each call and another name a distinct storage, whose
	// storage() reports the name it was asked for.
	QCOMPARE(IconStorage::staticStorage(QStringLiteral("menuicons")), IconStorage::staticStorage(QStringLiteral("menuicons")));
	QVERIFY(IconStorage::staticStorage(QStringLiteral("other")) != IconStorage::staticStorage(QStringLiteral("menuicons")));
	QCOMPARE(IconStorage::staticStorage(QStringLiteral("other"))->storage(), QStringLiteral("other"));
}

QTEST_MAIN(tst_IconStorage)
#include "tst_iconstorage.moc"
