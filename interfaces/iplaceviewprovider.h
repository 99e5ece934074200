// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef IPLACEVIEWPROVIDER_H
#define IPLACEVIEWPROVIDER_H

/// \file
/// The contract of a places service: places near a point and their photos.

#include <QByteArray>
#include <QIcon>
#include <QObject>
#include <QSize>
#include <QString>

class HttpRequester;

/// A places service: requests go out through the HttpRequester, replies come
/// back unparsed through the three signals.
class IPlaceViewProvider
{
public:
	/// The provider's root object, which emits the three signals.
	virtual QObject *instance() = 0;
	/// Asks for the places within ARadius metres of ALat, ALon (degrees), of
	/// the types ATypes, ranked by ARankBy, matching AKeyword, answered as
	/// AKind, from the page APageToken, in ALanguage; empty texts leave their
	/// parameter out. AId is handed back with the answer. True when the
	/// request was sent.
	virtual bool getAboutPlace(double ALat, double ALon, long ARadius, QString ATypes, QString ARankBy,
	                           QString AKeyword, QString AKind, QString APageToken, QString ALanguage,
	                           QString AId) = 0;
	/// Asks for the photo AReference at most ASize large; AId is handed back
	/// with the answer. True when the request was sent.
	virtual bool getPhotoPlace(QSize ASize, QString AReference, QString AId) = 0;
	/// Fetches the picture at AUrl; AId is handed back with the answer. True
	/// when the request was sent.
	virtual bool getImage(QString AUrl, QString AId) = 0;
	/// The requester the provider sends its requests through; the host keeps
	/// owning it.
	virtual void setHttpRequester(HttpRequester *AHttpRequester) = 0;
	/// The service's name, translated.
	virtual QString sourceName() const = 0;
	/// The service's icon.
	virtual QIcon sourceIcon() const = 0;
protected:
	/// Signal: the answer to getPhotoPlace() AId, unparsed; a null AResult
	/// when the request failed.
	virtual void photoPlaceReceived(const QByteArray &AResult, const QString &AId, bool AMoreResultsAvailable) = 0;
	/// Signal: the answer to getAboutPlace() AId, unparsed, and whether a next
	/// page can be asked for; a null AResult when the request failed.
	virtual void aboutPlaceReceived(const QByteArray &AResult, const QString &AId, bool AMoreResultsAvailable) = 0;
	/// Signal: the answer to getImage() AId, unparsed; a null AResult when the
	/// request failed.
	virtual void imageReceived(const QByteArray &AResult, const QString &AId, bool AMoreResultsAvailable) = 0;
};

// The blank before the slash is part of the id.
Q_DECLARE_INTERFACE(IPlaceViewProvider, "Nolda.Plugin.IPlaceViewProvider /1.0")

#endif // IPLACEVIEWPROVIDER_H
