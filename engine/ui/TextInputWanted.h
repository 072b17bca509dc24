#pragma once

// Whether the App wants the platform's text input on (an InputField is focused). The window
// layer reads it every frame and starts or stops SDL text input (the on-screen keyboard on a
// phone) when it changes.

namespace zelvaro {
class App;
}

namespace zelvaro::ui {

bool TextInputWanted(App& app);

}  // namespace zelvaro::ui
