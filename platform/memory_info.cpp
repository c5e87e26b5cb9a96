/*
 * Estimates how many bytes the process can still allocate on Linux from the least of three
 * readings: MemAvailable in /proc/meminfo, the room under the process's cgroup v2 memory limit,
 * and RLIMIT_AS less VmSize. The constructor finds the cgroup folder once, while availableBytes
 * rereads every file on each call. The parsers work on plain texts and turn any missing value into
 * -1, which least ignores.
 */
#include "platform/memory_info.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tavlo::platform {

namespace {

std::string fileText(const std::string& path) {
    // A missing file gives an empty text, which every parser below reads as -1.
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The number after `key` on its line, in kB as the kernel writes it; -1 when missing.
std::int64_t kilobytesAfter(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key);
    if (at == std::string::npos) return -1;
    char* end = nullptr;
    // strtoll skips the spaces after the key: "MemAvailable:   2048 kB" gives 2048 × 1024 =
    // 2097152 bytes.
    const long long v = std::strtoll(text.c_str() + at + key.size(), &end, 10);
    return end == text.c_str() + at + key.size() || v < 0 ? -1 : std::int64_t(v) * 1024;
}

std::int64_t bytesIn(const std::string& text) {
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    return end == text.c_str() || v < 0 ? -1 : std::int64_t(v);
}

// The least of the values that tell (not -1).
std::int64_t least(std::initializer_list<std::int64_t> values) {
    std::int64_t best = -1;
    // least({-1, 500, 300}) is 300; all -1 gives -1.
    for (std::int64_t v : values)
        if (v >= 0 && (best < 0 || v < best)) best = v;
    return best;
}

} // namespace

std::int64_t memAvailableFrom(const std::string& meminfo) {
    return kilobytesAfter(meminfo, "MemAvailable:");
}

std::int64_t cgroupRoomFrom(const std::string& memoryMax, const std::string& memoryCurrent) {
    // A group already over its limit has room 0, not a negative value.
    if (memoryMax.rfind("max", 0) == 0) return -1;
    const std::int64_t limit = bytesIn(memoryMax), used = bytesIn(memoryCurrent);
    if (limit < 0 || used < 0) return -1;
    return std::max<std::int64_t>(0, limit - used);
}

std::int64_t addressSpaceRoomFrom(std::int64_t limit, const std::string& status) {
    if (limit < 0) return -1;
    const std::int64_t size = kilobytesAfter(status, "VmSize:");
    if (size < 0) return -1;
    return std::max<std::int64_t>(0, limit - size);
}

SystemMemoryInfo::SystemMemoryInfo() {
    // The process's own cgroup v2 ("0::/path" in /proc/self/cgroup).
    const std::string groups = fileText("/proc/self/cgroup");
    // The first "0::" entry's path, up to its line end, names the folder: "0::/a/b" gives
    // /sys/fs/cgroup/a/b, and "/" gives /sys/fs/cgroup.
    if (const std::size_t at = groups.find("0::"); at != std::string::npos) {
        std::string path = groups.substr(at + 3);
        path = path.substr(0, path.find('\n'));
        cgroupFolder_ = "/sys/fs/cgroup" + (path == "/" ? std::string() : path);
    }
}

std::int64_t SystemMemoryInfo::availableBytes() {
    const std::int64_t cgroup =
        cgroupFolder_.empty()
            ? -1
            : cgroupRoomFrom(fileText(cgroupFolder_ + "/memory.max"), fileText(cgroupFolder_ + "/memory.current"));
    rlimit as{};
    // A failing getrlimit counts as no limit, like RLIM_INFINITY.
    const std::int64_t limit =
        getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY ? std::int64_t(as.rlim_cur) : -1;
    return least({memAvailableFrom(fileText("/proc/meminfo")), cgroup,
                  addressSpaceRoomFrom(limit, fileText("/proc/self/status"))});
}

} // namespace tavlo::platform
