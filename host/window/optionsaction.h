// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef OPTIONSACTION_H
#define OPTIONSACTION_H

#include <QAction>
#include <QPointer>

class MapWindow;
class OptionsDialog;

// "Options..." in the window's Tools menu: opens the options dialog, or
// brings the open one forward. It also puts the window's own page into the
// host's options.
class OptionsAction : public QAction
{
	Q_OBJECT
public:
	explicit OptionsAction(MapWindow &AWindow);
	// The open dialog; null while none is open.
	OptionsDialog *dialog() const;
private:
	void onTriggered();

	MapWindow &FWindow;
	QPointer<OptionsDialog> FDialog;
};

#endif // OPTIONSACTION_H
