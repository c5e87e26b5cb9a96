/*
 * Small file-system helpers over stdio and stat: a whole-file read, a write through ReplacingFile,
 * existence tests and path joining.
 */
#include "core/file_util.h"

#include "core/replacing_file.h"

#include <cstdio>
#include <sys/stat.h>

namespace tavlo {

std::optional<std::string> readWholeFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string out;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    // An empty file yields an empty string; nullopt means only that the open or a read failed.
    if (!ok) return std::nullopt;
    return out;
}

bool writeFileReplacing(const std::string& path, std::string_view bytes) {
    ReplacingFile out(path);
    // Short-circuits: commit runs only after the open and the full write succeeded.
    return out.ok() && out.write(bytes) && out.commit();
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// ("/tmp", "a") and ("/tmp/", "a") both give "/tmp/a"; an empty folder returns the name alone.
std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

} // namespace tavlo
