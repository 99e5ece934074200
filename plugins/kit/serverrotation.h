// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef SERVERROTATION_H
#define SERVERROTATION_H

// Tile services spread their load over numbered or lettered servers. A
// source keeps the current server in one mutable member and advances it on
// every tile query: the next value, except that ALimit or beyond wraps to
// AFirst. With AFirst '1' and ALimit '4' the servers run 2, 3, 1, 2, ...
template<typename T>
inline T advanceServer(T &AServer, T AFirst, T ALimit)
{
	++AServer;
	if (AServer >= ALimit)
		AServer = AFirst;
	return AServer;
}

#endif // SERVERROTATION_H
