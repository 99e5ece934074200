// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a start: an application object on the host's platform, and
// nothing else.
#include <QApplication>
#include <hostplatform.h>

int main(int argc, char *argv[])
{
	chooseHostPlatform();
	QApplication app(argc, argv);
	return 0;
}
