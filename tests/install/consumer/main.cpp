// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <mercatorcoordinates.h>

// The corner of tile 3, 1 of zoom 2, from the installed utility library.
int main()
{
	const MercatorCoordinates corner = MercatorCoordinates::fromTile(3, 1, 2);
	std::printf("%u %u\n", corner.x(), corner.y());
	return 0;
}
