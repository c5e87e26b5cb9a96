// The memory left, from the kernel's texts: available memory, the cgroup's room, the
// address-space limit.
#include "platform/memory_info.h"

#include <gtest/gtest.h>

namespace tavlo::platform {
namespace {

// `memAvailableFrom` turns the MemAvailable line from kB into bytes (2048 kB gives 2097152) and
// returns -1 without that line. `cgroupRoomFrom` takes the limit text and the usage text: "max" or
// empty files give -1, and usage above the limit gives 0, not a negative number.
// `addressSpaceRoomFrom` takes the limit in bytes, -1 meaning unlimited, and subtracts VmSize.
// Example: 4096 KiB minus 1024 kB leaves 3072 KiB, whether spaces or a tab follow the colon.
TEST(MemoryInfo, EachTextGivesItsRoomOrSaysNothing) {
    EXPECT_EQ(memAvailableFrom("MemTotal:       24000000 kB\nMemFree:  100 kB\nMemAvailable:   2048 kB\n"),
              2048 * 1024);
    EXPECT_EQ(memAvailableFrom("MemTotal: 1 kB\n"), -1) << "an old kernel without the line";

    EXPECT_EQ(cgroupRoomFrom("max\n", "123\n"), -1) << "no limit";
    EXPECT_EQ(cgroupRoomFrom("1000000\n", "400000\n"), 600000);
    EXPECT_EQ(cgroupRoomFrom("1000\n", "4000\n"), 0) << "over its limit: no room";
    EXPECT_EQ(cgroupRoomFrom("", ""), -1) << "no cgroup files";

    EXPECT_EQ(addressSpaceRoomFrom(-1, "VmSize:  1000 kB\n"), -1) << "unlimited";
    EXPECT_EQ(addressSpaceRoomFrom(4096 * 1024, "Name: t\nVmSize:\t    1024 kB\n"), 3072 * 1024);
}

// A live reading on the machine running the tests, not parsed text.
TEST(MemoryInfo, ThisMachineHasRoomLeft) {
    SystemMemoryInfo m;
    EXPECT_GT(m.availableBytes(), 0);
}

} // namespace
} // namespace tavlo::platform
