#pragma once

namespace zelvaro {

// "zelvaro prefs dump|verify --data-dir DIR ...": the saved-state files for players' support.
// Takes the arguments after "prefs"; returns the exit code (0 ok, 1 damaged or unreadable,
// 2 usage).
int RunPrefsCommand(int argc, char** argv);

}  // namespace zelvaro
