/*
 * Defines the bindable records' destructors outside the header. The defaulted bodies only destroy
 * the members and the QObject base, which deletes any children and detaches the record from its
 * parent.
 */
#include "editor/app/BindableData.h"

namespace editor {

CategoryData::~CategoryData() = default;
StageData::~StageData() = default;
InstructionData::~InstructionData() = default;
FilterData::~FilterData() = default;
MaterialData::~MaterialData() = default;
FaceSound::~FaceSound() = default;
HitSound::~HitSound() = default;
TargetAction::~TargetAction() = default;
RangeCard::~RangeCard() = default;
ScoreToken::~ScoreToken() = default;
LightingCondition::~LightingCondition() = default;
Media::~Media() = default;
CourseData::~CourseData() = default;
RatingData::~RatingData() = default;
ImageData::~ImageData() = default;
Item::~Item() = default;

}  // namespace editor
