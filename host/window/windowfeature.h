// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef WINDOWFEATURE_H
#define WINDOWFEATURE_H

class CommandRegistry;
class Host;
class QString;

// Registers the commands of the map window with the host.
void registerWindowFeature(Host &AHost, CommandRegistry &ARegistry);

// Answers the host's requests (search, imagery, track information: not the
// tiles) from the recording in AFolder, and fails every request it does not
// answer; false with AError when the recording cannot be read whole.
bool loadWindowReplies(Host &AHost, const QString &AFolder, QString *AError);

#endif // WINDOWFEATURE_H
