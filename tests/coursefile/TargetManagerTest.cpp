// A stage's targets: loading, copying, draw order by distance in feet, picking,
// selection and the order the writer leaves.
#include <gtest/gtest.h>

#include "common/CourseXml.h"
#include "common/File.h"
#include "coursefile/TargetManager.h"
#include "tests/coursefile/Fixture.h"

using namespace cft;
using editor::Target;
using editor::TargetManager;
using testsupport::logContains;

// Builds managers from targets that share one image and the height 360. With the default x of 640
// they overlap completely, so distance and list order alone decide the draw order and the pick.
class TargetManagerTest : public EditorTest {
protected:
    std::shared_ptr<Target> at(float distance, int units = 1, const std::string& name = "", float x = 640.0f) {
        auto t = Target::create(false);
        EXPECT_TRUE(t->loadSettings("T24x48.png"));
        t->Name = name;
        t->X = x;
        t->Y = 360.0f;
        t->Units = units;
        // The unit is already in place when the distance is set, so the value is meant in that
        // unit and not in the default one.
        t->setDistance(distance);
        return t;
    }
    std::shared_ptr<TargetManager> managerOf(std::vector<std::shared_ptr<Target>> list) {
        auto m = TargetManager::create();
        m->targets = std::move(list);
        // The list is filled directly, which leaves the draw order untouched, so it has to be
        // rebuilt before any test looks at it or picks.
        m->rebuildDrawOrder();
        return m;
    }
    static std::vector<int> indices(const TargetManager& m) {
        std::vector<int> out;
        for (auto& e : m.drawOrder) out.push_back(e.index);
        return out;
    }
    // Checks the rule that ties the two lists together: the draw order has as many entries as the
    // target list, and each entry's index leads to the very target it points to. Reordering the
    // list without updating the indices breaks this.
    static void expectConsistent(const TargetManager& m) {
        ASSERT_EQ(m.drawOrder.size(), m.targets.size());
        for (auto& e : m.drawOrder) EXPECT_EQ(m.targets[e.index], e.target);
    }
};

TEST_F(TargetManagerTest, LoadLeavesOutTargetsThatFail) {
    tinyxml2::XMLDocument doc;
    // Five children give two targets: the missing image, the unknown element and the empty target
    // are passed over. The Small.png target therefore moves up to index 1.
    ASSERT_EQ(parseCourseXml("<Targets><Target><Image>T24x48.png</Image></Target>"
                             "<Target><Image>Missing.png</Image></Target><Other>x</Other><Target></Target>"
                             "<Target><Image>Small.png</Image></Target></Targets>",
                             doc),
              CourseXmlStatus::Ok);
    auto m = TargetManager::createFromXml(courseRootElement(doc));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->size(), 2u);
    EXPECT_EQ(m->targets[1]->Image, "Small.png");
    expectConsistent(*m);
    EXPECT_TRUE(logContains("Unable to find or load target image Missing.png"));
}

TEST_F(TargetManagerTest, NoUsableTargetGivesNoManager) {
    // Whether the targets fail to load or there are none at all, the result is null and not an
    // empty manager.
    for (const char* xml : {"<Targets><Target><Image>Missing.png</Image></Target></Targets>",
                            "<Targets><Other>1</Other></Targets>"}) {
        testsupport::resetLog();
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(parseCourseXml(xml, doc), CourseXmlStatus::Ok);
        EXPECT_FALSE(TargetManager::createFromXml(courseRootElement(doc))) << xml;
        EXPECT_TRUE(logContains("No targets found")) << xml;
    }
}

TEST_F(TargetManagerTest, DrawOrderIsFarthestFirstAndPickingNearestFirst) {
    // Distances 10, 30 and 20 at list positions 0, 1 and 2 draw as 1, 2, 0. The farthest stands
    // apart at x 200 so that it can be picked alone.
    auto m = managerOf({at(10), at(30, 1, "", 200.0f), at(20)});
    EXPECT_EQ(indices(*m), (std::vector<int>{1, 2, 0}));
    // Positions 0 and 2 overlap at the centre: the nearest (position 0) takes the pick.
    EXPECT_EQ(m->hitTest(640, 360), 0);
    // Only the farthest covers this point.
    EXPECT_EQ(m->hitTest(200, 360), 1);
    EXPECT_EQ(m->hitTest(5, 5), -1);
}

TEST_F(TargetManagerTest, EqualDistancesKeepListOrderAndTheLaterIsOnTop) {
    // Drawing runs from back to front and picking the other way, so with equal distances the later
    // target is drawn last and picked first.
    auto m = managerOf({at(20, 1, "first"), at(20, 1, "second")});
    EXPECT_EQ(indices(*m), (std::vector<int>{0, 1}));
    EXPECT_EQ(m->hitTest(640, 360), 1);
    // Sorting again must not swap equal entries, or overlapping targets would change places on
    // each sort.
    m->sortDrawOrder();
    EXPECT_EQ(indices(*m), (std::vector<int>{0, 1}));
}

TEST_F(TargetManagerTest, DistancesCompareInFeetWhateverTheirUnits) {
    // 10 yards (30 feet) is farther than 20 feet and 300 inches (25 feet).
    auto m = managerOf({at(10, 2, "yards"), at(20, 1, "feet"), at(300, 0, "inches")});
    EXPECT_EQ(indices(*m), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(m->hitTest(640, 360), 1);
    // This reorders the list itself, nearest first at 20, 25 and 30 feet, the reverse of the draw
    // order. The indices in the draw order have to follow.
    m->sortTargetsByDistance();
    EXPECT_EQ(m->targets[0]->Name, "feet");
    EXPECT_EQ(m->targets[1]->Name, "inches");
    EXPECT_EQ(m->targets[2]->Name, "yards");
    expectConsistent(*m);
}

TEST_F(TargetManagerTest, DistanceChangeReSortsWithoutMovingTheList) {
    auto m = managerOf({at(10, 1, "a"), at(30, 1, "b")});
    // Moving target 0 from 10 to 50 feet makes it the farthest, so the draw order turns from 1, 0
    // into 0, 1 after the explicit sort. List positions stay, so indices held by callers remain
    // valid.
    m->targets[0]->setDistance(50);
    m->sortDrawOrder();
    EXPECT_EQ(indices(*m), (std::vector<int>{0, 1}));
    EXPECT_EQ(m->targets[0]->Name, "a");
    expectConsistent(*m);
}

TEST_F(TargetManagerTest, WritingSortsTheListAndTheSelectionStaysWithItsTarget) {
    auto m = managerOf({at(30, 1, "far"), at(10, 1, "near"), at(20, 1, "middle")});
    m->select(0);
    // Keeps the pointer, because the index changes during the write: the far target goes from 0 to
    // 2.
    auto selected = m->targets[0];
    auto file = File::create();
    ASSERT_TRUE(file->openWrite(tree->inWork("targets.xml"), File::Text));
    // Writing is not read-only: it leaves the manager's own list sorted nearest first, so indices
    // taken before the call may be out of date.
    ASSERT_TRUE(m->write(*file, "\t\t\t"));
    file->close();
    EXPECT_EQ(m->targets[0]->Name, "near");
    EXPECT_EQ(m->targets[1]->Name, "middle");
    EXPECT_EQ(m->targets[2]->Name, "far");
    expectConsistent(*m);
    EXPECT_EQ(m->selectedIndex(), 2);
    EXPECT_EQ(m->targetAt(m->selectedIndex()), selected);
    EXPECT_EQ(m->indexOf(selected.get()), 2);

    const std::string text = testsupport::readText(tree->inWork("targets.xml"));
    EXPECT_EQ(text.rfind("\t\t\t<Targets>\n\t\t\t\t<Target>\n", 0), 0u);
    EXPECT_LT(text.find("<Distance>10.000000"), text.find("<Distance>20.000000"));
    EXPECT_LT(text.find("<Distance>20.000000"), text.find("<Distance>30.000000"));
    // 14 is the length of the closing line: three tabs, ten characters of tag and the newline.
    EXPECT_EQ(text.substr(text.size() - 14), "\t\t\t</Targets>\n");
}

TEST_F(TargetManagerTest, SelectAndTargetAt) {
    auto m = managerOf({at(10), at(20), at(30)});
    m->select(0);
    // An index of -1 means the last target, here 2, and the earlier selection of 0 must be
    // cleared.
    m->select(-1);
    EXPECT_FALSE(m->targets[0]->selected);
    EXPECT_FALSE(m->targets[1]->selected);
    EXPECT_TRUE(m->targets[2]->selected);
    m->select(1);
    EXPECT_EQ(m->selectedIndex(), 1);
    // An index past the end clears the selection instead of keeping the old one. For targetAt, -1
    // has no special meaning and gives null.
    m->select(7);
    EXPECT_EQ(m->selectedIndex(), -1);
    EXPECT_FALSE(m->targetAt(3));
    EXPECT_FALSE(m->targetAt(-1));
    EXPECT_EQ(m->targetAt(2), m->targets[2]);
    auto empty = TargetManager::create();
    // With no targets there is no last one to select, so -1 leaves nothing selected.
    empty->select(-1);
    EXPECT_EQ(empty->selectedIndex(), -1);
}

TEST_F(TargetManagerTest, CopiesKeepNamesAndAnEmptyListDoesNotCopy) {
    auto m = managerOf({at(10, 1, "Alpha"), at(20, 1, "Beta")});
    auto copy = TargetManager::createCopy(*m);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->size(), 2u);
    EXPECT_EQ(copy->targets[0]->Name, "Alpha");
    EXPECT_EQ(copy->targets[1]->Name, "Beta");
    // The copy holds new target objects, so editing one manager's targets does not change the
    // other's.
    EXPECT_NE(copy->targets[0], m->targets[0]);
    expectConsistent(*copy);
    EXPECT_FALSE(TargetManager::createCopy(*TargetManager::create()));
    // Copying is all or nothing: one target without a loaded image makes the whole result null,
    // whereas loading from XML just leaves such a target out.
    auto broken = managerOf({at(10), Target::create(false)});
    EXPECT_FALSE(TargetManager::createCopy(*broken));
}
