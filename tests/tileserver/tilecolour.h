// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TILECOLOUR_H
#define TILECOLOUR_H

#include <QByteArray>
#include <QRgb>
#include <QUrl>

// The colour of the test tile server's tile for a URL, shared by the server
// and the tests that check what a client drew.
//
// The URL is the absolute request target as the server received it (for an
// origin-form request "http://" + Host + path). Its bytes are hashed with
// 32-bit FNV-1a; the low three bytes of the hash are red, green and blue.
// When the channels lie closer than 64 together (a near-grey, which could be
// taken for a placeholder or a marker), the channel chosen by the top byte
// (modulo 3: red, green, blue) is moved by 128, which puts it at least 65
// away from both others. Alpha is always 255.
namespace TileColour {

inline quint32 fnv1a(const QByteArray &ABytes)
{
	quint32 hash = 2166136261u;
	for (const char byte : ABytes)
	{
		hash ^= static_cast<quint8>(byte);
		hash *= 16777619u;
	}
	return hash;
}

inline QRgb forRequestTarget(const QByteArray &ATarget)
{
	const quint32 hash = fnv1a(ATarget);
	int channels[3] = { int(hash & 0xff), int((hash >> 8) & 0xff), int((hash >> 16) & 0xff) };
	const int lowest = qMin(channels[0], qMin(channels[1], channels[2]));
	const int highest = qMax(channels[0], qMax(channels[1], channels[2]));
	if (highest - lowest < 64)
	{
		int &moved = channels[(hash >> 24) % 3];
		moved = (moved + 128) & 0xff;
	}
	return qRgb(channels[0], channels[1], channels[2]);
}

// The request target a client sends through an HTTP proxy for AUrl: no
// user information, no fragment, "/" for an empty path.
inline QByteArray requestTarget(const QUrl &AUrl)
{
	QUrl target = AUrl;
	if (target.path().isEmpty())
		target.setPath(QStringLiteral("/"));
	return target.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

inline QRgb forUrl(const QUrl &AUrl)
{
	return forRequestTarget(requestTarget(AUrl));
}

}

#endif // TILECOLOUR_H
