// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef REPLYANSWER_H
#define REPLYANSWER_H

#include <functional>
#include <QByteArray>
#include <QJsonObject>
#include <QMetaObject>
#include <QString>
#include <QUrl>

class Host;

// The answer a command gives the request it sends: the bytes of a recorded
// reply, a failure, or, when it names neither, whatever the network layer
// gives.
class ReplyAnswer
{
public:
	enum Kind { Network, Recorded, Failure };

	static ReplyAnswer failure();
	static ReplyAnswer recorded(const QByteArray &ABody);
	// The bytes of a reply file, read by load().
	static ReplyAnswer file(const QString &AFileName);
	// Reads "reply" of a script command: left out, the network; null, a
	// failure; a string, a reply file. Anything else is an error event and
	// false.
	static bool fromCommand(Host &AHost, const QJsonObject &ACommand, ReplyAnswer &AAnswer);

	Kind kind() const { return FKind; }
	// Reads the reply file, if there is one, so that a file that cannot be
	// read stops the command before anything is sent. False with AError
	// when it cannot be read.
	bool load(QString *AError);
	// Calls AOnRequest for the next request that reaches the host's network
	// layer and answers that request as this answer says. The answer is
	// queued only then, so a command whose request is refused leaves nothing
	// behind for a later request. Disconnecting the returned connection ends
	// the watch early.
	QMetaObject::Connection answerNextRequest(Host &AHost, const std::function<void(const QUrl &)> &AOnRequest = nullptr) const;
private:
	Kind FKind = Network;
	QString FFileName;
	QByteArray FBody;
};

#endif // REPLYANSWER_H
