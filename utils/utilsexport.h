// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef UTILSEXPORT_H
#define UTILSEXPORT_H

/// \file
/// The export macro of the utility library.

#include <QtGlobal>

/// Exports a class of the utility library when the library is built,
/// imports it when a plug-in uses it.
#ifdef NOLDAUTILS_LIBRARY
#  define UTILS_EXPORT Q_DECL_EXPORT
#else
#  define UTILS_EXPORT Q_DECL_IMPORT
#endif

#endif // UTILSEXPORT_H
