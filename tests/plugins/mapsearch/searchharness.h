// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef SEARCHHARNESS_H
#define SEARCHHARNESS_H

#include <QFile>
#include <QSignalSpy>
#include <QStringList>
#include <QUrlQuery>
#include <QtTest>
#include <geolocelement.h>
#include <httprequester.h>
#include <imapsearchprovider.h>
#include <replaynetworkaccessmanager.h>
#include "testlib.h"

// What one search of a provider produced.
struct SearchRun
{
	bool started = false;
	QUrl url;                       // as the network saw it
	QList<GeolocElement> pois;
	QList<bool> finished;           // the argument of every searchFinished
};

struct SearchArea
{
	double south, west, north, east;
};

// Drives a provider through a requester whose network answers from
// recorded replies and never reaches the internet.
class SearchHarness
{
public:
	SearchHarness() : FRequester(&FNetwork)
	{
		qRegisterMetaType<GeolocElement>("GeolocElement");
		FNetwork.setUnmatched(ReplayNetworkAccessManager::Fail);
		// The public Nominatim host is spaced to one request a second; the
		// recorded replies need no such care.
		FRequester.setMinimumInterval(QStringLiteral("nominatim.openstreetmap.org"), 0);
	}
	HttpRequester *requester() { return &FRequester; }
	ReplayNetworkAccessManager *network() { return &FNetwork; }

	// AReply answers the request; a null AReply makes it fail.
	SearchRun search(IMapSearchProvider *AProvider, const QByteArray &AReply, const QString &AText = QStringLiteral("Moscow"),
	                 SearchArea AArea = { 55, 37, 56, 38 }, bool ABounded = false, int ALimit = -1, bool ANextPage = false)
	{
		if (AReply.isNull())
			FNetwork.enqueueFailure();
		else
			FNetwork.enqueueReply(AReply);
		SearchRun run;
		QSignalSpy pois(AProvider->instance(), SIGNAL(receivedPoi(GeolocElement)));
		QSignalSpy finished(AProvider->instance(), SIGNAL(searchFinished(bool)));
		QSignalSpy done(&FRequester, &HttpRequester::requestFinished);
		const int seen = FNetwork.requestedUrls().size();
		run.started = AProvider->startSearch(AText, AArea.south, AArea.west, AArea.north, AArea.east, 0, ABounded, ALimit, ANextPage);
		if (run.started && !done.wait(5000))
			qWarning("the request did not finish");
		if (FNetwork.requestedUrls().size() > seen)
			run.url = FNetwork.requestedUrls().last();
		for (const QList<QVariant> &args : qAsConst(pois))
			run.pois.append(args.at(0).value<GeolocElement>());
		for (const QList<QVariant> &args : qAsConst(finished))
			run.finished.append(args.at(0).toBool());
		return run;
	}
private:
	ReplayNetworkAccessManager FNetwork;
	HttpRequester FRequester;
};

inline QByteArray readFixture(const QString &AName)
{
	QFile file(TestLib::dataPath(QStringLiteral("mapsearch/") + AName));
	if (!file.open(QIODevice::ReadOnly))
		qWarning("cannot read fixture %s", qPrintable(AName));
	return file.readAll();
}

// Every field of a record that is set, in a fixed order: "text=...|lat=...".
inline QString describe(const GeolocElement &APoi)
{
	static const int Order[] = {
		GeolocElement::Text, GeolocElement::Type, GeolocElement::Description, GeolocElement::Lat, GeolocElement::Lon,
		GeolocElement::Country, GeolocElement::CountryCode, GeolocElement::Region, GeolocElement::Locality,
		GeolocElement::Street, GeolocElement::Building, GeolocElement::PostalCode
	};
	QStringList parts;
	for (int property : Order)
	{
		if (!APoi.hasProperty(property))
			continue;
		const QVariant value = APoi.property(property);
		const QString shown = property == GeolocElement::Lat || property == GeolocElement::Lon
			? QString::number(value.toDouble(), 'g', 10)
			: (value.toString().isNull() ? QStringLiteral("(null)") : value.toString());
		parts.append(GeolocElement::propertyName(property) + QLatin1Char('=') + shown);
	}
	return parts.join(QLatin1Char('|'));
}

inline QString queryValue(const QUrl &AUrl, const QString &AKey)
{
	return QUrlQuery(AUrl).queryItemValue(AKey, QUrl::FullyDecoded);
}

// Bodies too big or too deep to keep as files.
inline QByteArray deeplyNested(const QByteArray &ARootOpen, const QByteArray &ARootClose, int ADepth)
{
	return ARootOpen + QByteArray("<a>").repeated(ADepth) + QByteArray("</a>").repeated(ADepth) + ARootClose;
}

inline QByteArray manyElements(const QByteArray &ARootOpen, const QByteArray &AElement, const QByteArray &ARootClose, int ACount)
{
	return ARootOpen + AElement.repeated(ACount) + ARootClose;
}

// Printable nonsense, just below the requester's size cap.
inline QByteArray hugeNonsense()
{
	QByteArray body(16 * 1024 * 1024 - 1024, 'x');
	for (int i = 0; i < body.size(); i += 61)
		body[i] = char('<' + (i % 7));
	return body;
}

#endif // SEARCHHARNESS_H
