// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef URLCATCHER_H
#define URLCATCHER_H

#include <QList>
#include <QObject>
#include <QUrl>

namespace TestLib {

// Takes the addresses the desktop would be asked to open: the handler Qt
// calls in place of the desktop's for a scheme
// (QDesktopServices::setUrlHandler(scheme, &catcher, "open")).
class UrlCatcher : public QObject
{
	Q_OBJECT
public:
	QList<QUrl> urls;
public slots:
	void open(const QUrl &AUrl) { urls.append(AUrl); }
};

}

#endif // URLCATCHER_H
