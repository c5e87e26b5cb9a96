#include "core/replacing_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace tavlo {

namespace {

// The folder part of a path ("." for a bare name) and the name part.
void splitPath(const std::string& path, std::string& folder, std::string& name) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

} // namespace

ReplacingFile::ReplacingFile(std::string target) : target_(std::move(target)) {
    std::string folder, name;
    splitPath(target_, folder, name);
    if (name.empty()) return;
    // A hidden name that cannot meet another writer's: mkostemp makes it unique and creates it
    // exclusively. Long names are cut so the temporary stays within the name limit.
    if (name.size() > 200) name.resize(200);
    std::string pattern = (folder == "/" ? "/" : folder + "/") + "." + name + ".XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0) return;
    fd_.reset(fd);
    temporary_ = buf.data();
    struct stat st {};
    const mode_t mode = ::stat(target_.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    ::fchmod(fd, mode);
}

ReplacingFile::~ReplacingFile() {
    if (!committed_) abandon();
}

bool ReplacingFile::write(const void* data, std::size_t n) {
    if (!fd_.valid()) return false;
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd_.get(), p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= std::size_t(w);
    }
    return true;
}

bool ReplacingFile::commit() {
    if (!fd_.valid() || committed_) return committed_;
    if (::fsync(fd_.get()) != 0 || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        abandon();
        return false;
    }
    committed_ = true;
    // The rename is only durable once the folder is on disk too. Its failure changes nothing that
    // could be undone: the new file is whole under its name either way.
    std::string folder, name;
    splitPath(target_, folder, name);
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) ::fsync(dir.get());
    return true;
}

void ReplacingFile::abandon() {
    if (committed_) return;
    fd_.reset();
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

} // namespace tavlo
