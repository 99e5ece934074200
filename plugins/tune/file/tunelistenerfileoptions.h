// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TUNELISTENERFILEOPTIONS_H
#define TUNELISTENERFILEOPTIONS_H

#include <QWidget>
#include <ioptionsmanager.h>
#include "ui_tunelistenerfileoptions.h"

// The file tune listener's page of the user-tune options: the path of the
// tune file and its format.
class TuneListenerFileOptions : public QWidget, public IOptionsWidget
{
	Q_OBJECT
	Q_INTERFACES(IOptionsWidget)
public:
	explicit TuneListenerFileOptions(QWidget *AParent = nullptr);
	~TuneListenerFileOptions() override;
	QWidget *instance() override { return this; }
public slots:
	void apply() override;
	void reset() override;
signals:
	void modified() override;
	void childApply() override;
	void childReset() override;
protected slots:
	void onBrowseClicked();
private:
	Ui::TuneListenerFileOptions *ui;
};

#endif // TUNELISTENERFILEOPTIONS_H
