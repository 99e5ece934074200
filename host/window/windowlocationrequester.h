// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef WINDOWLOCATIONREQUESTER_H
#define WINDOWLOCATIONREQUESTER_H

#include <QObject>
#include <imaplocationselector.h>

// The map window as a requester of the location selector. The selector
// connects to the two slots by name while a selection of the window runs;
// what they hear is passed on through the requester's own signals.
class WindowLocationRequester : public QObject, public ILocationSelector
{
	Q_OBJECT
	Q_INTERFACES(ILocationSelector)
public:
	explicit WindowLocationRequester(QObject *AParent = nullptr);
	QObject *instance() override { return this; }
signals:
	void selected();
	void cancelled();
public slots:
	void onLocationSelected();
	void onLocationSelectionCancelled();
};

#endif // WINDOWLOCATIONREQUESTER_H
