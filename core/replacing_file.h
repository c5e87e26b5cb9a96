#pragma once
// A file that replaces its target only when it is complete: the bytes go to a temporary of a
// unique name in the target's folder, and commit() renames it over the target. Until then the old
// file stays whole; a ReplacingFile that goes away uncommitted removes its temporary.
#include "core/unique_fd.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavlo {

class ReplacingFile {
public:
    // Creates the temporary beside `target`; ok() tells whether that worked. It gets the target's
    // permissions when the target exists, else 0644.
    explicit ReplacingFile(std::string target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool ok() const { return fd_.valid(); }
    // The temporary's descriptor, for positioned writes and reads; -1 when not open.
    int fd() const { return fd_.get(); }
    const std::string& target() const { return target_; }
    const std::string& temporaryPath() const { return temporary_; }

    // Appends at the file's current position; false on any short write (a full disk, a size limit).
    bool write(const void* data, std::size_t n);
    bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }

    // Flushes the file to disk, renames it over the target and flushes the folder, so that after
    // a crash either the old or the new file is there. The descriptor stays open (see releaseFd).
    // False, with the temporary removed and the target untouched, when any step before the
    // rename fails.
    bool commit();
    bool committed() const { return committed_; }
    // Removes the temporary now (it is what the destructor does to an uncommitted file).
    void abandon();
    // The open descriptor, to keep the new file open after commit().
    UniqueFd releaseFd() { return std::move(fd_); }

private:
    std::string target_;
    std::string temporary_;
    UniqueFd fd_;
    bool committed_ = false;
};

} // namespace tavlo
