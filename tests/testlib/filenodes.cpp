// SPDX-License-Identifier: GPL-3.0-or-later
#include "filenodes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace TestLib {

namespace {

QString systemError(const QString &AWhat)
{
	return AWhat + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno));
}

// Binds a Unix-domain stream socket at APath so that a socket file appears there, then closes the
// descriptor; the file stays but nothing listens on it.
bool makeSocket(const QByteArray &APath, QString *AError)
{
	sockaddr_un address;
	memset(&address, 0, sizeof(address));
	address.sun_family = AF_UNIX;
	// The address was zeroed, so rejecting a path as long as sun_path keeps at least one zero byte
	// after it as the terminator.
	if (APath.size() >= int(sizeof(address.sun_path)))
	{
		*AError = QStringLiteral("socket path too long");
		return false;
	}
	memcpy(address.sun_path, APath.constData(), size_t(APath.size()));
	const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
	if (fd < 0)
	{
		*AError = systemError(QStringLiteral("socket"));
		return false;
	}
	const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
	if (!bound)
		*AError = systemError(QStringLiteral("bind"));
	::close(fd);
	return bound;
}

}

// Makes a node of the given kind at APath and returns the path of the node it finally made, or an
// empty string with AError set; a "link:" prefix puts a symlink at APath to a new node of the
// remaining kind in ATargetFolder.
QString makeNode(const QString &AKind, const QString &APath, const QString &ATargetFolder, QString *AError)
{
	const QByteArray path = QFile::encodeName(APath);
	// Shared by all calls, so target names never repeat within the process. For "link:link:fifo"
	// at P: P links to target-1, target-1 links to target-2, the FIFO is made at target-2, and
	// target-2 is returned.
	static int targetCount = 0;
	if (AKind.startsWith(QLatin1String("link:")))
	{
		if (!QDir().mkpath(ATargetFolder))
		{
			*AError = QStringLiteral("cannot make ") + ATargetFolder;
			return QString();
		}
		const QString target = QDir(ATargetFolder).absoluteFilePath(QStringLiteral("target-%1").arg(++targetCount));
		// The inner node is made before the link, so a link is only created once the node it
		// points to exists.
		const QString innermost = makeNode(AKind.mid(5), target, ATargetFolder, AError);
		if (innermost.isEmpty())
			return QString();
		if (::symlink(QFile::encodeName(target).constData(), path.constData()) != 0)
		{
			*AError = systemError(QStringLiteral("symlink"));
			return QString();
		}
		return innermost;
	}
	if (AKind == QLatin1String("loop"))
	{
		if (!QDir().mkpath(ATargetFolder))
		{
			*AError = QStringLiteral("cannot make ") + ATargetFolder;
			return QString();
		}
		// P links to loop-N and loop-N links back to P's absolute path, so resolving either one
		// never ends.
		const QByteArray other = QFile::encodeName(QDir(ATargetFolder).absoluteFilePath(QStringLiteral("loop-%1").arg(++targetCount)));
		if (::symlink(other.constData(), path.constData()) != 0
		    || ::symlink(QFile::encodeName(QFileInfo(APath).absoluteFilePath()).constData(), other.constData()) != 0)
		{
			*AError = systemError(QStringLiteral("symlink"));
			return QString();
		}
		return APath;
	}
	bool made = false;
	if (AKind == QLatin1String("folder"))
		made = ::mkdir(path.constData(), 0755) == 0;
	else if (AKind == QLatin1String("fifo"))
		made = ::mkfifo(path.constData(), 0644) == 0;
	else if (AKind == QLatin1String("device"))
	{
		// Checked up front so that a non-root run gets a clear message instead of an errno text
		// from mknod.
		if (::geteuid() != 0)
		{
			*AError = QStringLiteral("only root can make a device node");
			return QString();
		}
		made = ::mknod(path.constData(), S_IFCHR | 0644, makedev(1, 5)) == 0;
	}
	else if (AKind == QLatin1String("socket"))
		return makeSocket(path, AError) ? APath : QString();
	else
	{
		*AError = QStringLiteral("unknown kind of node: ") + AKind;
		return QString();
	}
	if (!made)
	{
		*AError = systemError(AKind);
		return QString();
	}
	return APath;
}

// Describes a path so that a test can compare it before and after the code under test runs: a
// link's own inode and target first, then whatever it resolves to.
QString nodeSummary(const QString &APath)
{
	const QByteArray path = QFile::encodeName(APath);
	struct stat status;
	if (::lstat(path.constData(), &status) != 0)
		return QStringLiteral("nothing");
	QString summary;
	if (S_ISLNK(status.st_mode))
	{
		// readlink adds no terminator, so the buffer is cut to the returned length; a failure (-1)
		// leaves it empty.
		QByteArray target(int(PATH_MAX), '\0');
		const ssize_t length = ::readlink(path.constData(), target.data(), size_t(target.size()));
		target.resize(int(qMax<ssize_t>(length, 0)));
		summary = QStringLiteral("link %1 to %2, ").arg(status.st_ino).arg(QFile::decodeName(target));
		if (::stat(path.constData(), &status) != 0)
			return summary + QStringLiteral("leading nowhere");
	}
	// The mode is written in octal, so the file type and permission bits read as they do for stat.
	summary += QStringLiteral("mode %1 inode %2 device %3:%4")
		.arg(status.st_mode, 0, 8).arg(status.st_ino).arg(major(status.st_rdev)).arg(minor(status.st_rdev));
	if (S_ISREG(status.st_mode))
	{
		QFile file(APath);
		if (!file.open(QIODevice::ReadOnly))
			return summary + QStringLiteral(" unreadable");
		// The content hash makes any change to a regular file's bytes show up even if its size
		// stays the same.
		summary += QStringLiteral(" %1 bytes, md5 %2").arg(status.st_size)
			.arg(QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex()));
	}
	return summary;
}

QStringList folderEntries(const QString &AFolder)
{
	QStringList entries;
	// Lists hidden and system entries at every depth as paths relative to AFolder, sorted so the
	// result does not depend on the order the directory is read in.
	QDirIterator it(AFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
	while (it.hasNext())
		entries.append(QDir(AFolder).relativeFilePath(it.next()));
	entries.sort();
	return entries;
}

// The thread starts polling at once and runs until the destructor sets FStop and joins it.
FifoReaderWatch::FifoReaderWatch(const QString &APath)
	: FPath(QFile::encodeName(APath)), FThread(&FifoReaderWatch::run, this)
{
}

FifoReaderWatch::~FifoReaderWatch()
{
	FStop = true;
	FThread.join();
}

void FifoReaderWatch::run()
{
	while (!FStop)
	{
		// Under POSIX, a non-blocking write-only open of a FIFO fails unless some process has it
		// open for reading, so a successful open means a reader was there.
		const int fd = ::open(FPath.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
		if (fd >= 0)
		{
			// A file the code under test put in the FIFO's place opens too.
			struct stat status;
			if (::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode))
				FSeen = true;
			::close(fd);
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
}

// Lowers the soft file-size limit and ignores SIGXFSZ, so a write past ABytes fails instead of
// killing the process. FSet records whether the limit took effect. If setrlimit fails, the signal
// action is put back.
FileSizeLimit::FileSizeLimit(rlim_t ABytes)
{
	struct sigaction ignore;
	std::memset(&ignore, 0, sizeof(ignore));
	ignore.sa_handler = SIG_IGN;
	if (::getrlimit(RLIMIT_FSIZE, &FOld) != 0 || ::sigaction(SIGXFSZ, &ignore, &FOldAction) != 0)
		return;
	struct rlimit limit = FOld;
	limit.rlim_cur = ABytes;
	FSet = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
	if (!FSet)
		::sigaction(SIGXFSZ, &FOldAction, nullptr);
}

// Nothing was changed unless FSet is true, so only then are the old limit and signal action
// restored.
FileSizeLimit::~FileSizeLimit()
{
	if (!FSet)
		return;
	::setrlimit(RLIMIT_FSIZE, &FOld);
	::sigaction(SIGXFSZ, &FOldAction, nullptr);
}

}
