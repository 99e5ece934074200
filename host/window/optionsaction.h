// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef OPTIONSACTION_H
#define OPTIONSACTION_H

#include <QAction>
#include <QPointer>

class Host;
class OptionsDialog;

// "Options..." of the window: opens the options dialog of the host's
// options, over AWindow, or brings the open one forward. It also puts the
// window's own page into the host's options.
class OptionsAction : public QAction
{
	Q_OBJECT
public:
	OptionsAction(Host &AHost, QWidget *AWindow);
	// The open dialog; null while none is open.
	OptionsDialog *dialog() const;
private:
	void onTriggered();

	Host &FHost;
	QWidget *FWindow;
	QPointer<OptionsDialog> FDialog;
};

#endif // OPTIONSACTION_H
