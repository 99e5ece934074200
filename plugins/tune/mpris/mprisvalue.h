// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef MPRISVALUE_H
#define MPRISVALUE_H

#include <QString>
#include <QVariant>

// Players send metadata in more D-Bus types than the protocol names: an
// artist as one string or a list, a length as int32, uint64, double or
// numeric text, a track number as text, values wrapped in further variants.
// These readers take each field as the player meant it.
namespace MprisValue {

// The value with nested variants unwrapped and D-Bus containers read into
// lists and maps of plain values; a dictionary keyed by anything but strings
// is null. Object paths and signatures keep their own types: they are not
// text. Nesting and entry counts are bounded, so a hostile peer cannot make
// the listener recurse or copy without end.
QVariant plain(const QVariant &AValue);

// Text of a string, bytes (as UTF-8), a boolean or a number; the entries of
// a list joined with ", ". Null for anything else.
QString text(const QVariant &AValue);

// A whole number from an integer, a finite double (truncated toward zero)
// or a number written as text (else its leading digits: "5/12" gives 5).
// AOk tells whether a number was found.
qint64 integer(const QVariant &AValue, bool *AOk);

}

#endif // MPRISVALUE_H
