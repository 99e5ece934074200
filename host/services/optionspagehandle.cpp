// SPDX-License-Identifier: GPL-3.0-or-later
#include "optionspagehandle.h"

#include <QWidget>

OptionsPageHandle::OptionsPageHandle(QWidget *APage) : QObject(APage), FPage(APage)
{
	const QMetaObject *meta = APage->metaObject();
	if (meta->indexOfSignal("modified()") >= 0)
		connect(APage, SIGNAL(modified()), this, SLOT(onModified()));
	if (meta->indexOfSignal("childApply()") >= 0)
		connect(APage, SIGNAL(childApply()), this, SLOT(onChildApply()));
	if (meta->indexOfSignal("childReset()") >= 0)
		connect(APage, SIGNAL(childReset()), this, SLOT(onChildReset()));
}
