// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef PLUGINEXPORT_H
#define PLUGINEXPORT_H

/// \file
/// The verification data every plug-in library exports, which the host checks
/// before it loads the library.

#include <QtGlobal>
#include "seltrabuildkey.h"

/// "true" in a debug build, "false" otherwise, as the verification text
/// says it.
#ifdef QT_NO_DEBUG
#  define SELTRA_PLUGIN_DEBUG_STR "false"
#else
#  define SELTRA_PLUGIN_DEBUG_STR "true"
#endif

/// The verification text: the pattern the loader looks for, the Qt version,
/// the debug setting and the build key of seltrabuildkey.h.
#define SELTRA_PLUGIN_VERIFICATION_TEXT \
	"pattern=QT_PLUGIN_VERIFICATION_DATA\n" \
	"version=" QT_VERSION_STR "\n" \
	"debug=" SELTRA_PLUGIN_DEBUG_STR "\n" \
	"buildkey=" SELTRA_QT_BUILD_KEY

/// The Qt 4 plug-in loader reads this text before it loads a library, both
/// from the ".qtplugin" section and through qt_plugin_query_verification_data(),
/// and refuses a library built against another Qt version, debug setting or
/// build key; the text names the Qt the library is built with, 5 or 6. Qt's
/// own entry points (qt_plugin_instance, and qt_plugin_query_metadata on Qt 5
/// or qt_plugin_query_metadata_v2 on Qt 6) come from Q_PLUGIN_METADATA in
/// the root class.
///
/// Put it once in a plug-in's source, at file scope; add_seltra_plugin()
/// of the CMake package SeltraPlugins does so for every plug-in it builds.
#define SELTRA_EXPORT_PLUGIN_VERIFICATION() \
	static const char seltra_plugin_verification_data[] \
		__attribute__((section(".qtplugin"), used)) = SELTRA_PLUGIN_VERIFICATION_TEXT; \
	extern "C" Q_DECL_EXPORT const char *qt_plugin_query_verification_data() \
	{ \
		return seltra_plugin_verification_data; \
	}

#endif // PLUGINEXPORT_H
