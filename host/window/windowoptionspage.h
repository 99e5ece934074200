// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef WINDOWOPTIONSPAGE_H
#define WINDOWOPTIONSPAGE_H

#include <QWidget>
#include <ioptionsmanager.h>

class QLabel;
class QLineEdit;
class ProxyPassword;
class QSpinBox;

// The page of the window's own settings: the size of the tiles' disk cache
// and the proxy of every request. Both are read when the host starts. A
// proxy URL that cannot be used is refused with the reason and never
// stored. The proxy's password has a field of its own and goes to the
// secret store, never to the options; one typed into the URL moves there
// on apply. Next to the field the page tells where the password is kept.
// Without AProxyPassword the page has no password to show or keep.
class WindowOptionsPage : public QWidget, public IOptionsWidget
{
	Q_OBJECT
	Q_INTERFACES(IOptionsWidget)
public:
	explicit WindowOptionsPage(ProxyPassword *AProxyPassword, QWidget *AParent = nullptr);
	QWidget *instance() override { return this; }
	// Whether the proxy's text can be stored.
	bool isProxyAcceptable() const;
public slots:
	void apply() override;
	void reset() override;
signals:
	void modified() override;
	void childApply() override;
	void childReset() override;
private:
	void onProxyEdited();
	void onPasswordLoaded(const QString &APassword);
	void showPasswordPlace();

	QSpinBox *FCacheSize;
	QLineEdit *FProxy;
	QLabel *FProxyMessage;
	QLineEdit *FPassword;
	QLabel *FPasswordPlace;
	ProxyPassword *FProxyPassword;
	// The password as stored, to write only one the user changed.
	QString FStoredPassword;
};

#endif // WINDOWOPTIONSPAGE_H
