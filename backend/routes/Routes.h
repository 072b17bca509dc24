#pragma once

#include "backend/http/Router.h"

namespace zelvaro::backend {

// Each area adds its routes; BuildRouter adds them all.
void AddAccountRoutes(Router& router);
void AddProfileRoutes(Router& router);
void AddSocialRoutes(Router& router);
void AddSessionRoutes(Router& router);
void AddServiceRoutes(Router& router);
void AddMatchmakingRoutes(Router& router);
void AddMatchEntryRoutes(Router& router);

Router BuildRouter();

}  // namespace zelvaro::backend
