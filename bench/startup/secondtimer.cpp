// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of an idle program: an application object on the host's
// platform whose only work is a timer that fires once a second.
#include <QApplication>
#include <QTimer>
#include <hostplatform.h>

int main(int argc, char *argv[])
{
	chooseHostPlatform();
	QApplication app(argc, argv);
	QTimer tick;
	tick.start(1000);
	return app.exec();
}
