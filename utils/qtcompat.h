// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QTCOMPAT_H
#define QTCOMPAT_H

/// \file
/// The few calls whose form differs between Qt 5.15 and Qt 6, each under one
/// name.

// The few calls whose form differs between Qt 5.15 and Qt 6, each under
// one name that the rest of the code uses with either. Header only: the
// plug-ins, their readers, the host, the tests and the benchmarks include
// it without linking the utility library.

#include <QByteArray>
#include <QDataStream>
#include <QLibraryInfo>
#include <QMetaType>
#include <QString>
#include <QTextStream>
#include <QVariant>
#include <QtGlobal>
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QStringDecoder>
#else
#include <QTextCodec>
#endif

/// QIconEngine::iconName() is const on Qt 5 and not on Qt 6: an engine's
/// override is declared "QString iconName() QTCOMPAT_ICONNAME_CONST override".
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#define QTCOMPAT_ICONNAME_CONST
#else
#define QTCOMPAT_ICONNAME_CONST const
#endif

namespace QtCompat {

/// The type of a qHash value and of its seed.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
using HashValue = size_t;
#else
using HashValue = uint;
#endif

/// The entry point through which Qt's plug-in loader reads the metadata that
/// Q_PLUGIN_METADATA puts in a plug-in library.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
constexpr char PluginMetaDataSymbol[] = "qt_plugin_query_metadata_v2";
#else
constexpr char PluginMetaDataSymbol[] = "qt_plugin_query_metadata";
#endif

/// Sets the most memory, in megabytes, that a QImageReader may allocate for
/// one image; Qt 5's readers have no such bound, and their callers check the
/// declared size themselves. A template, so that this header needs no QtGui.
template <typename ImageReader>
inline void setAllocationLimit(ImageReader &AReader, int AMegabytes)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
	AReader.setAllocationLimit(AMegabytes);
#else
	Q_UNUSED(AReader)
	Q_UNUSED(AMegabytes)
#endif
}

/// The id of the type named AName (as QVariant::typeName() writes it), or
/// QMetaType::UnknownType for a name Qt does not know.
inline int typeId(const QByteArray &AName)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
	return QMetaType::fromName(AName).id();
#else
	return QMetaType::type(AName.constData());
#endif
}

/// A default-constructed value of type AType.
inline QVariant defaultValue(int AType)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
	return QVariant(QMetaType(AType));
#else
	return QVariant(AType, nullptr);
#endif
}

/// AValue converted to type AType in place; false when Qt cannot convert it.
inline bool convert(QVariant &AValue, int AType)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
	return AValue.convert(QMetaType(AType));
#else
	return AValue.convert(AType);
#endif
}

/// The value's binary form as QDataStream writes it.
inline bool save(QDataStream &AStream, const QVariant &AValue)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
	return AValue.metaType().save(AStream, AValue.constData());
#else
	return QMetaType::save(AStream, AValue.userType(), AValue.constData());
#endif
}

/// Reads into AValue, which holds a value of the type to read.
inline bool load(QDataStream &AStream, QVariant &AValue)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
	return AValue.metaType().load(AStream, AValue.data());
#else
	return QMetaType::load(AStream, AValue.userType(), AValue.data());
#endif
}

/// Text streams of the host write and read UTF-8 whatever the locale: Qt 5
/// starts a stream on the locale's encoding, Qt 6 on UTF-8.
inline void setUtf8(QTextStream &AStream)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
	AStream.setEncoding(QStringConverter::Utf8);
#else
	AStream.setCodec("UTF-8");
#endif
}

/// A folder of the Qt installation (QLibraryInfo::TranslationsPath and the
/// like).
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
using LibraryPath = QLibraryInfo::LibraryPath;
#else
using LibraryPath = QLibraryInfo::LibraryLocation;
#endif

/// The path of Qt's folder APath.
inline QString libraryPath(LibraryPath APath)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
	return QLibraryInfo::path(APath);
#else
	return QLibraryInfo::location(APath);
#endif
}

/// Text in UTF-8, or in the Unicode encoding (UTF-8, UTF-16 or UTF-32 of
/// either byte order) that a leading byte-order mark names; the mark is
/// dropped. Qt 6 has no QTextCodec: its QStringDecoder reads the same marks
/// and needs no Core5Compat module.
inline QString decodeUnicodeText(const QByteArray &ABytes)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
	QStringDecoder decoder(QStringConverter::encodingForData(ABytes).value_or(QStringConverter::Utf8));
	return decoder.decode(ABytes);
#else
	QTextCodec *codec = QTextCodec::codecForUtfText(ABytes, QTextCodec::codecForName("UTF-8"));
	return codec->toUnicode(ABytes);
#endif
}

}

#endif // QTCOMPAT_H
