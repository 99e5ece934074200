// SPDX-License-Identifier: GPL-3.0-or-later
#include "optionsaction.h"

#include "optionsdialog.h"
#include "windowoptions.h"

OptionsAction::OptionsAction(Host &AHost, QWidget *AWindow) : QAction(tr("&Options..."), AWindow), FHost(AHost), FWindow(AWindow)
{
	setObjectName(QStringLiteral("actOptions"));
	setShortcut(QKeySequence::Preferences);
	setMenuRole(QAction::PreferencesRole);
	WindowOptions::install(FHost);
	connect(this, &QAction::triggered, this, &OptionsAction::onTriggered);
}

OptionsDialog *OptionsAction::dialog() const
{
	return FDialog;
}

void OptionsAction::onTriggered()
{
	if (FDialog)
	{
		FDialog->raise();
		FDialog->activateWindow();
		return;
	}
	// Closing the dialog deletes it with its pages: the next opening makes
	// them anew from the options.
	FDialog = new OptionsDialog(FHost, FWindow);
	FDialog->setAttribute(Qt::WA_DeleteOnClose);
	FDialog->show();
}
