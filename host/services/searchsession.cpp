// SPDX-License-Identifier: GPL-3.0-or-later
#include "searchsession.h"

#include <QCoreApplication>
#include <boundedxml.h>
#include <httprequester.h>
#include <imapsearchprovider.h>
#include <readerlimits.h>
#include "eventwait.h"
#include "passwordmask.h"

SearchSession::SearchSession(HttpRequester *ARequester, QObject *AParent) : QObject(AParent), FRequester(ARequester)
{
}

SearchSession::~SearchSession()
{
	drop();
}

bool SearchSession::start(IMapSearchProvider *AProvider, const Query &AQuery)
{
	drop();
	if (!AProvider || !FRequester)
		return false;
	FProvider = AProvider;
	FQuery = AQuery;
	FPlaces = 0;
	FSawEnd = false;
	FMore = false;
	FUnreadable.clear();

	// The provider hands its request to the host's requester from inside
	// startSearch(): the request made then is this search's.
	// It may go out at once, before the provider returns.
	HttpRequest *made = nullptr;
	const QMetaObject::Connection watch = connect(FRequester, &HttpRequester::requestMade, this,
		[this, &made](HttpRequest *ARequest) {
			if (made)
				return;
			made = ARequest;
			connect(ARequest, &HttpRequest::started, this, [this, ARequest]() { emit requestSent(ARequest->url()); });
		});
	const bool started = AProvider->startSearch(AQuery.text, AQuery.south, AQuery.west, AQuery.north, AQuery.east, 0,
	                                            AQuery.bounded, AQuery.limit, AQuery.nextPage);
	disconnect(watch);
	if (!made)
		return false;
	FRequest = made;
	if (!started)
	{
		drop();
		return false;
	}
	FRequestUrl = made->url();
	connect(AProvider->instance(), SIGNAL(receivedPoi(GeolocElement)), this, SLOT(onReceivedPoi(GeolocElement)));
	connect(AProvider->instance(), SIGNAL(searchFinished(bool)), this, SLOT(onSearchFinished(bool)));
	// Connected after the provider's own slot: it runs once the provider
	// has read the answer.
	connect(made, &HttpRequest::finished, this, &SearchSession::onRequestFinished);
	return true;
}

bool SearchSession::startNextPage()
{
	Query query = FQuery;
	query.nextPage = FProvider && (FProvider->features() & IMapSearchProvider::FeatureNextPage);
	return start(FProvider, query);
}

void SearchSession::cancel()
{
	drop();
}

bool SearchSession::waitForEnd(int AMsecs)
{
	if (EventWait::until([this]() { return !isBusy(); }, AMsecs))
		return true;
	drop();
	return false;
}

void SearchSession::drop()
{
	if (FProvider)
		disconnect(FProvider->instance(), nullptr, this, nullptr);
	// Everyone is cut off from the request, the provider too.
	if (FRequest)
	{
		disconnect(FRequest, nullptr, this, nullptr);
		disconnect(FRequest, &HttpRequest::finished, nullptr, nullptr);
	}
	FRequest = nullptr;
}

void SearchSession::onReceivedPoi(const GeolocElement &APoi)
{
	if (!FRequest)
		return;
	++FPlaces;
	emit placeFound(APoi);
}

void SearchSession::onSearchFinished(bool AMoreResultsAvailable)
{
	if (!FRequest)
		return;
	FSawEnd = true;
	FMore = AMoreResultsAvailable;
}

// What the requester tells of a failed request, as the user reads it.
static QString failureText(const HttpRequest *ARequest)
{
	const int status = ARequest->httpStatus();
	switch (ARequest->failure())
	{
	case HttpRequest::HttpError:
		return ARequest->reasonPhrase().isEmpty()
			? SearchSession::tr("the service answered with HTTP status %1").arg(status)
			: SearchSession::tr("the service answered with HTTP status %1 (%2)").arg(status).arg(ARequest->reasonPhrase());
	case HttpRequest::TimedOut:
	case HttpRequest::TooLarge:
	case HttpRequest::Encoded:
	case HttpRequest::HeadersTooLarge:
		return SearchSession::tr("no complete answer came in time, or it was too large");
	case HttpRequest::NetworkError:
		if (!ARequest->errorString().isEmpty())
			return PasswordMask::masked(ARequest->errorString());
		break;
	default:
		break;
	}
	return SearchSession::tr("the request failed");
}

void SearchSession::onRequestFinished(const QByteArray &AResult)
{
	HttpRequest *request = FRequest;
	drop();
	if (AResult.isNull())
	{
		emit failed(failureText(request), request->httpStatus());
	}
	else
	{
		// The provider ends an answer it cannot read as one that found
		// nothing; only then is the answer checked once more, token by token
		// within the bounds the providers' readers apply and building
		// nothing, to tell the two apart.
		if (FPlaces == 0)
		{
			PluginKit::BoundedXmlReader reader(AResult, PluginKit::MaxXmlDepth, PluginKit::MaxReplyNodes);
			if (!reader.readToEnd())
				FUnreadable = reader.reader().hasError()
					? tr("the answer is not XML (line %1: %2)").arg(reader.reader().lineNumber()).arg(reader.reader().errorString())
					: tr("the answer is not XML the readers take (line %1: entities, or nested or sized beyond their bounds)")
						.arg(reader.reader().lineNumber());
		}
		if (FSawEnd)
			emit finished(FMore);
		else
			emit failed(tr("the search service did not end its answer"), request->httpStatus());
	}
	emit ended();
}
