#pragma once
// The four-character codes of the station's command protocol, as they travel
// at the start of every frame: the commands the station sends and the replies
// the player gives to them.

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

}  // namespace player
