// SPDX-License-Identifier: GPL-3.0-or-later
#include "tunelistenerfile.h"

#include <QFile>
#include <pluginkit.h>
#include <readerlimits.h>
#include "tunefilereader.h"
#include "tunelistenerfileoptions.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#define TUNELISTENERFILE_UUID "{dba76f3c-2b40-c12b-9176-bd53d088bc72}"

static const char *const OptionFileName = "roster.tune.listener.file.name";
static const char *const OptionFileFormat = "roster.tune.listener.file.format";
static const char *const OptionsNodeUserTune = "Pep.UserTune";
static const int OptionsPageOrder = 550;

// File systems stamp times in steps of up to two seconds (FAT; ext3 and
// HFS+ in whole seconds, network file systems by a server's clock), and a
// rewrite within the step of the previous change, at the same size, leaves
// the stamp as it was. So a stamp is trusted only when the file was read
// more than a step after its last change; until then every poll reads the
// bytes again and compares them with those of the previous read.
static const qint64 TimeStepNanoseconds = 2000000000;

static qint64 nanoseconds(const struct timespec &ATime)
{
	return qint64(ATime.tv_sec) * 1000000000 + ATime.tv_nsec;
}

static bool operator==(const struct timespec &ALeft, const struct timespec &ARight)
{
	return ALeft.tv_sec == ARight.tv_sec && ALeft.tv_nsec == ARight.tv_nsec;
}

// The bytes of the open file AFd that AStatus measured, at most ALimit. A
// file that grew since, or that reports no size (a pseudo-file), is read on
// to the limit or its end; the byte past the measured size finds the end.
static QByteArray readUpTo(int AFd, const struct stat &AStatus, qint64 ALimit)
{
	QByteArray bytes(int(qBound(qint64(0), qint64(AStatus.st_size + 1), qint64(ALimit))), Qt::Uninitialized);
	int size = 0;
	for (;;)
	{
		if (size == bytes.size())
		{
			if (size >= ALimit)
				break;
			bytes.resize(int(qMin<qint64>(ALimit, qMax(2 * size, 4096))));
		}
		const ssize_t count = ::read(AFd, bytes.data() + size, size_t(bytes.size() - size));
		if (count < 0 && errno == EINTR)
			continue;
		if (count <= 0)
			break;
		size += int(count);
	}
	bytes.resize(size);
	return bytes;
}

TuneListenerFile::TuneListenerFile() : FOptionsManager(nullptr), FFileFormat(PlainText), FStampTrusted(false),
	FBytesValid(false)
{
}

QUuid TuneListenerFile::pluginUuid() const
{
	return QUuid(QLatin1String(TUNELISTENERFILE_UUID));
}

void TuneListenerFile::pluginInfo(IPluginInfo *APluginInfo)
{
	PluginKit::fillPluginInfo(APluginInfo, "TuneListenerFile",
		QT_TRANSLATE_NOOP("TuneListenerFile", "Tune Listener File"),
		QT_TRANSLATE_NOOP("TuneListenerFile", "Allow User Tune plugin to obtain currently playing tune information from a file on the disk"),
		{ USERTUNE_UUID });
}

bool TuneListenerFile::initConnections(IPluginManager *APluginManager, int &AInitOrder)
{
	Q_UNUSED(AInitOrder)
	FOptionsManager = PluginKit::findService<IOptionsManager>(APluginManager, "IOptionsManager");
	connect(Options::instance(), &Options::optionsOpened, this, &TuneListenerFile::onOptionsOpened);
	connect(Options::instance(), &Options::optionsClosed, this, &TuneListenerFile::onOptionsClosed);
	connect(Options::instance(), &Options::optionsChanged, this, &TuneListenerFile::onOptionsChanged);
	// A host that opens its options before it loads the plug-ins has sent
	// optionsOpened() already; read them now, as that signal would have.
	if (Options::isOpened())
		onOptionsOpened();
	return true;
}

bool TuneListenerFile::initSettings()
{
	Options::setDefaultValue(QLatin1String(OptionFileName), QString());
	Options::setDefaultValue(QLatin1String(OptionFileFormat), int(PlainText));
	if (FOptionsManager)
		FOptionsManager->insertOptionsHolder(this);
	return true;
}

QMultiMap<int, IOptionsWidget *> TuneListenerFile::optionsWidgets(const QString &ANodeId, QWidget *AParent)
{
	QMultiMap<int, IOptionsWidget *> widgets;
	if (ANodeId == QLatin1String(OptionsNodeUserTune))
		widgets.insert(OptionsPageOrder, new TuneListenerFileOptions(AParent));
	return widgets;
}

TuneData TuneListenerFile::currentTune() const
{
	return FCurrentTune;
}

void TuneListenerFile::check()
{
	struct stat status;
	if (FEncodedName.isEmpty() || ::stat(FEncodedName.constData(), &status) != 0 || !S_ISREG(status.st_mode))
		forgetFile();
	else if (!isUnchanged(status))
		readTune();

	const TuneData tune = currentTune();
	if (tune == FPreviousTune)
		return;
	FPreviousTune = tune;
	if (!tune.isEmpty())
		emit playing(tune);
	else
		emit stopped();
}

// An empty file is never taken as unchanged: a pseudo-file reports no size
// and keeps its times while its content changes.
bool TuneListenerFile::isUnchanged(const struct stat &AStatus) const
{
	return FStampTrusted && AStatus.st_size > 0 && AStatus.st_size == FStamp.size && AStatus.st_ino == FStamp.inode
		&& AStatus.st_dev == FStamp.device && AStatus.st_mtim == FStamp.modified && AStatus.st_ctim == FStamp.changed;
}

// Only a regular file is read: opening a FIFO waits for a writer, and a
// device such as /dev/zero never ends. The type is checked on the opened
// descriptor, so a path that changes between the check and the open cannot
// slip a FIFO in; the open itself does not wait, whatever the path names.
// The reads stop at the readers' byte bounds, so a path that names a huge
// log or a binary costs no more than a tune file. Bytes equal to those of
// the previous read give the tune they gave.
void TuneListenerFile::readTune()
{
	FStampTrusted = false;
	if (FFileFormat != PlainText && FFileFormat != Xml)
	{
		forgetFile();
		return;
	}
	const int fd = ::open(FEncodedName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0)
	{
		forgetFile();
		return;
	}
	struct stat status;
	if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
	{
		::close(fd);
		forgetFile();
		return;
	}
	struct timespec readTime = {};
	::clock_gettime(CLOCK_REALTIME, &readTime);
	// A longer XML file is no tune and is not read; one that grows past the
	// bound while it is read is refused by the reader.
	QByteArray bytes;
	if (FFileFormat == PlainText)
		bytes = readUpTo(fd, status, PluginKit::MaxTunePlainTextBytes);
	else if (status.st_size <= PluginKit::MaxTuneXmlBytes)
		bytes = readUpTo(fd, status, PluginKit::MaxTuneXmlBytes + 1);
	::close(fd);

	if (!FBytesValid || bytes != FBytes)
	{
		FCurrentTune = FFileFormat == PlainText ? TuneFileReader::parsePlain(bytes) : TuneFileReader::parseXml(bytes);
		FBytes = bytes;
		FBytesValid = true;
	}
	FStamp.device = status.st_dev;
	FStamp.inode = status.st_ino;
	FStamp.size = status.st_size;
	FStamp.modified = status.st_mtim;
	FStamp.changed = status.st_ctim;
	const qint64 lastChange = qMax(nanoseconds(status.st_mtim), nanoseconds(status.st_ctim));
	FStampTrusted = nanoseconds(readTime) - lastChange > TimeStepNanoseconds;
}

// The next poll reads the file anew; the current tune stays until then.
void TuneListenerFile::forgetBytes()
{
	FStampTrusted = false;
	FBytesValid = false;
	FBytes.clear();
}

void TuneListenerFile::forgetFile()
{
	forgetBytes();
	FCurrentTune = TuneData();
}

void TuneListenerFile::onOptionsOpened()
{
	onOptionsChanged(Options::node(QLatin1String(OptionFileName)));
	onOptionsChanged(Options::node(QLatin1String(OptionFileFormat)));
}

void TuneListenerFile::onOptionsClosed()
{
}

void TuneListenerFile::onOptionsChanged(const OptionsNode &ANode)
{
	if (ANode.path() == QLatin1String(OptionFileName))
	{
		FFileName = ANode.value().toString();
		// No file has a name holding a null character.
		FEncodedName = FFileName.contains(QChar(0)) ? QByteArray() : QFile::encodeName(FFileName);
		forgetBytes();
	}
	else if (ANode.path() == QLatin1String(OptionFileFormat))
	{
		FFileFormat = ANode.value().toInt();
		forgetBytes();
	}
}
