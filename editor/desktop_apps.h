#pragma once
// The programs the desktop offers for a kind of file ("编辑以..."): read from the desktop entries
// of the XDG data folders, and the command line that opens a file with one of them, built without
// a shell so that no file name can run anything.
#include <string>
#include <vector>

namespace tavlo::editor {

struct DesktopApp {
    std::string name;              // Name=
    std::vector<std::string> exec; // Exec= split into arguments, field codes kept for commandFor
    std::string file;              // the .desktop file
};

// Splits an Exec= value into arguments as the desktop-entry rules quote them; empty when the
// quoting is broken.
std::vector<std::string> splitExec(const std::string& exec);
// The entries in `folders` (each an "applications" folder) whose MimeType lists `mime`, shown,
// not hidden, by name; an entry id found twice is taken from the first folder.
std::vector<DesktopApp> appsFor(const std::string& mime, const std::vector<std::string>& folders);
// The XDG applications folders: $XDG_DATA_HOME (or ~/.local/share) then $XDG_DATA_DIRS (or
// /usr/local/share:/usr/share), each + "/applications".
std::vector<std::string> applicationFolders();
// The arguments that open `file` with `app`: %f %F %u %U become the file (%u/%U as a file URL is not
// needed: a local path is a valid argument for every opener), other field codes are dropped;
// without a file field code the file is appended.
std::vector<std::string> commandFor(const DesktopApp& app, const std::string& file);

} // namespace tavlo::editor
