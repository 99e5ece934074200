// SPDX-License-Identifier: GPL-3.0-or-later
#include "poiservice.h"

#include <QFile>
#include <QTextStream>
#include <qtcompat.h>

#define POISERVICE_UUID "{d2a856c7-8f74-4e95-9aba-b95f4fb42f00}"

// The POI types the map knows, one "class:type" a line; "#" starts a comment.
static const char *const KnownTypesFile = ":/seltra/osmtypes.txt";

// The data files are compiled into the host's static core library, whose
// resource initialiser the linker would otherwise leave out.
static void initSearchData()
{
	Q_INIT_RESOURCE(searchdata);
}

PoiService::PoiService(QObject *AParent) : QObject(AParent)
{
	initSearchData();
	QFile file{QLatin1String(KnownTypesFile)};
	if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
		return;
	QTextStream in(&file);
	QtCompat::setUtf8(in);
	while (!in.atEnd())
	{
		const QString line = in.readLine().section(QLatin1Char('#'), 0, 0).trimmed();
		if (!line.isEmpty())
			FKnownTypes.insert(line);
	}
}

QUuid PoiService::pluginUuid() const
{
	return QUuid(QLatin1String(POISERVICE_UUID));
}

void PoiService::pluginInfo(IPluginInfo *APluginInfo)
{
	APluginInfo->name = tr("Points of interest");
	APluginInfo->description = tr("The map's points of interest and their types");
	APluginInfo->version = QStringLiteral("1.0");
}

QString PoiService::translateOsmType(const QString &AType, const QString &AClass) const
{
	const QString key = AClass + QLatin1Char(':') + AType;
	return FKnownTypes.contains(key) ? key : QString();
}
