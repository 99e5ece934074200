// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef UTILSEXPORT_H
#define UTILSEXPORT_H

#include <QtGlobal>

#ifdef NOLDAUTILS_LIBRARY
#  define UTILS_EXPORT Q_DECL_EXPORT
#else
#  define UTILS_EXPORT Q_DECL_IMPORT
#endif

#endif // UTILSEXPORT_H
