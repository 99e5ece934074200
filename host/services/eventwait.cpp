// SPDX-License-Identifier: GPL-3.0-or-later
#include "eventwait.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

bool EventWait::until(const std::function<bool()> &ADone, int AMsecs)
{
	if (ADone())
		return true;
	if (AMsecs <= 0)
		return false;
	// One loop and one timer for the whole wait. What ADone looks at
	// changes only while events are handled, so it is asked again each time
	// the loop wakes and before it goes back to sleep: a wait costs no
	// wake-ups of its own besides its deadline.
	const QDeadlineTimer deadline(AMsecs, Qt::PreciseTimer);
	QEventLoop loop;
	QTimer limit;
	limit.setSingleShot(true);
	limit.setTimerType(Qt::PreciseTimer);
	QObject::connect(&limit, &QTimer::timeout, &loop, [&loop, &limit, &deadline]() {
		if (deadline.hasExpired())
			loop.quit();
		else
			limit.start(int(qMax<qint64>(1, deadline.remainingTime())));
	});
	const auto check = [&loop, &ADone]() {
		if (ADone())
			loop.quit();
	};
	QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
	const QMetaObject::Connection awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &loop, check);
	const QMetaObject::Connection aboutToBlock = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, check);
	limit.start(AMsecs);
	loop.exec();
	QObject::disconnect(awake);
	QObject::disconnect(aboutToBlock);
	return ADone();
}
