// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef ISTREETVIEWPROVIDER_H
#define ISTREETVIEWPROVIDER_H

#include <QByteArray>
#include <QIcon>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>

class HttpRequester;

// A street-level image service.
class IStreetViewProvider
{
public:
	virtual QObject *instance() = 0;
	virtual bool getStreetView(QSize ASize, double ALat, double ALon, int AHeading, int AFov, int APitch) = 0;
	virtual void setHttpRequester(HttpRequester *AHttpRequester) = 0;
	virtual QString sourceName() const = 0;
	virtual QIcon sourceIcon() const = 0;
protected:
	virtual void imageReceived(const QByteArray &AResult, const QUrl &AImageUrl) = 0;
};

// The blank before the slash is part of the id.
Q_DECLARE_INTERFACE(IStreetViewProvider, "Nolda.Plugin.IStreetViewProvider /1.0")

#endif // ISTREETVIEWPROVIDER_H
