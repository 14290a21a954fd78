// Plain decimal numbers for the command's options and play scripts: the engine's reading
// (engine/text/plain_number.h), under the names app/ has always used.
#pragma once

#include "engine/text/plain_number.h"

namespace app {

using engine::kMaxNumberLength;
using engine::kShownTextLength;
using engine::ParseDecimal;
using engine::ParseWhole;
using engine::Quoted;

}  // namespace app
