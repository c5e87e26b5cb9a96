#pragma once
// The one owner of a file descriptor: closes it when it goes out of scope, moves but never copies.
#include <unistd.h>

namespace tavlo {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    UniqueFd(UniqueFd&& o) noexcept : fd_(o.release()) {}
    UniqueFd& operator=(UniqueFd&& o) noexcept {
        if (this != &o) reset(o.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    explicit operator bool() const noexcept { return valid(); }
    // Gives the descriptor up without closing it.
    int release() noexcept {
        const int f = fd_;
        fd_ = -1;
        return f;
    }
    // Closes the descriptor held and takes `fd` instead.
    void reset(int fd = -1) noexcept {
        if (fd_ >= 0 && fd_ != fd) ::close(fd_);
        fd_ = fd;
    }
    // Closes now and tells whether the close succeeded (a late write error shows here).
    bool close() noexcept {
        const int f = release();
        return f < 0 || ::close(f) == 0;
    }

private:
    int fd_ = -1;
};

} // namespace tavlo
