/*
 * Stands in for the course window's view and host with plain memory, so the logic can run without
 * a real window and its effects can be read as data. The view keeps one record per control name:
 * setters change it, getters read it back, and a test can alter it directly to play the user. The
 * host answers questions with fixed or preset values and turns commands into short text entries.
 * Entries keep the order of the calls until take() hands them over.
 */
#pragma once
// A course window view and host that record what the window's logic does.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "common/ProgramSettings.h"
#include "presentation/menu/CourseWindowHost.h"
#include "presentation/menu/CourseWindowView.h"

namespace menutest {

// One record serves all kinds of control, so a field that a control has no use for just keeps its
// default. In items the outer vector holds rows and the inner one the cells of a row; selected is
// a row index, with -1 for no selection.
struct FakeControl {
    std::string text;
    bool enabled = true;
    bool checked = false;
    int selected = -1;
    std::vector<std::vector<std::string>> items;
};

class FakeView : public player::CourseWindowView {
public:
    FakeView() {
        // Naming an entry is enough to create it with default values, and hasControl() goes by
        // presence in the map, so these names exist from the start.
        for (const char* name : {"Title", "ComboCategoryName", "CourseList", "ComboShooters", "ComboDelay",
                                 "CheckAARAfterStage", "ButtonLoad", "ButtonExit", "ButtonUpdate", "ButtonOffset"})
            controls[name];
        controls["Title"].text = "Load Course - ";
        controls["ButtonLoad"].enabled = false;
    }
    // Opens nothing and raises no event. A test sets openResult to false beforehand to play a
    // failed opening; skin and events are stored in either case, and events is a plain pointer
    // that this class does not own.
    bool open(const std::string& skin, uintptr_t, player::CourseWindowEvents* e) override {
        skinPath = skin;
        events = e;
        return openResult;
    }
    void runLoop() override {}
    void close() override { closed = true; }
    bool hasControl(const std::string& name) const override { return controls.count(name) != 0; }
    std::string text(const std::string& name) const override { return get(name).text; }
    void setText(const std::string& name, const std::string& text) override { at(name).text = text; }
    void setEnabled(const std::string& name, bool on) override { at(name).enabled = on; }
    bool isEnabled(const std::string& name) const override { return get(name).enabled; }
    // The selection goes with the rows, as an old index would otherwise point into the next list
    // filled in.
    void removeAllItems(const std::string& name) override {
        at(name).items.clear();
        at(name).selected = -1;
    }
    void addItem(const std::string& name, const std::vector<std::string>& cells) override {
        at(name).items.push_back(cells);
    }
    int itemCount(const std::string& name) const override { return static_cast<int>(get(name).items.size()); }
    int selectedItem(const std::string& name) const override { return get(name).selected; }
    // Stores the index as given, without a range check and without telling events; a test that
    // wants the logic to react must call events itself.
    void selectItem(const std::string& name, int index) override { at(name).selected = index; }
    bool isChecked(const std::string& name) const override { return get(name).checked; }
    void setChecked(const std::string& name, bool on) override { at(name).checked = on; }

    // The cell texts of an item, joined by "|".
    std::vector<std::string> itemTexts(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& cells : get(name).items) {
            std::string joined;
            // The separator goes before each cell but the first: cells "A", "B" give "A|B", and a
            // row without cells gives an empty string.
            for (size_t i = 0; i < cells.size(); ++i) joined += (i ? "|" : "") + cells[i];
            out.push_back(joined);
        }
        return out;
    }

    std::map<std::string, FakeControl> controls;
    bool closed = false;
    bool openResult = true;
    std::string skinPath;
    player::CourseWindowEvents* events = nullptr;

private:
    // Creates the record when the name is unknown, so a write to a new name also makes
    // hasControl() true for it. Reads go through get(), which leaves the map as it is.
    FakeControl& at(const std::string& name) { return controls[name]; }
    const FakeControl& get(const std::string& name) const {
        // Static so that the returned reference outlives the call. An unknown name therefore reads
        // as empty text, enabled, unchecked, no rows and selection -1.
        static const FakeControl none;
        auto it = controls.find(name);
        return it == controls.end() ? none : it->second;
    }
};

class FakeHost : public player::CourseWindowHost {
public:
    std::string language() override { return lang; }
    std::string translate(const std::string& key) override { return key == "Version" ? "Version" : key; }
    std::string versionText() override { return "1.2.3.4"; }
    uintptr_t ownerWindow() override { return 0; }
    // The coordinates are dropped; only press or move is recorded.
    void pointerSeen(int, int, bool down) override { record(down ? "pointer down" : "pointer move"); }
    void setShooterCount(int n) override { record("shooters " + std::to_string(n)); }
    std::shared_ptr<ProgramSettings> programSettings() override { return settings; }
    void setReviewAfterStage(bool on) override { record(std::string("review ") + (on ? "on" : "off")); }
    // The flag is inverted in the text: delay 3 with disabled true is recorded as "tone 3 off".
    void setStartTone(int delay, bool disabled) override {
        record("tone " + std::to_string(delay) + (disabled ? " off" : " on"));
    }
    void requestCourse(const std::string& c, const std::string& n, const std::string& p) override {
        record("course " + c + "|" + n + "|" + p);
    }
    void openZeroing() override { record("zeroing"); }
    void clearLauncherFlag() override { record("no launcher"); }
    void setCameraEnabled(bool on) override { record(std::string("camera ") + (on ? "on" : "off")); }
    void setOwnerEnabled(bool on) override { record(std::string("owner ") + (on ? "on" : "off")); }

    // The lock lets calls from several threads append without damaging the list.
    void record(const std::string& what) {
        std::lock_guard<std::mutex> guard(mutex);
        effects.push_back(what);
    }
    // Swapping under the lock returns the entries and empties the list in one step, so each entry
    // is handed out once and a second call shows only what happened since.
    std::vector<std::string> take() {
        std::lock_guard<std::mutex> guard(mutex);
        std::vector<std::string> out;
        out.swap(effects);
        return out;
    }

    std::string lang = "English";
    // Null until a test assigns it, and programSettings() then returns null as well.
    std::shared_ptr<ProgramSettings> settings;
    std::mutex mutex;
    std::vector<std::string> effects;
};

}  // namespace menutest
