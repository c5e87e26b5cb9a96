/*
 * Finds the desktop programs that accept a MIME type and turns one of them into an argument list
 * for a file. applicationFolders lists the folders to scan, and appsFor reads each .desktop file
 * there with readEntry. appsFor keeps the entries whose MimeType lists the type and splits their
 * Exec= line with splitExec. commandFor then places the file into that split list, giving an
 * argument vector rather than a shell string.
 */
#include "editor/desktop_apps.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace tavlo::editor {

namespace fs = std::filesystem;

// Outside quotes, runs of spaces and tabs separate arguments and produce nothing themselves.
// Inside quotes, a backslash takes the next character literally. For `gimp "my file" %f` the
// result is gimp, my file, %f. Since a quote sets inArg, `""` yields one empty argument.
std::vector<std::string> splitExec(const std::string& exec) {
    std::vector<std::string> out;
    std::string arg;
    bool inArg = false, quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size()) {
                arg += exec[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                arg += c;
            }
        } else if (c == '"') {
            quoted = inArg = true;
        } else if (c == ' ' || c == '\t') {
            if (inArg) out.push_back(arg);
            arg.clear();
            inArg = false;
        } else {
            arg += c;
            inArg = true;
        }
    }
    // An unclosed quote throws away everything parsed, and appsFor then skips the entry.
    if (quoted) return {};
    if (inArg) out.push_back(arg);
    return out;
}

namespace {

struct Entry {
    std::string name, exec, mime;
    bool hidden = false;
};

// Only keys inside the [Desktop Entry] group count; any later group header turns reading off
// again. Localised keys such as Name[fr] don't match because the whole key is compared. A later
// duplicate key overwrites an earlier one. An unreadable file gives an empty Entry, which appsFor
// rejects for its empty exec.
Entry readEntry(const fs::path& path) {
    Entry e;
    std::ifstream in(path);
    bool main = false;
    for (std::string line; std::getline(in, line);) {
        // Strips a carriage return so files with CRLF line ends still compare equal.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            main = line == "[Desktop Entry]";
            continue;
        }
        if (!main) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "Name") e.name = value;
        else if (key == "Exec") e.exec = value;
        else if (key == "MimeType") e.mime = value;
        else if ((key == "NoDisplay" || key == "Hidden") && value == "true") e.hidden = true;
    }
    return e;
}

// Compares each semicolon-separated item whole, so in "image/png;image/jpeg;" the type "image/png"
// matches but "image/pn" does not.
bool listsMime(const std::string& list, const std::string& mime) {
    std::istringstream items(list);
    for (std::string m; std::getline(items, m, ';');)
        if (m == mime) return true;
    return false;
}

} // namespace

// Sorting within each folder makes the result independent of directory order. seen is filled
// before an entry is checked, so a hidden or rejected first copy still hides same-named files in
// later folders. A missing folder sets ec and yields nothing. The final stable sort keeps folder
// and file order among equal names.
std::vector<DesktopApp> appsFor(const std::string& mime, const std::vector<std::string>& folders) {
    std::vector<DesktopApp> out;
    std::set<std::string> seen;
    for (const std::string& folder : folders) {
        std::error_code ec;
        std::vector<fs::path> files;
        for (const auto& item : fs::directory_iterator(folder, ec))
            if (item.path().extension() == ".desktop") files.push_back(item.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            if (!seen.insert(file.filename().string()).second) continue;
            const Entry e = readEntry(file);
            if (e.hidden || e.exec.empty() || !listsMime(e.mime, mime)) continue;
            std::vector<std::string> exec = splitExec(e.exec);
            if (exec.empty()) continue;
            out.push_back({e.name.empty() ? file.stem().string() : e.name, std::move(exec), file.string()});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const DesktopApp& a, const DesktopApp& b) { return a.name < b.name; });
    return out;
}

// Puts the per-user folder first: XDG_DATA_HOME when set and non-empty, else HOME's .local/share,
// else none. Then it adds each non-empty item of the system list.
std::vector<std::string> applicationFolders() {
    std::vector<std::string> out;
    const char* home = std::getenv("XDG_DATA_HOME");
    if (home && *home) out.push_back(std::string(home) + "/applications");
    else if (const char* h = std::getenv("HOME")) out.push_back(std::string(h) + "/.local/share/applications");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::istringstream list(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
    for (std::string d; std::getline(list, d, ':');)
        if (!d.empty()) out.push_back(d + "/applications");
    return out;
}

// For exec {app, --open, %U} and file /tmp/a.png the result is app, --open, /tmp/a.png. Only the
// first bare file code inserts the file. An embedded code such as --file=%f is replaced in place
// and also counts as placed. A code that leaves an argument empty drops that argument, and a
// trailing lone % is kept.
std::vector<std::string> commandFor(const DesktopApp& app, const std::string& file) {
    std::vector<std::string> out;
    bool placed = false;
    for (const std::string& arg : app.exec) {
        if (arg == "%f" || arg == "%F" || arg == "%u" || arg == "%U") {
            if (!placed) out.push_back(file);
            placed = true;
            continue;
        }
        std::string a;
        for (std::size_t i = 0; i < arg.size(); ++i) {
            if (arg[i] == '%' && i + 1 < arg.size()) {
                const char code = arg[++i];
                if (code == '%') a += '%';
                else if (code == 'f' || code == 'F' || code == 'u' || code == 'U') {
                    a += file;
                    placed = true;
                }
                continue; // other field codes (%i %c %k ...) are dropped
            }
            a += arg[i];
        }
        if (!a.empty()) out.push_back(a);
    }
    if (!placed) out.push_back(file);
    return out;
}

} // namespace tavlo::editor
