#pragma once
// Short video clips made at test time with the ffmpeg program from its own
// test sources (colour fields, tones), so no clip is kept in the repository.
#include <functional>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace testsupport {

// A test program's clips, made once in a temporary folder of their own by the
// function given (with the makers below); ok tells whether it succeeded.
class ClipSet {
public:
    explicit ClipSet(const std::function<bool(const ClipSet&)>& make) { ok_ = make(*this); }
    ClipSet(const ClipSet&) = delete;
    ClipSet& operator=(const ClipSet&) = delete;
    std::string file(const std::string& name) const { return dir_.file(name); }
    bool ok() const { return ok_; }

private:
    TempDir dir_;
    bool ok_ = false;
};

// Runs `ffmpeg -hide_banner -loglevel error -nostdin -y <args...> <output>`;
// true when it exits with 0 within a minute and the output exists.
bool makeClip(const std::string& output, const std::vector<std::string>& args);

// width x height, `seconds` long at 25 pictures a second: the first half red,
// the second half blue, a key picture every 5; with a 440 Hz tone when `sound`.
bool makeTwoColourClip(const std::string& output, int width, int height, double seconds, bool sound);

// Copies the first `bytes` bytes of a file.
bool truncateCopy(const std::string& from, const std::string& to, size_t bytes);

}  // namespace testsupport
