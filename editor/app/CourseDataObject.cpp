/*
 * Fills the collections that the editor's pages bind to from the course list, the current course
 * and the resource catalogues. The constructor makes the collections first and then runs the
 * loaders for data that does not depend on an open course. The loaders for courses, stages,
 * instructions, ratings and score tokens are called later, when a selection changes what they
 * should show. Most loaders clear their collection and rebuild it with new records, so pointers to
 * earlier records should not be kept across a reload. The catalogues stay in members so that image
 * lists can be filtered again without another folder scan.
 */
#include "editor/app/CourseDataObject.h"

#include "common/File.h"
#include "common/GlobalSettings.h"
#include "common/LightingConditions.h"
#include "common/Log.h"
#include "common/Rating.h"
#include "common/ScoreTokenList.h"
#include "common/SoundList.h"
#include "common/TargetMotion.h"
#include "common/Translations.h"
#include "coursefile/Course.h"
#include "coursefile/CourseList.h"
#include "coursefile/Instructions.h"
#include "coursefile/Stage.h"
#include "coursefile/StageManager.h"
#include "coursefile/catalog/MediaLists.h"
#include "coursefile/catalog/ResourceCatalogs.h"
#include "editor/app/Editor.h"
#include "platform/qtkit/Application.h"
#include "platform/qtkit/UiLoader.h"

#include <QFileInfo>

namespace editor {

namespace {

constexpr const char* kFilterTexts[] = {"None", "General", "Sport", "Tactical", "Police", "Military", "Entertainment"};
// loadMaterials() adds these in order, so a text's position here is its position in the
// collection.
constexpr const char* kMaterialTexts[] = {"Not Set", "Steel", "Stone", "Plastic", "Wood", "Dirt", "Grass", "Rubber"};

// Icon rectangles of the dragged kinds.
const QRectF kTargetIcon(0, 0, CourseDataObject::kIconSize, CourseDataObject::kIconSize);
// The icon rectangles lie in one row, with left edges 61 pixels apart: targets at 0, backgrounds
// at 61 and objects at 122.
const QRectF kBackgroundIcon(61, 0, CourseDataObject::kIconSize, CourseDataObject::kIconSize);
const QRectF kObjectIcon(122, 0, CourseDataObject::kIconSize, CourseDataObject::kIconSize);

QString qt(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

CourseDataObject::CourseDataObject() {
    // The collections must exist before the loaders below run, since those add to them or return
    // early on null.
    categories_ = new kit::ObservableCollection<CategoryData>(this);
    courses_ = new kit::ObservableCollection<CourseData>(this);
    stages_ = new kit::ObservableCollection<StageData>(this);
    instructions_ = new kit::ObservableCollection<InstructionData>(this);
    ratings_ = new kit::ObservableCollection<RatingData>(this);
    filters_ = new kit::ObservableCollection<FilterData>(this);
    materials_ = new kit::ObservableCollection<MaterialData>(this);
    backgroundImages_ = new kit::ObservableCollection<ImageData>(this);
    objectImages_ = new kit::ObservableCollection<ImageData>(this);
    targetImages_ = new kit::ObservableCollection<ImageData>(this);
    faceSounds_ = new kit::ObservableCollection<FaceSound>(this);
    hitSounds_ = new kit::ObservableCollection<HitSound>(this);
    targetActions_ = new kit::ObservableCollection<TargetAction>(this);
    rangeCards_ = new kit::ObservableCollection<RangeCard>(this);
    media_ = new kit::ObservableCollection<Media>(this);
    scoreTokens_ = new kit::ObservableCollection<ScoreToken>(this);
    lightingConditions_ = new kit::ObservableCollection<LightingCondition>(this);

    // An empty rectangle stands for no drag until the first command runs; after a drag ends,
    // draggedItem_ is null instead.
    draggedItem_ = new Item(QRectF(0, 0, 0, 0), this);

    // Each start command makes a fresh Item with the icon of its kind, and each end command passes
    // null. setDraggedItem() takes ownership and deletes the previous Item.
    startBackgroundDrag_ = new kit::Command([this](const QVariant&) { setDraggedItem(new Item(kBackgroundIcon)); },
                                            kit::Command::Test(), this);
    endBackgroundDrag_ = new kit::Command([this](const QVariant&) { setDraggedItem(nullptr); }, kit::Command::Test(), this);
    startObjectDrag_ = new kit::Command([this](const QVariant&) { setDraggedItem(new Item(kObjectIcon)); },
                                        kit::Command::Test(), this);
    endObjectDrag_ = new kit::Command([this](const QVariant&) { setDraggedItem(nullptr); }, kit::Command::Test(), this);
    startTargetDrag_ = new kit::Command([this](const QVariant&) { setDraggedItem(new Item(kTargetIcon)); },
                                        kit::Command::Test(), this);
    endTargetDrag_ = new kit::Command([this](const QVariant&) { setDraggedItem(nullptr); }, kit::Command::Test(), this);

    loadLightingConditions();
    // Without a course list the categories stay empty, but the rest of the editor's data is still
    // loaded.
    if (courseList()) {
        loadCategories();
    } else {
        Log::error("Course list is invalid");
    }
    loadBackgroundImages();
    objectImageList_ = ObjectImageList::create();
    // The values for no filter differ: 0 shows all objects here, while -1 shows all targets below.
    if (objectImageList_) loadObjectImages(0);
    targetImageList_ = TargetImageList::create();
    if (targetImageList_) loadTargetImages(-1);
    loadMedia();
    loadSounds();
    for (const char* text : kMotionCodeNames) targetActions_->add(new TargetAction(text));
    rangeCardList_ = RangeCardList::create();
    if (rangeCardList_) {
        // The entries are copied in order, placeholder included, so a position in rangeCards_ can
        // be passed to loadScoreTokens() as an index into rangeCardList_.
        for (const std::string& name : rangeCardList_->entries()) rangeCards_->add(new RangeCard(qt(name)));
    }
    loadFilters();
    loadMaterials();
}

CourseDataObject::~CourseDataObject() {
    // Clears the registration only when it still points here, so another registered object is left
    // in place.
    if (getCourseViewModel() == this) setCourseViewModel(nullptr);
}

// Takes ownership of item, which may be null but must not be the current Item, since that one is
// deleted at the end.
void CourseDataObject::setDraggedItem(Item* item) {
    Item* old = draggedItem_;
    draggedItem_ = item;
    if (item) item->setParent(this);
    // Announced at every execution, also when nothing changed.
    notifyPropertyChanged("DraggedItem");
    // Deleted only after the announcement, so that listeners can move to the new value while the
    // old object still exists.
    delete old;
}

void CourseDataObject::loadLightingConditions() {
    if (!lightingConditions_) lightingConditions_ = new kit::ObservableCollection<LightingCondition>(this);
    if (std::shared_ptr<::LightingConditions> list = editor::lightingConditions()) {
        // The leading :: selects the common type; inside this namespace the plain name means the
        // bindable record.
        for (const ::LightingCondition& condition : list->conditions()) {
            lightingConditions_->add(new LightingCondition(qt(condition.name)));
        }
    }
    // Guarantees at least one choice when the list is missing or has no conditions.
    if (lightingConditions_->count() == 0) lightingConditions_->add(new LightingCondition("Normal"));
}

void CourseDataObject::loadCategories() {
    std::shared_ptr<CourseList> list = courseList();
    // With no course list the method returns before clearing, so categories already shown stay.
    if (!categories_ || !list) return;
    categories_->clear();
    for (const std::string& name : list->categories) categories_->add(new CategoryData(qt(name)));
}

// An index of -1 shows the courses the list already holds, without selecting a category. With
// three categories, 2 selects the last one, while 3 only empties the collection.
void CourseDataObject::loadCourses(int categoryIndex) {
    std::shared_ptr<CourseList> list = courseList();
    if (!courses_ || !list) return;
    courses_->clear();
    if (categoryIndex >= categories_->count()) return;
    if (categoryIndex != -1) list->selectCategory(categoryIndex);
    for (const std::shared_ptr<CourseItem>& item : list->courses) {
        // Null items are skipped, so positions in courses_ match those in list->courses only when
        // it holds none.
        if (!item) continue;
        courses_->add(new CourseData(qt(item->Name), qt(item->Description)));
    }
}

void CourseDataObject::loadStages() {
    if (!stages_) return;
    // Cleared before the course is checked, so closing a course and reloading leaves no old stages
    // behind.
    stages_->clear();
    std::shared_ptr<CourseEditor> course = currentCourse();
    if (!course || !course->stageManager) return;
    const int count = static_cast<int>(course->stageManager->stages.size());
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<Stage> stage = course->stageManager->getStage(i);
        if (stage) stages_->add(new StageData(qt(stage->Name)));
    }
}

void CourseDataObject::loadInstructions() {
    if (!instructions_) return;
    instructions_->clear();
    std::shared_ptr<CourseEditor> course = currentCourse();
    if (!course || !course->stageManager) return;
    // Instructions belong to the current stage, so this must run again after another stage becomes
    // current.
    std::shared_ptr<Stage> stage = course->stageManager->getCurrentStage();
    if (!stage || !stage->instructions) return;
    const int count = static_cast<int>(stage->instructions->instructions.size());
    for (int i = 0; i < count; ++i) instructions_->add(new InstructionData(qt(stage->getInstruction(i))));
}

void CourseDataObject::loadRatings() {
    if (!ratings_) return;
    ratings_->clear();
    std::shared_ptr<CourseEditor> course = currentCourse();
    if (!course) return;
    for (const std::shared_ptr<Rating>& rating : course->ratings) {
        // RatingData turns the two integer scores into text when it is made, so a later change to
        // the rating shows only after a reload.
        if (rating) ratings_->add(new RatingData(qt(rating->Name), rating->LowerScore, rating->UpperScore));
    }
}

// Shows the score tokens of one range card, chosen by its index in rangeCardList_. Once the old
// tokens are cleared, each failure is logged and leaves the collection empty.
void CourseDataObject::loadScoreTokens(int rangeCardIndex) {
    if (!scoreTokens_) {
        Log::error("Score token collection is invalid");
        return;
    }
    if (!scoreTokenList_) {
        scoreTokenList_ = ScoreTokenList::create();
        if (!scoreTokenList_) {
            Log::error("Unable to create score token list interface");
            return;
        }
    }
    scoreTokens_->clear();
    // Both hold only the tokens of the card being loaded.
    scoreTokenList_ = ScoreTokenList::create();
    if (!rangeCardList_) {
        Log::error("Range card list is invalid");
        return;
    }
    const std::string name = rangeCardList_->getName(rangeCardIndex);
    // An index outside the list gives an empty name and ends here, before any load is tried.
    if (name.empty() || !scoreTokenList_->load(name)) {
        Log::error("Unable to load range card");
        return;
    }
    if (scoreTokenList_->count() == 0) {
        Log::error("No range cards found");
        return;
    }
    for (const std::string& token : scoreTokenList_->tokens()) scoreTokens_->add(new ScoreToken(qt(token)));
}

void CourseDataObject::clearScoreTokens() {
    if (!scoreTokens_) {
        Log::error("Score token collection is invalid");
        return;
    }
    scoreTokens_->clear();
    // Replaced only if a list was made before; otherwise loadScoreTokens() makes the first one
    // when it is needed.
    if (scoreTokenList_) scoreTokenList_ = ScoreTokenList::create();
}

void CourseDataObject::loadTargetImages(int filter) {
    // Stored before the early returns, so the chosen filter is kept even when there is nothing to
    // show.
    targetFilter_ = filter;
    if (!targetImages_) return;
    targetImages_->clear();
    if (!targetImageList_) return;
    const std::vector<ImageEntry>& entries = targetImageList_->entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        // A filter of 2 keeps only entries whose value is 2. Targets without a record have -1 and
        // so appear only in the unfiltered list.
        if (filter != -1 && filter != entries[i].value) continue;
        // The name is looked up with the catalogue index i, because a filtered collection has
        // other positions. "Plate_preview.png" gets the path "../Targets/Plate_preview.png" and
        // the name "Plate.png".
        targetImages_->add(new ImageData(qt("../Targets/" + entries[i].preview),
                                         qt(targetImageList_->getName(static_cast<int>(i))), ImageData::Target));
    }
}

void CourseDataObject::loadObjectImages(int material) {
    materialFilter_ = material;
    if (!objectImages_) return;
    objectImages_->clear();
    if (!objectImageList_) return;
    const std::vector<ImageEntry>& entries = objectImageList_->entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        // Material 0 lets everything through. Objects whose value is 0 or -1 are therefore shown
        // only without a filter.
        if (material != 0 && material != entries[i].value) continue;
        objectImages_->add(new ImageData(qt("../Objects/" + entries[i].preview),
                                         qt(objectImageList_->getName(static_cast<int>(i))), ImageData::Object));
    }
}

void CourseDataObject::loadBackgroundImages() {
    // Builds the catalogue from the folder again at each call. If that fails, the method returns
    // before clearing, so the pictures already shown remain while backgroundImageList_ is null.
    backgroundImageList_ = BackgroundImageList::create();
    if (!backgroundImageList_ || !backgroundImages_) return;
    backgroundImages_->clear();
    const std::vector<std::string>& entries = backgroundImageList_->entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        backgroundImages_->add(new ImageData(qt("../Backgrounds/" + entries[i]),
                                             qt(backgroundImageList_->getName(static_cast<int>(i))),
                                             ImageData::Background));
    }
}

void CourseDataObject::loadMedia() {
    mediaList_ = MediaList::create();
    if (!mediaList_ || !media_) return;
    media_->clear();
    // Nothing is skipped, so a position in media_ is also the index in mediaList_, with the
    // placeholder at 0.
    for (int i = 0; i < mediaList_->count(); ++i) media_->add(new Media(qt(mediaList_->entryName(i))));
}

void CourseDataObject::loadSounds() {
    soundList_ = SoundList::create(true);
    if (!soundList_) return;
    // The title is translated when translations are loaded; otherwise the English word is used.
    const std::string none = translations() ? translate("NoneTitle") : std::string("None");
    if (!faceSounds_ || !hitSounds_) return;
    // The none entry comes first in both collections, so the first sound stands at position 1. The
    // method does not clear them; the constructor calls it once, while they are empty.
    faceSounds_->add(new FaceSound(qt(none)));
    hitSounds_->add(new HitSound(qt(none)));
    for (const std::shared_ptr<SoundItem>& sound : soundList_->items()) {
        if (!sound) continue;
        faceSounds_->add(new FaceSound(qt(sound->name)));
        hitSounds_->add(new HitSound(qt(sound->name)));
    }
}

void CourseDataObject::loadFilters() {
    filters_->clear();
    for (const char* text : kFilterTexts) filters_->add(new FilterData(text));
}

void CourseDataObject::loadMaterials() {
    materials_->clear();
    for (const char* text : kMaterialTexts) materials_->add(new MaterialData(text));
}

// Rebuilds the language choices, preferring the language in the settings and using "English" when
// there are no settings or the language is empty. The result is the found flag set by the kit
// loader.
bool CourseDataObject::loadLanguages() {
    std::string wanted = "English";
    if (std::shared_ptr<GlobalSettings> settings = globalSettings(); settings && !settings->language.empty()) {
        wanted = settings->language;
    }
    // The old entries stay alive until the new selection is announced.
    std::unique_ptr<kit::LanguageCollection> previous = std::move(languages_);
    bool found = false;
    kit::Language* choice = kit::loadLanguages(kUiFolder, wanted, languages_, found);
    if (choice != selectedLanguage_) {
        selectedLanguage_ = choice;
        notifyPropertyChanged("SelectedLanguage");
    }
    return found;
}

bool CourseDataObject::addLanguage(const std::string& fileName) { return kit::addLanguage(languages_.get(), fileName); }

}  // namespace editor
