// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef EVENTWAIT_H
#define EVENTWAIT_H

#include <functional>

// The blocking form of the host's asynchronous work, for the script
// commands: runs the event loop until ADone returns true or AMsecs pass;
// false on time-out. ADone is asked whenever the loop has handled events.
namespace EventWait {

bool until(const std::function<bool()> &ADone, int AMsecs);

}

#endif // EVENTWAIT_H
