// Listing a category of 500 courses in sort order, and writing the sort lists back.
#include "coursefile/CourseList.h"
#include "tests/support/TestSupport.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kCourses = 500;

struct Category {
    Category() {
        std::string sort;
        // Counting down puts Course 499 first and Course 0 last in the sort file, so the wanted
        // order differs from the alphabetical one.
        for (int i = kCourses - 1; i >= 0; --i) {
            const std::string base = "Course " + std::to_string(i);
            testsupport::writeText(dir.file("Courses/Bench/" + base + ".crs"),
                                   "<Course>\n\t<Version>2.01</Version>\n\t<Name>" + base +
                                       "</Name>\n\t<Description>A course</Description>\n</Course>\n");
            sort += "<Name>" + base + "</Name>\n";
        }
        testsupport::writeText(dir.file("Courses/Bench/SortOrder.xml"), sort);
    }
    testsupport::TempDir dir;
};

void BM_SelectCategory(benchmark::State& state) {
    Category category;
    // Declared after category and so destroyed before it: the working folder is restored while the
    // temporary folder still exists.
    testsupport::ScopedCwd cwd(category.dir.path());
    auto list = editor::CourseList::create();
    for (auto _ : state) {
        // Clears the selection, so that choosing category 0 again counts as a new choice in each
        // round.
        list->current = -1;
        list->selectCategory(0);
        benchmark::DoNotOptimize(list->courses.data());
    }
    list->sortListOf("Bench").clear();  // keep the file as it is at the end
}
BENCHMARK(BM_SelectCategory)->Unit(benchmark::kMillisecond);

// Each round builds a fresh list, so the time covers reading the category as well as writing the
// order back.
void BM_CreateAndWriteSortOrder(benchmark::State& state) {
    Category category;
    testsupport::ScopedCwd cwd(category.dir.path());
    for (auto _ : state) {
        auto list = editor::CourseList::create();
        benchmark::DoNotOptimize(list->writeSortOrder());
    }
}
BENCHMARK(BM_CreateAndWriteSortOrder)->Unit(benchmark::kMillisecond);

}  // namespace
