// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef PLUGINKIT_H
#define PLUGINKIT_H

/// \file
/// Service look-up and identity helpers that every plug-in shares, and the
/// UUIDs of the host plug-ins a plug-in can depend on.

#include <QCoreApplication>
#include <QList>
#include <QUrl>
#include <QUuid>
#include <ipluginmanager.h>

// The host plug-ins that the deliverables name as their dependences.
#define MAP_UUID                "{845bde26-228a-3815-de21-679dca53fc11}"  ///< the host's map
#define USERTUNE_UUID           "{639EADAA-A684-42e4-A9AD-28FC9BCB8F7C}"  ///< the host's user-tune feature
#define PLACEVIEW_UUID          "{ca41e58a-c87e-4f25-9998-0d58fbd51072}"  ///< the host's place view
#define MAPSEARCH_UUID          "{b9fc623b-92fa-bca1-6d5e-fac52301ba21}"  ///< the host's map search
#define POI_UUID                "{d2a856c7-8f74-4e95-9aba-b95f4fb42f00}"  ///< the host's points of interest
#define MAPLOCATIONSELECT_UUID  "{3d5702bc-29b9-40f2-88fe-85887cd6d8d2}"  ///< the map location selector
#define STREETVIEW_UUID         "{3322a1aa-3fa4-40b8-ab68-af4da153a7e7}"  ///< the host's street view

namespace PluginKit {

/// The maker of this plug-in set, as every plug-in reports it.
inline QString author() { return QStringLiteral("Seltra Plug-ins Team"); }
/// The home page of this plug-in set, as every plug-in reports it.
inline QUrl homePage() { return QUrl(QStringLiteral("https://seltra.example.org/plugins")); }

/// Fills the plug-in record: name and description translated in AContext
/// (the root class), version "1.0", the maker, and ADependences appended
/// after whatever the list already holds. Nothing else is touched.
inline void fillPluginInfo(IPluginInfo *AInfo, const char *AContext, const char *AName,
                           const char *ADescription, std::initializer_list<const char *> ADependences)
{
	AInfo->name = QCoreApplication::translate(AContext, AName);
	AInfo->description = QCoreApplication::translate(AContext, ADescription);
	AInfo->version = QStringLiteral("1.0");
	AInfo->author = author();
	AInfo->homePage = homePage();
	for (const char *uuid : ADependences)
		AInfo->dependences.append(QUuid(QLatin1String(uuid)));
}

/// Finds a host service: asks the plug-in manager for the plug-ins that
/// implement AInterface (a class name such as "IOptionsManager"), takes the
/// first, and casts its instance to T by T's interface id. Null when the list
/// is empty, the instance is null or the cast fails. AListed tells whether the
/// manager listed any plug-in at all.
template<class T>
T *findService(IPluginManager *AManager, const char *AInterface, bool *AListed = nullptr)
{
	const QList<IPlugin *> plugins = AManager ? AManager->pluginInterface(QLatin1String(AInterface))
	                                         : QList<IPlugin *>();
	if (AListed)
		*AListed = !plugins.isEmpty();
	if (plugins.isEmpty() || !plugins.first())
		return nullptr;
	QObject *object = plugins.first()->instance();
	return object ? qobject_cast<T *>(object) : nullptr;
}

}

#endif // PLUGINKIT_H
