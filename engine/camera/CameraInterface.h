#pragma once
// The camera driver's shot ring: a 336-byte block of named shared memory that
// the driver fills with shot positions and the player drains once per update
// pass, and the driver's two requests (shot count, reset count), which go to
// the driver over a Unix-domain socket.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class SharedMemory;
}

namespace player {

// Layout of the block (little-endian, no header).
namespace camera_ring {
constexpr size_t kEntries = 16;
constexpr size_t kOffsetX = 0;        // 16 x float
constexpr size_t kOffsetY = 64;       // 16 x float
constexpr size_t kOffsetInt = 128;    // 16 x int32
constexpr size_t kOffsetWide = 192;   // 16 x 8 bytes
constexpr size_t kOffsetRead = 320;   // uint32, the player's index
constexpr size_t kOffsetWrite = 324;  // uint32, the driver's index
constexpr size_t kOffsetEnable = 328; // byte
constexpr size_t kSize = 336;
// The block's name; the environment variable TESS_CAMERA_RING names another
// block (tests run side by side, each with a ring of its own).
constexpr const char* kDefaultName = "/CameraInterfaceHandle";
std::string ringName();
}  // namespace camera_ring

// The driver's request codes, sent as one 32-bit little-endian word; the driver
// answers with one 32-bit word.
constexpr uint32_t kCameraShotCountRequest = 0x50C;
constexpr uint32_t kCameraResetCountRequest = 0x50D;

class CameraInterface {
public:
    // Opens the block, or creates it (enable 0, both indices 0) when there is none;
    // an existing block is left as the driver has it, unless it is of another
    // size and nobody holds it: that one is made anew (logged). The block is held
    // (shared flock) while the object lives; at its end the name is removed only
    // when this object made the block and nobody else holds it.
    // Empty when neither works or the view cannot be mapped.
    static std::shared_ptr<CameraInterface> create();
    static std::shared_ptr<CameraInterface> create(const std::string& name);
    ~CameraInterface();
    CameraInterface(const CameraInterface&) = delete;
    CameraInterface& operator=(const CameraInterface&) = delete;

    // Enable byte = on; both indices 0.
    void setEnabled(bool on);
    bool isEnabled() const;
    // Takes the entry at the read index and advances it; false when the ring is
    // empty, when an index is out of range (logged, nothing taken), or without a
    // view. An entry whose position is not a finite number, or lies more than a
    // million pixels off the window's origin, is logged and passed over (the read
    // index moves past it) and the next entry is tried.
    bool next(float& x, float& y, int32_t& intValue, int64_t& wideValue);

    // Raw view, for tests and the stand-in driver.
    uint8_t* view() const { return view_; }

private:
    CameraInterface() = default;
    std::unique_ptr<platform::SharedMemory> block_;
    uint8_t* view_ = nullptr;
    uint32_t lastBadRead_ = 0;
    uint32_t lastBadWrite_ = 0;
};

// Path of the driver's request socket: key "socket" of
// "../../../Settings/CameraDriver.ini" (sectionless), else kDefaultCameraSocket.
constexpr const char* kCameraDriverSettings = "../../../Settings/CameraDriver.ini";
constexpr const char* kDefaultCameraSocket = "/tmp/tessaro-camera-driver.sock";
std::string cameraDriverSocketPath();

// Sends one request to the driver; 0 when no driver answers within a short time.
int32_t sendCameraDriverRequest(const std::string& socketPath, uint32_t code, int timeoutMs = 250);

}  // namespace player
