// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef WINDOWOPTIONSPAGE_H
#define WINDOWOPTIONSPAGE_H

#include <QWidget>
#include <ioptionsmanager.h>

class QLabel;
class QLineEdit;
class QSpinBox;

// The page of the window's own settings: the size of the tiles' disk cache
// and the proxy of every request. Both are read when the host starts. A
// proxy URL that cannot be used is refused with the reason and never
// stored.
class WindowOptionsPage : public QWidget, public IOptionsWidget
{
	Q_OBJECT
	Q_INTERFACES(IOptionsWidget)
public:
	explicit WindowOptionsPage(QWidget *AParent = nullptr);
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

	QSpinBox *FCacheSize;
	QLineEdit *FProxy;
	QLabel *FProxyMessage;
};

#endif // WINDOWOPTIONSPAGE_H
