// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef WINDOWFEATURE_H
#define WINDOWFEATURE_H

class CommandRegistry;
class Host;

// Registers the commands of the map window with the host.
void registerWindowFeature(Host &AHost, CommandRegistry &ARegistry);

#endif // WINDOWFEATURE_H
