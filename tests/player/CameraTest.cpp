// The camera ring in shared memory, the driver's requests, and the stand-in driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/camera/CameraInterface.h"
#include "tests/support/CameraRing.h"
#include "tests/support/TestSupport.h"

// POSIX leaves it to the program to declare environ. It is handed to posix_spawn so that the
// started driver gets this process's environment.
extern char** environ;

using namespace player;
using namespace player::camera_ring;

namespace {

// The process id keeps test programs running side by side apart, and the counter keeps the rings
// of one program apart: the third ring of process 4711 with tag "wrap" is
// "/tess-test-wrap-4711-3". The leading slash is the portable form of a shm_open name.
std::string uniqueRing(const char* tag) {
    static int counter = 0;
    return "/tess-test-" + std::string(tag) + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

// Owns a ring's name for one test. The name is unlinked first, in case an earlier process with the
// same id left one behind, and again at the end. Declare it before the camera or mapping that uses
// it: locals are destroyed in reverse order, so the name goes last.
struct RingName {
    std::string name;
    explicit RingName(const char* tag) : name(uniqueRing(tag)) { shm_unlink(name.c_str()); }
    ~RingName() { shm_unlink(name.c_str()); }
};

// Returns a reference into the mapping itself, so the same helper reads an index and, assigned to,
// plays the driver writing it. Access is plain, not atomic, so use it where no other process is
// working on the ring at the same time.
uint32_t& index32(uint8_t* view, size_t offset) { return *reinterpret_cast<uint32_t*>(view + offset); }

// The x and y values lie in two separate arrays of 4-byte floats, so entry 3 has its x at kOffsetX
// + 12 and its y at kOffsetY + 12. The write index stays as it is: the entry counts as waiting
// only once the caller moves it. There is no range check, so i must be below kEntries.
void putEntry(uint8_t* view, uint32_t i, float x, float y) {
    std::memcpy(view + kOffsetX + 4 * i, &x, 4);
    std::memcpy(view + kOffsetY + 4 * i, &y, 4);
}

std::string fakeCamera() { return std::string(TESS_BINARY_DIR) + "/tools/fake-camera/fake-camera"; }

// Blocks until the program has ended and gives its exit code, or -1 when it could not be started
// or was ended by a signal. args[0] must be a full path, since posix_spawn does not search PATH.
int runProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which outlive the call. posix_spawn asks for
    // char* but does not change the text, hence the cast.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Like runProgram, but returns while the program is still running. The caller has to pass the id
// to waitProgram, or the ended child stays behind as a zombie. Check for -1 before using the id.
pid_t startProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// Collects a program begun with startProgram. One ended by a signal, such as SIGTERM, gives -1
// because it has no exit code.
int waitProgram(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Equal indices mean an empty ring, so a new one with both at 0 has nothing for next to hand out.
TEST(CameraRing, CreatedRingStartsDisabledAndEmpty) {
    RingName ring("new");
    auto camera = CameraInterface::create(ring.name);
    ASSERT_TRUE(camera);
    EXPECT_FALSE(camera->isEnabled());
    EXPECT_EQ(index32(camera->view(), kOffsetRead), 0u);
    EXPECT_EQ(index32(camera->view(), kOffsetWrite), 0u);
    float x, y;
    int32_t i;
    int64_t w;
    EXPECT_FALSE(camera->next(x, y, i, w));
}

TEST(CameraRing, ExistingRingIsLeftAsTheDriverHasIt) {
    RingName ring("existing");
    auto driver = CameraInterface::create(ring.name);
    ASSERT_TRUE(driver);
    driver->view()[kOffsetEnable] = 1;
    // Both indices are 5 rather than 0 so that a second create which reset the ring would show up
    // in the checks below.
    index32(driver->view(), kOffsetRead) = 5;
    index32(driver->view(), kOffsetWrite) = 5;
    auto player = CameraInterface::create(ring.name);
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->isEnabled());
    float x, y;
    int32_t i;
    int64_t w;
    EXPECT_FALSE(player->next(x, y, i, w));  // read = write = 5: nothing waiting, both left alone
    EXPECT_EQ(index32(player->view(), kOffsetRead), 5u);
    EXPECT_EQ(index32(player->view(), kOffsetWrite), 5u);
}

// Switching either way drops whatever waits: read 3 and write 7 stand for the four entries 3 to 6,
// and the later write 2 for entries 0 and 1. Old shots therefore do not turn up after the camera
// is switched.
TEST(CameraRing, EnablingAndDisablingEmptyTheRing) {
    RingName ring("enable");
    auto camera = CameraInterface::create(ring.name);
    ASSERT_TRUE(camera);
    index32(camera->view(), kOffsetRead) = 3;
    index32(camera->view(), kOffsetWrite) = 7;
    camera->setEnabled(true);
    EXPECT_TRUE(camera->isEnabled());
    EXPECT_EQ(index32(camera->view(), kOffsetRead), 0u);
    EXPECT_EQ(index32(camera->view(), kOffsetWrite), 0u);
    index32(camera->view(), kOffsetWrite) = 2;
    camera->setEnabled(false);
    EXPECT_FALSE(camera->isEnabled());
    EXPECT_EQ(camera->view()[kOffsetEnable], 0);
    EXPECT_EQ(index32(camera->view(), kOffsetRead), 0u);
    EXPECT_EQ(index32(camera->view(), kOffsetWrite), 0u);
}

TEST(CameraRing, EntriesComeOutInRingOrderAndTheIndexWraps) {
    RingName ring("wrap");
    auto camera = CameraInterface::create(ring.name);
    ASSERT_TRUE(camera);
    uint8_t* v = camera->view();
    putEntry(v, 14, 10, 11);
    putEntry(v, 15, 20, 21);
    putEntry(v, 0, 30, 31);
    int32_t tag = 77;
    std::memcpy(v + kOffsetInt + 4 * 15, &tag, 4);
    // Needs more than 32 bits, so a read that cut the wide value short would fail the comparison
    // further down.
    int64_t wide = 1234567890123LL;
    std::memcpy(v + kOffsetWide + 8 * 15, &wide, 8);
    // The write index names the slot to be filled next, so read 14 and write 1 leave three entries
    // waiting: 14, 15 and 0.
    index32(v, kOffsetRead) = 14;
    index32(v, kOffsetWrite) = 1;
    float x, y;
    int32_t i;
    int64_t w;
    ASSERT_TRUE(camera->next(x, y, i, w));
    EXPECT_FLOAT_EQ(x, 10);
    ASSERT_TRUE(camera->next(x, y, i, w));
    EXPECT_FLOAT_EQ(x, 20);
    EXPECT_FLOAT_EQ(y, 21);
    EXPECT_EQ(i, 77);
    EXPECT_EQ(w, 1234567890123LL);
    EXPECT_EQ(index32(v, kOffsetRead), 0u);  // entry 15 taken: 0, never 16
    ASSERT_TRUE(camera->next(x, y, i, w));
    EXPECT_FLOAT_EQ(x, 30);
    EXPECT_FALSE(camera->next(x, y, i, w));
}

// Valid indices run from 0 to 15. The cases take the first bad value on each side, and 0xFFFFFFFF,
// which would be -1 in a signed comparison and so pass a plain "less than 16".
TEST(CameraRing, IndicesOutOfRangeAreRefusedAndLogged) {
    struct Case {
        uint32_t read, write;
    };
    for (Case c : {Case{16, 0}, Case{0, 16}, Case{0xFFFFFFFFu, 3}}) {
        testsupport::resetLog();
        RingName ring("bad");
        auto camera = CameraInterface::create(ring.name);
        ASSERT_TRUE(camera);
        index32(camera->view(), kOffsetRead) = c.read;
        index32(camera->view(), kOffsetWrite) = c.write;
        float x, y;
        int32_t i;
        int64_t w;
        EXPECT_FALSE(camera->next(x, y, i, w));
        // Asked a second time because the indices are not repaired: the ring goes on being refused
        // until somebody writes valid ones.
        EXPECT_FALSE(camera->next(x, y, i, w));
        EXPECT_TRUE(testsupport::logContains("ring index out of range")) << c.read << " " << c.write;
        EXPECT_EQ(index32(camera->view(), kOffsetRead), c.read);  // nothing taken
    }
}

TEST(CameraRing, PositionsThatAreNotFiniteOrFarOffWindowArePassedOver) {
    testsupport::resetLog();
    RingName ring("nan");
    auto camera = CameraInterface::create(ring.name);
    ASSERT_TRUE(camera);
    uint8_t* v = camera->view();
    putEntry(v, 0, std::numeric_limits<float>::quiet_NaN(), 5);
    putEntry(v, 1, 6, std::numeric_limits<float>::infinity());
    putEntry(v, 2, 1e30f, 5);  // finite, but no whole pixel can hold it
    // Below the smallest 32-bit integer, -2147483648, so the negative end of the range is covered
    // as well.
    putEntry(v, 3, 7, -3e9f);
    putEntry(v, 4, -20, 730);  // just off the window: still a shot
    putEntry(v, 5, 7, 8);
    index32(v, kOffsetWrite) = 6;
    float x, y;
    int32_t i;
    int64_t w;
    // One call walks over the bad entries 0 to 3 and returns entry 4, so the caller need not ask
    // again after a bad position.
    ASSERT_TRUE(camera->next(x, y, i, w));
    EXPECT_FLOAT_EQ(x, -20);
    EXPECT_FLOAT_EQ(y, 730);
    ASSERT_TRUE(camera->next(x, y, i, w));
    EXPECT_FLOAT_EQ(x, 7);
    EXPECT_FLOAT_EQ(y, 8);
    EXPECT_FALSE(camera->next(x, y, i, w));
    // Bad entries count as taken: the read index has gone past all six, and they are not looked at
    // a second time.
    EXPECT_EQ(index32(v, kOffsetRead), 6u);
    EXPECT_TRUE(testsupport::logContains("entry 0 has no valid position"));
    EXPECT_TRUE(testsupport::logContains("entry 3 has no valid position"));
}

// A driver that sends nothing but NaN positions, one a frame for a minute at
// 60 frames a second: each entry of the ring is logged once, with its count,
// and the page stays small.
TEST(CameraRing, AMinuteOfBadPositionsKeepsTheLogSmall) {
    testsupport::TempDir dir;
    // Makes the temporary directory the current one, which is where Log.html is read from below.
    // It is declared after dir so that it is destroyed first.
    testsupport::ScopedCwd cwd(dir.path());
    testsupport::resetLog();
    RingName ring("flood");
    auto camera = CameraInterface::create(ring.name);
    ASSERT_TRUE(camera);
    uint8_t* v = camera->view();
    float x, y;
    int32_t i;
    int64_t w;
    // 3600 frames over 16 entries visit each entry 225 times: one message in full and 224 repeats,
    // the number looked for in the page below.
    for (uint32_t frame = 0; frame < 60 * 60; ++frame) {
        const uint32_t at = frame % kEntries;
        putEntry(v, at, std::numeric_limits<float>::quiet_NaN(), 5);
        // Exactly one entry waits in each round, because the call below takes it before the next
        // is written. After entry 15 the write index goes back to 0.
        index32(v, kOffsetWrite) = (at + 1) % kEntries;
        EXPECT_FALSE(camera->next(x, y, i, w));
    }
    EXPECT_LT(testsupport::logPage().size(), 8000u);
    // The file is read after this call, and by then it holds the repeat counts as well as the
    // first messages.
    testsupport::resetLog();
    const std::string page = testsupport::readText(dir.file("Log.html"));
    EXPECT_LT(page.size(), 12000u);
    EXPECT_NE(page.find("Error: CameraInterface: entry 5 has no valid position</FONT>"), std::string::npos);
    EXPECT_NE(page.find("Error: Repeated 224 more times: CameraInterface: entry 5 has no valid position</FONT>"),
              std::string::npos);
}

TEST(CameraRing, AShortRingHeldByADriverIsResizedBeforeMapping) {
    RingName ring("short");
    int fd = shm_open(ring.name.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 100), 0);
    // The shared lock decides the outcome: a ring of the same 100 bytes that nobody locks is
    // replaced by a new one in ARingOfAnotherSizeIsReplacedAndLogged, while this one has to grow
    // where it is.
    ASSERT_EQ(flock(fd, LOCK_SH), 0);  // the driver still has it open
    auto camera = CameraInterface::create(ring.name);
    ASSERT_TRUE(camera);
    camera->setEnabled(true);  // touches the last bytes of the layout
    EXPECT_TRUE(camera->isEnabled());
    float x, y;
    int32_t i;
    int64_t w;
    EXPECT_FALSE(camera->next(x, y, i, w));
    // The block now has the whole layout.
    struct stat st {};
    // Asks through the driver's own descriptor, so the new size proves that the driver's object
    // was resized, not that another one took over its name.
    ASSERT_EQ(fstat(fd, &st), 0);
    EXPECT_EQ(static_cast<size_t>(st.st_size), kSize);
    camera.reset();
    // The driver holds it still: the player's end leaves it in place.
    const int again = shm_open(ring.name.c_str(), O_RDONLY, 0);
    EXPECT_GE(again, 0);
    if (again >= 0) close(again);
    close(fd);
}

namespace {

// A ring made as a driver makes it: shm_open and mmap, no lock. The mapping
// stays as long as the object.
struct DriverMapping {
    int fd = -1;
    uint8_t* view = nullptr;
    size_t size = 0;
    // O_CREAT without O_EXCL opens a ring that is there already, or makes one, and ftruncate then
    // gives it the size. With 0 bytes it stops after that, since mmap refuses an empty range: fd
    // is valid and view stays null. Tests check the one they need.
    DriverMapping(const std::string& name, size_t bytes) : size(bytes) {
        fd = shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
        if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0 || bytes == 0) return;
        void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (mapped != MAP_FAILED) view = static_cast<uint8_t*>(mapped);
    }
    // Leaves the name in place, as RingName removes it. A test can therefore tell whether the
    // player took the name away.
    ~DriverMapping() {
        if (view) munmap(view, size);
        if (fd >= 0) close(fd);
    }
};

// Tells whether a name still leads to the same shared memory object. 0 stands for a name that
// cannot be opened, which the tests read as gone. Opening without O_CREAT matters, as the question
// would otherwise make the ring.
ino_t inodeOf(const std::string& name) {
    const int fd = shm_open(name.c_str(), O_RDONLY, 0);
    if (fd < 0) return 0;
    struct stat st {};
    const ino_t inode = fstat(fd, &st) == 0 ? st.st_ino : 0;
    close(fd);
    return inode;
}

}  // namespace

// A driver may have the ring open without holding a lock on it: whoever holds
// it, an existing ring is the one the player uses, as the driver left it, and
// the player's end leaves it in place.
TEST(CameraRing, AnExistingRingIsUsedAsTheDriverLeftItAndOutlivesThePlayer) {
    RingName ring("existing-unheld");
    DriverMapping driver(ring.name, kSize);
    ASSERT_TRUE(driver.view);
    driver.view[kOffsetEnable] = 1;
    index32(driver.view, kOffsetRead) = 3;
    index32(driver.view, kOffsetWrite) = 7;
    const ino_t made = inodeOf(ring.name);

    auto player = CameraInterface::create(ring.name);
    ASSERT_TRUE(player);
    EXPECT_EQ(inodeOf(ring.name), made);
    EXPECT_TRUE(player->isEnabled());
    EXPECT_EQ(index32(player->view(), kOffsetRead), 3u);
    // Drops the four entries 3 to 6 left by the driver, so the shot written next is the first one
    // the player reads.
    player->setEnabled(true);
    EXPECT_EQ(index32(driver.view, kOffsetWrite), 0u) << "both have the same ring";
    testsupport::writeRingShot(driver.view, 12, 34);
    float x, y;
    int32_t i;
    int64_t w;
    ASSERT_TRUE(player->next(x, y, i, w));
    EXPECT_FLOAT_EQ(x, 12);
    player.reset();
    EXPECT_EQ(inodeOf(ring.name), made) << "the driver's ring is still there";
}

// The player removes the name at its end only for a ring it made itself and
// that nobody else holds.
TEST(CameraRing, OnlyARingThePlayerMadeAndNobodyHoldsGoesWithIt) {
    struct Case {
        const char* what;
        bool driverFirst;   // the driver made the ring before the player started
        bool driverHolds;   // a driver holds the ring (shared flock) when the player ends
        bool goneAfter;
    };
    for (Case c : {Case{"player made it, nobody else", false, false, true},
                   Case{"player made it, a driver holds it", false, true, false},
                   Case{"a driver made it and holds it", true, true, false},
                   Case{"a driver made it, holds nothing", true, false, false}}) {
        SCOPED_TRACE(c.what);
        RingName ring("end");
        std::unique_ptr<DriverMapping> made;
        // DriverMapping takes no lock, so in the last case the ring is open and mapped and still
        // counts as held by nobody.
        if (c.driverFirst) made = std::make_unique<DriverMapping>(ring.name, kSize);
        auto player = CameraInterface::create(ring.name);
        ASSERT_TRUE(player);
        int held = -1;
        if (c.driverHolds) {
            // A flock belongs to the open file description, so a descriptor opened separately
            // conflicts with the player's even inside one process. The lock has to be in place
            // before player.reset(), where the player decides about the name.
            held = shm_open(ring.name.c_str(), O_RDWR, 0);
            ASSERT_GE(held, 0);
            ASSERT_EQ(flock(held, LOCK_SH), 0);
        }
        player.reset();
        EXPECT_EQ(inodeOf(ring.name) == 0, c.goneAfter);
        if (held >= 0) close(held);
    }
}

// A ring of another size than the layout is not one a driver of this layout
// made: when nobody holds it, it is replaced (and logged). A ring of size 0 is
// one its maker has not sized yet: it is sized where it is.
TEST(CameraRing, ARingOfAnotherSizeIsReplacedAndLogged) {
    struct Case {
        size_t size;
        bool replaced;
    };
    // 100 is too short, kSize + 1 is the smallest size that is too long, and 4096 is far too long.
    // Each must be replaced, while 0 is sized in place.
    for (Case c : {Case{100, true}, Case{kSize + 1, true}, Case{4096, true}, Case{0, false}}) {
        SCOPED_TRACE(c.size);
        testsupport::resetLog();
        RingName ring("size");
        DriverMapping other(ring.name, c.size);
        ASSERT_GE(other.fd, 0);
        // The object behind this number stays open in other, so the number cannot be given out
        // again: a different one later surely means a new object.
        const ino_t before = inodeOf(ring.name);
        auto player = CameraInterface::create(ring.name);
        ASSERT_TRUE(player);
        struct stat st {};
        const int fd = shm_open(ring.name.c_str(), O_RDONLY, 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(fstat(fd, &st), 0);
        close(fd);
        EXPECT_EQ(static_cast<size_t>(st.st_size), kSize);
        EXPECT_EQ(st.st_ino != before, c.replaced);
        // The layout's size is spelled out as 336 here, so a change of the layout has to be
        // followed in this text.
        const std::string logged = "is " + std::to_string(c.size) + " bytes, expected 336; it is made anew";
        EXPECT_EQ(testsupport::logContains(logged), c.replaced) << testsupport::logPage();
        player->setEnabled(true);  // touches the last bytes of the layout
        EXPECT_TRUE(player->isEnabled());
        player.reset();
        // A ring the player made in place of another goes with it; one it only sized stays.
        EXPECT_EQ(inodeOf(ring.name) == 0, c.replaced);
    }
}

// A socket nobody listens on and an empty path both answer 0, so a caller cannot tell a missing
// driver from one that has counted no shots.
TEST(CameraDriver, NoDriverAnswersZero) {
    testsupport::TempDir dir;
    EXPECT_EQ(sendCameraDriverRequest(dir.file("none.sock"), kCameraShotCountRequest), 0);
    EXPECT_EQ(sendCameraDriverRequest("", kCameraShotCountRequest), 0);
}

TEST(CameraDriver, StandInDriverWritesShotsAndAnswersRequests) {
    RingName ring("driver");
    testsupport::TempDir dir;
    const std::string sock = dir.file("camera.sock");
    auto camera = CameraInterface::create(ring.name);
    ASSERT_TRUE(camera);
    // Comes before the driver starts, because enabling empties the ring and would drop shots
    // already written.
    camera->setEnabled(true);
    pid_t pid = startProgram({fakeCamera(), "--ring", ring.name, "--socket", sock, "--hold", "3000", "wait-enabled",
                              "2000", ",", "shot", "100", "200", ",", "burst", "3", "10", "20", "5", "1", ",",
                              "wait-drained", "5000"});
    // Stops the test here on a failed start: kill with -1 further down would signal every process
    // this user may signal.
    ASSERT_GT(pid, 0);
    std::vector<std::pair<float, float>> shots;
    for (int tries = 0; tries < 4000 && shots.size() < 4; ++tries) {
        float x, y;
        int32_t i;
        int64_t w;
        while (camera->next(x, y, i, w)) shots.emplace_back(x, y);
        usleep(1000);
    }
    ASSERT_EQ(shots.size(), 4u);
    EXPECT_FLOAT_EQ(shots[0].first, 100);
    EXPECT_FLOAT_EQ(shots[0].second, 200);
    // The burst of 3 starts at 10, 20 and moves by 5, 1 each time: 10/20, 15/21, 20/22. With the
    // single shot before it, its last is the fourth.
    EXPECT_FLOAT_EQ(shots[3].first, 20);
    EXPECT_FLOAT_EQ(shots[3].second, 22);
    int count = 0;
    // The answer is polled, up to 200 times with 10 ms between tries, since shots read from the
    // ring do not prove that the driver's socket already answers with the full count.
    for (int tries = 0; tries < 200 && count != 4; ++tries) {
        count = sendCameraDriverRequest(sock, kCameraShotCountRequest);
        if (count != 4) usleep(10000);
    }
    EXPECT_EQ(count, 4);
    // The reset request answers with the count as it was before the reset, so 4 comes back here
    // and 0 from the next question.
    EXPECT_EQ(sendCameraDriverRequest(sock, kCameraResetCountRequest), 4);
    EXPECT_EQ(sendCameraDriverRequest(sock, kCameraShotCountRequest), 0);
    kill(pid, SIGTERM);
    waitProgram(pid);
}

TEST(CameraDriver, StandInDriverWaitsWhileTheRingIsFull) {
    RingName ring("full");
    auto camera = CameraInterface::create(ring.name);
    ASSERT_TRUE(camera);
    camera->setEnabled(true);
    // 15 entries fill the ring; the 16th cannot be written while nobody reads.
    EXPECT_EQ(runProgram({fakeCamera(), "--ring", ring.name, "--socket", "", "--full-timeout", "200", "burst", "16",
                          "1", "1"}),
              3);
    int taken = 0;
    float x, y;
    int32_t i;
    int64_t w;
    while (camera->next(x, y, i, w)) ++taken;
    EXPECT_EQ(taken, 15);
}
