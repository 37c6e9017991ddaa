// UI sounds on SDL's dummy driver and the GUI manager's folder and sound rules.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "RecordingBackend.h"
#include "tests/support/TestSupport.h"
#include "common/File.h"
#include "platform/audio/Audio.h"
#include "presentation/gui/GUIManager.h"
#include "presentation/gui/GUISound.h"

using namespace player;

namespace {

// Ends in a slash because the tests append file names to it directly.
const std::string kGUI = std::string(TESS_WORKDIR) + "/GUI/";

TEST(GUISoundTest, AVoiceThatIsStillPlayingIsNotRestarted) {
    testsupport::resetLog();
    std::shared_ptr<GUISound> click = GUISound::create(kGUI + "UI_Click.wav");
    ASSERT_TRUE(click);
    EXPECT_FALSE(click->isPlaying());
    click->play();
    EXPECT_TRUE(click->isPlaying());
    click->play();  // goes on undisturbed
    EXPECT_TRUE(click->isPlaying());
    // The click is 45 ms long: it finishes, and the next play starts it again.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The deadline keeps a voice that never finishes from hanging the test; the check after the
    // loop then fails.
    while (click->isPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(click->isPlaying());
    click->play();
    EXPECT_TRUE(click->isPlaying());
    // The dummy driver is silent, and says so.
    EXPECT_TRUE(testsupport::logContains("sounds are silent"));
}

TEST(GUISoundTest, UnreadableFilesFail) {
    testsupport::TempDir dir;
    testsupport::writeText(dir.file("bad.wav"), "not a sound");
    EXPECT_FALSE(GUISound::create(dir.file("bad.wav")));
    EXPECT_FALSE(GUISound::create(dir.file("missing.wav")));
}

TEST(GUISoundTest, ManagerFirstRowWinsAndUnknownNamesAreSilent) {
    // Both rows share one name, so a lookup would stop at the first. The second file is loaded all
    // the same, which is why its absence matters.
    const GUISoundEntry table[] = {{"ClickSound", "UI_Click.wav"}, {"ClickSound", "missing-but-never-used.wav"}};
    // A second row whose file cannot be loaded fails the whole manager.
    EXPECT_FALSE(GUISoundManager::create(kGUI, table, 2));
    // The duplicate name is accepted as long as each row's file loads.
    const GUISoundEntry twice[] = {{"A", "UI_Click.wav"}, {"A", "UI_Click.wav"}, {"B", "UI_Click.wav"}};
    std::shared_ptr<GUISoundManager> manager = GUISoundManager::create(kGUI, twice, 3);
    ASSERT_TRUE(manager);
    std::shared_ptr<GUISound> a = manager->find("A");
    ASSERT_TRUE(a);
    // A and B name the same file but get separate voices, so playing one does not mark the other
    // as playing.
    EXPECT_NE(a, manager->find("B"));
    // This name is not in the table: the call does nothing, and the voice of A stays idle.
    manager->play("RadioClickSound");
    EXPECT_FALSE(a->isPlaying());
    manager->play("A");
    EXPECT_TRUE(a->isPlaying());
}

TEST(GUISoundTest, ManagerNeedsTheClickSound) {
    testsupport::TempDir dir;
    std::string work = testsupport::copyDataTree(dir);
    auto backend = std::make_shared<guitest::RecordingBackend>();
    // The untouched copy must work first; otherwise the failure after the deletion would prove
    // nothing about the click sound.
    EXPECT_TRUE(GUIManager::createWithBackend(work + "/GUI", backend));
    deleteFile(work + "/GUI/UI_Click.wav");
    EXPECT_FALSE(GUIManager::createWithBackend(work + "/GUI", backend));
}

TEST(GUISoundTest, FolderGetsItsSeparator) {
    testsupport::TempDir dir;
    std::string work = testsupport::copyDataTree(dir);
    // Makes the relative folder names in the table resolve inside the copied data tree.
    testsupport::ScopedCwd cwd(work);
    auto backend = std::make_shared<guitest::RecordingBackend>();
    struct Case {
        const char* given;
        const char* stored;
    };
    // A missing separator is added in the style the folder already uses: "GUI" gets a slash,
    // ".\\GUI" a backslash. A folder that ends in either one is stored unchanged, so no separator
    // is doubled.
    const Case cases[] = {{"GUI", "GUI/"}, {"GUI/", "GUI/"}, {".\\GUI", ".\\GUI\\"}, {".\\GUI\\", ".\\GUI\\"}};
    for (const Case& c : cases) {
        std::shared_ptr<GUIManager> manager = GUIManager::createWithBackend(c.given, backend);
        ASSERT_TRUE(manager) << c.given;
        EXPECT_EQ(manager->getFolder(), c.stored);
        // A new manager starts without a root. Whoever creates it has to set one, as GUIFixture
        // does.
        EXPECT_FALSE(manager->getActiveRoot());
    }
}

TEST(GUISoundTest, ChannelsAreOnePerVoiceAndReused) {
    std::shared_ptr<platform::AudioOutput> output = platform::AudioOutput::acquire();
    ASSERT_TRUE(output);
    // Without an open mixer there are no channels to compare, so the test is skipped rather than
    // failed.
    if (!output->mixerOpen()) GTEST_SKIP() << "no mixer";
    auto v1 = platform::SoundVoice::load(kGUI + "UI_Click.wav");
    auto v2 = platform::SoundVoice::load(kGUI + "UI_Click.wav");
    ASSERT_TRUE(v1 && v2);
    v1->play();
    v2->play();
    EXPECT_TRUE(v1->isPlaying());
    EXPECT_TRUE(v2->isPlaying());
    // Stopping one voice must leave the other running although both were loaded from the same
    // file; a shared channel would silence both.
    v1->stop();
    EXPECT_FALSE(v1->isPlaying());
    EXPECT_TRUE(v2->isPlaying());
    // Duration is in seconds. The bounds of 30 and 60 ms bracket the 45 ms click with some
    // tolerance.
    EXPECT_GT(v1->duration(), 0.03);
    EXPECT_LT(v1->duration(), 0.06);
}

}  // namespace
