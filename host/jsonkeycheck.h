// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef JSONKEYCHECK_H
#define JSONKEYCHECK_H

#include <QByteArray>
#include <QString>

// How deep a script line may nest objects and arrays: the JSON parser's own
// limit, so that no line it would take is refused here.
constexpr int JsonKeyCheckMaxDepth = 1024;

// Looks for an object that holds the same key twice, at any depth, before
// the text reaches the JSON parser, which keeps memory of such objects it
// never frees. Keys compare after their escapes are decoded ("a" and
// "\u0061" are one key). Returns what is wrong: a duplicate key or nesting
// deeper than JsonKeyCheckMaxDepth; an empty string when neither is found.
// Text that is not JSON is left to the parser to report.
QString jsonKeyProblem(const QByteArray &AText);

#endif // JSONKEYCHECK_H
