// SPDX-License-Identifier: GPL-3.0-or-later
#include "optionsyandex.h"
#include "ui_optionsyandex.h"

#include <QEvent>
#include <QSignalBlocker>
#include <options.h>
#include "mapsourceyandex.h"

OptionsYandex::OptionsYandex(QWidget *AParent) : QWidget(AParent), ui(new Ui::OptionsYandex)
{
	ui->setupUi(this);
	reset();
	connect(ui->ledSatellitePhotoVersion, &QLineEdit::textChanged, this, &OptionsYandex::modified);
	connect(ui->ledSchemeVersion, &QLineEdit::textChanged, this, &OptionsYandex::modified);
	connect(ui->pbDefault, &QPushButton::clicked, this, &OptionsYandex::onDefaultClicked);
}

OptionsYandex::~OptionsYandex()
{
	delete ui;
}

// The versions are stored as typed: the service is the judge of them.
void OptionsYandex::apply()
{
	Options::node(QLatin1String(OPV_YANDEX_VERSION_SATELLITE)).setValue(ui->ledSatellitePhotoVersion->text());
	Options::node(QLatin1String(OPV_YANDEX_VERSION_SCHEME)).setValue(ui->ledSchemeVersion->text());
	emit childApply();
}

void OptionsYandex::reset()
{
	ui->ledSatellitePhotoVersion->setText(Options::node(QLatin1String(OPV_YANDEX_VERSION_SATELLITE)).value().toString());
	ui->ledSchemeVersion->setText(Options::node(QLatin1String(OPV_YANDEX_VERSION_SCHEME)).value().toString());
	emit childReset();
}

void OptionsYandex::changeEvent(QEvent *AEvent)
{
	QWidget::changeEvent(AEvent);
	if (AEvent->type() == QEvent::LanguageChange)
		ui->retranslateUi(this);
}

// The defaults take effect at once, without apply(): the stored versions
// are dropped and the page shows the defaults. The line edits stay silent
// meanwhile, as nothing is left on the page to apply.
void OptionsYandex::onDefaultClicked()
{
	Options::node(QLatin1String(OPN_YANDEX)).removeNode(QLatin1String(OPN_YANDEX_VERSION));
	const QSignalBlocker blockSatellite(ui->ledSatellitePhotoVersion);
	const QSignalBlocker blockScheme(ui->ledSchemeVersion);
	reset();
}
