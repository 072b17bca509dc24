#pragma once

#include "common/base/Result.h"
#include "common/wire/ServiceRecords.h"

namespace zelvaro::backend {

// The catalogue served until an operator imports another: the sixteen base cards, "nordel"
// with the freeze evolution and "zimbrel".
wire::PlayersWrapper DefaultCatalogue();

// Checks an imported catalogue: at least one card, unique keys of 1-32 lowercase letters,
// digits or '_', stats within 0-100.
Result<wire::PlayersWrapper> ValidateCatalogue(const std::string& json_text);

}  // namespace zelvaro::backend
