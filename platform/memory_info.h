#pragma once
// How much memory the program may still take, for runs that must stop before the system does:
// the smallest of the kernel's available memory, the cgroup's room and the address-space limit.
#include <cstdint>
#include <string>

namespace tavlo::platform {

class MemoryInfo {
public:
    virtual ~MemoryInfo() = default;
    // Bytes the process can still allocate; -1 when nothing tells.
    virtual std::int64_t availableBytes() = 0;
};

class SystemMemoryInfo : public MemoryInfo {
public:
    SystemMemoryInfo(); // finds the process's cgroup folder once: it is asked after every frame
    std::int64_t availableBytes() override;

private:
    std::string cgroupFolder_; // empty: no cgroup v2
};

// The pieces, from the texts the kernel gives; -1 when a text does not tell.
// "MemAvailable:" of /proc/meminfo, in bytes.
std::int64_t memAvailableFrom(const std::string& meminfo);
// A cgroup v2 limit ("max" or bytes) less what the group uses.
std::int64_t cgroupRoomFrom(const std::string& memoryMax, const std::string& memoryCurrent);
// The address-space limit (RLIMIT_AS, bytes; -1 unlimited) less "VmSize:" of /proc/self/status.
std::int64_t addressSpaceRoomFrom(std::int64_t limit, const std::string& status);

} // namespace tavlo::platform
