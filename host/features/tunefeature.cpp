// SPDX-License-Identifier: GPL-3.0-or-later
// The user-tune feature: polls the listeners that have to be asked, follows
// what every listener signals, shows the listeners' pages under its options
// node and asks the tune information requester about a tune through the
// host's network access manager.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <ioptionsmanager.h>
#include <ituneinforequester.h>
#include <itunelistener.h>
#include <options.h>
#include <replaynetworkaccessmanager.h>
#include "features.h"
#include "host.h"
#include "replyanswer.h"
#include "optionsmanager.h"
#include "services/tuneinfoclient.h"
#include "services/tunewatch.h"

#include <fcntl.h>
#include <limits>
#include <memory>
#include <signal.h>
#include <unistd.h>

namespace {

// The file listener's options. tuneCli and demoTune overwrite them for one run only.
const char *const OptionFileName = "roster.tune.listener.file.name";
const char *const OptionFileFormat = "roster.tune.listener.file.format";
const char *const UserTuneNode = "Pep.UserTune";
// Order value passed with the User Tune node to insertOptionsDialogNode.
const int UserTuneNodeOrder = 400;

// How often the "tune" command polls; a real host polls about as often.
const int PollInterval = 1000;
// The longest "--seconds" whose milliseconds fit in 64 bits.
const qint64 MaxSeconds = std::numeric_limits<qint64>::max() / 1000;
// One day in milliseconds, 86,400,000. That is well under the int maximum of 2,147,483,647, about
// 24.8 days, so each timer step fits an int.
const qint64 LimitStep = 24 * 60 * 60 * 1000;
// The longest a lookup waits for its answer: the requester's transfer has
// a time-out of its own, this only bounds a requester that never answers.
const int InfoWait = 40000;

using Output = std::function<void(const JsonLine &)>;

// The strings go through addString, while length and rating are narrowed to int. An empty URI is
// passed as a null string rather than converted.
JsonLine tuneLine(const TuneData &ATune)
{
	return JsonLine()
		.addString(QStringLiteral("artist"), ATune.artist)
		.add(QStringLiteral("length"), int(ATune.length))
		.add(QStringLiteral("rating"), int(ATune.rating))
		.addString(QStringLiteral("source"), ATune.source)
		.addString(QStringLiteral("title"), ATune.title)
		.addString(QStringLiteral("track"), ATune.track)
		.addString(QStringLiteral("uri"), ATune.uri.isEmpty() ? QString() : ATune.uri.toString());
}

// Copies only the "image" and "url" entries of the answer into the nested "info" object; an entry
// the answer lacks is left out, and any other entry is dropped.
JsonLine infoLine(const QString &AArtist, const QString &AAlbum, const QString &ATrack,
                  const QHash<QString, QString> &AInfo)
{
	JsonLine info;
	for (const char *key : { "image", "url" })
		if (AInfo.contains(QLatin1String(key)))
			info.add(QLatin1String(key), AInfo.value(QLatin1String(key)));
	return JsonLine()
		.add(QStringLiteral("event"), QStringLiteral("tuneInfo"))
		.add(QStringLiteral("artist"), AArtist)
		.add(QStringLiteral("album"), AAlbum)
		.add(QStringLiteral("track"), ATrack)
		.add(QStringLiteral("info"), info);
}

// Returns the first loaded tune information requester, or null when none is loaded; each caller
// checks for null.
ITuneInfoRequester *infoRequester(Host &AHost)
{
	const QList<ITuneInfoRequester *> requesters = AHost.pluginsOf<ITuneInfoRequester>();
	return requesters.isEmpty() ? nullptr : requesters.first();
}

}

namespace {

// What the feature shows on its own: listener signals while a script runs
// (its lines are numbered from 1) and while the "tune" command runs for
// that listener. The demo and other commands stay quiet.
class TuneState : public QObject
{
public:
	// One instance, parented to the host's features object, is shared through a raw pointer by
	// every command and signal handler of this feature.
	explicit TuneState(QObject *AParent) : QObject(AParent) {}
	// The listeners, once the plug-ins have started.
	TuneWatch *watch = nullptr;
	// Names of the listeners tuneCli shows outside a script; it is emptied again when the command
	// ends.
	QSet<QString> shown;
	// Set once the host emits closing; after that, no listener or answer event is written.
	bool closing = false;
	// When true, each "playing" signal also asks the requester about the tune, answered as
	// autoAnswer says.
	bool autoInfo = false;
	ReplyAnswer autoAnswer;
	// A QPointer, so it reads null once tuneCli deletes the client, and a late signal then skips
	// the lookup.
	QPointer<TuneInfoClient> autoInfoClient;
};

// Asks about one tune, showing the request it sends and answering it as
// AAnswer says; false when it sent nothing.
bool requestInfo(Host &AHost, TuneInfoClient &AClient, const TuneInfoClient::Tune &ATune, const Output &AOut,
                 const ReplyAnswer &AAnswer)
{
	// The answer is connected before the request is made, so the request this call sends is the
	// one it catches, and its URL is printed through AOut. When nothing is sent, the connection is
	// dropped so it is not left for a later request.
	const QMetaObject::Connection connection = AAnswer.answerNextRequest(AHost, [AOut](const QUrl &AUrl) {
		AOut(JsonLine().add(QStringLiteral("event"), QStringLiteral("request"))
		               .add(QStringLiteral("url"), QString::fromLatin1(AUrl.toEncoded())));
	});
	if (AClient.request(AHost.network(), ATune))
		return true;
	QObject::disconnect(connection);
	return false;
}

void showListenerSignal(Host &AHost, TuneState &ATune, const QString &AListener, const TuneData *ATuneData)
{
	// Inside a script (currentLine above 0) every listener is shown; outside one, only the names
	// in shown are. For example, during "tune --mpris" shown is {"mpris"}, so a file listener's
	// signal is dropped.
	if (ATune.closing || (AHost.currentLine() <= 0 && !ATune.shown.contains(AListener)))
		return;
	if (!ATuneData)
	{
		AHost.event(JsonLine().add(QStringLiteral("event"), QStringLiteral("stopped"))
		                      .add(QStringLiteral("listener"), AListener));
		return;
	}
	AHost.event(JsonLine().add(QStringLiteral("event"), QStringLiteral("playing"))
	                      .add(QStringLiteral("listener"), AListener)
	                      .add(QStringLiteral("tune"), tuneLine(*ATuneData)));
	// Asked as the window asks: the album is the tune's source, the track
	// its title.
	if (ATune.autoInfo && ATune.autoInfoClient)
	{
		// This lookup is not waited on. Its answer arrives later through TuneInfoClient::answered,
		// which tuneCli connects.
		requestInfo(AHost, *ATune.autoInfoClient, TuneInfoClient::Tune{ ATuneData->artist, ATuneData->source, ATuneData->title },
		            [&AHost](const JsonLine &ALine) { AHost.event(ALine); }, ATune.autoAnswer);
	}
}

// Runs once the plug-ins have started and creates the TuneWatch owned by the state. Each
// connection uses the state as its context, so it ends when the state is destroyed.
void followListeners(Host &AHost, TuneState &ATune)
{
	TuneState *tune = &ATune;
	Host *host = &AHost;
	QObject::connect(&AHost, &Host::closing, tune, [tune]() { tune->closing = true; });
	tune->watch = new TuneWatch(AHost.pluginsOf<ITuneListener>(), tune);
	QObject::connect(tune->watch, &TuneWatch::playing, tune, [host, tune](ITuneListener *AListener, const TuneData &ATuneData) {
		showListenerSignal(*host, *tune, TuneWatch::nameOf(AListener), &ATuneData);
	});
	QObject::connect(tune->watch, &TuneWatch::stopped, tune, [host, tune](ITuneListener *AListener) {
		showListenerSignal(*host, *tune, TuneWatch::nameOf(AListener), nullptr);
	});
}

// --- script commands ---

void tuneCheckScript(Host &AHost, TuneState &ATune)
{
	// Only listeners of the polling type are asked. Every other listener reports through its own
	// signals, and each poll that fails adds one error.
	for (ITuneListener *listener : ATune.watch->listeners())
		if (listener->isPollingType() && !TuneWatch::poll(listener))
			AHost.error(QStringLiteral("listener \"%1\" cannot be polled").arg(TuneWatch::nameOf(listener)));
}

void currentTuneScript(Host &AHost, TuneState &ATune, const QJsonObject &ACommand)
{
	QString name;
	if (!commandString(AHost, ACommand, QStringLiteral("listener"), name))
		return;
	// Looks the listener up by the name TuneWatch::nameOf gives it; an unknown name is an error,
	// not an empty tune.
	ITuneListener *listener = ATune.watch->listener(name);
	if (!listener)
		return AHost.error(QStringLiteral("no tune listener \"%1\"").arg(name));
	AHost.event(JsonLine().add(QStringLiteral("event"), QStringLiteral("tune"))
	                      .add(QStringLiteral("listener"), name)
	                      .add(QStringLiteral("tune"), tuneLine(listener->currentTune())));
}

void tuneInfoScript(Host &AHost, const QJsonObject &ACommand)
{
	QString artist, album, track, failure;
	ReplyAnswer answer;
	if (!commandString(AHost, ACommand, QStringLiteral("artist"), artist)
	    || !commandOptionalString(AHost, ACommand, QStringLiteral("album"), album)
	    || !commandOptionalString(AHost, ACommand, QStringLiteral("track"), track)
	    || !ReplyAnswer::fromCommand(AHost, ACommand, answer))
		return;
	if (!answer.load(&failure))
		return AHost.error(failure);
	// Without a reply file the request fails here rather than leave the
	// host: scripts never reach the network.
	if (answer.kind() == ReplyAnswer::Network)
		answer = ReplyAnswer::failure();
	// The requester check comes after the reply has loaded, so a bad reply file is reported first.
	ITuneInfoRequester *requester = infoRequester(AHost);
	if (!requester)
		return AHost.error(QStringLiteral("no tune information requester"));

	TuneInfoClient client(requester);
	const Output out = [&AHost](const JsonLine &ALine) { AHost.event(ALine); };
	const TuneInfoClient::Tune tune{ artist, album, track };
	// When the requester sends nothing, a "result" event with value false takes the place of the
	// request event, no wait follows, and the command is not counted as an error.
	if (!requestInfo(AHost, client, tune, out, answer))
	{
		AHost.event(JsonLine().add(QStringLiteral("event"), QStringLiteral("result")).add(QStringLiteral("value"), false));
		return;
	}
	QHash<QString, QString> info;
	// InfoWait bounds this wait at 40000 ms.
	if (!client.waitForAnswer(tune, InfoWait, &info))
		return AHost.error(QStringLiteral("no tune information within %1 ms").arg(InfoWait));
	AHost.event(infoLine(artist, album, track, info));
}

// --- the one-shot "tune" command ---

// A signal handler reaches nothing but process-wide data: the write end of
// this pipe.
int SignalPipe[2] = { -1, -1 };

// The handler writes only one byte to the pipe. The pipe is opened non-blocking, so a full pipe
// cannot stall it; its result is deliberately ignored.
extern "C" void onTerminationSignal(int)
{
	const char byte = 1;
	const ssize_t written = ::write(SignalPipe[1], &byte, 1);
	Q_UNUSED(written)
}

// The usage text is repeated in the unknown-argument message.
const char *const TuneUsage =
	"tune [--file PATH --format plain|xml] [--mpris] [--seconds N] [--info [--reply FILE|-]]";

int tuneCli(Host &AHost, TuneState &ATune, const QStringList &AArgs)
{
	QString fileName;
	// -1 means --format was not given. "plain" becomes 0 and "xml" 1, and -2 marks a bad name only
	// long enough to be refused.
	int format = -1;
	bool file = false, mpris = false, info = false;
	ReplyAnswer answer;
	qint64 seconds = 0;
	const QString command = QStringLiteral("tune");
	for (int i = 0; i < AArgs.size(); ++i)
	{
		const QString &arg = AArgs.at(i);
		const bool hasValue = i + 1 < AArgs.size();
		// An option that needs a value but comes last is refused with code 2 before any matching.
		if (!hasValue && (arg == QLatin1String("--file") || arg == QLatin1String("--format") || arg == QLatin1String("--seconds")
		                  || arg == QLatin1String("--reply")))
		{
			commandLineMessage(command, hostText(QT_TRANSLATE_NOOP("seltra-host", "%1 needs a value")).arg(arg));
			return 2;
		}
		if (arg == QLatin1String("--file") && hasValue)
		{
			file = true;
			fileName = AArgs.at(++i);
		}
		else if (arg == QLatin1String("--format") && hasValue)
		{
			const QString name = AArgs.at(++i);
			format = name == QLatin1String("plain") ? 0 : name == QLatin1String("xml") ? 1 : -2;
			if (format == -2)
			{
				commandLineMessage(command, hostText(QT_TRANSLATE_NOOP("seltra-host", "--format is plain or xml")));
				return 2;
			}
		}
		else if (arg == QLatin1String("--seconds") && hasValue)
		{
			bool ok = false;
			seconds = AArgs.at(++i).toLongLong(&ok);
			// MaxSeconds is 9223372036854775807 / 1000 = 9223372036854775, so seconds * 1000
			// cannot overflow. A negative number or a non-number exits with code 2.
			if (!ok || seconds < 0 || seconds > MaxSeconds)
			{
				commandLineMessage(command, hostText(QT_TRANSLATE_NOOP("seltra-host", "--seconds needs a number from 0 to %1")).arg(MaxSeconds));
				return 2;
			}
		}
		else if (arg == QLatin1String("--reply") && hasValue)
		{
			// Giving --reply implies --info.
			info = true;
			answer = replyFromArgument(AArgs.at(++i));
		}
		else if (arg == QLatin1String("--mpris"))
			mpris = true;
		else if (arg == QLatin1String("--info"))
			info = true;
		else
		{
			commandLineMessage(command, hostText(QT_TRANSLATE_NOOP("seltra-host", "unknown argument \"%1\"; expected %2")).arg(arg, QLatin1String(TuneUsage)));
			return 2;
		}
	}
	QString failure;
	// The reply is read now, before any listener runs, so a file that cannot be read ends the
	// command with code 1 at once.
	if (!answer.load(&failure))
	{
		commandLineMessage(command, failure);
		return 1;
	}

	QSet<QString> shown;
	// --format alone also selects the file listener. When no listener is named, every loaded
	// listener is shown.
	if (file || format >= 0)
		shown.insert(QStringLiteral("file"));
	if (mpris)
		shown.insert(QStringLiteral("mpris"));
	if (shown.isEmpty())
		for (ITuneListener *listener : ATune.watch->listeners())
			shown.insert(TuneWatch::nameOf(listener));
	QStringList running;
	// A name that is not loaded is reported but is not fatal, unless no listener is left to run.
	for (const QString &name : qAsConst(shown))
		if (ATune.watch->listener(name))
			running.append(name);
		else
			commandLineMessage(command, hostText(QT_TRANSLATE_NOOP("seltra-host", "no tune listener \"%1\" is loaded")).arg(name));
	if (running.isEmpty())
	{
		commandLineMessage(command, hostText(QT_TRANSLATE_NOOP("seltra-host", "no tune listener to run: the plug-ins folder holds none of those asked for")));
		return 1;
	}
	// Sorted so the "listening with" list does not depend on the set's order.
	running.sort();
	commandLineMessage(command, hostText(QT_TRANSLATE_NOOP("seltra-host", "listening with %1")).arg(running.join(QStringLiteral(", "))));
	if (running.contains(QStringLiteral("file")))
	{
		// The file listener reads the --file path when one is given, otherwise the stored option.
		const QString listened = file ? fileName : Options::node(QLatin1String(OptionFileName)).value().toString();
		if (listened.isEmpty())
			commandLineMessage(command, hostText(QT_TRANSLATE_NOOP("seltra-host", "the file listener has no file to read; give one with --file PATH")));
		else if (!QFileInfo::exists(listened))
			commandLineMessage(command, hostText(QT_TRANSLATE_NOOP("seltra-host", "%1 does not exist (yet); the file listener reads it once it does")).arg(listened));
	}
	if (running.contains(QStringLiteral("mpris")) && !QDBusConnection::sessionBus().isConnected())
		commandLineMessage(command, hostText(QT_TRANSLATE_NOOP("seltra-host", "no session bus (%1); the mpris listener hears no player"))
		                 .arg(QDBusConnection::sessionBus().lastError().message()));

	// What the command line says about the file holds for this run only:
	// the stored options, and the options file, stay as they are.
	if (file)
		Options::setRunValue(QLatin1String(OptionFileName), fileName);
	// The format is stored as "0" for plain or "1" for xml.
	if (format >= 0)
		Options::setRunValue(QLatin1String(OptionFileFormat), QString::number(format));

	// The state is set before the loop, so every signal during the run is filtered through it.
	ATune.shown = shown;
	ATune.autoInfo = info;
	ATune.autoAnswer = answer;
	ITuneInfoRequester *requester = infoRequester(AHost);
	// With --info but no requester loaded, autoInfoClient stays null and showListenerSignal skips
	// the lookups without a message.
	if (info && requester)
	{
		ATune.autoInfoClient = new TuneInfoClient(requester, &ATune);
		QObject::connect(ATune.autoInfoClient, &TuneInfoClient::answered, &ATune,
			[&AHost, &ATune](const TuneInfoClient::Tune &AAnswered, const QHash<QString, QString> &AInfo) {
				// Answers that arrive after the host began closing are dropped.
				if (!ATune.closing)
					AHost.event(infoLine(AAnswered.artist, AAnswered.album, AAnswered.track, AInfo));
			});
	}

	// Ctrl-C and a termination request end the command like its time
	// limit, so the options are put back.
	QEventLoop loop;
	// The previous actions are kept so they can be put back after the loop.
	struct sigaction action = {}, oldInt = {}, oldTerm = {};
	std::unique_ptr<QSocketNotifier> notifier;
	// If the pipe cannot be made, no handler is installed, and Ctrl-C and SIGTERM keep whatever
	// action was in place.
	if (::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) == 0)
	{
		notifier.reset(new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read));
		// The quit happens in the event loop when the notifier sees the byte, outside the signal
		// handler.
		QObject::connect(notifier.get(), &QSocketNotifier::activated, &loop, &QEventLoop::quit);
		action.sa_handler = onTerminationSignal;
		sigemptyset(&action.sa_mask);
		::sigaction(SIGINT, &action, &oldInt);
		::sigaction(SIGTERM, &action, &oldTerm);
	}
	// Only the listeners in shown are polled.
	ATune.watch->startPolling(PollInterval, shown);
	// A timer's interval ends at about 24 days: a longer run waits in steps
	// of a day at most, towards one deadline.
	const QDeadlineTimer deadline(seconds * 1000);
	QTimer limit;
	limit.setSingleShot(true);
	// Each step waits the time still remaining, capped at one day. --seconds 90 gives a single
	// 90,000 ms step. --seconds 259200 (three days) gives three steps of 86,400,000 ms, after
	// which the deadline has passed and the loop quits.
	const auto nextStep = [&limit, &deadline]() { limit.start(int(qMin(deadline.remainingTime(), LimitStep))); };
	QObject::connect(&limit, &QTimer::timeout, &loop, [&loop, &deadline, nextStep]() {
		if (deadline.hasExpired())
			loop.quit();
		else
			nextStep();
	});
	// With 0 seconds the timer never starts, so only a signal ends the loop.
	if (seconds > 0)
		nextStep();
	loop.exec();
	ATune.watch->stopPolling();

	// The handlers are put back before the pipe is closed, so no signal after this point writes to
	// a closed descriptor.
	if (notifier)
	{
		::sigaction(SIGINT, &oldInt, nullptr);
		::sigaction(SIGTERM, &oldTerm, nullptr);
		notifier.reset();
		::close(SignalPipe[0]);
		::close(SignalPipe[1]);
		SignalPipe[0] = SignalPipe[1] = -1;
	}
	// Deleting also turns the QPointer null; when no client was made it is null already, and the
	// delete does nothing.
	delete ATune.autoInfoClient;
	// shown is cleared and autoInfo reset, so later scripts and the demo see no leftover filter or
	// lookup from this run.
	ATune.shown.clear();
	ATune.autoInfo = false;
	return 0;
}

// --- demo ---

// A tune read from the sample file shipped with the host, and what the
// requester makes of a recorded answer about it.
void demoTune(Host &AHost, TuneState &ATune, QTextStream &AOut)
{
	AOut << hostText(QT_TRANSLATE_NOOP("seltra-host",
		"User tune: listeners, a tune read from a sample file and its tune information from a recorded answer")) << "\n\n";
	// Each listener is listed with how it reports: polled by the host or signalling changes
	// itself.
	for (ITuneListener *listener : ATune.watch->listeners())
		AOut << "  " << (listener->isPollingType() ? hostText(QT_TRANSLATE_NOOP("seltra-host", "listener %1: polled by the host"))
		                                           : hostText(QT_TRANSLATE_NOOP("seltra-host", "listener %1: signals changes itself")))
		                    .arg(TuneWatch::nameOf(listener)) << "\n";

	TuneData tune;
	ITuneListener *fileListener = ATune.watch->listener(QStringLiteral("file"));
	// The temporary folder and the copied sample are removed when dir goes out of scope at the end
	// of the demo.
	QTemporaryDir dir;
	const QString sampleName = QStringLiteral("tune.txt");
	const QString sample = dir.path() + QLatin1Char('/') + sampleName;
	// Needs a file listener, a usable temporary folder and a successful copy of the sample.
	// Otherwise no file section is printed, tune stays empty and the lookup below is skipped too.
	if (fileListener && dir.isValid() && QFile::copy(QStringLiteral(":/seltra/tune/") + sampleName, sample))
	{
		// The sample is read for this run only; the stored options stay.
		Options::setRunValue(QLatin1String(OptionFileName), sample);
		Options::setRunValue(QLatin1String(OptionFileFormat), QStringLiteral("0"));
		// One poll, then currentTune reads what it found.
		TuneWatch::poll(fileListener);
		tune = fileListener->currentTune();
		// The length in seconds becomes m:ss, for example 245 → "4:05".
		const QString length = QStringLiteral("%1:%2").arg(tune.length / 60).arg(tune.length % 60, 2, 10, QLatin1Char('0'));
		const QPair<QString, QString> Fields[] = {
			{ hostText(QT_TRANSLATE_NOOP("seltra-host", "title")), tune.title },
			{ hostText(QT_TRANSLATE_NOOP("seltra-host", "artist")), tune.artist },
			{ hostText(QT_TRANSLATE_NOOP("seltra-host", "album")), tune.source },
			{ hostText(QT_TRANSLATE_NOOP("seltra-host", "track")), tune.track },
			{ hostText(QT_TRANSLATE_NOOP("seltra-host", "length")), length },
		};
		// The values make one column, however long the translated labels.
		int labelWidth = 0;
		// In English the longest labels are "artist" and "length", 6 characters, so the
		// five-character labels are padded to 6 and every value starts in the same column.
		for (const auto &field : Fields)
			labelWidth = qMax(labelWidth, int(field.first.size()));
		AOut << "\n" << hostText(QT_TRANSLATE_NOOP("seltra-host", "File tune, plain text (the sample %1):")).arg(sampleName)
		     << "\n";
		for (const auto &field : Fields)
			AOut << QStringLiteral("  %1 %2\n").arg(field.first, -labelWidth).arg(field.second);
	}

	ITuneInfoRequester *requester = infoRequester(AHost);
	// The lookup runs only when a requester is loaded and the sample gave an artist.
	if (requester && !tune.artist.isEmpty())
	{
		const QString answerName = QStringLiteral("lastfm-track.xml");
		AOut << "\n" << hostText(QT_TRANSLATE_NOOP("seltra-host", "%1, about this track (answered from %2):"))
		                     .arg(requester->serviceName(), answerName) << "\n";
		TuneInfoClient client(requester);
		const Output out = [&AOut](const JsonLine &ALine) { AOut << "  " << QString::fromUtf8(ALine.toJson()) << "\n"; };
		ReplyAnswer answer = ReplyAnswer::file(QStringLiteral(":/seltra/tune/") + answerName);
		const TuneInfoClient::Tune asked{ tune.artist, tune.source, tune.title };
		QString failure;
		QHash<QString, QString> info;
		// Each step runs only if the one before it succeeded. A failure at any step prints nothing
		// for the lookup.
		if (answer.load(&failure) && requestInfo(AHost, client, asked, out, answer) && client.waitForAnswer(asked, InfoWait, &info))
			out(infoLine(asked.artist, asked.album, asked.track, info));
	}
	AOut << "\n";
}

}

// The setup step adds the User Tune options node. The started step creates the listener watch,
// which tune-check, current-tune, the "tune" command and the demo all read through tune->watch.
void registerTuneFeature(Host &AHost, CommandRegistry &ARegistry)
{
	// The demo's sample files are compiled into the host's core library.
	Q_INIT_RESOURCE(tunedemo);
	ARegistry.addSetup([](Host &AHost) {
		AHost.optionsManager()->insertOptionsDialogNode(IOptionsDialogNode{ UserTuneNodeOrder,
			QLatin1String(UserTuneNode), QCoreApplication::translate("TuneFeature", "User Tune"), QStringLiteral("usertune") });
	});
	// A single state for the whole feature, owned by the host's features object and captured by
	// pointer in every lambda below.
	TuneState *tune = new TuneState(AHost.features());
	ARegistry.addStarted([tune](Host &AStarted) { followListeners(AStarted, *tune); });
	ARegistry.addScript(QStringLiteral("tune-check"), CommandHelp{ QStringLiteral(R"({"cmd":"tune-check"})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Asks the listeners; their signals answer: "
			"{\"event\":\"playing\",\"listener\",\"tune\":{...}}, {\"event\":\"stopped\",\"listener\"}.") },
		[tune](Host &ACalled, const QJsonObject &) { tuneCheckScript(ACalled, *tune); });
	ARegistry.addScript(QStringLiteral("current-tune"), CommandHelp{ QStringLiteral(R"({"cmd":"current-tune","listener"})"),
		QT_TRANSLATE_NOOP("seltra-host", "Answers {\"event\":\"tune\",\"listener\",\"tune\":{...}}.") },
		[tune](Host &ACalled, const QJsonObject &ACommand) { currentTuneScript(ACalled, *tune, ACommand); });
	ARegistry.addScript(QStringLiteral("tune-info"), CommandHelp{ QStringLiteral(R"({"cmd":"tune-info","artist","album","track","reply":FILE|null})"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Answers {\"event\":\"request\",\"url\"} or {\"event\":\"result\",\"value\":false}, then "
			"{\"event\":\"tuneInfo\",\"artist\",\"album\",\"track\",\"info\"}.") }, tuneInfoScript);
	ARegistry.addCli(QStringLiteral("tune"), CommandHelp{ QStringLiteral(R"(tune [--file PATH --format plain|xml] [--mpris] [--seconds N] [--info [--reply FILE|-]])"),
		QT_TRANSLATE_NOOP("seltra-host",
			"Runs the tune listeners (all that are loaded, or those named) for N seconds (0, the "
			"default: until interrupted) and prints {\"event\":\"playing\",\"listener\",\"tune\":{...}} "
			"and {\"event\":\"stopped\",\"listener\"} as they signal; with --info also "
			"{\"event\":\"tuneInfo\",...} for each tune, answered from FILE (- for standard input) when "
			"--reply is given. Which listeners run, a file that does not exist yet and a missing "
			"session bus are told on standard error.") }, [tune](Host &ACalled, const QStringList &AArgs) {
		return tuneCli(ACalled, *tune, AArgs);
	});
	// Adds the user tune as demo section 40.
	ARegistry.addDemo(40, [tune](Host &ACalled, QTextStream &AOut) { demoTune(ACalled, *tune, AOut); });
}

