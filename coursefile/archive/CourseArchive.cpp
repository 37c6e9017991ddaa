/*
 * Packs one course with the non-stock files it uses into a zip archive, and unpacks such archives
 * into the data folders. An export runs in a fixed order: load the stock lists, read the course
 * XML for file names, drop what is stock, then ask for a folder and write the archive. An import
 * loads its lists, asks for a file, checks the names and sizes of all entries, and only then
 * writes them as one batch. The dialogs, translations and import limits are file-level state
 * shared by all calls, so the dialogs must be installed before either operation can ask for a
 * path.
 */
#include "coursefile/archive/CourseArchive.h"

#include <tinyxml2.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "common/CardPrint.h"
#include "common/File.h"
#include "common/Log.h"
#include "common/SoundList.h"
#include "common/Strings.h"
#include "common/Translations.h"
#include "coursefile/DocumentHooks.h"

namespace editor {

namespace {

// Not owned. While it is null, choosing a folder or a file counts as cancelled, so exports and
// imports return without a message.
ArchiveDialogs* currentDialogs = nullptr;
std::shared_ptr<Translations> currentTranslations;

// Without installed translations the key itself is shown as the text.
std::string translate(const std::string& key) {
    return currentTranslations ? currentTranslations->translate(key) : key;
}

// Splits at both kinds of slash and keeps empty parts, so the result has at least one element:
// "a/b/" gives "a", "b" and "". entryTarget needs that empty last part to recognise a folder
// entry.
std::vector<std::string> splitComponents(const std::string& name) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (c == '/' || c == '\\') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

bool equalNoCase(const std::string& a, const char* b) {
    std::string la = a, lb = b;
    toLowerInPlace(la);
    toLowerInPlace(lb);
    return la == lb;
}

// A missing element and an element without text both give an empty string. Callers that must tell
// them apart test FirstChildElement themselves first.
std::string firstChildText(const tinyxml2::XMLElement* parent, const char* name) {
    const tinyxml2::XMLElement* e = parent->FirstChildElement(name);
    if (!e || !e->GetText()) return std::string();
    return e->GetText();
}

// What the author is shown when an export or an import fails; the log says why.
constexpr const char* kExportFailed = "Unable to export course.";
constexpr const char* kImportFailed = "Unable to import course.";

// Logs and refuses a name a course must not use for a packed file.
bool packable(const std::string& name) {
    if (isDataRelativeName(name)) return true;
    Log::error("Unable to export a file outside the data folders: %s", name.c_str());
    return false;
}

}  // namespace

void setArchiveDialogs(ArchiveDialogs* dialogs) { currentDialogs = dialogs; }
ArchiveDialogs* getArchiveDialogs() { return currentDialogs; }
void setArchiveTranslations(std::shared_ptr<Translations> translations) {
    currentTranslations = std::move(translations);
}

// Only a whole component equal to ".." is refused: "x\..\y" splits into "x", "..", "y" and fails,
// while "a..b.png" passes. Empty inner parts and "." also pass here; entryTarget refuses those
// itself for imported names.
bool isDataRelativeName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return false;
    for (const std::string& part : splitComponents(name)) {
        if (part == "..") return false;
    }
    return true;
}

// Export ----------------------------------------------------------------------

std::shared_ptr<CourseExport> CourseExport::exportCourse(const std::string& category, const std::string& course) {
    std::shared_ptr<CourseExport> ex = prepare(category, course);
    if (!ex) showInfo(kExportFailed, "OK");
    return ex;
}

// The order matters: collectFiles looks hit sounds up in the sound list that loadCatalogues
// creates, and the two drop steps filter the names collectFiles gathered against the stock lists.
std::shared_ptr<CourseExport> CourseExport::prepare(const std::string& category, const std::string& course) {
    std::shared_ptr<CourseExport> ex(new CourseExport());
    ex->category_ = category;
    ex->course_ = course;
    // Built before the names are checked so that the refusal can log the full path; nothing is
    // opened until the check has passed.
    ex->coursePath_ = "Courses/" + category + "/" + course + ".crs";
    // Category and course must each be a single path component. The course also names the archive
    // in archivePath, where a slash in it would move the archive out of the chosen folder.
    if (!isDataRelativeName(category) || category.find_first_of("/\\") != std::string::npos ||
        course.find_first_of("/\\:") != std::string::npos || course == "..") {
        Log::error("Unable to export a file outside the data folders: %s", ex->coursePath_.c_str());
        return nullptr;
    }
    if (!ex->loadCatalogues()) return nullptr;
    if (!ex->collectFiles()) return nullptr;
    ex->dropStockImages();
    ex->dropStockSounds();
    return ex;
}

// Stops at the first list that cannot be created, leaving the later ones null. The drop steps
// accept null lists, but writeArchive uses mediaList_ and rangeCards_ unchecked, so this must have
// succeeded before it runs.
bool CourseExport::loadCatalogues() {
    if (!(backgrounds_ = BackgroundImageList::create())) return false;
    if (!(mediaList_ = MediaList::create())) return false;
    if (!(objects_ = ObjectImageList::create())) return false;
    if (!(rangeCards_ = RangeCardList::create())) return false;
    if (!(sounds_ = SoundList::create(true))) return false;
    if (!(targets_ = TargetImageList::create())) return false;
    if (!(userSounds_ = UserSoundList::create())) return false;
    return true;
}

// Gathers the names the course uses, stock and duplicates included; the filtering comes later.
// Missing stages, background, stage or targets fail the whole export, while a missing range card
// or an unknown sound does not.
bool CourseExport::collectFiles() {
    std::string content;
    tinyxml2::XMLDocument doc;
    if (!readFileWhole(coursePath_, content) || doc.Parse(content.data(), content.size()) != tinyxml2::XML_SUCCESS) {
        Log::error("Unable to load scene");
        return false;
    }
    const tinyxml2::XMLElement* course = nullptr;
    // ToElement gives null for the XML declaration and for comments, so those are stepped over;
    // the first top-level Course element ends the walk.
    for (const tinyxml2::XMLNode* node = doc.FirstChild(); node && !course; node = node->NextSibling()) {
        const tinyxml2::XMLElement* e = node->ToElement();
        if (e && std::string(e->Name()) == "Course") course = e;
    }
    if (!course) {
        Log::error("Course file is corrupt");
        return false;
    }
    // A media course is described by its media alone. Range card, background and targets stay
    // empty, and writeArchive skips each empty group. The test is for the element, so an empty
    // Media element also ends the reading here.
    if (course->FirstChildElement("Media")) {
        media_ = firstChildText(course, "Media");
        return true;
    }
    if (course->FirstChildElement("RangeCard")) rangeCard_ = firstChildText(course, "RangeCard");
    const tinyxml2::XMLElement* stages = course->FirstChildElement("Stages");
    if (!stages) {
        Log::error("Unable to find stages in scene");
        return false;
    }
    const tinyxml2::XMLElement* background = stages->FirstChildElement("Background");
    if (!background) {
        Log::error("Unable to find background in scene");
        return false;
    }
    background_ = firstChildText(background, "Image");
    const tinyxml2::XMLElement* stage = stages->FirstChildElement("Stage");
    if (!stage) {
        Log::error("Unable to find stage in scene");
        return false;
    }
    for (; stage; stage = stage->NextSiblingElement()) {
        const tinyxml2::XMLElement* targets = stage->FirstChildElement("Targets");
        if (!targets) {
            Log::error("Unable to find targets in scene");
            return false;
        }
        for (const tinyxml2::XMLElement* t = targets->FirstChildElement("Target"); t; t = t->NextSiblingElement()) {
            const bool isObject = firstChildText(t, "TargetType") == "Object";
            const std::string image = firstChildText(t, "Image");
            // The target type picks the list because the two kinds live in different folders and
            // are checked against different stock lists.
            if (!image.empty()) (isObject ? objectImages_ : targetImages_).push_back(image);
            const std::string sound = firstChildText(t, "Sound");
            if (sound.empty() || sound == "None") continue;
            // A sound for which the list yields no item or no path is left out without failing the
            // export. The base name of its path is kept beside its name, as the files to pack are
            // named after the base.
            const std::shared_ptr<SoundItem> item = sounds_ ? sounds_->getItem(sounds_->indexOf(sound)) : nullptr;
            if (item && !item->path.empty()) hitSounds_.push_back(HitSound{sound, fileBaseName(item->path)});
        }
    }
    return true;
}

// Fills the export lists and leaves targetImages_ and objectImages_ as they were read. A name that
// is not packable is logged and dropped, and the export goes on without it.
void CourseExport::dropStockImages() {
    if (backgrounds_ && backgrounds_->isIncluded(background_)) background_.clear();
    // The empty test comes first because packable refuses an empty name and would log an error for
    // a background just cleared as stock.
    if (!background_.empty() && !packable(background_)) background_.clear();
    // Keeps the first use of each non-stock image, in course order. With "s.png" in stock, the
    // list "a.png", "s.png", "a.png" leaves just "a.png".
    auto drop = [](const std::vector<std::string>& images, const StockFileList* stock, std::vector<std::string>& out) {
        for (const std::string& image : images) {
            if (image.empty() || (stock && stock->isIncluded(image))) continue;
            if (std::find(out.begin(), out.end(), image) != out.end()) continue;
            if (!packable(image)) continue;
            out.push_back(image);
        }
    };
    drop(targetImages_, targets_.get(), targetExports_);
    drop(objectImages_, objects_.get(), objectExports_);
}

void CourseExport::dropStockSounds() {
    for (const HitSound& sound : hitSounds_) {
        if (sound.name.empty() || sound.base.empty()) continue;
        // The stock list may name a sound by its base or by its wave file.
        if (userSounds_ && (userSounds_->isIncluded(sound.base) || userSounds_->isIncluded(sound.base + ".wav"))) {
            continue;
        }
        // Sounds are equal only when both name and base match, so two names with one base both
        // stay. Their files are then added twice under the same entry name, where ZIP_FL_OVERWRITE
        // replaces the first entry instead of failing.
        if (std::find(soundExports_.begin(), soundExports_.end(), sound) != soundExports_.end()) continue;
        soundExports_.push_back(sound);
    }
}

// Returns false both for a cancelled dialog and for a failed export; only the failure shows a
// message.
bool CourseExport::exportToFolder() {
    const std::string title = translate("SelectCourseExportFolder");
    std::string folder;
    if (!currentDialogs || !currentDialogs->chooseFolder(title, folder)) return false;
    // An empty folder counts as cancelled; archivePath would otherwise give a bare file name.
    if (folder.empty()) return false;
    if (writeArchive(folder)) return true;
    showInfo(kExportFailed, "OK");
    return false;
}

// Adds a separator only when the folder does not end in one: "out" and "out\" both give
// "out\Run.kvz" for the course "Run".
std::string CourseExport::archivePath(const std::string& folder) const {
    std::string path = folder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += "\\";
    return path + course_ + ".kvz";
}

// libzip appends the closing slash when the name lacks one. The import depends on it, since
// entryTarget accepts a bare root folder name only with a trailing slash.
bool CourseExport::addFolder(zip* archive, const std::string& name) {
    return zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_RAW) >= 0;
}

// Reads from the resolved path but stores the path as given, so entry names stay relative to the
// data root. libzip reads the contents only in zip_close, so the file must still be there at that
// point.
bool CourseExport::addFile(zip* archive, const std::string& path) {
    zip_source_t* source = zip_source_file_create(resolvePath(path).c_str(), 0, -1, nullptr);
    if (!source) {
        Log::error("Unable to create zip source file");
        return false;
    }
    if (zip_file_add(archive, path.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_RAW) < 0) {
        // The archive takes over the source only when the add succeeds; after a failure it still
        // belongs to the caller.
        zip_source_free(source);
        Log::error("Unable to add file to zip");
        return false;
    }
    return true;
}

bool CourseExport::writeArchive(const std::string& folder) {
    // The archive is built under a name of its own and renamed over the old one
    // only once it is complete, so a failed export leaves an older archive as it was.
    const std::string finalPath = resolvePath(archivePath(folder));
    // Placed in the same folder as the final archive, so that the closing rename stays within one
    // file system and can replace the old file in one step.
    const std::string partPath = finalPath + ".part";
    std::remove(partPath.c_str());
    int error = 0;
    zip* archive = zip_open(partPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        Log::error("Unable to create export zip file");
        return false;
    }
    // Drops the open archive unwritten and removes the partial file. It may run only once, and
    // only while the archive handle is still valid.
    auto fail = [&](const char* message) {
        if (message) Log::error("%s", message);
        zip_discard(archive);
        std::remove(partPath.c_str());
        return false;
    };
    // This comment marks the file as a course archive; extractArchive refuses a zip whose comment
    // differs in any byte.
    const std::string comment = kArchiveComment;
    if (zip_set_archive_comment(archive, comment.data(), static_cast<zip_uint16_t>(comment.size())) < 0) {
        return fail("Unable to set archive comment");
    }
    if (!addFolder(archive, "Courses/")) return fail("Unable to add course directory to zip");
    if (!addFolder(archive, "Courses/" + category_)) return fail("Unable to add category directory to zip");
    {
        zip_source_t* source = zip_source_file_create(resolvePath(coursePath_).c_str(), 0, -1, nullptr);
        if (!source) return fail("Unable to create zip source file");
        if (zip_file_add(archive, coursePath_.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_RAW) < 0) {
            zip_source_free(source);
            return fail("Unable to add course  to zip file");
        }
    }

    // The media name may stand for a single file or for a folder of files. For a folder "Run" each
    // file is checked against the stock list as "Run/a.png" and packed as "Media/Run/a.png", so a
    // partly stock folder contributes only its other files.
    if (!media_.empty() && packable(media_)) {
        std::vector<std::string> taken;
        const std::string mediaFolder = "Media/" + media_;
        const bool sequence = directoryExists(mediaFolder);
        if (sequence) {
            std::vector<std::string> files;
            listFiles(mediaFolder + "/*.*", files);
            for (const std::string& file : files) {
                if (!mediaList_->isIncluded(media_ + "/" + file)) taken.push_back(mediaFolder + "/" + file);
            }
        } else if (!mediaList_->isIncluded(media_)) {
            taken.push_back(mediaFolder);
        }
        // The folder entry is added only when at least one file goes with it, so fully stock media
        // leaves no trace in the archive.
        if (!taken.empty()) {
            if (!addFolder(archive, sequence ? mediaFolder : "Media/")) {
                return fail("Unable to add media directory to zip file");
            }
            for (const std::string& file : taken) {
                if (!addFile(archive, file)) return fail("Unable to add media file to zip file");
            }
        }
    }

    // A range card brings its token list, the card itself and the pages it names. If the page
    // names cannot be read, the first two are still packed and the export continues.
    if (!rangeCard_.empty() && packable(rangeCard_)) {
        std::vector<std::string> candidates{fileBaseName(rangeCard_) + "_TokenList.txt", rangeCard_};
        std::vector<std::u16string> pages;
        RangeCardFile card;
        if (card.readPageNames(utf8ToWide("RangeCards/" + rangeCard_), pages)) {
            for (const std::u16string& page : pages) candidates.push_back(wideToUtf8(page));
        }
        std::vector<std::string> taken;
        for (const std::string& name : candidates) {
            // The stock list is asked for the last component only, while the entry keeps the whole
            // name.
            const std::string plain = name.substr(name.find_last_of("/\\") == std::string::npos
                                                      ? 0
                                                      : name.find_last_of("/\\") + 1);
            if (!rangeCards_->isIncluded(plain)) taken.push_back("RangeCards/" + name);
        }
        if (!taken.empty()) {
            if (!addFolder(archive, "RangeCards")) return fail("Unable to add range card directory to zip file");
            for (const std::string& file : taken) {
                if (!addFile(archive, file)) return fail("Unable to add range card to zip file");
            }
        }
    }

    // An empty name here means that the course has no background to pack or that it is a stock
    // one. The preview is optional, unlike those of targets and objects.
    if (!background_.empty()) {
        if (!addFolder(archive, "Backgrounds")) return fail("Unable to add backgrounds directory to zip file");
        if (!addFile(archive, "Backgrounds/" + background_)) return fail("Unable to add background to zip file");
        const std::string thumbnail = "Backgrounds/" + fileBaseName(background_) + "_preview.png";
        if (fileExists(thumbnail, true) && !addFile(archive, thumbnail)) {
            return fail("Unable to add background thumbnail to zip file");
        }
    }

    // Each image needs its ".dat" and "_preview.png" companions, and the export fails without
    // them. The ".ini" is packed for targets only, and only if it exists: "Targets/a.png" brings
    // "Targets/a.dat", perhaps "Targets/a.ini", and "Targets/a_preview.png".
    auto addImages = [&](const std::vector<std::string>& images, const std::string& folder, bool withIni) {
        for (const std::string& image : images) {
            const std::string base = folder + fileBaseName(image);
            if (!addFile(archive, folder + image)) return fail("Unable to add target image to zip file");
            if (!fileExists(base + ".dat", true) || !addFile(archive, base + ".dat")) {
                return fail("Unable to add target dat to zip file");
            }
            if (withIni && fileExists(base + ".ini", true) && !addFile(archive, base + ".ini")) {
                return fail("Unable to add target ini to zip file");
            }
            if (!fileExists(base + "_preview.png", true) || !addFile(archive, base + "_preview.png")) {
                return fail("Unable to add target thumbnail to zip file");
            }
        }
        return true;
    };
    // addImages has already called fail, so the archive is gone by now; calling fail again would
    // discard it twice.
    if (!addImages(targetExports_, "Targets/", true)) return false;
    if (!addImages(objectExports_, "Objects/", false)) return false;

    // These entry names use backslashes, which entryTarget turns into slashes on import:
    // "Sounds\User\hit.wav" becomes "Sounds/User/hit.wav". Both the wave and its ".dat" must
    // exist.
    if (!soundExports_.empty()) {
        if (!addFolder(archive, "Sounds")) return fail("Unable to add Sounds directory to zip file");
        if (!addFolder(archive, "Sounds\\User")) return fail("Unable to add Sounds/User directory to zip file");
        for (const HitSound& sound : soundExports_) {
            const std::string wave = "Sounds\\User\\" + sound.base + ".wav";
            const std::string dat = "Sounds\\User\\" + sound.base + ".dat";
            if (!fileExists(wave, true) || !addFile(archive, wave)) {
                return fail("Unable to add user sound wave to zip file");
            }
            if (!fileExists(dat, true) || !addFile(archive, dat)) return fail("Unable to add user sound dat to zip file");
        }
    }

    // A failed zip_close leaves the archive open, so fail may still discard it. A successful one
    // frees it, which is why the later error branches remove the partial file themselves instead
    // of calling fail.
    if (zip_close(archive) < 0) return fail("Unable to close zip file");
    // On the disk before it takes the archive's name, as every file written whole.
    const int written = ::open(partPath.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = written >= 0 && ::fsync(written) == 0;
    if (written >= 0) ::close(written);
    if (!synced) {
        std::remove(partPath.c_str());
        Log::error("Unable to close zip file");
        return false;
    }
    if (std::rename(partPath.c_str(), finalPath.c_str()) != 0) {
        std::remove(partPath.c_str());
        Log::error("Unable to close zip file");
        return false;
    }
    return true;
}

// Import ----------------------------------------------------------------------

std::shared_ptr<CourseImport> CourseImport::create() {
    std::shared_ptr<CourseImport> im(new CourseImport());
    if (!im->loadCatalogues()) {
        showInfo(kImportFailed, "OK");
        return nullptr;
    }
    if (!im->chooseAndImport()) return nullptr;
    return im;
}

// Must succeed before chooseAndImport, which calls all three lists without a null check.
bool CourseImport::loadCatalogues() {
    if (!(backgrounds_ = BackgroundImageList::create())) return false;
    if (!(targets_ = TargetImageList::create())) return false;
    if (!(userSounds_ = UserSoundList::create())) return false;
    return true;
}

bool CourseImport::chooseAndImport() {
    const std::string working = currentFolder();
    std::string path;
    bool chosen = currentDialogs && currentDialogs->chooseFile(translate("SelectCourseToImport"),
                                                               "Course Archive (*.kvz)", "*.kvz", working, path);
    // A file dialog can change the process's current folder, and the data paths are relative to
    // it, so it is restored before anything is resolved or written, after a cancelled dialog too.
    if (!working.empty() && chdir(working.c_str()) != 0) Log::error("Unable to return to the working folder");
    if (!chosen || path.empty()) return false;
    const std::string name = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
    // Exports leave stock files out, so an imported course can need them here, and the import is
    // refused while any are missing. The resource archive, known by its exact file name, is exempt
    // and can be imported in that state.
    if (name == kResourceArchiveName ||
        (backgrounds_->allPresent() && targets_->allPresent() && userSounds_->allPresent())) {
        if (extractArchive(path)) return true;
        showInfo(kImportFailed, "OK");
        return false;
    }
    showInfo(translate("DefaultResourcesMissing"), "OK");
    return false;
}

// Turns an archive entry name into a data path, or into an empty string as refusal. Slashes are
// unified before the checks, so a name written with backslashes is held to the same rules.
std::string CourseImport::entryTarget(const std::string& rawName) {
    std::string name = isValidUtf8(rawName) ? rawName : cp1252ToUtf8(rawName);
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!isDataRelativeName(name)) return std::string();
    // The unsigned type matters: bytes of multi-byte UTF-8 characters are 0x80 or above and pass,
    // where a signed char would make them negative and refuse them.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) return std::string();
    }
    std::vector<std::string> parts = splitComponents(name);
    // A trailing slash leaves an empty last part. It is removed so that the depth counts names
    // only: "Courses/Steel/" has depth 2.
    const bool folder = parts.back().empty();
    if (folder) parts.pop_back();
    // Empty and "." parts would make the counted depth differ from the real one.
    for (const std::string& part : parts) {
        if (part.empty() || part == ".") return std::string();
    }
    // The resource folders an archive may write, with how deep it may go in each.
    struct Root {
        const char* name;
        size_t depth;
    };
    // The depth counts the root itself: "Courses/Steel/Run.crs" has 3 parts and fits, while
    // "Targets/a/b.png" also has 3 and exceeds 2.
    static const Root roots[] = {{"Courses", 3}, {"Media", 3},   {"RangeCards", 2}, {"Backgrounds", 2},
                                 {"Targets", 2}, {"Objects", 2}, {"Sounds", 3}};
    for (const Root& root : roots) {
        if (!equalNoCase(parts[0], root.name)) continue;
        if (parts.size() > root.depth) return std::string();
        // Of the sounds, only the user sounds belong to courses.
        if (equalNoCase(parts[0], "Sounds") && parts.size() >= 2 && !equalNoCase(parts[1], "User")) {
            return std::string();
        }
        if (equalNoCase(parts[0], "Sounds") && parts.size() == 1 && !folder) return std::string();
        // Without a trailing slash this would be a file bearing the name of a resource folder.
        if (parts.size() == 1 && !folder) return std::string();
        // The archive's own letter case and a folder's trailing slash are kept.
        return name;
    }
    return std::string();
}

namespace {

// Shared by all imports. extractArchive copies it once, so one import is held to one set of values
// throughout.
CourseImport::Limits g_limits;

// Every kind of file the export packs is restored (letter case ignored).
bool writableExtension(const std::string& target) {
    static const char* const writable[] = {".png", ".wav", ".xml", ".crs", ".dat", ".ini",
                                           ".jpg", ".mp4", ".rcf", ".bmp", ".txt"};
    std::string extension = fileExtension(target);
    toLowerInPlace(extension);
    return std::find_if(std::begin(writable), std::end(writable),
                        [&](const char* e) { return extension == e; }) != std::end(writable);
}

}  // namespace

CourseImport::Limits CourseImport::limits() { return g_limits; }

void CourseImport::setLimits(const Limits& limits) { g_limits = limits; }

// Works in three passes over the entries: names and single sizes, then the total, then the
// writing. Returns false without a message box; chooseAndImport shows it.
bool CourseImport::extractArchive(const std::string& path) {
    int error = 0;
    zip* archive = zip_open(resolvePath(path).c_str(), ZIP_RDONLY, &error);
    if (!archive) {
        Log::error("Unable to open imported course zip file");
        return false;
    }
    auto fail = [&](const char* message) {
        if (message) Log::error("%s", message);
        zip_discard(archive);
        return false;
    };
    int commentLength = 0;
    const char* comment = zip_get_archive_comment(archive, &commentLength, ZIP_FL_ENC_RAW);
    if (!comment) return fail("Unable to get archive comment");
    // The length is clamped because a negative value would turn into a huge size_t.
    if (std::string(comment, static_cast<size_t>(std::max(0, commentLength))) != kArchiveComment) {
        return fail("File is not correct import type");
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) return fail("Unable to read from zip file");
    const Limits caps = limits();
    if (static_cast<uint64_t>(count) > caps.maxEntries) {
        Log::error("Refusing an archive of %lld entries: at most %llu are imported", static_cast<long long>(count),
                   static_cast<unsigned long long>(caps.maxEntries));
        return fail("Unable to import an archive with unsafe entries");
    }

    // Every entry is checked before anything is written: an archive with a name
    // that leaves the resource folders, or with an oversized entry, writes nothing.
    struct Entry {
        std::string target;
        uint64_t size;
        bool written = false;
    };
    std::vector<Entry> entries;
    bool hostile = false;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // The raw bytes are asked for so that entryTarget, not libzip, decides how the name is
        // encoded.
        const char* raw = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!raw || zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) < 0 ||
            !(st.valid & ZIP_STAT_SIZE)) {
            return fail("Unable to read from zip file");
        }
        Entry entry{entryTarget(raw), st.size, false};
        if (entry.target.empty()) {
            Log::error("Refusing archive entry outside the resource folders: %s", raw);
            // The loop goes on after a refused entry, so the log names every one of them before
            // the archive is turned down.
            hostile = true;
        } else if (entry.size > kMaxEntrySize) {
            Log::error("Refusing oversized archive entry: %s", raw);
            hostile = true;
        }
        // Refused entries are stored too, which keeps entries[i] in step with archive index i for
        // the write loop.
        entries.push_back(entry);
    }
    if (hostile) return fail("Unable to import an archive with unsafe entries");

    // What the entries declare is what they may write: the whole of it is held
    // to the cap and to the free space before anything is written.
    uint64_t total = 0;
    for (Entry& entry : entries) {
        // Empty entries and other extensions are never unpacked, so they do not count towards the
        // total. They are passed over without failing the import.
        entry.written = entry.size > 0 && writableExtension(entry.target);
        if (entry.written) total += entry.size;
    }
    struct stat archiveFile;
    const uint64_t archiveBytes =
        ::stat(resolvePath(path).c_str(), &archiveFile) == 0 ? static_cast<uint64_t>(archiveFile.st_size) : 0;
    // With the default limits a 1 MiB archive may unpack to (1 + 1) * 100 = 200 MiB. A 20 MiB one
    // would reach 2100 MiB, so there the total cap of 2048 MiB decides. If the file size cannot be
    // read it counts as 0, which leaves 100 MiB.
    const uint64_t ratioCap = (archiveBytes + 1024ull * 1024) * caps.maxRatio;
    if (total > caps.maxTotalBytes || total > ratioCap) {
        Log::error("Refusing an archive of %llu bytes that unpacks to %llu bytes: at most %llu are imported",
                   static_cast<unsigned long long>(archiveBytes), static_cast<unsigned long long>(total),
                   static_cast<unsigned long long>(std::min(caps.maxTotalBytes, ratioCap)));
        return fail("Unable to import an archive with unsafe entries");
    }
    struct statvfs space;
    // The working folder is the data root, so its file system is the one measured. If the query
    // fails, the import goes on without this check.
    if (total > 0 && ::statvfs(".", &space) == 0) {
        const uint64_t available = static_cast<uint64_t>(space.f_bavail) * space.f_frsize;
        // The first test keeps the unsigned subtraction from wrapping. With 100 MiB free and 64
        // MiB reserved, up to 36 MiB may be written.
        if (available < kFreeSpaceReserve || total > available - kFreeSpaceReserve) {
            Log::error("Unable to import the archive: it unpacks to %llu bytes and %llu are free",
                       static_cast<unsigned long long>(total), static_cast<unsigned long long>(available));
            return fail(nullptr);
        }
    }

    // Each folder is read once for the case-insensitive lookup of its names,
    // not once for every file written into it.
    FolderListingCache listings;
    // Written as one batch, synced once: a sync of each file would cost more
    // than everything else the import does. New folders are built aside and
    // renamed into place whole, so a failed import leaves none of them.
    FileBatch files;
    std::string data;  // one buffer for every entry
    for (zip_int64_t i = 0; i < count; ++i) {
        const Entry& entry = entries[static_cast<size_t>(i)];
        if (entry.size == 0) {
            // A new folder appears with its files when the batch is committed.
            if (fileExtension(entry.target).empty()) files.addFolder(entry.target);
            continue;
        }
        if (!entry.written) continue;
        try {
            // Sized to exactly this entry, as the whole string is handed to the batch as the
            // file's contents.
            data.resize(static_cast<size_t>(entry.size));
        } catch (const std::bad_alloc&) {
            return fail("Unable to create zip file buffer");
        }
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!file) return fail("Unable to open zip file");
        uint64_t done = 0;
        // zip_fread may return less than asked, so it is repeated until the declared size is
        // reached. It never asks for more than that, and an early end or an error leaves done
        // short.
        while (done < entry.size) {
            const zip_int64_t n = zip_fread(file, &data[done], entry.size - done);
            if (n <= 0) break;
            done += static_cast<uint64_t>(n);
        }
        const bool complete = done == entry.size;
        // zip_fclose stands first so that the entry is closed even when its data is incomplete,
        // before fail discards the archive.
        if (zip_fclose(file) != 0 || !complete) return fail("Unable to read from zip file");
        if (!files.add(entry.target, data)) return fail("Unable to create imported file");
    }
    // All data has been read, so the archive is closed before the commit. From here on fail must
    // not be called, and the commit failure returns by itself.
    zip_discard(archive);
    if (!files.commit()) {
        Log::error("Unable to write to imported file");
        return false;
    }
    return true;
}

}  // namespace editor
