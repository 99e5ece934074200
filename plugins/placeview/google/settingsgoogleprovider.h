// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef SETTINGSGOOGLEPROVIDER_H
#define SETTINGSGOOGLEPROVIDER_H

#include <QWidget>
#include <ioptionsmanager.h>

namespace Ui { class SettingsGoogleProvider; }

// The key page: the built-in key or the user's own.
class SettingsGoogleProvider : public QWidget, public IOptionsWidget
{
	Q_OBJECT
	Q_INTERFACES(IOptionsWidget)
public:
	// Fills itself from the options as soon as it is built.
	explicit SettingsGoogleProvider(QWidget *AParent = nullptr);
	~SettingsGoogleProvider() override;
	QWidget *instance() override { return this; }
signals:
	void modified() override;
	void childApply() override;
	void childReset() override;
public slots:
	void apply() override;
	void reset() override;
protected slots:
	// Opens the activated link in the desktop browser.
	void onLinkActivated(const QString &ALink);
protected:
	void changeEvent(QEvent *AEvent) override;
private:
	// Sets the help label's text and connects its link.
	void init();
	// Owned by the page and deleted in its destructor.
	Ui::SettingsGoogleProvider *ui;
};

#endif // SETTINGSGOOGLEPROVIDER_H
