// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled into every plug-in library by add_seltra_plugin().
#include "pluginexport.h"

SELTRA_EXPORT_PLUGIN_VERIFICATION()
