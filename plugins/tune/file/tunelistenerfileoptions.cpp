// SPDX-License-Identifier: GPL-3.0-or-later
#include "tunelistenerfileoptions.h"

#include <QFileDialog>
#include <options.h>

static const char *const OptionFileName = "roster.tune.listener.file.name";
static const char *const OptionFileFormat = "roster.tune.listener.file.format";

TuneListenerFileOptions::TuneListenerFileOptions(QWidget *AParent)
	: QWidget(AParent), ui(new Ui::TuneListenerFileOptions)
{
	ui->setupUi(this);
	connect(ui->pbBrowse, &QPushButton::clicked, this, &TuneListenerFileOptions::onBrowseClicked);
	// Every edit to the path or the format marks the page as modified.
	connect(ui->ledFilePath, &QLineEdit::textChanged, this, &TuneListenerFileOptions::modified);
	connect(ui->cmbFileFormat, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TuneListenerFileOptions::modified);
	// The page starts out showing the stored path and format.
	reset();
}

TuneListenerFileOptions::~TuneListenerFileOptions()
{
	delete ui;
}

void TuneListenerFileOptions::apply()
{
	Options::node(QLatin1String(OptionFileName)).setValue(ui->ledFilePath->text());
	// A stored format that names no item leaves the combo box without a
	// selection; it stays as stored until the user picks a format.
	if (ui->cmbFileFormat->currentIndex() >= 0)
		Options::node(QLatin1String(OptionFileFormat)).setValue(ui->cmbFileFormat->currentIndex());
	emit childApply();
}

void TuneListenerFileOptions::reset()
{
	ui->ledFilePath->setText(Options::node(QLatin1String(OptionFileName)).value().toString());
	// The stored format is used directly as the combo box index.
	ui->cmbFileFormat->setCurrentIndex(Options::node(QLatin1String(OptionFileFormat)).value().toInt());
	emit childReset();
}

void TuneListenerFileOptions::onBrowseClicked()
{
	// Index 0 means plain text; any other index, including -1 when nothing is selected, offers the
	// XML filter.
	const QString filter = ui->cmbFileFormat->currentIndex() != 0 ? tr("XML (*.xml)") : tr("Plain text (*.txt *.log)");
	// The dialog opens at the path already typed, so browsing starts near the current file.
	const QString fileName = QFileDialog::getOpenFileName(this, tr("Please, select file to read"),
	                                                      ui->ledFilePath->text(), filter);
	// A cancelled dialog returns an empty name, which leaves the typed path as it was.
	if (!fileName.isEmpty())
		ui->ledFilePath->setText(fileName);
}
