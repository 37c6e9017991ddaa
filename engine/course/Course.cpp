#include "engine/course/Course.h"

#include <tinyxml2.h>

#include "common/File.h"
#include "common/Log.h"
#include "common/Strings.h"
#include "engine/app/AppCore.h"
#include "engine/course/StageManager.h"
#include "presentation/display/Display.h"

namespace player {

std::shared_ptr<Course> Course::create(const std::string& path) {
    std::shared_ptr<Course> course(new Course());
    if (!course->init() || !course->load(path)) return nullptr;
    return course;
}

Course::~Course() = default;

bool Course::init() {
    int w = getWindowWidth(), h = getWindowHeight();
    if (w > 0 && h > 0) {
        scaleX_ = 1280.0f / static_cast<float>(w);
        scaleY_ = 720.0f / static_cast<float>(h);
    }
    return true;
}

bool Course::load(const std::string& path) {
    ready_ = false;
    fileBaseName_ = fileBaseName(path);
    std::string text;
    if (!readFileWhole(path, text)) return false;
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) return false;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (!e->FirstChild()) continue;
        std::string name = e->Name();
        const char* value = e->FirstChild()->Value();
        std::string v = value ? value : "";
        if (name == "Name") name_ = v;
        else if (name == "Version") version_ = v;
        else if (name == "Description") description_ = v;
        else if (name == "RangeCard") rangeCard_ = v;
        else if (name == "Stages") {
            stageManager_ = StageManager::createFromXml(e);
            if (!stageManager_) {
                Log::error("Unable to create stage manager");
                return false;
            }
        }
    }
    if (!stageManager_) stageManager_ = StageManager::create();
    ready_ = true;
    return true;
}

void Course::start() {
    if (stageManager_) stageManager_->startStage();
}

void Course::updateAndDraw(float dt) {
    if (ready_ && stageManager_) stageManager_->updateAndDraw(dt);
}

std::shared_ptr<Stage> Course::currentStage() const {
    return stageManager_ ? stageManager_->getCurrentStage() : nullptr;
}

std::shared_ptr<Stage> Course::stage(int index) const {
    return stageManager_ ? stageManager_->getStage(index) : nullptr;
}

int Course::currentStageIndex() const { return stageManager_ ? stageManager_->currentIndex() : -1; }

int Course::stageCount() const { return stageManager_ ? stageManager_->getStageCount() : 0; }

bool Course::isCourseComplete() const { return stageManager_ ? stageManager_->isFinished() : false; }

bool Course::onKey(int code, int modifiers) {
    if (ready_ && stageManager_) return stageManager_->onKey(code, modifiers);
    return false;
}

bool Course::onMouseDown(float x, float y) {
    if (ready_ && stageManager_) return stageManager_->onShot(x * scaleX_, y * scaleY_);
    return false;
}

bool Course::onMouseMove(float x, float y, bool ctrlHeld) {
    (void)x;
    (void)y;
    (void)ctrlHeld;
    return false;
}

// Stage manager -------------------------------------------------------------

std::shared_ptr<StageManager> StageManager::create() { return std::shared_ptr<StageManager>(new StageManager()); }

std::shared_ptr<StageManager> StageManager::createFromXml(const tinyxml2::XMLElement* stages) {
    auto manager = create();
    if (!stages) return manager;
    for (const tinyxml2::XMLElement* e = stages->FirstChildElement("Stage"); e; e = e->NextSiblingElement("Stage")) {
        if (auto stage = Stage::create(e)) manager->stages_.push_back(stage);
    }
    return manager;
}

std::shared_ptr<Stage> StageManager::getStage(int index) const {
    if (index < 0 || index >= static_cast<int>(stages_.size())) return nullptr;
    return stages_[static_cast<size_t>(index)];
}

void StageManager::startStage() {}
void StageManager::nextStage() {}
void StageManager::completeStage() {}
void StageManager::abortCourse() {
    stages_.clear();
    reviewShown_ = false;
}
bool StageManager::onShot(float, float) { return false; }
bool StageManager::onKey(int, int) { return false; }
bool StageManager::onRemoteKey(int) { return false; }
void StageManager::layoutLanes() {}

void StageManager::updateAndDraw(float) {
    auto display = getDisplay();
    if (!display) return;
    display->beginFrame();
    display->clear();
    display->present();
}

std::shared_ptr<Stage> Stage::create(const tinyxml2::XMLElement* element) {
    std::shared_ptr<Stage> stage(new Stage());
    if (element) {
        const tinyxml2::XMLElement* name = element->FirstChildElement("Name");
        if (name && name->GetText()) stage->name_ = name->GetText();
    }
    return stage;
}

bool Stage::stop() { return getCourse() != nullptr; }

}  // namespace player
