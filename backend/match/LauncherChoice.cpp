/*
 * Builds the launcher that the settings ask for by copying them into that launcher's own options.
 * The process branch also resolves the program to start and the URL its servers report to. The
 * Agones branch checks its options first, so bad settings give an error here and not at the first
 * match.
 */
#include "backend/match/LauncherChoice.h"

#include "backend/match/AgonesLauncher.h"
#include "backend/match/ProcessLauncher.h"
#include "common/wire/MatchEndReport.h"

#include <filesystem>

namespace zelvaro::backend {
namespace {

// A bare program name means the match server installed beside this program, when there is one,
// and otherwise the one found on the PATH.
std::string MatchProgram(const std::string& configured) {
  // A name with a slash is a path and is used as given. For a bare "match" run from
  // /opt/z/backend, /opt/z/match is tried first.
  if (configured.find('/') != std::string::npos) return configured;
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return configured;
  auto sibling = self.parent_path() / configured;
  // The error_code form does not throw; a failed lookup counts as no sibling and leaves the name
  // to the PATH.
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

std::string MatchReportUrl(const BackendSettings& settings) {
  if (!settings.match_report_url.empty()) return settings.match_report_url;
  // A port picked at start is not known here: no report, the sweep ends those matches.
  if (settings.port == 0) return {};
  // A wildcard address is one to bind to, not one to connect to, so the URL needs a real host.
  const bool anywhere = settings.listen_address == "0.0.0.0" || settings.listen_address == "::";
  std::string host = anywhere ? "127.0.0.1" : settings.listen_address;
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  return "http://" + host + ":" + std::to_string(settings.port) + wire::kMatchEndPath;
}

Result<std::unique_ptr<MatchLauncher>> MakeLauncher(const BackendSettings& settings) {
  if (settings.launcher == "process") {
    ProcessLauncherOptions options;
    options.host = settings.match_server_host;
    options.program = MatchProgram(settings.match_program);
    options.arguments = settings.match_arguments;
    options.port_first = settings.match_port_first;
    options.port_last = settings.match_port_last;
    options.report_url = MatchReportUrl(settings);
    return std::unique_ptr<MatchLauncher>(std::make_unique<ProcessLauncher>(std::move(options)));
  }
  if (settings.launcher == "agones") {
    AgonesLauncherOptions options = AgonesOptions(settings);
    // Tested here because CheckAgonesLauncherOptions does not look at the time-out.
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
