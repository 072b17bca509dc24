/*
 * Checks a link, starts the opener program on it as a child process and reports failures through
 * the caller's callback. OpenUrl reports a refused link or a failed start at once; otherwise the
 * child goes into running_ together with its callback. Poll has to be called afterwards to collect
 * finished children and report those that failed; success is silent.
 */
#include "platform/DesktopLinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace zelvaro {
namespace {

constexpr std::array<std::string_view, 3> kSchemes = {"https", "bazaar", "myket"};

std::string StatusText(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "stopped by signal " + std::to_string(WTERMSIG(status));
  return "ended abnormally";
}

}  // namespace

Result<void> CheckOpenableUrl(const std::string& url) {
  const std::size_t colon = url.find("://");
  if (colon == std::string::npos) return MakeError("not a link: '" + url + "'");
  const std::string_view scheme(url.data(), colon);
  if (std::find(kSchemes.begin(), kSchemes.end(), scheme) == kSchemes.end()) {
    return MakeError("links of the scheme '" + std::string(scheme) + "' are not opened");
  }
  // Bytes of 0x80 and up are negative where char is signed; the cast lets them pass as non-ASCII
  // text.
  const bool plain = std::all_of(url.begin(), url.end(), [](char c) {
    return static_cast<unsigned char>(c) > ' ' && c != 0x7f;
  });
  if (!plain || colon + 3 == url.size()) return MakeError("malformed link");
  return {};
}

DesktopLinkOpener::DesktopLinkOpener(std::string program) : program_(std::move(program)) {}

DesktopLinkOpener::~DesktopLinkOpener() {
  // The opener is usually done in a moment; a child still running is left to finish on its own.
  for (const Running& child : running_) waitpid(child.pid, nullptr, WNOHANG);
}

void DesktopLinkOpener::OpenUrl(const std::string& url, LinkFailure onFailure) {
  if (Result<void> allowed = CheckOpenableUrl(url); !allowed) {
    if (onFailure) onFailure(allowed.error().message);
    return;
  }
  std::array<char*, 3> argv = {program_.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
  if (failed != 0) {
    if (onFailure) onFailure("could not run " + program_ + ": " + std::strerror(failed));
    return;
  }
  running_.push_back({pid, std::move(onFailure)});
}

void DesktopLinkOpener::OpenIntent(const AndroidIntent& intent, LinkFailure onFailure) {
  OpenUrl(intent.data, std::move(onFailure));
}

void DesktopLinkOpener::Poll() {
  for (auto child = running_.begin(); child != running_.end();) {
    int status = 0;
    const pid_t done = waitpid(child->pid, &status, WNOHANG);
    // 0 means the child still runs and EINTR that the call was interrupted; the next Poll asks
    // again.
    if (done == 0 || (done < 0 && errno == EINTR)) {
      ++child;
      continue;
    }
    LinkFailure report = std::move(child->onFailure);
    child = running_.erase(child);
    // Only a normal exit with 0 succeeds. Exit status 3 is reported as "xdg-open exit status 3"
    // under the default program.
    const bool ok = done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok && report) report(program_ + " " + (done > 0 ? StatusText(status) : "was lost"));
  }
}

}  // namespace zelvaro
