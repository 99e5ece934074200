// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef XMLCHILDTEXTS_H
#define XMLCHILDTEXTS_H

#include <algorithm>
#include <QLatin1String>
#include <QString>
#include "boundedxml.h"

namespace PluginKit {

// An element whose text a reader of untrusted XML reads: the first child
// named Name of the element that row Parent of the same table names, or of
// the element being read when Parent is -1. A row that another row names as
// its parent is a way down to that row and has no text of its own.
struct ChildPath
{
	int parent;
	const char *name;
};

// The texts that readChildTexts() found for the rows of a table.
template <int Rows>
struct ChildTexts
{
	QString texts[Rows];
	bool found[Rows] = {};

	bool has(int ARow) const { return found[ARow]; }
	const QString &text(int ARow) const { return texts[ARow]; }
};

inline bool isChildPathWayDown(const ChildPath *APaths, int ARows, int ARow)
{
	for (int row = 0; row < ARows; ++row)
		if (APaths[row].parent == ARow)
			return true;
	return false;
}

// Reads the element that AReader has just started, to its end, and gives for every row of APaths
// whether its element exists and, for a row that is no way down, the
// element's text, gathered as ABlankText says. Later elements of a row's name are not looked at, and
// neither is anything below an element that no row names.
inline void readChildTexts(BoundedXmlReader &AReader, const ChildPath *APaths, int ARows, QString *ATexts, bool *AFound,
                           BoundedXmlReader::BlankText ABlankText = BoundedXmlReader::DropBlankRuns)
{
	std::fill(AFound, AFound + ARows, false);
	const int depth = AReader.depth();
	// The row of the innermost open element on a way down; -1 for the
	// element being read.
	int open = -1;
	for (;;)
	{
		switch (AReader.readNext())
		{
		case QXmlStreamReader::StartElement:
		{
			const auto name = AReader.reader().qualifiedName();
			int row = 0;
			while (row < ARows && (APaths[row].parent != open || AFound[row] || name != QLatin1String(APaths[row].name)))
				++row;
			if (row == ARows)
			{
				AReader.skipElement();
				break;
			}
			AFound[row] = true;
			if (isChildPathWayDown(APaths, ARows, row))
				open = row;
			else
				ATexts[row] = AReader.readElementText(ABlankText);
			break;
		}
		case QXmlStreamReader::EndElement:
			if (AReader.depth() < depth)
				return;
			open = APaths[open].parent;
			break;
		case QXmlStreamReader::Invalid:
		case QXmlStreamReader::EndDocument:
			return;
		default:
			break;
		}
	}
}

template <int Rows>
void readChildTexts(BoundedXmlReader &AReader, const ChildPath (&APaths)[Rows], ChildTexts<Rows> &ATexts,
                    BoundedXmlReader::BlankText ABlankText = BoundedXmlReader::DropBlankRuns)
{
	readChildTexts(AReader, APaths, Rows, ATexts.texts, ATexts.found, ABlankText);
}

}

#endif // XMLCHILDTEXTS_H
