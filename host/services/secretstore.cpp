// SPDX-License-Identifier: GPL-3.0-or-later
#include "secretstore.h"

#include <QFile>
#include <QMap>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <keychain.h>

namespace {

SecretStore::Result resultOf(const QKeychain::Job *AJob)
{
	switch (AJob->error())
	{
	case QKeychain::NoError:
		return SecretStore::Done;
	case QKeychain::EntryNotFound:
		return SecretStore::NotFound;
	default:
		return SecretStore::Unavailable;
	}
}

// Whether a session bus can be reached, where the desktop's secret service
// runs: its address is given, or the user's runtime folder holds it. Without
// one the keychain would try to start a bus of its own, which needs an X11
// display, and could keep a job waiting for long.
bool sessionBusReachable()
{
	if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
		return true;
	const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
	struct stat status;
	return !runtime.isEmpty() && ::stat((runtime + "/bus").constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

QString systemError(const QString &AFileName, int AError)
{
	return QStringLiteral("%1: %2").arg(AFileName, QString::fromLocal8Bit(strerror(AError)));
}

}

KeychainSecretStore::KeychainSecretStore(const QString &AService, QObject *AParent)
	: SecretStore(AParent), FService(AService)
{
}

// A job's secret service backend calls back into the job when the service
// answers, whether or not the job is still there, and the service may take
// long (it can ask the user to unlock it): a job is never deleted before it
// finishes, it deletes itself then. The store only stops hearing the jobs
// it started when it goes; the host waits for its writes before it ends.
KeychainSecretStore::~KeychainSecretStore()
{
	for (const QPointer<QKeychain::Job> &job : qAsConst(FJobs))
		if (job)
			job->disconnect(this);
}

bool KeychainSecretStore::refusedWithoutBus(const QString &AKey, bool AWriting)
{
	if (sessionBusReachable())
		return false;
	const QString reason = tr("no session bus runs");
	QMetaObject::invokeMethod(this, [this, AKey, AWriting, reason]() {
		if (AWriting)
			emit writeFinished(AKey, Unavailable, reason);
		else
			emit readFinished(AKey, Unavailable, QString(), reason);
	}, Qt::QueuedConnection);
	return true;
}

void KeychainSecretStore::started(QKeychain::Job *AJob)
{
	FJobs.append(AJob);
	connect(AJob, &QObject::destroyed, this, [this]() {
		FJobs.removeAll(QPointer<QKeychain::Job>());
	});
	AJob->start();
}

void KeychainSecretStore::read(const QString &AKey)
{
	if (refusedWithoutBus(AKey, false))
		return;
	auto *job = new QKeychain::ReadPasswordJob(FService);
	job->setAutoDelete(true);
	job->setKey(AKey);
	connect(job, &QKeychain::Job::finished, this, [this, AKey](QKeychain::Job *AJob) {
		const auto *reading = static_cast<QKeychain::ReadPasswordJob *>(AJob);
		const Result result = resultOf(reading);
		emit readFinished(AKey, result, result == Done ? reading->textData() : QString(), AJob->errorString());
	});
	started(job);
}

void KeychainSecretStore::write(const QString &AKey, const QString &ASecret)
{
	if (refusedWithoutBus(AKey, true))
		return;
	QKeychain::Job *job;
	if (ASecret.isEmpty())
	{
		job = new QKeychain::DeletePasswordJob(FService);
	}
	else
	{
		auto *writing = new QKeychain::WritePasswordJob(FService);
		writing->setTextData(ASecret);
		job = writing;
	}
	job->setAutoDelete(true);
	job->setKey(AKey);
	connect(job, &QKeychain::Job::finished, this, [this, AKey](QKeychain::Job *AJob) {
		// Removing what is not there leaves what was asked for.
		const Result result = resultOf(AJob);
		emit writeFinished(AKey, result == NotFound ? Done : result, AJob->errorString());
	});
	started(job);
}

FileSecretStore::FileSecretStore(const QString &AFileName, QObject *AParent)
	: SecretStore(AParent), FFileName(AFileName)
{
}

void FileSecretStore::read(const QString &AKey)
{
	QMap<QString, QString> secrets;
	QString reason;
	const bool loaded = load(secrets, reason);
	const Result result = !loaded ? Unavailable : secrets.contains(AKey) ? Done : NotFound;
	const QString secret = secrets.value(AKey);
	QMetaObject::invokeMethod(this, [this, AKey, result, secret, reason]() {
		emit readFinished(AKey, result, secret, reason);
	}, Qt::QueuedConnection);
}

void FileSecretStore::write(const QString &AKey, const QString &ASecret)
{
	QMap<QString, QString> secrets;
	QString reason;
	bool saved = load(secrets, reason);
	if (saved)
	{
		const bool changed = ASecret.isEmpty() ? secrets.remove(AKey) > 0 : secrets.value(AKey) != ASecret || !secrets.contains(AKey);
		if (!ASecret.isEmpty())
			secrets.insert(AKey, ASecret);
		if (changed)
			saved = save(secrets, reason);
	}
	QMetaObject::invokeMethod(this, [this, AKey, saved, reason]() {
		emit writeFinished(AKey, saved ? Done : Unavailable, reason);
	}, Qt::QueuedConnection);
}

bool FileSecretStore::load(QMap<QString, QString> &ASecrets, QString &AReason) const
{
	const QByteArray path = QFile::encodeName(FFileName);
	const int handle = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
	if (handle < 0)
	{
		if (errno == ENOENT)
			return true;
		AReason = systemError(FFileName, errno);
		return false;
	}
	struct stat status;
	bool usable = ::fstat(handle, &status) == 0;
	if (!usable)
		AReason = systemError(FFileName, errno);
	else if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
		AReason = QStringLiteral("%1: not a file of this user").arg(FFileName);
	else if (status.st_size > MaxFileBytes)
		AReason = QStringLiteral("%1: longer than %2 bytes").arg(FFileName).arg(MaxFileBytes);
	else if ((status.st_mode & 077) != 0 && ::fchmod(handle, S_IRUSR | S_IWUSR) != 0)
		AReason = systemError(FFileName, errno);
	usable = AReason.isEmpty();
	QByteArray content;
	if (usable)
	{
		content.resize(int(status.st_size));
		qint64 got = 0;
		while (got < content.size())
		{
			const ssize_t part = ::read(handle, content.data() + got, size_t(content.size() - got));
			if (part < 0 && errno == EINTR)
				continue;
			if (part <= 0)
				break;
			got += part;
		}
		content.truncate(int(got));
	}
	::close(handle);
	if (!usable)
		return false;
	for (const QByteArray &line : content.split('\n'))
	{
		const int eq = line.indexOf('=');
		if (eq > 0)
			ASecrets.insert(QUrl::fromPercentEncoding(line.left(eq)), QUrl::fromPercentEncoding(line.mid(eq + 1)));
	}
	return true;
}

bool FileSecretStore::save(const QMap<QString, QString> &ASecrets, QString &AReason) const
{
	if (ASecrets.isEmpty())
	{
		if (::unlink(QFile::encodeName(FFileName).constData()) == 0 || errno == ENOENT)
			return true;
		AReason = systemError(FFileName, errno);
		return false;
	}
	QByteArray content;
	for (auto it = ASecrets.constBegin(); it != ASecrets.constEnd(); ++it)
		content += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value()) + '\n';
	// mkstemp makes the file 0600 from its first byte on.
	QByteArray temporary = QFile::encodeName(FFileName) + ".XXXXXX";
	const int handle = ::mkstemp(temporary.data());
	if (handle < 0)
	{
		AReason = systemError(FFileName, errno);
		return false;
	}
	qint64 written = 0;
	while (written < content.size())
	{
		const ssize_t part = ::write(handle, content.constData() + written, size_t(content.size() - written));
		if (part < 0 && errno == EINTR)
			continue;
		if (part <= 0)
			break;
		written += part;
	}
	const bool whole = written == content.size() && ::fsync(handle) == 0;
	const int writeError = errno;
	::close(handle);
	if (!whole || ::rename(temporary.constData(), QFile::encodeName(FFileName).constData()) != 0)
	{
		AReason = systemError(FFileName, whole ? errno : writeError);
		::unlink(temporary.constData());
		return false;
	}
	return true;
}
