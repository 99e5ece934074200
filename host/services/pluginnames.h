// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef PLUGINNAMES_H
#define PLUGINNAMES_H

#include <QLatin1String>
#include <QString>

class QObject;

// How the host names a plug-in to scripts, the command line and the
// options: its root class's name without the prefix of its kind, in lower
// case ("MapSearchProviderOsm" is "osm", "TuneListenerMpris" "mpris").
// Map sources name themselves (getSourceName()), as their URLs and options
// do.
namespace PluginNames {

const QLatin1String SearchProviderPrefix("MapSearchProvider");
const QLatin1String TuneListenerPrefix("TuneListener");

QString shortName(const QObject *ARoot, QLatin1String AKindPrefix);

}

#endif // PLUGINNAMES_H
