#pragma once

#include <string>

#include "common/base/Result.h"

namespace zelvaro {

// A random (version 4) UUID from the secure random source, as 32 lowercase hexadecimal digits
// without dashes. Fails only when the secure source does.
Result<std::string> NewUuid();

}  // namespace zelvaro
