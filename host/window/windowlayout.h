// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef WINDOWLAYOUT_H
#define WINDOWLAYOUT_H

#include <options.h>

class QMainWindow;

// Where a main window's docks are, kept in the options tree: for each dock
// (by its object name) its area, its group within the area (docks of one
// group are tabs), whether it is the group's shown tab, whether the user
// closed it, its width or height, and its geometry when floating. The
// window's own size and position are Qt's geometry bytes.
//
// Qt's own state bytes are not kept: QMainWindow::restoreState() indexes
// its areas with numbers read from the bytes unchecked and crashes on a
// damaged value. Every value here is checked; a dock whose entry is missing
// or odd keeps the place the window gave it.
namespace WindowLayout {

void save(const QMainWindow *AWindow, OptionsNode ANode);
// Call before the window is shown; the geometry is kept within the
// available area of a screen.
void restore(QMainWindow *AWindow, const OptionsNode &ANode);
// Moves and shrinks AWindow so that its frame lies in the available area
// of the screen it is on (or of the primary screen): its status bar stays
// on screen.
void fitOnScreen(QWidget *AWindow);

}

#endif // WINDOWLAYOUT_H
