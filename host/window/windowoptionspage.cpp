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
#include "services/passwordmask.h"
#include "services/proxypassword.h"
#include "services/proxysetting.h"

namespace {

// Lets any text be typed, and tells the dialog whether it can be stored:
// empty (the system's proxy) or a proxy URL.
class ProxyValidator : public QValidator
{
public:
	explicit ProxyValidator(QObject *AParent) : QValidator(AParent) {}
	// Text that cannot be stored is Intermediate, not Invalid, so typing is never blocked;
	// hasAcceptableInput() then reports false.
	State validate(QString &AInput, int &) const override
	{
		QNetworkProxy proxy;
		// Text that is only blanks means the system's proxy; parse() receives the untrimmed input.
		return AInput.trimmed().isEmpty() || ProxySetting::parse(AInput, proxy) ? Acceptable : Intermediate;
	}
};

}

WindowOptionsPage::WindowOptionsPage(ProxyPassword *AProxyPassword, QWidget *AParent)
	: QWidget(AParent), FProxyPassword(AProxyPassword)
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
	// The validator is parented to the line edit and goes with it.
	FProxy->setValidator(new ProxyValidator(FProxy));
	FProxyMessage = new QLabel(this);
	FProxyMessage->setObjectName(QStringLiteral("lblProxyMessage"));
	FProxyMessage->setWordWrap(true);
	// The message stays hidden until onProxyEdited() finds a refusal.
	FProxyMessage->setStyleSheet(QStringLiteral("color: #b00020;"));
	FProxyMessage->hide();
	FPassword = new QLineEdit(this);
	FPassword->setObjectName(QStringLiteral("ledProxyPassword"));
	FPassword->setEchoMode(QLineEdit::Password);
	// Without a password store the field cannot be edited.
	FPassword->setEnabled(FProxyPassword != nullptr);
	FPasswordPlace = new QLabel(this);
	FPasswordPlace->setObjectName(QStringLiteral("lblProxyPasswordPlace"));
	FPasswordPlace->setWordWrap(true);
	QLabel *passwordLabel = new QLabel(tr("Proxy pass&word:"), this);
	passwordLabel->setObjectName(QStringLiteral("lblProxyPassword"));
	passwordLabel->setBuddy(FPassword);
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
	form->addRow(passwordLabel, FPassword);
	form->addRow(QString(), FPasswordPlace);
	QVBoxLayout *layout = new QVBoxLayout(this);
	layout->setContentsMargins(0, 0, 0, 0);
	layout->addLayout(form);
	layout->addWidget(note);

	if (FProxyPassword)
	{
		connect(FProxyPassword, &ProxyPassword::loaded, this, &WindowOptionsPage::onPasswordLoaded);
		connect(FProxyPassword, &ProxyPassword::placeChanged, this, &WindowOptionsPage::showPasswordPlace);
	}
	// reset() fills the fields before the edit signals are connected, so the first fill does not
	// report the page as modified.
	showPasswordPlace();
	reset();
	connect(FPassword, &QLineEdit::textEdited, this, &WindowOptionsPage::modified);
	// QOverload picks the int form of valueChanged.
	connect(FCacheSize, QOverload<int>::of(&QSpinBox::valueChanged), this, &WindowOptionsPage::modified);
	// textChanged also fires on setText(), so the message follows the text apply() puts back.
	connect(FProxy, &QLineEdit::textChanged, this, &WindowOptionsPage::onProxyEdited);
	connect(FProxy, &QLineEdit::textChanged, this, &WindowOptionsPage::modified);
}

bool WindowOptionsPage::isProxyAcceptable() const
{
	return FProxy->hasAcceptableInput();
}

void WindowOptionsPage::apply()
{
	// The cache size is stored even when the proxy is refused.
	Options::node(NetworkSettings::cacheSizeOption()).setValue(FCacheSize->value());
	if (isProxyAcceptable())
	{
		// A password typed into the URL is the one meant.
		QString proxy = FProxy->text().trimmed();
		QString typed;
		// When the URL holds a password, it moves into the password field and the proxy field
		// keeps the URL without it.
		if (PasswordMask::takePassword(proxy, &typed))
		{
			FProxy->setText(proxy);
			FPassword->setText(typed);
		}
		// The proxy is stored with its password taken out.
		Options::node(NetworkSettings::proxyOption()).setValue(proxy);
		// The store is written only when the field differs from the password last loaded or
		// written, so an unchanged password is not written again.
		if (FProxyPassword && FPassword->text() != FStoredPassword)
		{
			FStoredPassword = FPassword->text();
			FProxyPassword->setPassword(FStoredPassword);
		}
	}
	else
	{
		// Nothing is stored for the proxy, and the reason is shown again.
		onProxyEdited();
	}
	// The dialog hears childApply() whether or not the proxy was stored.
	emit childApply();
}

void WindowOptionsPage::reset()
{
	bool number = false;
	const int size = Options::node(NetworkSettings::cacheSizeOption()).value().toInt(&number);
	// A value that is not a number falls back to the default; the spin box holds any number within
	// its range.
	FCacheSize->setValue(number ? size : NetworkSettings::defaultCacheSize());
	// A proxy given for the run may carry its password in the URL.
	QString proxy = Options::node(NetworkSettings::proxyOption()).value().toString();
	QString given;
	// A password inside the stored proxy is removed before the URL is shown.
	PasswordMask::takePassword(proxy, &given);
	FProxy->setText(proxy);
	onProxyEdited();
	// Both are cleared first, so no password from an earlier reset is kept.
	FPassword->clear();
	FStoredPassword.clear();
	// A password from the URL takes precedence over the one in the store.
	if (!given.isEmpty())
	{
		FPassword->setText(given);
	}
	else if (FProxyPassword)
	{
		// A loaded store fills the field at once; otherwise load() is started and
		// onPasswordLoaded() runs later through the loaded signal.
		if (FProxyPassword->isLoaded())
			onPasswordLoaded(FProxyPassword->password());
		else
			FProxyPassword->load();
	}
	emit childReset();
}

void WindowOptionsPage::onProxyEdited()
{
	QString reason;
	QNetworkProxy proxy;
	const QString text = FProxy->text();
	// Only non-blank text that parse() rejects is refused, with parse()'s reason.
	const bool refused = !text.trimmed().isEmpty() && !ProxySetting::parse(text, proxy, &reason);
	FProxyMessage->setText(refused ? reason + QLatin1Char(' ') + tr("It will not be stored.") : QString());
	FProxyMessage->setVisible(refused);
}

void WindowOptionsPage::onPasswordLoaded(const QString &APassword)
{
	// What the user typed meanwhile stays.
	if (!FPassword->isModified())
		FPassword->setText(APassword);
	// The stored copy is updated even when the user's typing is kept, so apply() compares against
	// the store.
	FStoredPassword = APassword;
}

void WindowOptionsPage::showPasswordPlace()
{
	// Empty without a store.
	FPasswordPlace->setText(FProxyPassword ? FProxyPassword->placeText() : QString());
}
