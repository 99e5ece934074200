// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingsgoogle.h"
#include "ui_settingsgoogle.h"

#include <QEvent>
#include <QSignalBlocker>
#include <options.h>
#include "mapsourcegoogle.h"

// Loads the stored versions with reset() before the spin boxes are connected, so filling the page
// does not emit modified(); only later edits of the four boxes do.
SettingsGoogle::SettingsGoogle(QWidget *AParent) : QWidget(AParent), ui(new Ui::SettingsGoogle)
{
	ui->setupUi(this);
	reset();
	for (QSpinBox *spinBox : { ui->spbSatelliteVersion, ui->spbMapVersion, ui->spbTerrainVersionTerrain, ui->spbTerrainVersionRoads })
		connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &SettingsGoogle::modified);
	connect(ui->pbDefault, &QPushButton::clicked, this, &SettingsGoogle::onDefaultClicked);
}

// The page owns the form object made in the constructor and frees it here.
SettingsGoogle::~SettingsGoogle()
{
	delete ui;
}

// Writes the four spin box values into the options tree; a change under the Google options node
// makes MapSourceGoogle::onOptionsChanged drop its prepared URLs, so the next query is built with
// the new versions.
void SettingsGoogle::apply()
{
	Options::node(QLatin1String(OPV_GOOGLE_VERSION_SATELLITE)).setValue(ui->spbSatelliteVersion->value());
	Options::node(QLatin1String(OPV_GOOGLE_VERSION_MAP)).setValue(ui->spbMapVersion->value());
	Options::node(QLatin1String(OPV_GOOGLE_VERSION_ROADS)).setValue(ui->spbTerrainVersionRoads->value());
	Options::node(QLatin1String(OPV_GOOGLE_VERSION_TERRAIN)).setValue(ui->spbTerrainVersionTerrain->value());
	emit childApply();
}

// Reads the four stored versions back into the spin boxes; the constructor and onDefaultClicked
// both rely on it to refresh the page.
void SettingsGoogle::reset()
{
	ui->spbSatelliteVersion->setValue(Options::node(QLatin1String(OPV_GOOGLE_VERSION_SATELLITE)).value().toInt());
	ui->spbMapVersion->setValue(Options::node(QLatin1String(OPV_GOOGLE_VERSION_MAP)).value().toInt());
	ui->spbTerrainVersionRoads->setValue(Options::node(QLatin1String(OPV_GOOGLE_VERSION_ROADS)).value().toInt());
	ui->spbTerrainVersionTerrain->setValue(Options::node(QLatin1String(OPV_GOOGLE_VERSION_TERRAIN)).value().toInt());
	emit childReset();
}

void SettingsGoogle::changeEvent(QEvent *AEvent)
{
	// The base class handles the event first; only a language change rebuilds the form's texts.
	QWidget::changeEvent(AEvent);
	if (AEvent->type() == QEvent::LanguageChange)
		ui->retranslateUi(this);
}

// The defaults take effect at once, without apply(): the stored versions
// are dropped and the page shows the defaults. The spin boxes stay silent
// meanwhile, as nothing is left on the page to apply.
void SettingsGoogle::onDefaultClicked()
{
	Options::node(QLatin1String(OPN_GOOGLE)).removeNode(QLatin1String(OPN_GOOGLE_VERSION));
	const QSignalBlocker blockSatellite(ui->spbSatelliteVersion);
	const QSignalBlocker blockMap(ui->spbMapVersion);
	const QSignalBlocker blockTerrain(ui->spbTerrainVersionTerrain);
	const QSignalBlocker blockRoads(ui->spbTerrainVersionRoads);
	// The blockers last until this method returns, so reset() fills the boxes silently, while its
	// childReset() signal, sent by the page itself, still goes out.
	reset();
}
