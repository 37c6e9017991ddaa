// The weapon settings, the five lane slots with their drop caches, and the
// weapon manager.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "UnitsFixture.h"
#include "engine/ballistics/BallisticsManager.h"
#include "engine/weapons/WeaponInfo.h"
#include "engine/weapons/WeaponManager.h"

using namespace player;

namespace {

// Section numbers start at 1 while shooter(i) and the lanes start at 0, so shooterSection(3, ...)
// is what index 2 reads.
std::string shooterSection(int n, const std::string& ammunition, const std::string& weather = "Clear") {
    return "[Shooter" + std::to_string(n) + "]\nAmmunition = " + ammunition + "\nWeather = " + weather + "\n";
}

class WeaponInfoTest : public UnitsTest {};

// A missing WeaponInfo.ini is an ordinary state: each position reads "Disabled", and the log must
// hold no "Error".
TEST_F(WeaponInfoTest, NoFileGivesDisabledEverywhereWithoutAnError) {
    std::shared_ptr<WeaponInfo> info = WeaponInfo::create(root());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->root(), root());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(info->shooter(i).ammunition, "Disabled");
        EXPECT_EQ(info->shooter(i).weather, "Disabled");
    }
    EXPECT_FALSE(logged("Error"));
}

TEST_F(WeaponInfoTest, ReadsSectionsAndKeysInAnyLetterCase) {
    // Section 2 and 5 are left out and section 6 lies past the last position, so index 4 must stay
    // "Disabled" rather than pick up "Sixth".
    writeWeaponInfo(shooterSection(1, "Default", "Rain") + "[shooter3]\nammunition = Match\n" +
                    "[SHOOTER4]\nAMMUNITION =\nWEATHER = Fog\n" + shooterSection(6, "Sixth"));
    std::shared_ptr<WeaponInfo> info = WeaponInfo::create(root());
    EXPECT_EQ(info->shooter(0).ammunition, "Default");
    EXPECT_EQ(info->shooter(0).weather, "Rain");
    EXPECT_EQ(info->shooter(1).ammunition, "Disabled");  // missing section
    EXPECT_EQ(info->shooter(2).ammunition, "Match");
    EXPECT_EQ(info->shooter(2).weather, "Disabled");     // missing key
    EXPECT_EQ(info->shooter(3).ammunition, "");          // present, empty
    EXPECT_EQ(info->shooter(3).weather, "Fog");
    EXPECT_EQ(info->shooter(4).ammunition, "Disabled");
}

TEST_F(WeaponInfoTest, AMalformedLineVoidsTheWholeFile) {
    // The Shooter1 section is well formed and stands before the bad line, yet it is lost too:
    // nothing read ahead of the error is kept.
    writeWeaponInfo(shooterSection(1, "Default") + "not a key line\n");
    std::shared_ptr<WeaponInfo> info = WeaponInfo::create(root());
    EXPECT_EQ(info->shooter(0).ammunition, "Disabled");
}

TEST_F(WeaponInfoTest, IndicesOutsideTheFivePositionsGiveEmptyNames) {
    writeWeaponInfo(shooterSection(1, "Default"));
    std::shared_ptr<WeaponInfo> info = WeaponInfo::create(root());
    // An index out of range yields an empty name, not "Disabled", which keeps it apart from a
    // position without settings. 5 is the first index past the end.
    for (int index : {5, -1, 100}) {
        EXPECT_EQ(info->shooter(index).ammunition, "") << index;
        EXPECT_EQ(info->shooter(index).weather, "") << index;
    }
}

class BallisticsManagerTest : public UnitsTest {
protected:
    void SetUp() override {
        // Only the ammunition files are written here. Each test writes its own WeaponInfo.ini, and
        // must do so before create(), which reads it.
        writeAmmunition("Default", kDefaultAmmunition);
        // This one is zeroed at 300 where the default is zeroed at 100, so the two give clearly
        // different drops at the same range. It also omits several keys and must still load.
        writeAmmunition("Fast", "[Ammunition]\nBC = 0.3\nDragFunction = 4\nMuzzleVelocity = 3200\nZeroRange = 300\n");
    }
};

TEST_F(BallisticsManagerTest, NoWeaponInfoDisablesEveryLane) {
    std::shared_ptr<BallisticsManager> manager = BallisticsManager::create(root());
    ASSERT_TRUE(manager);
    for (int lane = 0; lane < 5; ++lane) {
        EXPECT_FALSE(manager->slot(lane));
        // Preparing a lane without ammunition must leave its cache empty, so the drop stays 0.
        manager->prepare(lane, 300.0f);
        EXPECT_TRUE(manager->cache(lane).empty());
        EXPECT_EQ(manager->drop(lane, 300.0f), 0.0f);
    }
}

TEST_F(BallisticsManagerTest, EachPositionGetsItsAmmunitionAndCachesDropsPerRange) {
    // Covers a named ammunition, the word "Disabled", an empty name and a section in lower case.
    // Lane 4 has no section at all.
    writeWeaponInfo(shooterSection(1, "Default") + shooterSection(2, "Disabled") + shooterSection(3, "") +
                    "[shooter4]\nammunition = Fast\n");
    std::shared_ptr<BallisticsManager> manager = BallisticsManager::create(root());
    ASSERT_TRUE(manager);
    ASSERT_TRUE(manager->slot(0));
    EXPECT_FALSE(manager->slot(1));
    EXPECT_FALSE(manager->slot(2));  // an empty name counts as Disabled
    ASSERT_TRUE(manager->slot(3));
    EXPECT_FALSE(manager->slot(4));

    // drop() only looks up what prepare() stored and never solves on demand, so callers have to
    // prepare a range first.
    EXPECT_EQ(manager->drop(0, 600.0f), 0.0f);  // never prepared
    manager->prepare(0, 600.0f);
    EXPECT_NEAR(manager->drop(0, 600.0f), 0.812, 0.0005);
    EXPECT_EQ(manager->drop(0, 600.5f), 0.0f);  // the key is matched exactly
    // Preparing the same range again must not add a second entry.
    manager->prepare(0, 600.0f);
    EXPECT_EQ(manager->cache(0).size(), 1u);
    // The cache keeps the whole solution for a range, not just its drop.
    EXPECT_NEAR(manager->cache(0).at(600.0f).timeOfFlight, 0.293, 0.0005);

    manager->prepare(3, 600.0f);
    // Compared without tolerance: the cached drop has to be the very result of solve() with its
    // last three arguments at zero.
    EXPECT_EQ(manager->drop(3, 600.0f), manager->slot(3)->solve(600.0f, 0, 0, 0).drop);
    EXPECT_NE(manager->drop(3, 600.0f), manager->drop(0, 600.0f));
}

TEST_F(BallisticsManagerTest, LanesOutsideTheFiveAreIgnored) {
    writeWeaponInfo(shooterSection(1, "Default"));
    std::shared_ptr<BallisticsManager> manager = BallisticsManager::create(root());
    ASSERT_TRUE(manager);
    // -1 and 5 are the nearest values outside the lanes 0 to 4. Even for these, cache() has to
    // return an empty cache that can be inspected.
    for (int lane : {-1, 5, 1000}) {
        manager->prepare(lane, 100.0f);
        EXPECT_EQ(manager->drop(lane, 100.0f), 0.0f);
        EXPECT_FALSE(manager->slot(lane));
        EXPECT_TRUE(manager->cache(lane).empty());
        EXPECT_FALSE(manager->reload(lane, root(), "Default"));
    }
    // A range that is not a number never enters the cache.
    manager->prepare(0, NAN);
    // NaN compares unequal even to itself, so as a key it could never be matched exactly again.
    EXPECT_TRUE(manager->cache(0).empty());
    EXPECT_EQ(manager->drop(0, NAN), 0.0f);
}

TEST_F(BallisticsManagerTest, AMissingAmmunitionFileFailsTheCreation) {
    // Lane 0 names a file that exists, but one unreadable ammunition is enough to fail the
    // creation of all lanes.
    writeWeaponInfo(shooterSection(1, "Default") + shooterSection(2, "Nowhere"));
    EXPECT_FALSE(BallisticsManager::create(root()));
    EXPECT_TRUE(logged("Unable to create ballistics interface"));
    EXPECT_TRUE(logged("Unable to read shooter info"));

    // Starting from an empty log ties the next message to the WeaponManager attempt, which fails
    // because its ballistics manager does.
    testsupport::resetLog();
    EXPECT_FALSE(WeaponManager::create(root()));
    EXPECT_TRUE(logged("Unable to create ballistics manager"));
}

TEST_F(BallisticsManagerTest, ReloadGivesALaneAnotherAmmunitionAndClearsItsCache) {
    writeWeaponInfo(shooterSection(1, "Default"));
    std::shared_ptr<BallisticsManager> manager = BallisticsManager::create(root());
    ASSERT_TRUE(manager);
    manager->prepare(0, 300.0f);
    const float oldDrop = manager->drop(0, 300.0f);
    // Holding this reference keeps the old object alive, so the pointer comparison after the
    // reload cannot match a new object placed at a reused address.
    std::shared_ptr<Ballistics> slot = manager->slot(0);

    ASSERT_TRUE(manager->reload(0, root(), "Fast"));
    EXPECT_EQ(manager->slot(0), slot);  // loaded again in place
    EXPECT_TRUE(manager->cache(0).empty());
    // A surviving entry would still give the drop of the previous ammunition. The range has to be
    // prepared again after each successful reload.
    EXPECT_EQ(manager->drop(0, 300.0f), 0.0f);
    manager->prepare(0, 300.0f);
    EXPECT_NE(manager->drop(0, 300.0f), oldDrop);
    EXPECT_NEAR(manager->drop(0, 300.0f), 0.0, 0.001);  // its zero range is 300 ft

    // A file that cannot be read leaves slot and cache as they were.
    EXPECT_FALSE(manager->reload(0, root(), ""));
    // An empty name is not taken as "Disabled" here, unlike in WeaponInfo.ini: reload() tries to
    // load it and fails.
    EXPECT_TRUE(logged("Unable to initialize ballistics"));
    // The one entry left is the 300 solution prepared after the change to "Fast".
    EXPECT_EQ(manager->cache(0).size(), 1u);

    // Disabling counts as success, so a true result does not mean that the lane has a slot
    // afterwards.
    ASSERT_TRUE(manager->reload(0, root(), "Disabled"));
    EXPECT_FALSE(manager->slot(0));
    EXPECT_TRUE(manager->cache(0).empty());
}

TEST_F(BallisticsManagerTest, ReloadOfAnEmptyLaneCreatesItsAmmunition) {
    // With no WeaponInfo.ini every lane starts empty, so reload() has to create the slot instead
    // of loading into an existing one.
    std::shared_ptr<BallisticsManager> manager = BallisticsManager::create(root());
    ASSERT_TRUE(manager);
    EXPECT_FALSE(manager->reload(2, root(), "Nowhere"));
    EXPECT_TRUE(logged("Unable to create ballistics interface"));
    EXPECT_TRUE(logged("Unable to create ballistics"));
    EXPECT_FALSE(manager->slot(2));

    // The failed attempt leaves the lane usable: the same lane accepts a readable ammunition next.
    ASSERT_TRUE(manager->reload(2, root(), "Default"));
    manager->prepare(2, 50.0f);
    EXPECT_NEAR(manager->drop(2, 50.0f), 0.0149, 0.0005);
}

TEST_F(BallisticsManagerTest, UnflyableAmmunitionDropsNothing) {
    // The file can be read, so creation succeeds, unlike with a missing file. The zero velocity
    // shows only as a drop of 0 and a log entry.
    writeAmmunition("Broken", "[Ammunition]\nMuzzleVelocity = 0\n");
    writeWeaponInfo(shooterSection(1, "Broken"));
    std::shared_ptr<BallisticsManager> manager = BallisticsManager::create(root());
    ASSERT_TRUE(manager);
    manager->prepare(0, 300.0f);
    EXPECT_EQ(manager->drop(0, 300.0f), 0.0f);
    EXPECT_TRUE(logged("cannot be flown"));
}

TEST_F(BallisticsManagerTest, WeaponManagerOwnsTheDropModelAndTheShotRadius) {
    writeWeaponInfo(shooterSection(1, "Default"));
    std::shared_ptr<WeaponManager> weapons = WeaponManager::create(root());
    ASSERT_TRUE(weapons);
    EXPECT_EQ(weapons->shotRadius, 4);
    ASSERT_TRUE(weapons->getBallisticsManager());
    EXPECT_TRUE(weapons->getBallisticsManager()->slot(0));
}

// Runs on the data tree itself instead of a temporary root, hence no fixture and the log reset by
// hand at both ends. The expected 0.812 is the figure the fixture's default ammunition gives at
// 600, so a change to the shipped values has to be matched here.
TEST(ShippedWeaponSettings, EveryPositionUsesTheDefaultAmmunition) {
    testsupport::resetLog();
    const std::string root = std::string(TESS_DATATREE) + "/";
    std::shared_ptr<WeaponManager> weapons = WeaponManager::create(root);
    ASSERT_TRUE(weapons);
    for (int lane = 0; lane < 5; ++lane) {
        ASSERT_TRUE(weapons->getBallisticsManager()->slot(lane)) << lane;
        weapons->getBallisticsManager()->prepare(lane, 600.0f);
        EXPECT_NEAR(weapons->getBallisticsManager()->drop(lane, 600.0f), 0.812, 0.0005);
    }
    EXPECT_FALSE(testsupport::logContains("Error"));
    testsupport::resetLog();
}

}  // namespace
