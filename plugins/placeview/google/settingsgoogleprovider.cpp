// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingsgoogleprovider.h"

#include <QDesktopServices>
#include <QEvent>
#include <QUrl>
#include <options.h>
#include "ui_settingsgoogleprovider.h"

// The page writes the active key and its status under the same names the provider reads.
static const char *const OptionKey = "map.place.google.key";
static const char *const OptionKeyStatus = "map.place.google.keystatus";
// The user's own key. It is kept so that it returns on reset even while the built-in key is
// active.
static const char *const OptionUserKey = "map.place.google.userkey";

// Opened in the desktop browser through the link in the help label.
static const char *const ApiKeyHelpUrl = "https://developers.google.com/console/help/#UsingKeys";

SettingsGoogleProvider::SettingsGoogleProvider(QWidget *AParent)
	: QWidget(AParent), ui(new Ui::SettingsGoogleProvider)
{
	ui->setupUi(this);
	init();
	// The page is filled from the options before the connections are made. clicked() fires only on
	// user clicks, not on setChecked(), so filling the page never signals modified.
	reset();
	connect(ui->rButTemp, &QRadioButton::clicked, this, &SettingsGoogleProvider::modified);
	connect(ui->rButUser, &QRadioButton::clicked, this, &SettingsGoogleProvider::modified);
}

SettingsGoogleProvider::~SettingsGoogleProvider()
{
	delete ui;
}

void SettingsGoogleProvider::init()
{
	ui->lblAbout->setText(tr("Key -<a  href='%1'>key API</a> your application.<br>This key is used to identify the "
	                         "application in the management of quotas.<br>To create the project and get the API key, "
	                         "use console API.").arg(QLatin1String(ApiKeyHelpUrl)));
	connect(ui->lblAbout, &QLabel::linkActivated, this, &SettingsGoogleProvider::onLinkActivated);
}

void SettingsGoogleProvider::apply()
{
	QString key;
	// With the user's radio checked and "abc" typed, both the user key and the active key become
	// "abc" and the status becomes false. With the built-in radio checked, the active key returns
	// to its default and the stored user key stays.
	if (ui->rButUser->isChecked())
	{
		key = ui->lineUserKey->text();
		ui->lineUserKey->setEnabled(false);
		Options::node(QLatin1String(OptionUserKey)).setValue(key);
	}
	else
	{
		key = Options::defaultValue(QLatin1String(OptionKey)).toString();
		ui->lineUserKey->setEnabled(true);
	}
	Options::node(QLatin1String(OptionKey)).setValue(key);
	Options::node(QLatin1String(OptionKeyStatus)).setValue(ui->rButTemp->isChecked());
	emit childApply();
}

// The user key stays editable while the built-in key is the applied choice
// and is locked once the user's own key is applied.
void SettingsGoogleProvider::reset()
{
	// Shows the default value, which initSettings() sets to the built-in key.
	ui->lblDefKey->setText(Options::defaultValue(QLatin1String(OptionKey)).toString());
	ui->lineUserKey->setText(Options::node(QLatin1String(OptionUserKey)).value().toString());
	const bool builtin = Options::node(QLatin1String(OptionKeyStatus)).value().toBool();
	ui->rButTemp->setChecked(builtin);
	ui->rButUser->setChecked(!builtin);
	ui->lineUserKey->setEnabled(builtin);
	emit childReset();
}

void SettingsGoogleProvider::onLinkActivated(const QString &ALink)
{
	// A null link opens nothing.
	if (!ALink.isNull())
		QDesktopServices::openUrl(QUrl(ALink));
}

void SettingsGoogleProvider::changeEvent(QEvent *AEvent)
{
	QWidget::changeEvent(AEvent);
	if (AEvent->type() == QEvent::LanguageChange)
		ui->retranslateUi(this);
}
