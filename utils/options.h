// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef OPTIONS_H
#define OPTIONS_H

/// \file
/// The host's options tree of dotted keys.

#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVariant>
#include "utilsexport.h"

class OptionsTree;

/// A node of the options tree, named by a dotted path ("map.source.google").
/// A value type: copies name the same node of the same tree.
class UTILS_EXPORT OptionsNode
{
public:
	/// A null node, of no tree.
	OptionsNode();
	/// Whether the node is of no tree.
	bool isNull() const;
	/// The node's dotted path from the root.
	QString path() const;
	/// The node's name space; plug-ins use the empty one.
	QString nspace() const;
	/// The value stored at the node below APath (the node itself for an empty
	/// path), or its registered default while nothing is stored.
	QVariant value(const QString &APath = QString(), const QString &ANSpace = QString()) const;
	/// Stores a value; optionsChanged() follows for the node that changed.
	/// A value the options file cannot carry (a type with no text or fixed
	/// binary form) is refused with a warning and changes nothing.
	/// A null text is kept as an empty one, as the file reads it back; a
	/// value is unchanged (and nothing is emitted) only when it has the
	/// stored value's type and equals it: a one-item list is not its text.
	void setValue(const QVariant &AValue, const QString &APath = QString(), const QString &ANSpace = QString());
	/// Forgets every value at and below APath; the keys report their
	/// defaults again.
	void removeNode(const QString &APath = QString(), const QString &ANSpace = QString());
	/// The node below this one at APath.
	OptionsNode node(const QString &APath, const QString &ANSpace = QString()) const;
	/// Whether both name the same node of the same tree.
	bool operator==(const OptionsNode &AOther) const;
	/// The opposite of operator==().
	bool operator!=(const OptionsNode &AOther) const { return !operator==(AOther); }
private:
	friend class Options;
	friend class OptionsTree;
	OptionsNode(OptionsTree *ATree, const QString &AKey);
	OptionsTree *FTree;
	QString FKey;   ///< full key: dotted path, each namespaced segment as name#nspace
};

Q_DECLARE_METATYPE(OptionsNode)

/// The process-wide options tree with registered defaults, kept in an XML
/// file. Every change is written to the file at once, atomically.
class UTILS_EXPORT Options : public QObject
{
	Q_OBJECT
public:
	/// Unusable: what stands at the path is no regular file (a folder, a
	/// FIFO, a device, a socket, or a link to one of them), or the links to
	/// it cannot be followed. It is never opened, read or written over.
	enum LoadResult { Loaded, Missing, Damaged, Unusable };

	/// A longer options file is taken as damaged, and a tree that would
	/// take more is not saved: the file is read whole into memory.
	static constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;

	/// The object that emits the tree's signals.
	static Options *instance();
	/// The node at the dotted APath from the root; plug-ins pass an empty
	/// name space.
	static OptionsNode node(const QString &APath, const QString &ANSpace = QString());
	/// Registers AValue as the value APath reports while nothing is stored
	/// there; plug-ins call it from initSettings().
	static void setDefaultValue(const QString &APath, const QVariant &AValue);
	/// The default registered for APath; invalid when none is.
	static QVariant defaultValue(const QString &APath);
	/// Whether an options file is open.
	static bool isOpened();
	/// The path of the options file open, or an empty string.
	static QString fileName();
	/// Why the last openFile() found the file damaged or unusable (empty
	/// otherwise).
	static QString loadError();

	/// Opens the tree kept in AFileName, emitting optionsOpened(). A link to
	/// a regular file is read and written through. A regular file that
	/// cannot be read as an options file is moved aside, next to itself (its
	/// new name in ADamagedAs; empty when it could not be moved, and then it
	/// is never written over). Anything else at the path is Unusable and
	/// left as it is. Either way the tree starts empty and goes on in
	/// memory; the result says which happened. Values set while no file was
	/// open are dropped.
	static LoadResult openFile(const QString &AFileName, QString *ADamagedAs = nullptr);
	/// Writes the tree and closes it, emitting optionsClosed() first.
	static void closeFile();
	/// Writes the whole tree to the open file; false with AError on failure.
	/// A save replaces nothing but the regular file the tree was read from
	/// or last saved to, or makes a new one where nothing is; whatever else
	/// has taken the file's place is left as it is and the save refused.
	/// Whatever fails, the file that stood there stays as it was: nothing
	/// replaces it but a file that was written whole.
	static bool save(QString *AError = nullptr);
	/// Why the file misses a change, which holds in memory only; empty while
	/// the file holds every change. A failure is warned of, and
	/// saveFailed() emitted, once: not again until a save has succeeded.
	static QString saveError();
	/// How many saves of changes have failed since the start: a caller can
	/// tell whether a change of its own was written.
	static quint64 failedSaves();
	/// Every stored key and its value, in key order.
	static QMap<QString, QVariant> storedValues();
	/// A value for this run only, given as text: value() reports it before
	/// the stored value and the default, and it is never written to the
	/// file. The text is read as the type of the key's default, registered
	/// before or after; while it does not read as that type, the key reports
	/// what it would without it. A setValue() on the key changes the run
	/// value, again for this run only; closeFile() forgets it.
	static void setRunValue(const QString &APath, const QString &AText);
	/// While read-only, changes are kept in memory and nothing is written to
	/// the file, for the file and its folder to stay as they are. It holds
	/// over openFile() until it is turned off.
	static void setReadOnly(bool AReadOnly);
	/// Whether changes are kept in memory only; see setReadOnly().
	static bool isReadOnly();
	/// The key's run value read as the type of its default (a text while it
	/// has none); invalid when the key has no run value or its text does not
	/// read as that type.
	static QVariant runValue(const QString &APath);
signals:
	/// An options file was opened and its values read.
	void optionsOpened();
	/// The options file was closed.
	void optionsClosed();
	/// The value of ANode changed, or was removed.
	void optionsChanged(const OptionsNode &ANode);
	/// A change could not be saved to the options file, for the reason
	/// AError; the value holds in memory.
	void saveFailed(const QString &AError);
private:
	friend class OptionsTree;
	Options();
};

#endif // OPTIONS_H
