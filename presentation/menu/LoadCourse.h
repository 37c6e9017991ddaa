#pragma once
// The course window: the operator picks a category and a course, the number of
// shooters, the start-tone delay and the review switch, then loads the course,
// opens the zeroing screen, runs the updater or ends the program. It runs on the
// menu manager's worker thread and touches no program state: what it decides is
// queued as actions that the main thread carries out.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "presentation/menu/CourseList.h"
#include "presentation/menu/CourseWindowHost.h"
#include "presentation/menu/CourseWindowView.h"
#include "presentation/menu/MenuManager.h"

namespace player {

class LoadCourse : public CourseWindow, public CourseWindowEvents {
public:
    static constexpr const char* kSkinFile = "LoadCourse.xml";

    // Worker thread: the window object with its own course list; empty (after
    // "Unable to load course list") when there is no course list.
    static std::shared_ptr<LoadCourse> create(MenuManager& menu, std::shared_ptr<CourseWindowHost> host,
                                              const CourseWindowSettings& settings,
                                              std::unique_ptr<CourseWindowView> view);

    // Shows the window and runs its loop until it is closed; 1 asks the program to end.
    int run() override;
    // Any thread.
    void close() override;

    void initWindow();
    void onClick(const std::string& control) override;
    void onItemSelect(const std::string& control) override;
    void onPointer(int x, int y, bool down) override;

    void fillCategories(int categoryIndex);
    void fillCourses();
    void fillShooters();
    void fillDelays();
    void setTitle();
    bool loadSelectedCourse();

    int result() const { return result_; }
    CourseList& courseList() { return *courseList_; }
    CourseWindowView& view() { return *view_; }

    // The skin folder, and the skin file for a language relative to it: the
    // language's own when it has one, else English's.
    static std::string skinRootPath();
    static std::string skinFilePath(const std::string& file, const std::string& language);
    // The quiet update check runs when the first window of the program opens;
    // tests start a new "program run" with this.
    static void forgetUpdateCheck();

private:
    LoadCourse(MenuManager& menu, std::shared_ptr<CourseWindowHost> host, const CourseWindowSettings& settings,
               std::unique_ptr<CourseWindowView> view);
    // Queues an effect for the main thread.
    void post(std::function<void(CourseWindowHost&)> action);
    void postSettings(std::function<void(ProgramSettings&)> change);
    // Selects a combo box item and notifies as the operator's selection does.
    void selectItem(const std::string& control, int index);
    int selectedShooters() const;
    void closeAndReturn();

    MenuManager& menu_;
    std::shared_ptr<CourseWindowHost> host_;
    CourseWindowSettings settings_;
    std::unique_ptr<CourseWindowView> view_;
    std::shared_ptr<CourseList> courseList_;
    int result_ = 0;
};

}  // namespace player
