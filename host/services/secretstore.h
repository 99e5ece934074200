// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef SECRETSTORE_H
#define SECRETSTORE_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace QKeychain {
class Job;
}

// A place that keeps secrets by key, out of the options file. Its work may
// take long (the desktop's store can ask the user to unlock it), so every
// call only starts it: the answer comes as a signal, never during the call.
class SecretStore : public QObject
{
	Q_OBJECT
public:
	// Unavailable: the store cannot be used at all (no secret service runs,
	// the file cannot be read or written); AReason tells why.
	enum Result { Done, NotFound, Unavailable };
	Q_ENUM(Result)

	using QObject::QObject;
	virtual void read(const QString &AKey) = 0;
	// An empty secret removes the key.
	virtual void write(const QString &AKey, const QString &ASecret) = 0;
signals:
	void readFinished(const QString &AKey, SecretStore::Result AResult, const QString &ASecret, const QString &AReason);
	void writeFinished(const QString &AKey, SecretStore::Result AResult, const QString &AReason);
};

// The desktop's secret store (the Secret Service, or KWallet), through
// QtKeychain, under the service name given.
class KeychainSecretStore : public SecretStore
{
	Q_OBJECT
public:
	explicit KeychainSecretStore(const QString &AService, QObject *AParent = nullptr);
	~KeychainSecretStore() override;
	void read(const QString &AKey) override;
	void write(const QString &AKey, const QString &ASecret) override;
private:
	// Tells at once that the store is unavailable where no session bus
	// runs; false where one does.
	bool refusedWithoutBus(const QString &AKey, bool AWriting);
	void started(QKeychain::Job *AJob);
	QString FService;
	QList<QPointer<QKeychain::Job>> FJobs;
};

// A file readable and writable by its owner alone (0600), one "key=secret"
// a line with both percent-encoded: where no secret service runs. A file
// found with wider rights is narrowed to 0600 before it is read. The file
// is replaced whole on every write, never left half written.
class FileSecretStore : public SecretStore
{
	Q_OBJECT
public:
	// A longer file is no file of this store, and is not read.
	static constexpr qint64 MaxFileBytes = 64 * 1024;

	explicit FileSecretStore(const QString &AFileName, QObject *AParent = nullptr);
	QString fileName() const { return FFileName; }
	void read(const QString &AKey) override;
	void write(const QString &AKey, const QString &ASecret) override;
private:
	bool load(QMap<QString, QString> &ASecrets, QString &AReason) const;
	bool save(const QMap<QString, QString> &ASecrets, QString &AReason) const;
	QString FFileName;
};

#endif // SECRETSTORE_H
