// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowoptionspage.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QValidator>
#include <QVBoxLayout>
#include <options.h>
#include "services/networksettings.h"
#include "services/proxysetting.h"

namespace {

// Lets any text be typed, and tells the dialog whether it can be stored:
// empty (the system's proxy) or a proxy URL.
class ProxyValidator : public QValidator
{
public:
	explicit ProxyValidator(QObject *AParent) : QValidator(AParent) {}
	State validate(QString &AInput, int &) const override
	{
		QNetworkProxy proxy;
		return AInput.trimmed().isEmpty() || ProxySetting::parse(AInput, proxy) ? Acceptable : Intermediate;
	}
};

}

WindowOptionsPage::WindowOptionsPage(QWidget *AParent) : QWidget(AParent)
{
	setObjectName(QStringLiteral("WindowOptionsPage"));
	setWindowTitle(tr("Map window options"));

	FCacheSize = new QSpinBox(this);
	FCacheSize->setObjectName(QStringLiteral("spbCacheSize"));
	FCacheSize->setRange(NetworkSettings::minimumCacheSize(), NetworkSettings::maximumCacheSize());
	FCacheSize->setSuffix(tr(" MB"));
	FProxy = new QLineEdit(this);
	FProxy->setObjectName(QStringLiteral("ledProxy"));
	FProxy->setPlaceholderText(tr("the system's proxy"));
	FProxy->setValidator(new ProxyValidator(FProxy));
	FProxyMessage = new QLabel(this);
	FProxyMessage->setObjectName(QStringLiteral("lblProxyMessage"));
	FProxyMessage->setWordWrap(true);
	FProxyMessage->setStyleSheet(QStringLiteral("color: #b00020;"));
	FProxyMessage->hide();
	QLabel *cacheLabel = new QLabel(tr("Disk cache of &tiles:"), this);
	cacheLabel->setObjectName(QStringLiteral("lblCacheSize"));
	cacheLabel->setBuddy(FCacheSize);
	QLabel *proxyLabel = new QLabel(tr("&Proxy:"), this);
	proxyLabel->setObjectName(QStringLiteral("lblProxy"));
	proxyLabel->setBuddy(FProxy);
	QLabel *note = new QLabel(tr("Both take effect at the next start. A proxy is written host:port, http://host:port "
	                             "or socks5://host:port; --proxy on the command line goes before it."), this);
	note->setObjectName(QStringLiteral("lblNextStart"));
	note->setWordWrap(true);

	QFormLayout *form = new QFormLayout;
	form->addRow(cacheLabel, FCacheSize);
	form->addRow(proxyLabel, FProxy);
	form->addRow(QString(), FProxyMessage);
	QVBoxLayout *layout = new QVBoxLayout(this);
	layout->setContentsMargins(0, 0, 0, 0);
	layout->addLayout(form);
	layout->addWidget(note);

	reset();
	connect(FCacheSize, QOverload<int>::of(&QSpinBox::valueChanged), this, &WindowOptionsPage::modified);
	connect(FProxy, &QLineEdit::textChanged, this, &WindowOptionsPage::onProxyEdited);
	connect(FProxy, &QLineEdit::textChanged, this, &WindowOptionsPage::modified);
}

bool WindowOptionsPage::isProxyAcceptable() const
{
	return FProxy->hasAcceptableInput();
}

void WindowOptionsPage::apply()
{
	Options::node(NetworkSettings::cacheSizeOption()).setValue(FCacheSize->value());
	if (isProxyAcceptable())
		Options::node(NetworkSettings::proxyOption()).setValue(FProxy->text().trimmed());
	else
		onProxyEdited();
	emit childApply();
}

void WindowOptionsPage::reset()
{
	bool number = false;
	const int size = Options::node(NetworkSettings::cacheSizeOption()).value().toInt(&number);
	FCacheSize->setValue(number ? size : NetworkSettings::defaultCacheSize());
	FProxy->setText(Options::node(NetworkSettings::proxyOption()).value().toString());
	onProxyEdited();
	emit childReset();
}

void WindowOptionsPage::onProxyEdited()
{
	QString reason;
	QNetworkProxy proxy;
	const QString text = FProxy->text();
	const bool refused = !text.trimmed().isEmpty() && !ProxySetting::parse(text, proxy, &reason);
	FProxyMessage->setText(refused ? reason + QLatin1Char(' ') + tr("It will not be stored.") : QString());
	FProxyMessage->setVisible(refused);
}
