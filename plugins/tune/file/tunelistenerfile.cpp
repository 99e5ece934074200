#include "tunelistenerfile.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QTextCodec>
#include <boundedxml.h>
#include <pluginkit.h>
#include <readerlimits.h>
#include "tunelistenerfileoptions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#define TUNELISTENERFILE_UUID "{dba76f3c-2b40-c12b-9176-bd53d088bc72}"

static const char *const OptionFileName = "roster.tune.listener.file.name";
static const char *const OptionFileFormat = "roster.tune.listener.file.format";
static const char *const OptionsNodeUserTune = "Pep.UserTune";
static const int OptionsPageOrder = 550;

static const int PlainTextLines = 5;

// Seconds as decimal text; anything else is 0. Kept in 16 bits, as the
// tune's length is.
static quint16 lengthFromText(const QString &AText)
{
	bool ok = false;
	const qlonglong seconds = AText.toLongLong(&ok, 10);
	return ok ? quint16(seconds) : 0;
}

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
	connect(Options::instance(), SIGNAL(optionsOpened()), SLOT(onOptionsOpened()));
	connect(Options::instance(), SIGNAL(optionsClosed()), SLOT(onOptionsClosed()));
	connect(Options::instance(), SIGNAL(optionsChanged(const OptionsNode &)), SLOT(onOptionsChanged(const OptionsNode &)));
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
		if (FFileFormat == PlainText)
			readPlainText(file);
		else if (FFileFormat == Xml)
			readXml(file);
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

// Five lines: title, artist, album, track, length in seconds. UTF-8 unless
// a byte-order mark names another Unicode encoding; LF or CR LF endings.
void TuneListenerFile::readPlainText(QFile &AFile)
{
	const QByteArray bytes = AFile.read(PluginKit::MaxTunePlainTextBytes);
	QTextCodec *codec = QTextCodec::codecForUtfText(bytes, QTextCodec::codecForName("UTF-8"));
	const QString text = codec->toUnicode(bytes);

	QStringList lines;
	int start = 0;
	while (lines.size() < PlainTextLines && start <= text.size())
	{
		int end = text.indexOf(QLatin1Char('\n'), start);
		if (end < 0)
			end = text.size();
		QString line = text.mid(start, end - start);
		if (line.endsWith(QLatin1Char('\r')))
			line.chop(1);
		lines.append(line.left(PluginKit::MaxTuneLineLength));
		start = end + 1;
	}

	if (lines.size() > 0)
		FCurrentTune.title = lines.at(0);
	if (lines.size() > 1)
		FCurrentTune.artist = lines.at(1);
	if (lines.size() > 2)
		FCurrentTune.source = lines.at(2);
	if (lines.size() > 3)
		FCurrentTune.track = lines.at(3);
	if (lines.size() > 4)
		FCurrentTune.length = lengthFromText(lines.at(4));
}

// A document element of any name holding a "song" element, which holds
// "title", "artist", "album", "track" and "length" elements. The encoding
// is the one the document declares.
void TuneListenerFile::readXml(QFile &AFile)
{
	if (AFile.size() > PluginKit::MaxTuneXmlBytes)
		return;
	const QByteArray bytes = AFile.read(PluginKit::MaxTuneXmlBytes + 1);
	if (bytes.size() > PluginKit::MaxTuneXmlBytes
	    || !PluginKit::isBoundedXml(bytes, PluginKit::MaxXmlDepth, PluginKit::MaxTuneXmlNodes))
		return;
	QDomDocument document;
	if (!document.setContent(bytes))
		return;
	const QDomElement song = document.documentElement().firstChildElement(QStringLiteral("song"));
	if (song.isNull())
		return;

	const QDomElement title = song.firstChildElement(QStringLiteral("title"));
	if (!title.isNull())
		FCurrentTune.title = title.text();
	const QDomElement artist = song.firstChildElement(QStringLiteral("artist"));
	if (!artist.isNull())
		FCurrentTune.artist = artist.text();
	const QDomElement album = song.firstChildElement(QStringLiteral("album"));
	if (!album.isNull())
		FCurrentTune.source = album.text();
	const QDomElement track = song.firstChildElement(QStringLiteral("track"));
	if (!track.isNull())
		FCurrentTune.track = track.text();
	const QDomElement length = song.firstChildElement(QStringLiteral("length"));
	if (!length.isNull())
		FCurrentTune.length = lengthFromText(length.text());
}
