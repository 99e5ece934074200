// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TUNEINFOREQUESTERLASTFMOPTIONS_H
#define TUNEINFOREQUESTERLASTFMOPTIONS_H

#include <QWidget>
#include <ioptionsmanager.h>
#include "ui_tuneinforequesterlastfmoptions.h"

// The Last.fm requester's page of the user-tune options: the preferred
// image size and the service's spelling correction.
class TuneInfoRequesterLastFmOptions : public QWidget, public IOptionsWidget
{
	Q_OBJECT
	Q_INTERFACES(IOptionsWidget)
public:
	explicit TuneInfoRequesterLastFmOptions(QWidget *AParent = nullptr);
	~TuneInfoRequesterLastFmOptions() override;
	QWidget *instance() override { return this; }
public slots:
	void apply() override;
	void reset() override;
signals:
	void modified() override;
	void childApply() override;
	void childReset() override;
private:
	Ui::TuneInfoRequesterLastFmOptions *ui;
};

#endif // TUNEINFOREQUESTERLASTFMOPTIONS_H
