// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef FUZZSUPPORT_H
#define FUZZSUPPORT_H

#include <climits>
#include <cstddef>
#include <cstdint>
#include <QByteArray>
#include <QString>

// What the targets share inside the library.

// The input as a byte array of its own (a reader may keep or scan it as it
// likes; a copy also ends where the input ends).
inline QByteArray fuzzBytes(const uint8_t *AData, size_t ASize)
{
	return QByteArray(reinterpret_cast<const char *>(AData), int(ASize < size_t(INT_MAX) ? ASize : size_t(INT_MAX)));
}

// A folder of this process's own, made on first use and removed when the
// process ends; the targets that need files (the options file, the host's
// plug-ins folder) keep them below it.
QString fuzzPrivateFolder();

#endif // FUZZSUPPORT_H
