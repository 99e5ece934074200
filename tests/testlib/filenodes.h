// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef FILENODES_H
#define FILENODES_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <csignal>
#include <sys/resource.h>
#include <thread>

// Special files for the tests of code that reads and writes a file of the
// user's. They are made inside the test's own temporary folder, never
// elsewhere: code that wrongly writes over them damages nothing but that
// folder, even when the tests run as root.
namespace TestLib {

// Makes at APath the node AKind names: "folder", "fifo", "socket", "device"
// (a zero device, character device 1:5, which only root can make), "loop"
// (a link to a link back to APath) or "link:KIND" (a link to a node of that
// kind made in ATargetFolder, absolute). Returns the path of the innermost
// node; empty with AError when it cannot be made.
QString makeNode(const QString &AKind, const QString &APath, const QString &ATargetFolder, QString *AError);

// What stands at APath, links not followed but described with their target:
// type, inode, device numbers and, for a regular file, a digest of its
// content. Equal summaries mean nothing was replaced or written.
QString nodeSummary(const QString &APath);

// Every name below AFolder, sorted, links not followed.
QStringList folderEntries(const QString &AFolder);

// Opens the FIFO at APath for writing, without blocking, again and again
// while it lives. That succeeds only while someone has the FIFO open for
// reading, so readerSeen() tells that the code under test opened it (a file
// put in the FIFO's place later is not taken for a reader); a
// reader stuck in open() or read() is set free (it sees the end of the data)
// instead of hanging the test.
class FifoReaderWatch
{
public:
	explicit FifoReaderWatch(const QString &APath);
	~FifoReaderWatch();
	bool readerSeen() const { return FSeen; }
private:
	void run();
	const QByteArray FPath;
	std::atomic<bool> FStop{ false };
	std::atomic<bool> FSeen{ false };
	std::thread FThread;
};

// A full disk, without privileges: while it lives, no file of this process,
// or of a child started meanwhile, grows beyond ABytes. The write that would
// pass the limit fails with EFBIG (SIGXFSZ, which would end the process, is
// ignored); a write that crosses it writes only the bytes below it. Pipes
// and terminals are not limited, so the test's own output is not either.
class FileSizeLimit
{
public:
	explicit FileSizeLimit(rlim_t ABytes);
	~FileSizeLimit();
	bool isSet() const { return FSet; }
private:
	struct rlimit FOld;
	struct sigaction FOldAction;
	bool FSet = false;
};

}

#endif // FILENODES_H
