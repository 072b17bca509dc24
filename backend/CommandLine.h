#pragma once

#include "backend/Settings.h"

#include <string>
#include <vector>

namespace zelvaro::backend {

// `zelvaro-backend <command> ...`: "serve" or "admin". Returns the process exit status.
int RunBackendCommand(int argc, char** argv);

// Applies the settings file and flags common to every command; the rest of the arguments stay
// in `remaining`, in order.
Result<BackendSettings> ParseSettingsArguments(const std::vector<std::string>& arguments,
                                               std::vector<std::string>& remaining);

int Serve(const BackendSettings& settings);
int RunAdmin(const BackendSettings& settings, const std::vector<std::string>& arguments);

}  // namespace zelvaro::backend
