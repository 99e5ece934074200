// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef ISTREETVIEWPROVIDER_H
#define ISTREETVIEWPROVIDER_H

/// \file
/// The contract of a street-level image service.

#include <QByteArray>
#include <QIcon>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>

class HttpRequester;

/// A street-level image service.
class IStreetViewProvider
{
public:
	/// The provider's root object, which emits imageReceived().
	virtual QObject *instance() = 0;
	/// Asks for the street-level picture at ALat, ALon (degrees), ASize large,
	/// looking toward AHeading degrees from north with a field of view of AFov
	/// degrees, tilted by APitch degrees. True when the request was sent.
	virtual bool getStreetView(QSize ASize, double ALat, double ALon, int AHeading, int AFov, int APitch) = 0;
	/// The requester the provider sends its requests through; the host keeps
	/// owning it.
	virtual void setHttpRequester(HttpRequester *AHttpRequester) = 0;
	/// The service's name, translated.
	virtual QString sourceName() const = 0;
	/// The service's icon.
	virtual QIcon sourceIcon() const = 0;
protected:
	/// Signal: the picture's bytes, unparsed, and the URL it was fetched from;
	/// a null AResult when the request failed.
	virtual void imageReceived(const QByteArray &AResult, const QUrl &AImageUrl) = 0;
};

// The blank before the slash is part of the id.
Q_DECLARE_INTERFACE(IStreetViewProvider, "Nolda.Plugin.IStreetViewProvider /1.0")

#endif // ISTREETVIEWPROVIDER_H
