// SPDX-License-Identifier: GPL-3.0-or-later
#include "pluginnames.h"

#include <QObject>

QString PluginNames::shortName(const QObject *ARoot, QLatin1String AKindPrefix)
{
	const QString className = QLatin1String(ARoot->metaObject()->className());
	return (className.startsWith(AKindPrefix) ? className.mid(AKindPrefix.size()) : className).toLower();
}
