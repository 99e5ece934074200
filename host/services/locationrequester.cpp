// SPDX-License-Identifier: GPL-3.0-or-later
#include "locationrequester.h"

LocationRequester::LocationRequester(const QString &AName, QObject *AParent) : QObject(AParent), FName(AName)
{
}

void LocationRequester::onLocationSelected()
{
	++FSelected;
	emit selected(this);
	react();
}

void LocationRequester::onLocationSelectionCancelled()
{
	++FCancelled;
	emit cancelled(this);
	react();
}

// The reaction is cleared before it runs, so a reaction that sets a new one from inside keeps it
// for the next slot call instead of losing it.
void LocationRequester::react()
{
	if (!FReaction)
		return;
	const Reaction reaction = FReaction;
	FReaction = nullptr;
	reaction(this);
}
