#pragma once

// `zelvaro --url LINK`: a malformed link is refused before anything starts; a client already
// running on the same data directory takes the link and this start exits 0; else this client
// starts with the link. Every client then listens for links handed over by later starts.

#include <optional>

#include "apps/zelvaro/ClientOptions.h"

namespace zelvaro {

class App;

// The exit code when this start ends here (the link was refused, or handed over), else nothing.
std::optional<int> HandOverDeepLink(const ClientOptions& options);
// Gives the App its start link and a listener for later ones (a second client on the same data
// directory keeps running without one).
void InstallDeepLinks(App& app, const ClientOptions& options);

}  // namespace zelvaro
