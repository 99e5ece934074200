// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef IPLACEVIEWPROVIDER_H
#define IPLACEVIEWPROVIDER_H

#include <QByteArray>
#include <QIcon>
#include <QObject>
#include <QSize>
#include <QString>

class HttpRequester;

// A places service: requests go out through the HttpRequester, replies come
// back unparsed through the three signals.
class IPlaceViewProvider
{
public:
	virtual QObject *instance() = 0;
	virtual bool getAboutPlace(double ALat, double ALon, long ARadius, QString ATypes, QString ARankBy,
	                           QString AKeyword, QString AKind, QString APageToken, QString ALanguage,
	                           QString AId) = 0;
	virtual bool getPhotoPlace(QSize ASize, QString AReference, QString AId) = 0;
	virtual bool getImage(QString AUrl, QString AId) = 0;
	virtual void setHttpRequester(HttpRequester *AHttpRequester) = 0;
	virtual QString sourceName() const = 0;
	virtual QIcon sourceIcon() const = 0;
protected:
	virtual void photoPlaceReceived(const QByteArray &AResult, const QString &AId, bool AMoreResultsAvailable) = 0;
	virtual void aboutPlaceReceived(const QByteArray &AResult, const QString &AId, bool AMoreResultsAvailable) = 0;
	virtual void imageReceived(const QByteArray &AResult, const QString &AId, bool AMoreResultsAvailable) = 0;
};

// The blank before the slash is part of the id.
Q_DECLARE_INTERFACE(IPlaceViewProvider, "Nolda.Plugin.IPlaceViewProvider /1.0")

#endif // IPLACEVIEWPROVIDER_H
