// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef IPOI_H
#define IPOI_H

/// \file
/// The host's points of interest, as a search provider sees them.

#include <QObject>
#include <QString>

/// The host's points-of-interest service.
class IPoi
{
public:
	/// The service's root object.
	virtual QObject *instance() = 0;
	/// The host's POI type for an OSM type and class, or a null string.
	virtual QString translateOsmType(const QString &AType, const QString &AClass) const = 0;
};

Q_DECLARE_INTERFACE(IPoi, "Brimo.Plugin.IPoi/1.0")

#endif // IPOI_H
