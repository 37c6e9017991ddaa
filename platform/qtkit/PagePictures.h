#pragma once
// The pictures the page files show (the editors' image lists and drag icons)
// are decoded as every other picture of the programs is (decodePicture): a file
// of another format than the data tree's, or a damaged one, is refused and
// logged whatever its name, instead of reaching Qt's own readers of a dozen
// formats. Files of the disk only; pictures the pages take from elsewhere are
// left to Qt.
class QQmlEngine;

namespace kit {

// Routes the engine's picture files through that decoder, for the engine's life.
void routePagePictures(QQmlEngine* engine);

}  // namespace kit
