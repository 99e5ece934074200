// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef KOSMOSNIMKIAPIKEY_H
#define KOSMOSNIMKIAPIKEY_H

// The key of this plug-in set for the Kosmosnimki tile service: sent by the
// Kosmosnimki source and by the RuMap source's satellite mode, whose
// imagery comes from the same service.
static const char KosmosnimkiApiKey[] = "K7QX2M9RB4";

#endif // KOSMOSNIMKIAPIKEY_H
