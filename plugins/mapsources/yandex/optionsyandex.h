// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef OPTIONSYANDEX_H
#define OPTIONSYANDEX_H

#include <QWidget>
#include <ioptionsmanager.h>

namespace Ui { class OptionsYandex; }

// The options page of the Yandex map source: the satellite and scheme layer
// versions and a button that brings back their defaults.
class OptionsYandex : public QWidget, public IOptionsWidget
{
	Q_OBJECT
	Q_INTERFACES(IOptionsWidget)
public:
	explicit OptionsYandex(QWidget *AParent = nullptr);
	~OptionsYandex() override;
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
	Ui::OptionsYandex *ui;
};

#endif // OPTIONSYANDEX_H
