// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef MAPMODES_H
#define MAPMODES_H

#include <QCoreApplication>
#include <QList>
#include <QString>

// The three mode lists of a map source, read from its table of modes: an
// array of records with the members name (a translatable literal), type
// (MapModeType) and icon. The position in the array is the mode index.
namespace PluginKit {

template<class Mode, int N>
QList<QString> modeNames(const Mode (&AModes)[N], const char *AContext)
{
	QList<QString> names;
	for (const Mode &mode : AModes)
		names.append(QCoreApplication::translate(AContext, mode.name));
	return names;
}

template<class Mode, int N>
QList<int> modeIcons(const Mode (&AModes)[N])
{
	QList<int> icons;
	for (const Mode &mode : AModes)
		icons.append(mode.icon);
	return icons;
}

template<class Mode, int N>
QList<int> modeTypes(const Mode (&AModes)[N])
{
	QList<int> types;
	for (const Mode &mode : AModes)
		types.append(int(mode.type));
	return types;
}

// The record of mode index AMode, or null for an index the table lacks.
template<class Mode, int N>
const Mode *modeAt(const Mode (&AModes)[N], int AMode)
{
	return AMode >= 0 && AMode < N ? &AModes[AMode] : nullptr;
}

}

#endif // MAPMODES_H
