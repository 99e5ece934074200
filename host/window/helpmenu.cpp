// SPDX-License-Identifier: GPL-3.0-or-later
#include "helpmenu.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace {

const char ProjectAddress[] = "https://seltra.example.org/plugins";
const char ManualName[] = "seltra-host.html";

}

// Outside the namespace, as Q_INIT_RESOURCE asks.
static void initWindowIconResource()
{
	Q_INIT_RESOURCE(windowicon);
}

HelpMenu::HelpMenu(const QString &AManual, QWidget *AParent) : QMenu(tr("&Help"), AParent), FManual(AManual)
{
	FManualAction = addAction(tr("Seltra map &manual"));
	FManualAction->setObjectName(QStringLiteral("actManual"));
	FManualAction->setShortcut(QKeySequence::HelpContents);
	connect(FManualAction, &QAction::triggered, this, &HelpMenu::openManual);
	addSeparator();
	FAboutAction = addAction(tr("&About Seltra map"));
	FAboutAction->setObjectName(QStringLiteral("actAbout"));
	FAboutAction->setMenuRole(QAction::AboutRole);
	connect(FAboutAction, &QAction::triggered, this, &HelpMenu::showAbout);
}

QString HelpMenu::manualFile(const QString &AProgramDir)
{
	// The build keeps the host in bin/ and the manual in
	// share/seltra/manual/; the installed tree keeps it in the data folder
	// it was configured with.
	const QDir programDir(AProgramDir);
	for (const char *relative : { "../share/seltra/manual", SELTRA_INSTALLED_MANUAL_DIR })
	{
		const QFileInfo candidate(QDir(programDir.absoluteFilePath(QLatin1String(relative))).filePath(QLatin1String(ManualName)));
		if (candidate.isFile())
			return QDir::cleanPath(candidate.absoluteFilePath());
	}
	return QString();
}

QIcon HelpMenu::windowIcon()
{
	initWindowIconResource();
	return QIcon(QStringLiteral(":/seltra/seltra-host.svg"));
}

QString HelpMenu::aboutText()
{
	return tr("<h3>Seltra map %1</h3>"
	          "<p>The map window of the Seltra plug-ins' host: web map sources, place search, imagery, "
	          "location sharing and the music playing now.</p>"
	          "<p>Free software under the GNU General Public License, version 3 or any later version; "
	          "it comes with no warranty.</p>"
	          "<p><a href=\"%2\">%2</a></p>")
	    .arg(QStringLiteral(SELTRA_VERSION), QLatin1String(ProjectAddress));
}

void HelpMenu::openManual()
{
	if (FManual.isEmpty() || !QFileInfo(FManual).isFile())
	{
		emit told(tr("The manual is not installed; \"man seltra-host\" may show it."));
		return;
	}
	if (!QDesktopServices::openUrl(QUrl::fromLocalFile(FManual)))
		emit told(tr("No program opens the manual %1.").arg(QDir::toNativeSeparators(FManual)));
}

void HelpMenu::showAbout()
{
	// Shown without a loop of its own, so that the window goes on drawing
	// and the box is one more window the user closes.
	QMessageBox *box = new QMessageBox(QMessageBox::NoIcon, tr("About Seltra map"), aboutText(), QMessageBox::Close, parentWidget());
	box->setObjectName(QStringLiteral("dlgAbout"));
	box->setAttribute(Qt::WA_DeleteOnClose);
	box->setIconPixmap(windowIcon().pixmap(64));
	box->setTextFormat(Qt::RichText);
	box->setTextInteractionFlags(Qt::TextBrowserInteraction);
	box->open();
}
