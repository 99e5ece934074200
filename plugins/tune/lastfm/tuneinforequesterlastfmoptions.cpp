// SPDX-License-Identifier: GPL-3.0-or-later
#include "tuneinforequesterlastfmoptions.h"

#include <options.h>

// Option paths that reset() reads and apply() writes; the image size is stored as the combo box's
// item index, not as a size.
static const char *const OptionImageSize = "roster.tune.info_requester.last_fm.image_size";
static const char *const OptionAutocorrect = "roster.tune.info_requester.last_fm.autocorrect";

TuneInfoRequesterLastFmOptions::TuneInfoRequesterLastFmOptions(QWidget *AParent)
	: QWidget(AParent), ui(new Ui::TuneInfoRequesterLastFmOptions)
{
	ui->setupUi(this);
	// Changing either control only emits modified(); nothing reaches the options until apply()
	// runs.
	connect(ui->cmbImageSize, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
	        &TuneInfoRequesterLastFmOptions::modified);
	connect(ui->chkAutocorrect, &QCheckBox::toggled, this, &TuneInfoRequesterLastFmOptions::modified);
	// Fills the controls from the stored options once setupUi() has built them.
	reset();
}

TuneInfoRequesterLastFmOptions::~TuneInfoRequesterLastFmOptions()
{
	delete ui;
}

void TuneInfoRequesterLastFmOptions::apply()
{
	// A stored size that names no item leaves the combo box without a
	// selection; it stays as stored until the user picks a size.
	if (ui->cmbImageSize->currentIndex() >= 0)
		Options::node(QLatin1String(OptionImageSize)).setValue(ui->cmbImageSize->currentIndex());
	Options::node(QLatin1String(OptionAutocorrect)).setValue(ui->chkAutocorrect->isChecked());
	// Emitted after both values are written.
	emit childApply();
}

void TuneInfoRequesterLastFmOptions::reset()
{
	// QVariant::toInt() turns a value that is not a number into 0, which selects the first item.
	ui->cmbImageSize->setCurrentIndex(Options::node(QLatin1String(OptionImageSize)).value().toInt());
	ui->chkAutocorrect->setChecked(Options::node(QLatin1String(OptionAutocorrect)).value().toBool());
	emit childReset();
}
