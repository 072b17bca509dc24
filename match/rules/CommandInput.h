#pragma once

#include "match/rules/CardPower.h"

namespace zelvaro::rules {

// A move command's input as the server applies it: the controls only ever send -1, 0 or 1, so a
// larger value is held to -1..1 and a value that is not a number counts as 0.
float SanitisedMoveInput(float h);

// The values of a power command are taken as sent, except ones that are not finite numbers,
// which would break the physics: such a command is dropped.
bool IsUsablePower(const CardPower& power);

}  // namespace zelvaro::rules
