// SPDX-License-Identifier: GPL-3.0-or-later
// A shared library for the host's tests only that is no plug-in at all.
extern "C" __attribute__((visibility("default"))) int plainLibraryAnswer()
{
	return 42;
}
