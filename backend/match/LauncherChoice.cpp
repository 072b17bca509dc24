#include "backend/match/LauncherChoice.h"

#include "backend/match/AgonesLauncher.h"
#include "backend/match/ProcessLauncher.h"

#include <filesystem>

namespace zelvaro::backend {
namespace {

// A bare program name means the match server installed beside this program, when there is one,
// and otherwise the one found on the PATH.
std::string MatchProgram(const std::string& configured) {
  if (configured.find('/') != std::string::npos) return configured;
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return configured;
  auto sibling = self.parent_path() / configured;
  return std::filesystem::exists(sibling, error) ? sibling.string() : configured;
}

AgonesLauncherOptions AgonesOptions(const BackendSettings& settings) {
  AgonesLauncherOptions options;
  options.allocator_url = settings.agones_allocator_url;
  options.fleet_namespace = settings.agones_namespace;
  options.fleet = settings.agones_fleet;
  options.client_certificate_file = settings.agones_client_certificate;
  options.client_key_file = settings.agones_client_key;
  options.ca_file = settings.agones_ca_file;
  options.timeout_seconds = settings.agones_timeout_seconds;
  return options;
}

}  // namespace

Result<std::unique_ptr<MatchLauncher>> MakeLauncher(const BackendSettings& settings) {
  if (settings.launcher == "process") {
    return std::unique_ptr<MatchLauncher>(std::make_unique<ProcessLauncher>(ProcessLauncherOptions{
        settings.match_server_host, MatchProgram(settings.match_program), settings.match_arguments,
        settings.match_port_first, settings.match_port_last}));
  }
  if (settings.launcher == "agones") {
    AgonesLauncherOptions options = AgonesOptions(settings);
    if (settings.agones_timeout_seconds < 1)
      return MakeError("agones_timeout_seconds must be 1 or more");
    if (auto usable = CheckAgonesLauncherOptions(options); !usable) {
      return MakeError("agones launcher: " + usable.error().message);
    }
    return std::unique_ptr<MatchLauncher>(std::make_unique<AgonesLauncher>(std::move(options)));
  }
  return MakeError("unknown launcher \"" + settings.launcher + "\" (process or agones)");
}

}  // namespace zelvaro::backend
