#include "platform/sys/SharedMemory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// The block the name stands for now is the one fd has open.
bool nameStillNames(const std::string& name, int fd) {
    struct stat mine {}, named {};
    if (fstat(fd, &mine) != 0) return false;
    const int other = shm_open(name.c_str(), O_RDONLY, 0);
    if (other < 0) return false;
    const bool same = fstat(other, &named) == 0 && named.st_ino == mine.st_ino && named.st_dev == mine.st_dev;
    close(other);
    return same;
}

}  // namespace

std::unique_ptr<SharedMemory> SharedMemory::open(const std::string& name, size_t size, std::string& error,
                                                 bool replaceMisfit) {
    std::unique_ptr<SharedMemory> block(new SharedMemory());
    block->name_ = name;
    int fd = -1;
    // A few tries: a block may be removed by its last holder, or replaced by
    // another starter, between opening it and taking a hold on it.
    for (int attempt = 0; attempt < 5; ++attempt) {
        block->created_ = false;
        fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
        struct stat found {};
        if (fd >= 0 && replaceMisfit && fstat(fd, &found) == 0 && found.st_size != 0 &&
            static_cast<size_t>(found.st_size) != size && flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Not the layout asked for, and nobody holds it.
            shm_unlink(name.c_str());
            close(fd);
            fd = -1;
            errno = ENOENT;
            block->replacedSize_ = static_cast<long long>(found.st_size);
        }
        if (fd < 0 && errno == ENOENT) {
            fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                block->created_ = true;
            } else if (errno == EEXIST) {
                fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);  // another process made it meanwhile
            }
        }
        if (fd < 0) break;
        if (flock(fd, LOCK_SH) == 0 && nameStillNames(name, fd)) break;
        close(fd);
        fd = -1;
        errno = EAGAIN;
    }
    if (fd < 0) {
        error = "cannot open shared memory " + name + ": " + strerror(errno);
        return nullptr;
    }
    block->fd_ = fd;
    // A block left by an earlier run, or one that its maker has not sized yet,
    // may be shorter than asked: grow it before mapping, never map past its end.
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        error = "cannot read the size of " + name + ": " + strerror(errno);
        return nullptr;
    }
    if (static_cast<size_t>(st.st_size) < size) {
        if (!block->created_ && st.st_size > 0) block->grownFrom_ = static_cast<long long>(st.st_size);
        if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
            error = "cannot size shared memory " + name + ": " + strerror(errno);
            return nullptr;
        }
        if (fstat(fd, &st) != 0 || static_cast<size_t>(st.st_size) < size) {
            error = "shared memory " + name + " is too small";
            return nullptr;
        }
    }
    void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) {
        error = "cannot map shared memory " + name + ": " + strerror(errno);
        return nullptr;
    }
    block->view_ = static_cast<uint8_t*>(view);
    block->size_ = size;
    return block;
}

SharedMemory::~SharedMemory() {
    if (view_) munmap(view_, size_);
    if (fd_ < 0) return;
    // Turning the hold into a sole one succeeds only when nobody else holds the
    // block; it is then removed, as a mapping goes with its last handle.
    if (removeWhenLast_ && flock(fd_, LOCK_EX | LOCK_NB) == 0 && nameStillNames(name_, fd_))
        shm_unlink(name_.c_str());
    close(fd_);
}

bool exchangeWord(const std::string& socketPath, uint32_t word, uint32_t& answer, int timeoutMs) {
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (socketPath.empty() || socketPath.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    timeval tv {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    bool answered = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        uint8_t out[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                          static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
        if (send(fd, out, sizeof out, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof out)) {
            uint8_t in[4];
            size_t got = 0;
            while (got < sizeof in) {
                ssize_t n = recv(fd, in + got, sizeof in - got, 0);
                if (n <= 0) break;
                got += static_cast<size_t>(n);
            }
            if (got == sizeof in) {
                answer = uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
                answered = true;
            }
        }
    }
    close(fd);
    return answered;
}

}  // namespace platform
