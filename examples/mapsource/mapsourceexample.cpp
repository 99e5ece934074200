// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsourceexample.h"

#include <pluginkit.h>

#define EXAMPLE_UUID "{0cf05b9e-cd1c-450a-bf3c-1d1c2b50aaec}"

QUuid MapSourceExample::pluginUuid() const
{
	return QUuid(QLatin1String(EXAMPLE_UUID));
}

void MapSourceExample::pluginInfo(IPluginInfo *APluginInfo)
{
	APluginInfo->name = tr("Example map source");
	APluginInfo->description = tr("Allows Map plugin to use the example tile server as map source");
	APluginInfo->version = QStringLiteral("1.0");
	APluginInfo->author = QStringLiteral("Example Maker");
	APluginInfo->homePage = QUrl(QStringLiteral("https://example.org/"));
	// The host's map plug-in, which asks the sources for their tiles.
	APluginInfo->dependences.append(QUuid(QLatin1String(MAP_UUID)));
}

QList<QString> MapSourceExample::getModeNames() const
{
	return { tr("Map") };
}

QString MapSourceExample::getQuery(const MapCoordinates &ACoordinates, signed char AMode) const
{
	// One mode: a null URL for any other, as every source answers.
	if (AMode != 0)
		return QString();
	return QStringLiteral("https://tile.example.org/%1/%2/%3.png")
		.arg(ACoordinates.zoom()).arg(ACoordinates.x()).arg(ACoordinates.y());
}
