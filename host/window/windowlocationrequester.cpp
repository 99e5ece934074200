// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowlocationrequester.h"

WindowLocationRequester::WindowLocationRequester(QObject *AParent) : QObject(AParent)
{
}

// The selector calls this slot by name once the window's point is picked.
void WindowLocationRequester::onLocationSelected()
{
	emit selected();
}

// The selector calls this slot by name when the window's selection is cancelled.
void WindowLocationRequester::onLocationSelectionCancelled()
{
	emit cancelled();
}
