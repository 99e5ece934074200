// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef HELPMENU_H
#define HELPMENU_H

#include <QIcon>
#include <QMenu>

class QAction;

// The window's Help menu: the manual, an HTML page opened in the desktop's
// browser (it needs neither a network nor a help viewer), and the About box.
class HelpMenu : public QMenu
{
	Q_OBJECT
public:
	// AManual is the page the Manual action opens; empty when there is none.
	explicit HelpMenu(const QString &AManual, QWidget *AParent = nullptr);

	QAction *manualAction() const { return FManualAction; }
	QAction *aboutAction() const { return FAboutAction; }

	// The manual beside a host that lies in AProgramDir: the build's or the
	// installation's page, empty when neither is there.
	static QString manualFile(const QString &AProgramDir);
	// The picture of the window and of its desktop entry.
	static QIcon windowIcon();
	// What the About box says: the version, the licence, the address.
	static QString aboutText();
signals:
	// Something the user should know: the manual is missing or no program
	// would open it.
	void told(const QString &AMessage);
private:
	void openManual();
	void showAbout();

	QString FManual;
	QAction *FManualAction;
	QAction *FAboutAction;
};

#endif // HELPMENU_H
