#include "options.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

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
		auto it = values.constFind(AKey);
		return it != values.constEnd() ? it.value() : defaults.value(AKey);
	}

	void changed(const QString &AKey)
	{
		if (opened)
			Options::save();
		emit Options::instance()->optionsChanged(OptionsNode(this, AKey));
	}

	QMap<QString, QVariant> values;
	QMap<QString, QVariant> defaults;
	QString fileName;
	bool opened = false;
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
	QString key = OptionsTree::joinKey(FKey, APath, ANSpace);
	auto it = FTree->values.find(key);
	if (it != FTree->values.end() && it.value() == AValue && it.value().userType() == AValue.userType())
		return;
	FTree->values.insert(key, AValue);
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
	if (removed.isEmpty())
		return;
	if (FTree->opened)
		Options::save();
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
	OptionsTree::tree()->defaults.insert(APath, AValue);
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

QMap<QString, QVariant> Options::storedValues()
{
	return OptionsTree::tree()->values;
}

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

/* The options file:
 *   <options version="1">
 *     <option key="map.source.google.version.map" type="int">169</option>
 *     <option key="some.list" type="QStringList"><item>a</item><item>b</item></option>
 *   </options>
 * A QByteArray value is written in base64, and so is a text that XML cannot
 * carry, marked encoding="base64" (UTF-8 inside).
 */
static bool readOptionsFile(QFile &AFile, QMap<QString, QVariant> &AValues, QString &AError)
{
	QXmlStreamReader reader(&AFile);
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
		const QString key = reader.attributes().value(QLatin1String("key")).toString();
		const QByteArray type = reader.attributes().value(QLatin1String("type")).toLatin1();
		const int typeId = QMetaType::type(type.constData());
		if (typeId == QMetaType::QStringList)
		{
			QStringList items;
			while (reader.readNextStartElement())
			{
				if (reader.name() == QLatin1String("item"))
					items.append(reader.readElementText());
				else
					reader.skipCurrentElement();
			}
			AValues.insert(key, items);
			continue;
		}
		const bool base64 = reader.attributes().value(QLatin1String("encoding")) == QLatin1String("base64");
		QString text = reader.readElementText();
		if (reader.hasError())
			break;
		if (base64)
			text = QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
		QVariant value;
		if (typeId == QMetaType::QByteArray)
			value = QByteArray::fromBase64(text.toLatin1());
		else if (typeId == QMetaType::UnknownType || typeId == QMetaType::QString)
			value = text;
		else
		{
			value = text;
			if (!value.convert(typeId))
			{
				AError = QStringLiteral("value of %1 is not a %2").arg(key, QString::fromLatin1(type));
				return false;
			}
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

Options::LoadResult Options::openFile(const QString &AFileName, QString *ADamagedAs)
{
	OptionsTree *tree = OptionsTree::tree();
	if (tree->opened)
		closeFile();
	tree->values.clear();
	tree->fileName = AFileName;

	LoadResult result = Missing;
	QFile file(AFileName);
	if (file.exists())
	{
		QMap<QString, QVariant> values;
		QString error;
		if (file.open(QIODevice::ReadOnly) && readOptionsFile(file, values, error))
		{
			tree->values = values;
			result = Loaded;
		}
		else
		{
			file.close();
			QString aside = AFileName + QStringLiteral(".damaged-")
				+ QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
			if (!QFile::rename(AFileName, aside))
				aside.clear();
			if (ADamagedAs)
				*ADamagedAs = aside;
			result = Damaged;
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
	save();
	tree->opened = false;
	tree->values.clear();
	tree->fileName.clear();
}

bool Options::save(QString *AError)
{
	OptionsTree *tree = OptionsTree::tree();
	if (!tree->opened || tree->fileName.isEmpty())
	{
		if (AError)
			*AError = QStringLiteral("no options file is open");
		return false;
	}
	// QSaveFile writes a temporary file and renames it over the old one on
	// commit, so an interrupted write never leaves a half-written file.
	QSaveFile file(tree->fileName);
	if (!file.open(QIODevice::WriteOnly))
	{
		if (AError)
			*AError = file.errorString();
		return false;
	}
	QXmlStreamWriter writer(&file);
	writer.setAutoFormatting(true);
	writer.writeStartDocument();
	writer.writeStartElement(QStringLiteral("options"));
	writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
	for (auto it = tree->values.constBegin(); it != tree->values.constEnd(); ++it)
	{
		const QVariant &value = it.value();
		writer.writeStartElement(QStringLiteral("option"));
		writer.writeAttribute(QStringLiteral("key"), it.key());
		writer.writeAttribute(QStringLiteral("type"), QString::fromLatin1(value.typeName() ? value.typeName() : "QString"));
		if (value.userType() == QMetaType::QStringList)
		{
			for (const QString &item : value.toStringList())
				writer.writeTextElement(QStringLiteral("item"), item);
		}
		else if (value.userType() == QMetaType::QByteArray)
		{
			writer.writeCharacters(QString::fromLatin1(value.toByteArray().toBase64()));
		}
		else
		{
			const QString text = value.toString();
			if (needsEncoding(text))
			{
				writer.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
				writer.writeCharacters(QString::fromLatin1(text.toUtf8().toBase64()));
			}
			else
			{
				writer.writeCharacters(text);
			}
		}
		writer.writeEndElement();
	}
	writer.writeEndElement();
	writer.writeEndDocument();
	if (!file.commit())
	{
		if (AError)
			*AError = file.errorString();
		return false;
	}
	return true;
}
