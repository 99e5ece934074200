// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LOCATIONREQUESTER_H
#define LOCATIONREQUESTER_H

#include <functional>
#include <QObject>
#include <QString>
#include <imaplocationselector.h>

// A host plug-in that asks the location selector for a point, by name.
// What it hears is passed on through its own signals; a reaction can be set
// that runs inside the slot, while the selector still considers the
// selection running.
class LocationRequester : public QObject, public ILocationSelector
{
	Q_OBJECT
	Q_INTERFACES(ILocationSelector)
public:
	using Reaction = std::function<void(LocationRequester *)>;

	explicit LocationRequester(const QString &AName, QObject *AParent = nullptr);
	QObject *instance() override { return this; }
	QString name() const { return FName; }
	// Runs once, inside the next slot call.
	void setReaction(const Reaction &AReaction) { FReaction = AReaction; }
	int selectedCount() const { return FSelected; }
	int cancelledCount() const { return FCancelled; }
signals:
	void selected(LocationRequester *ARequester);
	void cancelled(LocationRequester *ARequester);
public slots:
	void onLocationSelected();
	void onLocationSelectionCancelled();
private:
	void react();
	QString FName;
	Reaction FReaction;
	int FSelected = 0;
	int FCancelled = 0;
};

#endif // LOCATIONREQUESTER_H
