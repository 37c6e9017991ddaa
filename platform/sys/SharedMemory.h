#pragma once
// Named shared memory (POSIX shm) mapped into this process, and the one-word
// request and answer over a Unix-domain socket: what the camera driver's ring
// and its requests stand on.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Every holder of a block keeps a shared lock (flock) on it for as long as it
// has it open, so that a block is "in use" while someone holds it. A holder
// that does not lock may have it open too: a block is never replaced because
// nobody holds it, only because it cannot be the block asked for.
class SharedMemory {
public:
    // Opens the named block, or creates it (zero-filled) when there is none, and
    // maps exactly size bytes. A block of size 0 is one its maker has not sized
    // yet: it is sized, never replaced. With replaceMisfit a block of another
    // size that nobody holds is removed and made anew; one that someone holds is
    // kept (grown first when it is shorter). Empty on failure, with the reason in
    // error ("cannot open shared memory NAME: ...", "cannot size ...", "cannot map ...").
    static std::unique_ptr<SharedMemory> open(const std::string& name, size_t size, std::string& error,
                                              bool replaceMisfit = false);
    // Unmaps; with removeWhenLast set, the name is removed when no one else holds the block.
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    uint8_t* data() const { return view_; }
    size_t size() const { return size_; }
    // This call made the block (also in place of a misfit it removed).
    bool created() const { return created_; }
    // The size the block had when it was found shorter than asked and held (0 otherwise).
    long long grownFrom() const { return grownFrom_; }
    // The size of a block of another size that nobody held and that was replaced (0 none).
    long long replacedSize() const { return replacedSize_; }
    // The last holder to go removes the name (the default keeps it).
    void setRemoveWhenLast(bool on) { removeWhenLast_ = on; }

private:
    SharedMemory() = default;
    std::string name_;
    long long replacedSize_ = 0;
    bool removeWhenLast_ = false;
    int fd_ = -1;
    uint8_t* view_ = nullptr;
    size_t size_ = 0;
    bool created_ = false;
    long long grownFrom_ = 0;
};

// Sends one 32-bit little-endian word to the stream socket at path and reads
// one back, each way bounded by timeoutMs. False when nobody answers in time.
bool exchangeWord(const std::string& socketPath, uint32_t word, uint32_t& answer, int timeoutMs);

}  // namespace platform
