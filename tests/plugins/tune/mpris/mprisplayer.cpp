// SPDX-License-Identifier: GPL-3.0-or-later
// A media player for the tests: it owns player names on the session bus and
// sends the change signals of both protocol generations, well-formed or
// not, as its standard input tells it. Every command is answered with one
// line, "ok" or "error <why>", once the player has done it.
//
//   own NAME | release NAME        take or give up a bus name
//   own-replaceable NAME           take a name that another player may take over
//   take NAME                      take a name over from its owner
//   props {JSON}                   MPRIS 2 "PropertiesChanged" with these changed properties
//   repeat MS {JSON}               the same every MS milliseconds, until "stop"
//   stop
//   flood N {JSON}                 N "PropertiesChanged" at once, "%n" in the JSON
//                                  replaced by the message's number, 0 to N-1
//   flicker N NAME                 take NAME and give it up again, N times over
//   raw no-arguments | one-argument | text-instead-of-map | number-keys | list-instead-of-map
//                                  a malformed "PropertiesChanged"
//   track {JSON}                   MPRIS 1 "TrackChange"
//   status PLAY RANDOM REPEAT LOOP MPRIS 1 "StatusChange", "(iiii)"
//   status-int PLAY                "StatusChange" with one integer, as some old players sent it
//   track-text TEXT                "TrackChange" with a string instead of a map
//   quit
//
// JSON values carry their D-Bus type: a string is "s", an object is "a{sv}",
// and [TYPE, VALUE] names any other: "i", "u", "x", "t", "d", "n", "q",
// "y", "b", "o", "g", "ay" (the bytes of a string), "as", "av" (a list of
// typed values), "a{sv}", "a{iv}" (an object whose keys are numbers),
// "aa{sv}" (a list of objects), "(v)" (a structure of the typed values in a
// list), and "v" for one more variant around a typed value.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusVariant>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

QVariant typedValue(const QJsonValue &AValue, QString *AError);

QVariantMap typedMap(const QJsonObject &AObject, QString *AError)
{
	QVariantMap map;
	for (auto it = AObject.constBegin(); it != AObject.constEnd(); ++it)
		map.insert(it.key(), typedValue(it.value(), AError));
	return map;
}

QVariant typedValue(const QJsonValue &AValue, QString *AError)
{
	if (AValue.isString())
		return AValue.toString();
	if (AValue.isObject())
		return typedMap(AValue.toObject(), AError);
	const QJsonArray pair = AValue.toArray();
	if (pair.size() != 2 || !pair.at(0).isString())
	{
		*AError = QStringLiteral("a typed value is [TYPE, VALUE]");
		return QVariant();
	}
	const QString type = pair.at(0).toString();
	const QJsonValue value = pair.at(1);
	if (type == QLatin1String("s"))
		return value.toString();
	if (type == QLatin1String("i"))
		return qint32(value.toDouble());
	if (type == QLatin1String("u"))
		return quint32(value.toDouble());
	if (type == QLatin1String("x"))
		return qint64(value.toDouble());
	if (type == QLatin1String("t"))
		return quint64(value.toDouble());
	if (type == QLatin1String("d"))
		return value.toDouble();
	if (type == QLatin1String("n"))
		return QVariant::fromValue(qint16(value.toDouble()));
	if (type == QLatin1String("q"))
		return QVariant::fromValue(quint16(value.toDouble()));
	if (type == QLatin1String("y"))
		return QVariant::fromValue(uchar(value.toDouble()));
	if (type == QLatin1String("b"))
		return value.toBool();
	if (type == QLatin1String("o"))
		return QVariant::fromValue(QDBusObjectPath(value.toString()));
	if (type == QLatin1String("g"))
		return QVariant::fromValue(QDBusSignature(value.toString()));
	if (type == QLatin1String("ay"))
		return value.toString().toUtf8();
	if (type == QLatin1String("a{iv}"))
	{
		const QJsonObject object = value.toObject();
		QDBusArgument map;
		map.beginMap(QMetaType::Int, qMetaTypeId<QDBusVariant>());
		for (auto it = object.constBegin(); it != object.constEnd(); ++it)
		{
			map.beginMapEntry();
			map << it.key().toInt() << QDBusVariant(typedValue(it.value(), AError));
			map.endMapEntry();
		}
		map.endMap();
		return QVariant::fromValue(map);
	}
	if (type == QLatin1String("aa{sv}"))
	{
		QDBusArgument list;
		list.beginArray(qMetaTypeId<QVariantMap>());
		for (const QJsonValue &item : value.toArray())
			list << typedMap(item.toObject(), AError);
		list.endArray();
		return QVariant::fromValue(list);
	}
	if (type == QLatin1String("(v)"))
	{
		QDBusArgument structure;
		structure.beginStructure();
		for (const QJsonValue &item : value.toArray())
			structure << QDBusVariant(typedValue(item, AError));
		structure.endStructure();
		return QVariant::fromValue(structure);
	}
	if (type == QLatin1String("as"))
	{
		QStringList list;
		for (const QJsonValue &item : value.toArray())
			list.append(item.toString());
		return list;
	}
	if (type == QLatin1String("av"))
	{
		QVariantList list;
		for (const QJsonValue &item : value.toArray())
			list.append(QVariant::fromValue(QDBusVariant(typedValue(item, AError))));
		return list;
	}
	if (type == QLatin1String("a{sv}"))
		return typedMap(value.toObject(), AError);
	if (type == QLatin1String("v"))
		return QVariant::fromValue(QDBusVariant(typedValue(value, AError)));
	*AError = QStringLiteral("unknown type %1").arg(type);
	return QVariant();
}

class Player : public QObject
{
public:
	Player() : FBus(QDBusConnection::sessionBus()), FInput(STDIN_FILENO, QSocketNotifier::Read)
	{
		connect(&FInput, &QSocketNotifier::activated, this, &Player::onInput);
		connect(&FRepeat, &QTimer::timeout, this, [this]() { FBus.send(FRepeated); });
	}
private:
	void onInput()
	{
		char buffer[4096];
		const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof(buffer));
		if (count <= 0)
		{
			FInput.setEnabled(false);
			QCoreApplication::quit();
			return;
		}
		FPending.append(buffer, int(count));
		int end;
		while ((end = FPending.indexOf('\n')) >= 0)
		{
			const QString line = QString::fromUtf8(FPending.left(end)).trimmed();
			FPending.remove(0, end + 1);
			if (line.isEmpty())
				continue;
			const QString error = run(line);
			const QByteArray answer = error.isEmpty() ? QByteArray("ok\n") : "error " + error.toUtf8() + '\n';
			fwrite(answer.constData(), 1, size_t(answer.size()), stdout);
			fflush(stdout);
		}
	}

	QDBusMessage propertiesChanged(const QVariantMap &AChanged) const
	{
		QDBusMessage message = QDBusMessage::createSignal(QStringLiteral("/org/mpris/MediaPlayer2"),
			QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
		message << QStringLiteral("org.mpris.MediaPlayer2.Player") << AChanged << QStringList();
		return message;
	}

	QDBusMessage mpris1Signal(const QString &AName) const
	{
		return QDBusMessage::createSignal(QStringLiteral("/Player"), QStringLiteral("org.freedesktop.MediaPlayer"), AName);
	}

	bool parseObject(const QString &AText, QVariantMap &AMap, QString *AError) const
	{
		QJsonParseError parseError;
		const QJsonDocument document = QJsonDocument::fromJson(AText.toUtf8(), &parseError);
		if (!document.isObject())
		{
			*AError = QStringLiteral("not a JSON object: %1").arg(parseError.errorString());
			return false;
		}
		AMap = typedMap(document.object(), AError);
		return AError->isEmpty();
	}

	// Waits until the bus daemon has seen everything sent so far, so that
	// "ok" means the signals are on their way.
	void flush()
	{
		const QDBusMessage ping = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
			QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
		FBus.call(ping, QDBus::Block, 10000);
	}

	QString send(const QDBusMessage &AMessage)
	{
		if (!FBus.send(AMessage))
			return QStringLiteral("cannot send");
		flush();
		return QString();
	}

	QString run(const QString &ALine)
	{
		const int blank = ALine.indexOf(QLatin1Char(' '));
		const QString command = blank < 0 ? ALine : ALine.left(blank);
		const QString rest = blank < 0 ? QString() : ALine.mid(blank + 1).trimmed();
		QString error;
		if (command == QLatin1String("own"))
			return FBus.registerService(rest) ? QString() : FBus.lastError().message();
		if (command == QLatin1String("own-replaceable") || command == QLatin1String("take"))
		{
			const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = FBus.interface()->registerService(rest,
				command == QLatin1String("take") ? QDBusConnectionInterface::ReplaceExistingService : QDBusConnectionInterface::DontQueueService,
				QDBusConnectionInterface::AllowReplacement);
			return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered
				? QString() : QStringLiteral("name not taken");
		}
		if (command == QLatin1String("release"))
			return FBus.unregisterService(rest) ? QString() : FBus.lastError().message();
		if (command == QLatin1String("props"))
		{
			QVariantMap changed;
			if (!parseObject(rest, changed, &error))
				return error;
			return send(propertiesChanged(changed));
		}
		if (command == QLatin1String("repeat"))
		{
			const int blankAfterTime = rest.indexOf(QLatin1Char(' '));
			QVariantMap changed;
			if (blankAfterTime < 0 || !parseObject(rest.mid(blankAfterTime + 1), changed, &error))
				return error.isEmpty() ? QStringLiteral("repeat MS {JSON}") : error;
			FRepeated = propertiesChanged(changed);
			FRepeat.start(rest.left(blankAfterTime).toInt());
			FBus.send(FRepeated);
			return QString();
		}
		if (command == QLatin1String("flood"))
		{
			const int blankAfterCount = rest.indexOf(QLatin1Char(' '));
			const int count = rest.left(blankAfterCount).toInt();
			if (blankAfterCount < 0 || count <= 0)
				return QStringLiteral("flood N {JSON}");
			const QString changes = rest.mid(blankAfterCount + 1);
			for (int i = 0; i < count; ++i)
			{
				QVariantMap changed;
				if (!parseObject(QString(changes).replace(QLatin1String("%n"), QString::number(i)), changed, &error))
					return error;
				if (!FBus.send(propertiesChanged(changed)))
					return QStringLiteral("cannot send");
			}
			flush();
			return QString();
		}
		if (command == QLatin1String("flicker"))
		{
			const QStringList fields = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
			if (fields.size() != 2 || fields.at(0).toInt() <= 0)
				return QStringLiteral("flicker N NAME");
			for (int i = fields.at(0).toInt(); i > 0; --i)
				if (!FBus.registerService(fields.at(1)) || !FBus.unregisterService(fields.at(1)))
					return FBus.lastError().message();
			return QString();
		}
		if (command == QLatin1String("stop"))
		{
			FRepeat.stop();
			return QString();
		}
		if (command == QLatin1String("raw"))
		{
			QDBusMessage message = QDBusMessage::createSignal(QStringLiteral("/org/mpris/MediaPlayer2"),
				QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
			if (rest == QLatin1String("one-argument"))
				message << QStringLiteral("org.mpris.MediaPlayer2.Player");
			else if (rest == QLatin1String("text-instead-of-map"))
				message << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("Metadata") << QStringList();
			else if (rest == QLatin1String("number-keys"))
			{
				QDBusArgument changed;
				changed.beginMap(QMetaType::Int, qMetaTypeId<QDBusVariant>());
				changed.beginMapEntry();
				changed << 1 << QDBusVariant(QStringLiteral("Stopped"));
				changed.endMapEntry();
				changed.endMap();
				message << QStringLiteral("org.mpris.MediaPlayer2.Player") << QVariant::fromValue(changed) << QStringList();
			}
			else if (rest == QLatin1String("list-instead-of-map"))
				message << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringList{ "Metadata", "PlaybackStatus" } << QStringList();
			else if (rest != QLatin1String("no-arguments"))
				return QStringLiteral("unknown raw message %1").arg(rest);
			return send(message);
		}
		if (command == QLatin1String("track"))
		{
			QVariantMap metadata;
			if (!parseObject(rest, metadata, &error))
				return error;
			QDBusMessage message = mpris1Signal(QStringLiteral("TrackChange"));
			message << metadata;
			return send(message);
		}
		if (command == QLatin1String("track-text"))
		{
			QDBusMessage message = mpris1Signal(QStringLiteral("TrackChange"));
			message << rest;
			return send(message);
		}
		if (command == QLatin1String("status"))
		{
			const QStringList fields = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
			if (fields.size() != 4)
				return QStringLiteral("status PLAY RANDOM REPEAT LOOP");
			QDBusArgument status;
			status.beginStructure();
			for (const QString &field : fields)
				status << field.toInt();
			status.endStructure();
			QDBusMessage message = mpris1Signal(QStringLiteral("StatusChange"));
			message << QVariant::fromValue(status);
			return send(message);
		}
		if (command == QLatin1String("status-int"))
		{
			QDBusMessage message = mpris1Signal(QStringLiteral("StatusChange"));
			message << rest.toInt();
			return send(message);
		}
		if (command == QLatin1String("quit"))
		{
			QTimer::singleShot(0, qApp, &QCoreApplication::quit);
			return QString();
		}
		return QStringLiteral("unknown command %1").arg(command);
	}

	QDBusConnection FBus;
	QSocketNotifier FInput;
	QByteArray FPending;
	QTimer FRepeat;
	QDBusMessage FRepeated;
};

}

int main(int argc, char *argv[])
{
	QCoreApplication app(argc, argv);
	if (!QDBusConnection::sessionBus().isConnected())
	{
		fprintf(stderr, "mprisplayer: no session bus\n");
		return 1;
	}
	Player player;
	return app.exec();
}
