// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "qtcompat.h"

// Lists and maps inside an option value nest at most this deep.
static const int MaxValueDepth = 32;
// Links to the options file are followed at most this deep, as the system
// follows them when it opens a path.
static const int MaxLinkDepth = 40;

// A file as the options code last saw it. A file put in its place, or the
// same file rewritten by another program, differs in inode, size or time of
// change, and is not one the tree may write over.
struct FileIdentity
{
	bool exists = false;
	dev_t device = 0;
	ino_t inode = 0;
	off_t size = 0;
	qint64 changedNs = 0;

	static FileIdentity of(const struct stat &AStatus)
	{
		FileIdentity identity;
		identity.exists = true;
		identity.device = AStatus.st_dev;
		identity.inode = AStatus.st_ino;
		identity.size = AStatus.st_size;
		identity.changedNs = qint64(AStatus.st_mtim.tv_sec) * 1000000000 + AStatus.st_mtim.tv_nsec;
		return identity;
	}
	bool operator==(const FileIdentity &AOther) const
	{
		return exists == AOther.exists && device == AOther.device && inode == AOther.inode
			&& size == AOther.size && changedNs == AOther.changedNs;
	}
	bool operator!=(const FileIdentity &AOther) const { return !operator==(AOther); }
};

static bool canWriteValue(const QVariant &AValue, int ADepth);

// A text is kept empty, never null: the file cannot tell the two apart, and
// QVariant::isNull() holds for a null text on Qt 5 but not on Qt 6, so a
// null text would read differently before and after a restart, and on the
// two Qt versions.
static QVariant keptForm(const QVariant &AValue)
{
	if (AValue.userType() == QMetaType::QString && AValue.toString().isNull())
		return QVariant(QStringLiteral(""));
	return AValue;
}
static QString lastLoadError;

// The process-wide state behind Options and OptionsNode.
class OptionsTree
{
public:
	static OptionsTree *tree()
	{
		static OptionsTree theTree;
		return &theTree;
	}

	static QString joinKey(const QString &ABase, const QString &APath, const QString &ANSpace)
	{
		QString key = APath;
		if (!ANSpace.isEmpty() && !key.isEmpty())
			key += QLatin1Char('#') + ANSpace;
		if (ABase.isEmpty())
			return key;
		if (key.isEmpty())
			return ABase;
		return ABase + QLatin1Char('.') + key;
	}

	static bool isBelow(const QString &AKey, const QString &ANode)
	{
		if (ANode.isEmpty())
			return true;
		return AKey == ANode || (AKey.startsWith(ANode) && AKey.at(ANode.size()) == QLatin1Char('.'));
	}

	QVariant value(const QString &AKey) const
	{
		const QVariant run = runValue(AKey);
		if (run.isValid())
			return run;
		auto it = values.constFind(AKey);
		return it != values.constEnd() ? it.value() : defaults.value(AKey);
	}

	QVariant runValue(const QString &AKey) const
	{
		auto it = runValues.constFind(AKey);
		if (it == runValues.constEnd())
			return QVariant();
		return runTexts.contains(AKey) ? readAsDefault(it.value().toString(), defaults.value(AKey)) : it.value();
	}

	// A text of the command line read as the type of ADefault; invalid when
	// it does not read as that type.
	static QVariant readAsDefault(const QString &AText, const QVariant &ADefault)
	{
		bool ok = true;
		QVariant value;
		switch (ADefault.userType())
		{
		case QMetaType::UnknownType:
		case QMetaType::QString:
			return AText;
		case QMetaType::Bool:
			if (AText == QLatin1String("true") || AText == QLatin1String("1"))
				return true;
			if (AText == QLatin1String("false") || AText == QLatin1String("0"))
				return false;
			return QVariant();
		case QMetaType::Int:
			value = AText.toInt(&ok);
			break;
		case QMetaType::UInt:
			value = AText.toUInt(&ok);
			break;
		case QMetaType::LongLong:
			value = AText.toLongLong(&ok);
			break;
		case QMetaType::ULongLong:
			value = AText.toULongLong(&ok);
			break;
		case QMetaType::Double:
			value = AText.toDouble(&ok);
			break;
		case QMetaType::QByteArray:
			return AText.toUtf8();
		case QMetaType::QStringList:
			return AText.isEmpty() ? QStringList() : AText.split(QLatin1Char(','));
		default:
			return QVariant();
		}
		return ok ? value : QVariant();
	}

	// Writes the tree after a change. A failure is told once, when saves
	// start failing, not again at every change while the disk stays full.
	void saveChanges()
	{
		QString error;
		unsaved = opened && !readOnly && !Options::save(&error);
		if (!unsaved)
		{
			saveError.clear();
			return;
		}
		++failedSaves;
		const bool told = !saveError.isEmpty();
		saveError = error;
		if (told)
			return;
		qWarning("Options: cannot write %s: %s", qUtf8Printable(fileName), qUtf8Printable(error));
		emit Options::instance()->saveFailed(error);
	}

	void changed(const QString &AKey)
	{
		saveChanges();
		emit Options::instance()->optionsChanged(OptionsNode(this, AKey));
	}

	QMap<QString, QVariant> values;
	QMap<QString, QVariant> defaults;
	// Values for this run only; those in runTexts are still the text given.
	QMap<QString, QVariant> runValues;
	QSet<QString> runTexts;
	// A change that could not be written yet; closeFile() tries again.
	bool unsaved = false;
	// Why the last save of a change failed, while the file misses changes.
	QString saveError;
	quint64 failedSaves = 0;
	bool readOnly = false;
	QString fileName;
	bool opened = false;
	// A damaged file that could not be moved aside is never written over.
	bool keepFile = false;
	// The file the tree was read from or last saved to: the only file a
	// save replaces. While it does not exist, a save makes a new one.
	FileIdentity file;
};

// --- OptionsNode ---

OptionsNode::OptionsNode() : FTree(nullptr)
{
}

OptionsNode::OptionsNode(OptionsTree *ATree, const QString &AKey) : FTree(ATree), FKey(AKey)
{
}

bool OptionsNode::isNull() const
{
	return FTree == nullptr;
}

QString OptionsNode::path() const
{
	return FKey;
}

QString OptionsNode::nspace() const
{
	int last = FKey.lastIndexOf(QLatin1Char('.'));
	int hash = FKey.indexOf(QLatin1Char('#'), last + 1);
	return hash >= 0 ? FKey.mid(hash + 1) : QString();
}

QVariant OptionsNode::value(const QString &APath, const QString &ANSpace) const
{
	return FTree ? FTree->value(OptionsTree::joinKey(FKey, APath, ANSpace)) : QVariant();
}

void OptionsNode::setValue(const QVariant &AValue, const QString &APath, const QString &ANSpace)
{
	if (!FTree)
		return;
	const QVariant value = keptForm(AValue);
	QString key = OptionsTree::joinKey(FKey, APath, ANSpace);
	// A value the options file cannot carry would be gone after a restart;
	// it is refused at once instead.
	if (!canWriteValue(value, 0))
	{
		qWarning("Options: a value of type %s cannot be stored at %s", value.typeName(), qUtf8Printable(key));
		return;
	}
	auto run = FTree->runValues.find(key);
	if (run != FTree->runValues.end())
	{
		FTree->runTexts.remove(key);
		run.value() = value;
		emit Options::instance()->optionsChanged(OptionsNode(FTree, key));
		return;
	}
	auto it = FTree->values.find(key);
	if (it != FTree->values.end() && it.value().userType() == value.userType() && it.value() == value)
		return;
	FTree->values.insert(key, value);
	FTree->changed(key);
}

void OptionsNode::removeNode(const QString &APath, const QString &ANSpace)
{
	if (!FTree)
		return;
	QString key = OptionsTree::joinKey(FKey, APath, ANSpace);
	QStringList removed;
	for (auto it = FTree->values.begin(); it != FTree->values.end();)
	{
		if (OptionsTree::isBelow(it.key(), key))
		{
			removed.append(it.key());
			it = FTree->values.erase(it);
		}
		else
		{
			++it;
		}
	}
	for (auto it = FTree->runValues.begin(); it != FTree->runValues.end();)
	{
		if (OptionsTree::isBelow(it.key(), key))
		{
			if (!removed.contains(it.key()))
				removed.append(it.key());
			FTree->runTexts.remove(it.key());
			it = FTree->runValues.erase(it);
		}
		else
		{
			++it;
		}
	}
	if (removed.isEmpty())
		return;
	FTree->saveChanges();
	for (const QString &k : removed)
		emit Options::instance()->optionsChanged(OptionsNode(FTree, k));
}

OptionsNode OptionsNode::node(const QString &APath, const QString &ANSpace) const
{
	return FTree ? OptionsNode(FTree, OptionsTree::joinKey(FKey, APath, ANSpace)) : OptionsNode();
}

bool OptionsNode::operator==(const OptionsNode &AOther) const
{
	return FTree == AOther.FTree && FKey == AOther.FKey;
}

// --- Options ---

Options::Options()
{
	qRegisterMetaType<OptionsNode>("OptionsNode");
}

Options *Options::instance()
{
	static Options *theInstance = new Options;
	return theInstance;
}

OptionsNode Options::node(const QString &APath, const QString &ANSpace)
{
	return OptionsNode(OptionsTree::tree(), OptionsTree::joinKey(QString(), APath, ANSpace));
}

void Options::setDefaultValue(const QString &APath, const QVariant &AValue)
{
	OptionsTree::tree()->defaults.insert(APath, keptForm(AValue));
}

QVariant Options::defaultValue(const QString &APath)
{
	return OptionsTree::tree()->defaults.value(APath);
}

bool Options::isOpened()
{
	return OptionsTree::tree()->opened;
}

QString Options::fileName()
{
	return OptionsTree::tree()->fileName;
}

QString Options::loadError()
{
	return lastLoadError;
}

QMap<QString, QVariant> Options::storedValues()
{
	return OptionsTree::tree()->values;
}

void Options::setRunValue(const QString &APath, const QString &AText)
{
	OptionsTree *tree = OptionsTree::tree();
	tree->runValues.insert(APath, AText);
	tree->runTexts.insert(APath);
	emit instance()->optionsChanged(OptionsNode(tree, APath));
}

void Options::setReadOnly(bool AReadOnly)
{
	OptionsTree::tree()->readOnly = AReadOnly;
}

QString Options::saveError()
{
	return OptionsTree::tree()->saveError;
}

quint64 Options::failedSaves()
{
	return OptionsTree::tree()->failedSaves;
}

bool Options::isReadOnly()
{
	return OptionsTree::tree()->readOnly;
}

QVariant Options::runValue(const QString &APath)
{
	return OptionsTree::tree()->runValue(APath);
}

/* The options file:
 *   <options version="1">
 *     <option key="map.source.google.version.map" type="int">169</option>
 *     <option key="some.list" type="QStringList"><item>a</item><item>b</item></option>
 *     <option key="some.map" type="QVariantMap"><item key="x" type="int">1</item></option>
 *     <option key="some.point" type="QPoint" encoding="datastream">AAAAAQAAAAI=</option>
 *     <option key="cleared" type="invalid"/>
 *   </options>
 * A value is text when its type converts to text and back unchanged. A
 * QByteArray is base64. A text (or key) that XML cannot carry as it is goes
 * in base64 of its UTF-16 (little-endian, so that even a broken surrogate
 * survives), marked encoding="base64" (key64= for a key).
 * Types of a fixed binary layout that text cannot carry exactly (a NaN, a
 * point) are kept as base64 of their QDataStream form. An item without a
 * type is a QString.
 */

// Text that XML cannot carry as it is: control characters (a carriage return
// too, which a reader would turn into a line feed) and broken surrogates.
static bool needsEncoding(const QString &AText)
{
	for (int i = 0; i < AText.size(); ++i)
	{
		const QChar c = AText.at(i);
		if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
			return true;
		if (c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
			return true;
		if (c.isHighSurrogate())
		{
			if (i + 1 >= AText.size() || !AText.at(i + 1).isLowSurrogate())
				return true;
			++i;
		}
		else if (c.isLowSurrogate())
			return true;
	}
	return false;
}

static const char InvalidTypeName[] = "invalid";

// Types whose QDataStream form has a fixed layout, with no counts that a
// damaged file could turn into a huge allocation.
static bool hasFixedStreamLayout(int AType)
{
	switch (AType)
	{
	case QMetaType::Float:
	case QMetaType::Double:
	case QMetaType::QChar:
	case QMetaType::QPoint:
	case QMetaType::QPointF:
	case QMetaType::QSize:
	case QMetaType::QSizeF:
	case QMetaType::QRect:
	case QMetaType::QRectF:
	case QMetaType::QLine:
	case QMetaType::QLineF:
	case QMetaType::QDate:
	case QMetaType::QTime:
	case QMetaType::QDateTime:
	case QMetaType::QColor:
		return true;
	default:
		return false;
	}
}

// The value as text when its type converts to text and back unchanged.
static bool textForm(const QVariant &AValue, QString &AText)
{
	QVariant text = AValue;
	if (!QtCompat::convert(text, QMetaType::QString))
		return false;
	QVariant back = text;
	if (!QtCompat::convert(back, AValue.userType()) || back != AValue)
		return false;
	AText = text.toString();
	return true;
}

static QByteArray streamForm(const QVariant &AValue)
{
	QByteArray bytes;
	QDataStream stream(&bytes, QIODevice::WriteOnly);
	stream.setVersion(QDataStream::Qt_5_15);
	if (!QtCompat::save(stream, AValue) || stream.status() != QDataStream::Ok)
		return QByteArray();
	return bytes;
}

static bool canWriteValue(const QVariant &AValue, int ADepth)
{
	switch (AValue.userType())
	{
	case QMetaType::UnknownType:
	case QMetaType::QString:
	case QMetaType::QByteArray:
	case QMetaType::QStringList:
		return true;
	case QMetaType::QVariantList:
		if (ADepth >= MaxValueDepth)
			return false;
		for (const QVariant &item : AValue.toList())
			if (!canWriteValue(item, ADepth + 1))
				return false;
		return true;
	case QMetaType::QVariantMap:
		if (ADepth >= MaxValueDepth)
			return false;
		for (const QVariant &item : AValue.toMap())
			if (!canWriteValue(item, ADepth + 1))
				return false;
		return true;
	default:
		break;
	}
	QString text;
	if (textForm(AValue, text))
		return true;
	return hasFixedStreamLayout(AValue.userType()) && !streamForm(AValue).isEmpty();
}

static QString encodeText(const QString &AText)
{
	QByteArray bytes;
	bytes.reserve(AText.size() * 2);
	for (const QChar c : AText)
	{
		bytes.append(char(c.unicode() & 0xFF));
		bytes.append(char(c.unicode() >> 8));
	}
	return QString::fromLatin1(bytes.toBase64());
}

static bool decodeText(QStringView AEncoded, QString &AText)
{
	const QByteArray bytes = QByteArray::fromBase64(AEncoded.toLatin1());
	if (bytes.size() % 2 != 0)
		return false;
	AText.resize(bytes.size() / 2);
	for (int i = 0; i < AText.size(); ++i)
		AText[i] = QChar(ushort(uchar(bytes.at(2 * i)) | (uchar(bytes.at(2 * i + 1)) << 8)));
	return true;
}

static void writeText(QXmlStreamWriter &AWriter, const QString &AText)
{
	if (needsEncoding(AText))
	{
		AWriter.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
		AWriter.writeCharacters(encodeText(AText));
	}
	else
	{
		AWriter.writeCharacters(AText);
	}
}

static void writeKey(QXmlStreamWriter &AWriter, const QString &AKey)
{
	if (needsEncoding(AKey))
		AWriter.writeAttribute(QStringLiteral("key64"), encodeText(AKey));
	else
		AWriter.writeAttribute(QStringLiteral("key"), AKey);
}

// Writes the attributes and content of the element the caller has opened.
static void writeValue(QXmlStreamWriter &AWriter, const QVariant &AValue)
{
	const int type = AValue.userType();
	AWriter.writeAttribute(QStringLiteral("type"), QString::fromLatin1(type == QMetaType::UnknownType ? InvalidTypeName : AValue.typeName()));
	if (type == QMetaType::UnknownType)
		return;
	if (type == QMetaType::QStringList)
	{
		for (const QString &item : AValue.toStringList())
		{
			AWriter.writeStartElement(QStringLiteral("item"));
			writeText(AWriter, item);
			AWriter.writeEndElement();
		}
	}
	else if (type == QMetaType::QVariantList)
	{
		for (const QVariant &item : AValue.toList())
		{
			AWriter.writeStartElement(QStringLiteral("item"));
			writeValue(AWriter, item);
			AWriter.writeEndElement();
		}
	}
	else if (type == QMetaType::QVariantMap)
	{
		const QVariantMap map = AValue.toMap();
		for (auto it = map.constBegin(); it != map.constEnd(); ++it)
		{
			AWriter.writeStartElement(QStringLiteral("item"));
			writeKey(AWriter, it.key());
			writeValue(AWriter, it.value());
			AWriter.writeEndElement();
		}
	}
	else if (type == QMetaType::QByteArray)
	{
		AWriter.writeCharacters(QString::fromLatin1(AValue.toByteArray().toBase64()));
	}
	else
	{
		QString text;
		if (type == QMetaType::QString)
			writeText(AWriter, AValue.toString());
		else if (textForm(AValue, text))
			writeText(AWriter, text);
		else
		{
			AWriter.writeAttribute(QStringLiteral("encoding"), QStringLiteral("datastream"));
			AWriter.writeCharacters(QString::fromLatin1(streamForm(AValue).toBase64()));
		}
	}
}

static bool readKey(const QXmlStreamAttributes &AAttributes, QString &AKey)
{
	if (AAttributes.hasAttribute(QLatin1String("key64")))
		return decodeText(AAttributes.value(QLatin1String("key64")), AKey);
	if (AAttributes.hasAttribute(QLatin1String("key")))
	{
		AKey = AAttributes.value(QLatin1String("key")).toString();
		return true;
	}
	return false;
}

// Reads the value of the element the reader stands on, up to its end.
static bool readValue(QXmlStreamReader &AReader, int ADepth, QVariant &AValue, QString &AError)
{
	const QXmlStreamAttributes attributes = AReader.attributes();
	const QString typeName = attributes.hasAttribute(QLatin1String("type"))
		? attributes.value(QLatin1String("type")).toString() : QStringLiteral("QString");
	const QString encoding = attributes.value(QLatin1String("encoding")).toString();
	if (typeName == QLatin1String(InvalidTypeName))
	{
		AValue = QVariant();
		AReader.skipCurrentElement();
		return true;
	}
	const int type = QtCompat::typeId(typeName.toLatin1());
	if (type == QMetaType::QStringList || type == QMetaType::QVariantList || type == QMetaType::QVariantMap)
	{
		if (ADepth >= MaxValueDepth)
		{
			AError = QStringLiteral("values nested too deep");
			return false;
		}
		QStringList strings;
		QVariantList list;
		QVariantMap map;
		while (AReader.readNextStartElement())
		{
			if (AReader.name() != QLatin1String("item"))
			{
				AReader.skipCurrentElement();
				continue;
			}
			QString key;
			if (type == QMetaType::QVariantMap && !readKey(AReader.attributes(), key))
			{
				AError = QStringLiteral("a map item without a readable key");
				return false;
			}
			QVariant item;
			if (!readValue(AReader, ADepth + 1, item, AError))
				return false;
			if (type == QMetaType::QStringList)
				strings.append(item.toString());
			else if (type == QMetaType::QVariantList)
				list.append(item);
			else
				map.insert(key, item);
		}
		if (AReader.hasError())
			return false;
		if (type == QMetaType::QStringList)
			AValue = strings;
		else if (type == QMetaType::QVariantList)
			AValue = list;
		else
			AValue = map;
		return true;
	}

	const QString text = AReader.readElementText();
	if (AReader.hasError())
		return false;
	if (encoding == QLatin1String("datastream"))
	{
		if (!hasFixedStreamLayout(type))
		{
			AError = QStringLiteral("no binary form for type %1").arg(typeName);
			return false;
		}
		QDataStream stream(QByteArray::fromBase64(text.toLatin1()));
		stream.setVersion(QDataStream::Qt_5_15);
		QVariant value = QtCompat::defaultValue(type);
		if (!QtCompat::load(stream, value) || stream.status() != QDataStream::Ok || !stream.atEnd())
		{
			AError = QStringLiteral("a damaged %1").arg(typeName);
			return false;
		}
		AValue = value;
		return true;
	}
	QString decoded = text;
	if (encoding == QLatin1String("base64") && type != QMetaType::QByteArray && !decodeText(text, decoded))
	{
		AError = QStringLiteral("damaged encoded text");
		return false;
	}
	if (type == QMetaType::QByteArray)
		AValue = QByteArray::fromBase64(text.toLatin1());
	else if (type == QMetaType::UnknownType || type == QMetaType::QString)
		AValue = keptForm(decoded);
	else
	{
		AValue = decoded;
		if (!QtCompat::convert(AValue, type))
		{
			AError = QStringLiteral("\"%1\" is not a %2").arg(decoded.left(40), typeName);
			return false;
		}
	}
	return true;
}

static bool readOptionsFile(const QByteArray &AContent, QMap<QString, QVariant> &AValues, QString &AError)
{
	QXmlStreamReader reader(AContent);
	if (!reader.readNextStartElement() || reader.name() != QLatin1String("options"))
	{
		AError = reader.hasError() ? reader.errorString() : QStringLiteral("not an options file");
		return false;
	}
	while (reader.readNextStartElement())
	{
		if (reader.name() != QLatin1String("option"))
		{
			reader.skipCurrentElement();
			continue;
		}
		QString key;
		if (!readKey(reader.attributes(), key))
		{
			AError = QStringLiteral("line %1: an option without a readable key").arg(reader.lineNumber());
			return false;
		}
		QVariant value;
		QString error;
		if (!readValue(reader, 0, value, error))
		{
			if (!reader.hasError())
			{
				AError = QStringLiteral("line %1: %2: %3").arg(reader.lineNumber()).arg(key, error);
				return false;
			}
			break;
		}
		AValues.insert(key, value);
	}
	if (reader.hasError())
	{
		AError = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
		return false;
	}
	return true;
}

static QString systemError()
{
	return QString::fromLocal8Bit(strerror(errno));
}

// What a save to the options path would replace, found without opening
// anything: the end of the chain of links that starts at the path (the path
// itself when it is no link), and what stands there.
struct OptionsPath
{
	QString target;
	bool viaLink = false;
	mode_t mode = 0;
	FileIdentity identity;   // of the target; exists is false when nothing is there
	QString error;           // the links cannot be followed, or the target not examined

	bool isRegular() const { return identity.exists && S_ISREG(mode); }

	// "a FIFO", "a link to a character device"
	QString kind() const
	{
		QString node;
		if (S_ISDIR(mode))
			node = QStringLiteral("a folder");
		else if (S_ISFIFO(mode))
			node = QStringLiteral("a FIFO");
		else if (S_ISCHR(mode))
			node = QStringLiteral("a character device");
		else if (S_ISBLK(mode))
			node = QStringLiteral("a block device");
		else if (S_ISSOCK(mode))
			node = QStringLiteral("a socket");
		else
			node = QStringLiteral("a special file");
		return viaLink ? QStringLiteral("a link to ") + node : node;
	}
};

static OptionsPath examinePath(const QString &AFileName)
{
	OptionsPath path;
	QByteArray name = QFile::encodeName(AFileName);
	for (int depth = 0; depth <= MaxLinkDepth; ++depth)
	{
		struct stat status;
		if (::lstat(name.constData(), &status) != 0)
		{
			if (errno != ENOENT)
				path.error = QStringLiteral("cannot examine it: ") + systemError();
			path.target = QFile::decodeName(name);
			return path;
		}
		if (!S_ISLNK(status.st_mode))
		{
			path.target = QFile::decodeName(name);
			path.mode = status.st_mode;
			path.identity = FileIdentity::of(status);
			return path;
		}
		QByteArray link(int(status.st_size > 0 ? status.st_size : 256) + 1, '\0');
		const ssize_t length = ::readlink(name.constData(), link.data(), size_t(link.size()));
		if (length < 0 || length >= link.size())
		{
			path.error = length < 0 ? QStringLiteral("cannot follow its link: ") + systemError()
			                        : QStringLiteral("its link changed while it was read");
			return path;
		}
		link.truncate(int(length));
		path.viaLink = true;
		// A relative link is relative to the folder that holds it; the
		// system resolves "folder/link" exactly so, ".." included.
		const int slash = name.lastIndexOf('/');
		name = link.startsWith('/') || slash < 0 ? link : name.left(slash + 1) + link;
	}
	errno = ELOOP;
	path.error = QStringLiteral("cannot follow its links: ") + systemError();
	return path;
}

enum ReadResult { ReadDone, ReadNotRegular, ReadFailed };

// Reads the whole regular file at APath, up to MaxFileBytes. The file is
// opened without blocking and checked once open, as something else may
// have taken its place since it was examined: opening a FIFO that way
// does not wait for a writer, and nothing but a regular file is read.
static ReadResult readWholeFile(const QString &APath, QByteArray &AContent, FileIdentity &AIdentity, mode_t &AMode, QString &AError)
{
	const int fd = ::open(QFile::encodeName(APath).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
	if (fd < 0)
	{
		if (errno == ELOOP)
		{
			AError = QStringLiteral("a link took its place while it was opened");
			return ReadNotRegular;
		}
		AError = systemError();
		return ReadFailed;
	}
	struct stat status;
	if (::fstat(fd, &status) != 0)
	{
		AError = systemError();
		::close(fd);
		return ReadFailed;
	}
	if (!S_ISREG(status.st_mode))
	{
		AMode = status.st_mode;
		::close(fd);
		return ReadNotRegular;
	}
	AIdentity = FileIdentity::of(status);
	AContent.resize(int(qBound(qint64(0), qint64(status.st_size), qint64(Options::MaxFileBytes)) + 1));
	qint64 total = 0;
	for (;;)
	{
		if (total == AContent.size())
		{
			if (total > Options::MaxFileBytes)
				break;
			AContent.resize(int(qMin<qint64>(total * 2, Options::MaxFileBytes + 1)));
		}
		const ssize_t got = ::read(fd, AContent.data() + total, size_t(AContent.size() - total));
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0)
		{
			AError = systemError();
			::close(fd);
			return ReadFailed;
		}
		if (got == 0)
			break;
		total += got;
	}
	::close(fd);
	if (total > Options::MaxFileBytes)
	{
		AError = QStringLiteral("larger than %1 bytes").arg(Options::MaxFileBytes);
		return ReadFailed;
	}
	AContent.truncate(int(total));
	return ReadDone;
}

// Moves a damaged file to a name of its own next to it; empty when it stays.
static QString moveAside(const QString &AFileName)
{
	const QString base = AFileName + QStringLiteral(".damaged-")
		+ QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
	QString aside = base;
	for (int n = 1; QFileInfo::exists(aside) && n < 100; ++n)
		aside = base + QLatin1Char('-') + QString::number(n);
	return QFile::rename(AFileName, aside) ? aside : QString();
}

Options::LoadResult Options::openFile(const QString &AFileName, QString *ADamagedAs)
{
	OptionsTree *tree = OptionsTree::tree();
	if (tree->opened)
		closeFile();
	tree->values.clear();
	tree->fileName = AFileName;
	tree->keepFile = false;
	tree->unsaved = false;
	tree->file = FileIdentity();
	lastLoadError.clear();
	if (ADamagedAs)
		ADamagedAs->clear();

	LoadResult result = Missing;
	OptionsPath path = examinePath(AFileName);
	if (!path.error.isEmpty())
	{
		lastLoadError = path.error;
		result = Unusable;
	}
	else if (path.identity.exists && !path.isRegular())
	{
		// Nothing but a regular file is opened: opening a FIFO or a device
		// may block or have effects of its own.
		lastLoadError = path.kind() + QStringLiteral(", not a regular file");
		result = Unusable;
	}
	else if (path.identity.exists)
	{
		QByteArray content;
		QMap<QString, QVariant> values;
		FileIdentity identity;
		const ReadResult read = readWholeFile(path.target, content, identity, path.mode, lastLoadError);
		if (read == ReadNotRegular)
		{
			if (lastLoadError.isEmpty())
				lastLoadError = path.kind() + QStringLiteral(", not a regular file");
			result = Unusable;
		}
		else if (read == ReadFailed || !readOptionsFile(content, values, lastLoadError))
		{
			// A link stays: what it leads to is set aside, next to itself.
			result = Damaged;
			const QString aside = moveAside(path.target);
			tree->keepFile = aside.isEmpty();
			if (ADamagedAs)
				*ADamagedAs = aside;
		}
		else
		{
			tree->values = values;
			tree->file = identity;
			result = Loaded;
		}
	}
	tree->opened = true;
	emit instance()->optionsOpened();
	return result;
}

void Options::closeFile()
{
	OptionsTree *tree = OptionsTree::tree();
	if (!tree->opened)
		return;
	emit instance()->optionsClosed();
	// Every change was written when it was made; only one that could not
	// be is tried again. A run that changed nothing leaves no file behind.
	if (tree->unsaved)
		tree->saveChanges();
	tree->opened = false;
	tree->unsaved = false;
	tree->saveError.clear();
	tree->values.clear();
	tree->runValues.clear();
	tree->runTexts.clear();
	tree->fileName.clear();
}

// Why a save to APath must not replace what stands there, which is not the
// file the tree was read from or last saved to; empty when it may.
static QString refusalToWrite(const OptionsPath &APath, const FileIdentity &AFile)
{
	if (!APath.error.isEmpty())
		return APath.error;
	if (!APath.identity.exists)
		return QString();
	if (!APath.isRegular())
		return QStringLiteral("it is %1, not a regular file, and is left as it is").arg(APath.kind());
	if (APath.identity != AFile)
		return QStringLiteral("it was replaced or changed by another program since the options were read or saved, and is left as it is");
	return QString();
}

bool Options::save(QString *AError)
{
	OptionsTree *tree = OptionsTree::tree();
	auto fail = [AError](const QString &AMessage) {
		if (AError)
			*AError = AMessage;
		return false;
	};
	if (!tree->opened || tree->fileName.isEmpty())
		return fail(QStringLiteral("no options file is open"));
	if (tree->keepFile)
		return fail(QStringLiteral("the damaged options file could not be moved aside; it is left as it is"));

	// The path is examined again before every save, as anything may have
	// taken the file's place since. Through a link, the file the link leads
	// to is replaced and the link stays.
	const OptionsPath path = examinePath(tree->fileName);
	const QString refusal = refusalToWrite(path, tree->file);
	if (!refusal.isEmpty())
		return fail(refusal);

	// The whole file is made in memory first: its size is known before
	// anything is written, and what reaches the disk can be checked
	// against it.
	QByteArray content;
	QXmlStreamWriter writer(&content);
	writer.setAutoFormatting(true);
	writer.writeStartDocument();
	writer.writeStartElement(QStringLiteral("options"));
	writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
	for (auto it = tree->values.constBegin(); it != tree->values.constEnd(); ++it)
	{
		writer.writeStartElement(QStringLiteral("option"));
		writeKey(writer, it.key());
		writeValue(writer, it.value());
		writer.writeEndElement();
	}
	writer.writeEndElement();
	writer.writeEndDocument();
	if (writer.hasError())
		return fail(QStringLiteral("write error"));
	// A file the next start would refuse to read is not written at all.
	if (content.size() > MaxFileBytes)
		return fail(QStringLiteral("the options take more than %1 bytes, more than an options file may hold; the file is left as it was")
		            .arg(MaxFileBytes));

	// QSaveFile writes a temporary file and renames it over the old one on
	// commit, so an interrupted write never leaves a half-written file. It
	// is given the end of the links, so that it follows none of its own.
	// Its commit does not see a write that failed while its buffer was
	// flushed on close (a full disk, a file size limit): the buffer is
	// flushed here, and the size of the temporary file on disk compared
	// with what was meant, before the old file is replaced.
	if (!path.identity.exists)
		QDir().mkpath(QFileInfo(path.target).absolutePath());
	QSaveFile file(path.target);
	if (!file.open(QIODevice::WriteOnly))
		return fail(file.errorString());
	auto failWriting = [&file, &fail](const QString &AReason) {
		// The temporary file goes with the cancelled writing.
		file.cancelWriting();
		return fail(AReason + QStringLiteral("; the file is left as it was"));
	};
	// A write the disk took only in part fails with no reason of Qt's own:
	// the system's reason is the one to tell.
	errno = 0;
	const bool wrote = file.write(content) == content.size() && file.flush();
	const QString reason = QString::fromLocal8Bit(std::strerror(errno != 0 ? errno : EIO));
	struct stat written;
	if (::fstat(file.handle(), &written) != 0)
		return failWriting(QString::fromLocal8Bit(std::strerror(errno)));
	if (!wrote || written.st_size != content.size())
		return failWriting(QStringLiteral("%1 (%2 of %3 bytes were written)").arg(reason).arg(qint64(written.st_size)).arg(content.size()));

	const OptionsPath again = examinePath(tree->fileName);
	if (again.target != path.target || again.identity != path.identity || !again.error.isEmpty())
	{
		file.cancelWriting();
		const QString replaced = refusalToWrite(again, tree->file);
		return fail(!replaced.isEmpty() ? replaced
		            : QStringLiteral("it was replaced while the options were written, and is left as it is"));
	}
	if (!file.commit())
		return fail(file.errorString() + QStringLiteral("; the file is left as it was"));

	struct stat status;
	if (::lstat(QFile::encodeName(path.target).constData(), &status) == 0 && S_ISREG(status.st_mode))
		tree->file = FileIdentity::of(status);
	else
		tree->file = FileIdentity();
	return true;
}
