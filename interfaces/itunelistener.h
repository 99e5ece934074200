// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef ITUNELISTENER_H
#define ITUNELISTENER_H

/// \file
/// The music playing now: the tune, and the contract of a listener that
/// reports it.

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUrl>

/// What is playing. Default: null texts, zero numbers, empty uri.
struct TuneData
{
	QString artist;         ///< the artist
	quint16 length = 0;     ///< whole seconds
	quint8 rating = 0;      ///< no listener sets it
	QString source;         ///< the album
	QString title;          ///< the title of the track
	QString track;          ///< the track's number on its album, as text
	QUrl uri;               ///< no listener sets it

	/// Texts compare exactly; the numbers first, then the texts, then uri.
	bool operator==(const TuneData &AOther) const
	{
		return length == AOther.length && rating == AOther.rating
			&& artist == AOther.artist && title == AOther.title
			&& source == AOther.source && track == AOther.track
			&& uri == AOther.uri;
	}
	/// The opposite of operator==().
	bool operator!=(const TuneData &AOther) const { return !operator==(AOther); }

	/// An empty record means that nothing is playing.
	bool isEmpty() const
	{
		return length == 0 && rating == 0 && artist.isEmpty() && title.isEmpty()
			&& source.isEmpty() && track.isEmpty() && uri.isEmpty();
	}
};

Q_DECLARE_METATYPE(TuneData)

/// Reports the music playing now. The host polls check() of the listeners
/// whose isPollingType() is true and listens to every listener's playing() and
/// stopped().
class ITuneListener
{
public:
	/// The listener's root object, which emits the signals and has the slot
	/// check().
	virtual QObject *instance() = 0;
	/// The tune playing now; empty when nothing is.
	virtual TuneData currentTune() const = 0;
	/// True when the listener learns of changes only through its check() slot.
	virtual bool isPollingType() const = 0;
protected:
	/// Signal: ATuneData started playing, or what is known of it changed.
	virtual void playing(const TuneData &ATuneData) = 0;
	/// Signal: nothing is playing any more.
	virtual void stopped() = 0;
};

Q_DECLARE_INTERFACE(ITuneListener, "Brimo.Plugin.ITuneListener/1.0")

#endif // ITUNELISTENER_H
