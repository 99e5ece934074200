// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef SETTINGSGOOGLE_H
#define SETTINGSGOOGLE_H

#include <QWidget>
#include <ioptionsmanager.h>

namespace Ui { class SettingsGoogle; }

// The options page of the Google map source: the four layer versions and a
// button that brings back their defaults.
class SettingsGoogle : public QWidget, public IOptionsWidget
{
	Q_OBJECT
	Q_INTERFACES(IOptionsWidget)
public:
	explicit SettingsGoogle(QWidget *AParent = nullptr);
	~SettingsGoogle() override;
	// IOptionsWidget
	QWidget *instance() override { return this; }
public slots:
	void apply() override;
	void reset() override;
signals:
	void modified() override;
	void childApply() override;
	void childReset() override;
protected:
	void changeEvent(QEvent *AEvent) override;
private slots:
	void onDefaultClicked();
private:
	Ui::SettingsGoogle *ui;
};

#endif // SETTINGSGOOGLE_H
