#pragma once

#include "common/http/HttpClient.h"

namespace zelvaro {

class App;

// The App's HTTP client, made on first use and polled once a frame by the App's loop (its frame
// pump stage). Its time-outs follow the App's real time: the wall clock under Run, the manual
// clock under Step.
HttpClient& AppHttpClient(App& app);

}  // namespace zelvaro
