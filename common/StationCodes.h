#pragma once
// The four-character codes of the station's command protocol, as they travel
// at the start of every frame: the commands the station sends, the replies the
// player gives to them, and the reports the player sends of its own accord. It
// sits in the foundation so that the run engine, which makes the reports, and
// the station link, which answers the commands, name them alike.

namespace player {

// From the station.
namespace commands {
constexpr char kGetName[] = "GTNM";
constexpr char kBadVersion[] = "BDVN";
constexpr char kSetStationIds[] = "SSID";
constexpr char kGetMediaScreen[] = "GTMS";
constexpr char kGetCategories[] = "GTCG";
constexpr char kSetCategory[] = "STCG";
constexpr char kGetCourses[] = "GTCS";
constexpr char kSetCourse[] = "STCS";
constexpr char kPlay[] = "PLAY";
constexpr char kStop[] = "STOP";
constexpr char kContinue[] = "CONT";
constexpr char kOpenZeroing[] = "SHOF";
constexpr char kResetZeroingLane[] = "RSLN";
constexpr char kSetZeroingProne[] = "SPRN";
constexpr char kSaveZeroing[] = "SSOF";
constexpr char kExitZeroing[] = "ESOF";
constexpr char kReplay[] = "RPLY";
constexpr char kReviewStage[] = "RVSG";
constexpr char kReviewTarget[] = "STTG";
constexpr char kEndCourse[] = "ENDC";
constexpr char kExitCourse[] = "EXTC";
constexpr char kExitProgram[] = "EXAP";
constexpr char kPreviousMedia[] = "PRME";
constexpr char kNextMedia[] = "NXME";
constexpr char kPlayMedia[] = "PLME";
constexpr char kPauseMedia[] = "PSME";
constexpr char kExitMedia[] = "EXME";
constexpr char kZoomTarget[] = "ZMTG";
constexpr char kUnzoomTarget[] = "UZTG";
constexpr char kShowShots[] = "SHSH";
constexpr char kHideShots[] = "HDSH";
constexpr char kGetShotCount[] = "GTSC";
constexpr char kResetShotCount[] = "RSSC";
constexpr char kGetRunShotCounts[] = "GTST";
}  // namespace commands

// To the station, each in answer to a command.
namespace replies {
constexpr char kName[] = "NAME";
constexpr char kStationIdsSet[] = "SIDS";
constexpr char kMediaScreen[] = "MESC";
constexpr char kCategories[] = "CATG";
constexpr char kCategorySet[] = "CGST";
constexpr char kCourses[] = "CORS";
constexpr char kNoCourse[] = "CLER";
constexpr char kCourseSet[] = "CSST";
constexpr char kCourseExited[] = "SHCS";
constexpr char kTargetZoomed[] = "ZDTG";
constexpr char kTargetUnzoomed[] = "UDTG";
constexpr char kShotCount[] = "SHCT";
constexpr char kRunShotCounts[] = "SHTL";
}  // namespace replies

// To the station, of the player's own accord, as a course runs.
namespace reports {
constexpr char kMediaShown[] = "VIEW";
constexpr char kMediaPlaying[] = "ENPL";
constexpr char kStageActive[] = "SACT";
constexpr char kInstructions[] = "INST";
constexpr char kShootPrompt[] = "SHST";
constexpr char kStartDelay[] = "SDEL";
constexpr char kRunStarted[] = "RNST";
constexpr char kShot[] = "RNSH";
constexpr char kRunEnded[] = "RNEN";
constexpr char kStageComplete[] = "SCMP";
constexpr char kReviewShown[] = "AACT";
constexpr char kTargetUnzoomed[] = "UZTG";
constexpr char kCourseComplete[] = "CCOM";
constexpr char kZeroingProne[] = "SPRN";
constexpr char kZeroingExited[] = "ESOF";
}  // namespace reports

}  // namespace player
