#include "tunelistenerfile.h"

#include <QFileInfo>
#include <pluginkit.h>
#include <readerlimits.h>
#include "tunefilereader.h"
#include "tunelistenerfileoptions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#define TUNELISTENERFILE_UUID "{dba76f3c-2b40-c12b-9176-bd53d088bc72}"

static const char *const OptionFileName = "roster.tune.listener.file.name";
static const char *const OptionFileFormat = "roster.tune.listener.file.format";
static const char *const OptionsNodeUserTune = "Pep.UserTune";
static const int OptionsPageOrder = 550;

TuneListenerFile::TuneListenerFile() : FOptionsManager(nullptr), FFileFormat(PlainText)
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
	FCurrentTune = TuneData();
	QFile file;
	if (openRegularFile(file))
	{
		// The reads stop at the readers' byte bounds, so a path that names a
		// huge log or a binary costs no more than a tune file.
		if (FFileFormat == PlainText)
			FCurrentTune = TuneFileReader::parsePlain(file.read(PluginKit::MaxTunePlainTextBytes));
		else if (FFileFormat == Xml && file.size() <= PluginKit::MaxTuneXmlBytes)
			FCurrentTune = TuneFileReader::parseXml(file.read(PluginKit::MaxTuneXmlBytes + 1));
		file.close();
	}

	const TuneData tune = currentTune();
	if (tune == FPreviousTune)
		return;
	FPreviousTune = tune;
	if (!tune.isEmpty())
		emit playing(tune);
	else
		emit stopped();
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
		FFileName = ANode.value().toString();
	else if (ANode.path() == QLatin1String(OptionFileFormat))
		FFileFormat = ANode.value().toInt();
}

// Only a regular file is read: opening a FIFO waits for a writer, and a
// device such as /dev/zero never ends. The type is checked on the opened
// descriptor, so a path that changes between the check and the open cannot
// slip a FIFO in; the open itself does not wait, whatever the path names.
bool TuneListenerFile::openRegularFile(QFile &AFile) const
{
	if (FFileName.isEmpty() || !QFileInfo(FFileName).isFile())
		return false;
	const int fd = ::open(QFile::encodeName(FFileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0)
		return false;
	struct stat status;
	if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
	    || !AFile.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
	{
		::close(fd);
		return false;
	}
	return true;
}
