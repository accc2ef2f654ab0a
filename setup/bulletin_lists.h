// The two bulletin lists of setup: the built-in bulletins (list #1) and the RHP
// script slots (list #2). A row in use is switched off at once; a row not in use
// is switched on by naming its files, which always lie in the program's directory.
#ifndef VELDRANK_SETUP_BULLETIN_LISTS_H_
#define VELDRANK_SETUP_BULLETIN_LISTS_H_

#include <string_view>

#include "base/bounded_text.h"

namespace veldrank {

struct SetupContext;

/// Runs list #1 until Q, which marks the configuration changed.
void RunBuiltInBulletinList(SetupContext& run);

/// Runs list #2 until Q, which marks the configuration changed.
void RunScriptBulletinList(SetupContext& run);

}  // namespace veldrank

#endif  // VELDRANK_SETUP_BULLETIN_LISTS_H_
