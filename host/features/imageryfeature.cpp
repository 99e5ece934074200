// SPDX-License-Identifier: GPL-3.0-or-later
// Place and street imagery, played as the host's place view and street view
// use them: requests with recorded answers, and the providers' answers as
// events.
#include <QCoreApplication>
#include <httprequester.h>
#include <iplaceviewprovider.h>
#include <istreetviewprovider.h>
#include "features.h"
#include "host.h"
#include "replyanswer.h"
#include "services/imageryclient.h"

namespace {

// A request waits at most this long for its answer beyond the requester's
// own time-out.
const int AnswerMargin = 2000;

// Turns the answers to the commands' requests into events.
class ImageryFeature : public QObject
{
public:
	// Parented to the host, so the host deletes the feature; FHost is a reference, so the host
	// must outlive it.
	explicit ImageryFeature(Host &AHost) : QObject(&AHost), FHost(AHost) {}
	void start();
	void placeAbout(const QJsonObject &ACommand);
	void placePhoto(const QJsonObject &ACommand);
	void placeImage(const QJsonObject &ACommand);
	void streetView(const QJsonObject &ACommand);
	void demo(QTextStream &AOut);
private:
	void onStreetImage(const QByteArray &AResult, const QUrl &AUrl);
	void placeAnswer(const char *AEvent, const QByteArray &AResult, const QString &AId, bool AMore);
	// AStart must return whether the client accepted the request; a refused request gives a result
	// event with value false and no wait.
	void runRequest(ReplyAnswer &AAnswer, const std::function<bool()> &AStart);
	IPlaceViewProvider *placeProvider();
	IStreetViewProvider *streetProvider();
	bool commandSize(const QJsonObject &ACommand, QSize &ASize);
	Host &FHost;
	// Stays null until start() runs; runRequest reports an error and the demo writes nothing while
	// it is null.
	ImageryClient *FClient = nullptr;
	// Set only while the demo runs, so that the client's answers do not show as events in the
	// middle of the demo's text.
	bool FQuiet = false;
};

// Clamps a script's 64-bit integer to the int range instead of letting it wrap: 5000000000 becomes
// 2147483647 and -5000000000 becomes -2147483648.
int commandAngle(qint64 AValue)
{
	return int(qBound(qint64(INT_MIN), AValue, qint64(INT_MAX)));
}

// Gives every place and street provider the host's HTTP requester, but the client drives only the
// first of each kind; value(0) hands it a null pointer when there is none.
void ImageryFeature::start()
{
	const QList<IPlaceViewProvider *> places = FHost.pluginsOf<IPlaceViewProvider>();
	const QList<IStreetViewProvider *> streets = FHost.pluginsOf<IStreetViewProvider>();
	for (IPlaceViewProvider *provider : places)
		provider->setHttpRequester(FHost.httpRequester());
	for (IStreetViewProvider *provider : streets)
		provider->setHttpRequester(FHost.httpRequester());
	FClient = new ImageryClient(places.value(0), streets.value(0), this);
	// The three place signals share placeAnswer and differ only in the event name, which is the
	// signal's own name.
	connect(FClient, &ImageryClient::aboutPlaceReceived, this, [this](const QByteArray &AResult, const QString &AId, bool AMore) {
		placeAnswer("aboutPlaceReceived", AResult, AId, AMore);
	});
	connect(FClient, &ImageryClient::photoPlaceReceived, this, [this](const QByteArray &AResult, const QString &AId, bool AMore) {
		placeAnswer("photoPlaceReceived", AResult, AId, AMore);
	});
	connect(FClient, &ImageryClient::imageReceived, this, [this](const QByteArray &AResult, const QString &AId, bool AMore) {
		placeAnswer("imageReceived", AResult, AId, AMore);
	});
	connect(FClient, &ImageryClient::streetImageReceived, this, &ImageryFeature::onStreetImage);
}

// Street answers carry the URL fetched instead of an id, so the event shows the size in bytes and
// the encoded URL.
void ImageryFeature::onStreetImage(const QByteArray &AResult, const QUrl &AUrl)
{
	if (!FQuiet)
		FHost.event(eventLine(QStringLiteral("streetImage")).add(QStringLiteral("bytes"), AResult.size())
		                                                    .add(QStringLiteral("url"), QString::fromLatin1(AUrl.toEncoded())));
}

void ImageryFeature::placeAnswer(const char *AEvent, const QByteArray &AResult, const QString &AId, bool AMore)
{
	if (!FQuiet)
		FHost.event(eventLine(QLatin1String(AEvent)).addString(QStringLiteral("id"), AId)
		                                            .add(QStringLiteral("bytes"), AResult.size())
		                                            .add(QStringLiteral("more"), AMore));
}

// Starts a request through AStart and waits for the provider's answer. The
// request event shows exactly what reached the network.
void ImageryFeature::runRequest(ReplyAnswer &AAnswer, const std::function<bool()> &AStart)
{
	// This check is needed on top of placeProvider() and streetProvider(): before start() those
	// find providers among the plug-ins while FClient is still null.
	if (!FClient)
		return FHost.error(QStringLiteral("the imagery feature is not started"));
	QString failure;
	// A recorded answer that cannot be loaded stops the command before anything is sent, with the
	// reason as the error message.
	if (!AAnswer.load(&failure))
		return FHost.error(failure);
	// The lambda captures a reference to the host; it is safe only because the connection is cut
	// before this method returns.
	Host &host = FHost;
	// The hook reports the URL of the next outgoing request and answers it with the recorded
	// reply, so no real network is needed.
	const QMetaObject::Connection connection = AAnswer.answerNextRequest(FHost, [&host](const QUrl &AUrl) {
		host.event(eventLine(QStringLiteral("request")).add(QStringLiteral("url"), QString::fromLatin1(AUrl.toEncoded())));
	});
	const bool started = AStart();
	// Disconnecting right after AStart keeps later requests, such as those the providers make
	// themselves, from showing as this command's request.
	QObject::disconnect(connection);
	if (!started)
		return FHost.event(eventLine(QStringLiteral("result")).add(QStringLiteral("value"), false));
	// The wait is the requester's time-out plus AnswerMargin: a 30000 ms time-out waits up to
	// 32000 ms before the missing answer is reported.
	if (!FClient->waitForAnswers(FHost.httpRequester()->timeout() + AnswerMargin))
		FHost.error(QStringLiteral("no answer to the request"));
}

bool ImageryFeature::commandSize(const QJsonObject &ACommand, QSize &ASize)
{
	qint64 width, height;
	if (!commandInt(FHost, ACommand, QStringLiteral("width"), width) || !commandInt(FHost, ACommand, QStringLiteral("height"), height))
		return false;
	// Each side is clamped to the int range; negative sizes are passed on unchanged for the
	// provider to judge.
	ASize = QSize(int(qBound(qint64(INT_MIN), width, qint64(INT_MAX))), int(qBound(qint64(INT_MIN), height, qint64(INT_MAX))));
	return true;
}

IPlaceViewProvider *ImageryFeature::placeProvider()
{
	// Prefers the provider the client was built with, so that a check before a request names the
	// same provider the request will use.
	IPlaceViewProvider *provider = FClient ? FClient->placeProvider() : FHost.pluginsOf<IPlaceViewProvider>().value(0);
	if (!provider)
		FHost.error(QStringLiteral("no place view provider"));
	return provider;
}

IStreetViewProvider *ImageryFeature::streetProvider()
{
	IStreetViewProvider *provider = FClient ? FClient->streetProvider() : FHost.pluginsOf<IStreetViewProvider>().value(0);
	if (!provider)
		FHost.error(QStringLiteral("no street view provider"));
	return provider;
}

// All arguments are read before anything is sent; the first one missing or of the wrong type stops
// the command, and the helper it failed in has already reported it.
void ImageryFeature::placeAbout(const QJsonObject &ACommand)
{
	double lat, lon;
	qint64 radius;
	QString types, rankBy, keyword, kind, pageToken, language, id;
	ReplyAnswer answer;
	if (!commandDouble(FHost, ACommand, QStringLiteral("lat"), lat) || !commandDouble(FHost, ACommand, QStringLiteral("lon"), lon)
	    || !commandInt(FHost, ACommand, QStringLiteral("radius"), radius)
	    || !commandOptionalString(FHost, ACommand, QStringLiteral("types"), types)
	    || !commandOptionalString(FHost, ACommand, QStringLiteral("rankby"), rankBy)
	    || !commandOptionalString(FHost, ACommand, QStringLiteral("keyword"), keyword)
	    || !commandOptionalString(FHost, ACommand, QStringLiteral("kind"), kind)
	    || !commandOptionalString(FHost, ACommand, QStringLiteral("pagetoken"), pageToken)
	    || !commandOptionalString(FHost, ACommand, QStringLiteral("language"), language)
	    || !commandOptionalString(FHost, ACommand, QStringLiteral("id"), id) || !ReplyAnswer::fromCommand(FHost, ACommand, answer))
		return;
	// Without a place provider an error has been written and no request event follows.
	if (placeProvider())
		runRequest(answer, [=]() {
			return FClient->requestAboutPlace(lat, lon, long(radius), types, rankBy, keyword, kind, pageToken, language, id);
		});
}

void ImageryFeature::placePhoto(const QJsonObject &ACommand)
{
	QSize size;
	QString reference, id;
	ReplyAnswer answer;
	// Width and height are read first; if either fails, reference, id and the reply are not read
	// at all.
	if (!commandSize(ACommand, size) || !commandOptionalString(FHost, ACommand, QStringLiteral("reference"), reference)
	    || !commandOptionalString(FHost, ACommand, QStringLiteral("id"), id) || !ReplyAnswer::fromCommand(FHost, ACommand, answer))
		return;
	if (placeProvider())
		runRequest(answer, [=]() { return FClient->requestPhotoPlace(size, reference, id); });
}

void ImageryFeature::placeImage(const QJsonObject &ACommand)
{
	QString url, id;
	ReplyAnswer answer;
	if (!commandString(FHost, ACommand, QStringLiteral("url"), url) || !commandOptionalString(FHost, ACommand, QStringLiteral("id"), id)
	    || !ReplyAnswer::fromCommand(FHost, ACommand, answer))
		return;
	if (placeProvider())
		runRequest(answer, [=]() { return FClient->requestImage(url, id); });
}

void ImageryFeature::streetView(const QJsonObject &ACommand)
{
	QSize size;
	double lat, lon;
	qint64 heading, fov, pitch;
	ReplyAnswer answer;
	// heading, fov and pitch are read as 64-bit values and clamped through commandAngle only
	// inside the request lambda.
	if (!commandSize(ACommand, size) || !commandDouble(FHost, ACommand, QStringLiteral("lat"), lat)
	    || !commandDouble(FHost, ACommand, QStringLiteral("lon"), lon)
	    || !commandInt(FHost, ACommand, QStringLiteral("heading"), heading)
	    || !commandInt(FHost, ACommand, QStringLiteral("fov"), fov)
	    || !commandInt(FHost, ACommand, QStringLiteral("pitch"), pitch) || !ReplyAnswer::fromCommand(FHost, ACommand, answer))
		return;
	if (streetProvider())
		runRequest(answer, [=]() {
			return FClient->requestStreetView(size, lat, lon, commandAngle(heading), commandAngle(fov), commandAngle(pitch));
		});
}

// The demo's imagery part opens the section the location selection's part
// (maplocationselectorfeature.cpp) closes.
void ImageryFeature::demo(QTextStream &AOut)
{
	AOut << QCoreApplication::translate("seltra-host", "Place and street imagery, location selection") << "\n\n";
	// Each demo request is answered with the fixed recorded reply and its sent URL is printed. The
	// lambda is defined before the FClient check but called only after it.
	auto request = [this, &AOut](const QString &ATitle, const std::function<bool()> &AStart) {
		QUrl sent;
		// sent stays an empty URL if the provider accepted the request without sending anything;
		// that empty text is then printed.
		const QMetaObject::Connection connection = ReplyAnswer::recorded(QByteArrayLiteral("<answer/>"))
			.answerNextRequest(FHost, [&sent](const QUrl &AUrl) { sent = AUrl; });
		const bool started = AStart();
		QObject::disconnect(connection);
		AOut << "  " << ATitle << ": ";
		if (!started)
		{
			AOut << QCoreApplication::translate("seltra-host", "refused") << "\n";
			return;
		}
		AOut << QString::fromLatin1(sent.toEncoded()) << "\n";
		// Waits up to 2000 ms for the answer, without the requester's time-out, and prints nothing
		// whether or not the answer arrives.
		FClient->waitForAnswers(2000);
	};
	// The demo writes text, not events.
	if (!FClient)
		return;
	// Reset at the end of demo, so that events show again for the script commands that follow.
	FQuiet = true;
	// A missing provider leaves its part out of the text without an error, unlike the script
	// commands.
	if (IPlaceViewProvider *places = FClient->placeProvider())
	{
		AOut << QCoreApplication::translate("seltra-host", "%1 places").arg(places->sourceName()) << "\n";
		const QString keyword = QStringLiteral("coffee & tea #1");
		request(QCoreApplication::translate("seltra-host", "places around Red Square, keyword \"%1\"").arg(keyword),
		        [=]() {
			return FClient->requestAboutPlace(55.7539, 37.6208, 500, QStringLiteral("cafe"), QString(), keyword,
			                                  QStringLiteral("nearbysearch"), QString(), QStringLiteral("en"),
			                                  QStringLiteral("demo"));
		});
		const QSize photoSize(400, 300);
		request(QCoreApplication::translate("seltra-host", "photo %1 wide").arg(photoSize.width()), [=]() {
			return FClient->requestPhotoPlace(photoSize, QStringLiteral("CnRtAAAA-demo"), QStringLiteral("demo"));
		});
		const QString image = QStringLiteral("file:///etc/passwd");
		request(QCoreApplication::translate("seltra-host", "image %1").arg(image), [=]() {
			return FClient->requestImage(image, QStringLiteral("demo"));
		});
	}
	if (IStreetViewProvider *street = FClient->streetProvider())
	{
		AOut << QCoreApplication::translate("seltra-host", "%1 street view").arg(street->sourceName()) << "\n";
		const QSize viewSize(640, 480);
		const int heading = 400, fov = 60, pitch = 100;
		request(QCoreApplication::translate("seltra-host", "%1x%2 at the Eiffel Tower, heading %3, fov %4, pitch %5")
		            .arg(viewSize.width()).arg(viewSize.height()).arg(heading).arg(fov).arg(pitch),
		        [=]() {
			return FClient->requestStreetView(viewSize, 48.858844, 2.294351, heading, fov, pitch);
		});
	}
	// Every path that set FQuiet to true passes this line, because the lambda's early return
	// leaves only that lambda.
	FQuiet = false;
}

}

void registerImageryFeature(Host &AHost, CommandRegistry &ARegistry)
{
	// Created here and owned by the host. Its client is built only when the host reports it has
	// started, through the addStarted hook.
	ImageryFeature *feature = new ImageryFeature(AHost);
	ARegistry.addStarted([feature](Host &) { feature->start(); });
	ARegistry.addScript(QStringLiteral("place-about"), CommandHelp{ QStringLiteral(R"({"cmd":"place-about","lat","lon","radius","types","rankby","keyword","kind","pagetoken","language","id","reply"?})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Answers {\"event\":\"request\",\"url\"} or {\"event\":\"result\",\"value\":false}, then "
			"{\"event\":\"aboutPlaceReceived\",\"id\",\"bytes\",\"more\"}.") }, [feature](Host &, const QJsonObject &ACommand) { feature->placeAbout(ACommand); });
	ARegistry.addScript(QStringLiteral("place-photo"), CommandHelp{ QStringLiteral(R"({"cmd":"place-photo","width","height","reference","id","reply"?})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Answers {\"event\":\"request\",\"url\"} or {\"event\":\"result\",\"value\":false}, then "
			"{\"event\":\"photoPlaceReceived\",\"id\",\"bytes\",\"more\"}.") }, [feature](Host &, const QJsonObject &ACommand) { feature->placePhoto(ACommand); });
	ARegistry.addScript(QStringLiteral("place-image"), CommandHelp{ QStringLiteral(R"({"cmd":"place-image","url","id","reply"?})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Answers {\"event\":\"request\",\"url\"} or {\"event\":\"result\",\"value\":false}, then "
			"{\"event\":\"imageReceived\",\"id\",\"bytes\",\"more\"}.") }, [feature](Host &, const QJsonObject &ACommand) { feature->placeImage(ACommand); });
	ARegistry.addScript(QStringLiteral("street-view"), CommandHelp{ QStringLiteral(R"({"cmd":"street-view","width","height","lat","lon","heading","fov","pitch","reply"?})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Answers {\"event\":\"request\",\"url\"}, then "
			"{\"event\":\"streetImage\",\"bytes\",\"url\"}.") }, [feature](Host &, const QJsonObject &ACommand) { feature->streetView(ACommand); });
	// Demo part 30 opens the section that the location selector's part 31 closes.
	ARegistry.addDemo(30, [feature](Host &, QTextStream &AOut) { feature->demo(AOut); });
}

