// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef FEATURES_H
#define FEATURES_H

class CommandRegistry;
class Host;

// Registers every feature of the host with AHost's registry; the table of
// features and their commands is in features.cpp.
void registerHostFeatures(Host &AHost, CommandRegistry &ARegistry);

#endif // FEATURES_H
