// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef OPTIONSPAGEHANDLE_H
#define OPTIONSPAGEHANDLE_H

#include <QObject>

class QWidget;

// An options page as the host follows it, for the script commands and the
// window's options dialog alike: its signals, told with the page. The
// handle is a child of the page and goes with it. A signal the page does
// not declare is simply never told.
class OptionsPageHandle : public QObject
{
	Q_OBJECT
public:
	explicit OptionsPageHandle(QWidget *APage);
	QWidget *page() const { return FPage; }
signals:
	// An edit the page has not applied yet.
	void modified(QWidget *APage);
	// The page asks for its inner pages to be applied or reset.
	void childApply(QWidget *APage);
	void childReset(QWidget *APage);
private slots:
	// The page's signals, which IOptionsWidget declares but Qt's type
	// system cannot connect by member: connected by name, here only.
	void onModified() { emit modified(FPage); }
	void onChildApply() { emit childApply(FPage); }
	void onChildReset() { emit childReset(FPage); }
private:
	QWidget *FPage;
};

#endif // OPTIONSPAGEHANDLE_H
