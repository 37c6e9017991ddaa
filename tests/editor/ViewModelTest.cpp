// The view model's collections against the shipped data tree.
#include "tests/editor/EditorFixture.h"

#include "common/File.h"
#include "editor/app/CourseDataObject.h"
#include "editor/app/Editor.h"

#include <QSignalSpy>

using namespace edtest;

namespace {

// Items are read in index order, so a comparison with a literal list checks the order of the
// entries as well as their text. The reader has to return a QString, since its result is converted
// with toStdString().
template <class Collection, class Read>
std::vector<std::string> texts(Collection* collection, Read read) {
    std::vector<std::string> out;
    for (int i = 0; i < collection->count(); ++i) out.push_back(read(collection->item(i)).toStdString());
    return out;
}

// Builds the expected picture paths from the files on disk, in the order listFiles() gives them.
// The parts are joined without a separator, so the folder must end in a slash: "a_preview.png"
// with "Targets/" becomes "../Targets/a_preview.png".
std::vector<std::string> previews(const std::string& pattern, const std::string& folder) {
    std::vector<std::string> files;
    listFiles(pattern, files);
    for (std::string& f : files) f = "../" + folder + f;
    return files;
}

}  // namespace

using ViewModelTest = EditorTest;

TEST_F(ViewModelTest, FixedTablesAndCataloguesComeFromTheShippedTree) {
    editor::CourseDataObject* model = editor::viewModel();
    // The item type differs from one collection to the next, so these readers are generic and rely
    // only on the getter they call.
    auto text = [](auto* item) { return item->getText(); };
    auto name = [](auto* item) { return item->getName(); };
    auto path = [](auto* item) { return item->getPath(); };
    EXPECT_EQ(texts(model->filters(), text),
              (std::vector<std::string>{"None", "General", "Sport", "Tactical", "Police", "Military", "Entertainment"}));
    EXPECT_EQ(texts(model->materials(), text),
              (std::vector<std::string>{"Not Set", "Steel", "Stone", "Plastic", "Wood", "Dirt", "Grass", "Rubber"}));
    EXPECT_EQ(texts(model->targetActions(), name),
              (std::vector<std::string>{"NoAction", "Turn", "PopupBottom", "PopupTop", "PopupLeft", "PopupRight",
                                        "KnockdownBottom", "KnockdownTop", "KnockdownLeft", "KnockdownRight"}));
    EXPECT_EQ(texts(model->lightingConditions(), [](auto* item) { return item->getCondition(); }),
              (std::vector<std::string>{"Normal", "Dusk", "Night", "Low Light"}));
    EXPECT_EQ(texts(model->backgroundImages(), path), previews("Backgrounds/*_preview.*", "Backgrounds/"));
    EXPECT_EQ(texts(model->targetImages(), path), previews("Targets/*_preview.png", "Targets/"));
    EXPECT_EQ(texts(model->objectImages(), path), previews("Objects/*_preview.*", "Objects/"));
    // Two empty lists would also compare equal above, so this makes sure that target pictures were
    // really found.
    EXPECT_FALSE(model->targetImages()->count() == 0);
    // Entry 0 is the "Not set" placeholder, so more than one entry means at least one real card. A
    // failed ASSERT stops the test before item(0) is read.
    ASSERT_GT(model->rangeCards()->count(), 1);
    EXPECT_EQ(model->rangeCards()->item(0)->getName(), "Not set");
    ASSERT_GT(model->media()->count(), 0);
    EXPECT_EQ(model->media()->item(0)->getName(), "Not Set");
    ASSERT_GT(model->faceSounds()->count(), 0);
    EXPECT_EQ(model->faceSounds()->item(0)->getName(), "None");
    // Both sound lists must hold the same names in the same order, the leading "None" included.
    EXPECT_EQ(texts(model->faceSounds(), name), texts(model->hitSounds(), name));
    EXPECT_EQ(texts(model->categories(), name), (std::vector<std::string>{"Lane Drills", "Samples"}));

    // Each stock name is the preview's name without "_preview".
    for (int i = 0; i < model->backgroundImages()->count(); ++i) {
        EXPECT_EQ(model->backgroundImages()->item(i)->name().indexOf("_preview"), -1);
        EXPECT_EQ(model->backgroundImages()->item(i)->kind(), editor::ImageData::Background);
    }
}

TEST_F(ViewModelTest, ScoreTokensOfARangeCardAndCoursesOfACategory) {
    editor::CourseDataObject* model = editor::viewModel();
    // Index 1 is the first real card, because index 0 holds the placeholder.
    model->loadScoreTokens(1);
    ASSERT_GT(model->scoreTokens()->count(), 1);
    EXPECT_EQ(model->scoreTokens()->item(0)->getName(), "Not Set");
    model->loadScoreTokens(0);  // "Not set" is no card
    // The tokens of card 1 must not linger after a failed load; even their "Not Set" entry is
    // gone.
    EXPECT_EQ(model->scoreTokens()->count(), 0);
    EXPECT_TRUE(testsupport::logContains("Unable to load range card"));

    model->loadCourses(2);  // as many as there are categories: empty
    EXPECT_EQ(model->courses()->count(), 0);
    model->loadCourses(1);
    EXPECT_EQ(model->courses()->count(), 4);
    // Unlike an index past the end, a negative one leaves four courses in the list. The load of
    // category 1 has to come first for this to show.
    model->loadCourses(-1);
    EXPECT_EQ(model->courses()->count(), 4);
    EXPECT_EQ(model->courses()->item(0)->getName(), "Basic Drill");
}

TEST_F(ViewModelTest, TargetAndMaterialFiltersChooseTheirEntries) {
    editor::CourseDataObject* model = editor::viewModel();
    // Taken before the loop, because each load below changes what this same collection holds.
    const int all = model->targetImages()->count();
    int filtered = 0;
    for (int category = 0; category < 6; ++category) {
        model->loadTargetImages(category);
        filtered += model->targetImages()->count();
        EXPECT_EQ(model->targetFilter(), category);
    }
    // The six loads together must give the starting count. A picture listed under two categories
    // would push the sum above it, and one listed under none would leave it short.
    EXPECT_EQ(filtered, all);
    model->loadObjectImages(0);
    const int objects = model->objectImages()->count();
    int byMaterial = 0;
    // Materials 1 to 7 run from "Steel" to "Rubber" in the table of eight; 0 is "Not Set" and
    // served as the baseline above.
    for (int material = 1; material < 8; ++material) {
        model->loadObjectImages(material);
        byMaterial += model->objectImages()->count();
    }
    // The sum may be smaller than the baseline, which leaves room for objects that match none of
    // the seven materials.
    EXPECT_LE(byMaterial, objects);
}

TEST_F(ViewModelTest, DragCommandsAnnounceTheDraggedItemEachTime) {
    editor::CourseDataObject* model = editor::viewModel();
    auto* before = qobject_cast<editor::Item*>(model->draggedItem());
    // qobject_cast gives null for a null pointer or another type, so this guards the icon() call
    // below.
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->icon(), QRectF(0, 0, 0, 0));
    // The spies are attached before the first command and count only what is emitted from here on.
    QSignalSpy notify(model, &editor::CourseDataObject::DraggedItemChanged);
    QSignalSpy named(model, &kit::NotifierBase::propertyChanged);
    model->startTargetDrag()->execute();
    // Repeating the same drag must signal again. With the object drag and its end, that makes the
    // four signals expected from each spy.
    model->startTargetDrag()->execute();
    EXPECT_EQ(qobject_cast<editor::Item*>(model->draggedItem())->icon(), QRectF(0, 0, 61, 61));
    model->startObjectDrag()->execute();
    EXPECT_EQ(qobject_cast<editor::Item*>(model->draggedItem())->icon(), QRectF(122, 0, 61, 61));
    model->endObjectDrag()->execute();
    // Once a drag has ended there is no item at all, so readers of draggedItem() must cope with
    // null.
    EXPECT_EQ(model->draggedItem(), nullptr);
    EXPECT_EQ(notify.count(), 4);
    ASSERT_EQ(named.count(), 4);
    EXPECT_EQ(named.at(0).at(0).toString(), "DraggedItem");
}

TEST_F(ViewModelTest, LanguagesFromTheDictionaryFiles) {
    editor::CourseDataObject* model = editor::viewModel();
    ASSERT_NE(model->languages(), nullptr);
    ASSERT_NE(model->selectedLanguage(), nullptr);
    EXPECT_EQ(model->selectedLanguage()->name(), "English");
    EXPECT_NE(model->selectedLanguage()->resources(), nullptr);

    // The files have to exist before loadLanguages() runs. Dropping "Translations-" from this name
    // leaves "MyGerman", so text in front of that part is kept.
    testsupport::writeText(work("EditorUI/Translations/MyTranslations-German.qml"),
                           "import QtQuick\nItem {}\n");
    testsupport::writeText(work("EditorUI/Translations/English.qml"), "import QtQuick\nItem {}\n");
    // Nothing remains of this name without "Translations-", and the list expected below has no
    // entry for it.
    testsupport::writeText(work("EditorUI/Translations/Translations-.qml"), "import QtQuick\nItem {}\n");
    ASSERT_TRUE(model->loadLanguages());
    std::vector<std::string> names;
    for (int i = 0; i < model->languages()->count(); ++i) {
        names.push_back(model->languages()->item(i)->name().toStdString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"MyGerman", "English"}));
    // A root that is no dictionary still gives the language, without resources.
    EXPECT_EQ(model->languages()->item(0)->resources(), nullptr);
    EXPECT_TRUE(testsupport::logContains("invalid requested root type"));
    // Reloading the list must not lose the selection made before it.
    EXPECT_EQ(model->selectedLanguage()->name(), "English");
}
