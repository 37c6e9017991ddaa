#pragma once
// Target size from "Targets/<name>.ini" (or "Objects/"), section "Target":
// "Width", "Height" and the unit word "Units". It has no zones.
#include <memory>
#include <string>

#include "geometry/TargetInfo.h"

class TargetINI : public TargetInfo {
public:
    // Never empty for lack of a file; an empty name keeps 2 x 4 feet.
    static std::shared_ptr<TargetINI> create(const std::string& name, bool isObject);

    float widthFeet() const override { return width_; }
    float heightFeet() const override { return height_; }
    bool zoneValue(float u, float v, int32_t& value) const override;

    bool load(const std::string& name, bool isObject);

private:
    TargetINI() = default;
    float width_ = 2.0f;
    float height_ = 4.0f;
};
