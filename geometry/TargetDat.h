#pragma once
// Target size and zones from the target's (or object's) ".dat" record.
#include <memory>
#include <string>

#include "geometry/TargetInfo.h"

class CMediaCtrl;
struct TargetRecord;
struct ObjectRecord;

class TargetDat : public TargetInfo {
public:
    // A loaded TargetDat; empty when the name is empty or the load fails.
    static std::shared_ptr<TargetDat> create(const std::string& name, bool isObject);
    ~TargetDat() override;

    float widthFeet() const override { return width_; }
    float heightFeet() const override { return height_; }
    bool zoneValue(float u, float v, int32_t& value) const override;

    // Reads "Targets/<name>.dat" (or "Objects/"); true unless the media catalogue
    // cannot be created. A missing record leaves 2 x 4 feet and no zones.
    virtual bool load(const std::string& name, bool isObject);

    bool hasTargetRecord() const { return targetLoaded_; }
    const TargetRecord* targetRecord() const { return target_.get(); }
    const ObjectRecord* objectRecord() const { return object_.get(); }

protected:
    TargetDat();

private:
    std::shared_ptr<CMediaCtrl> media_;
    // Shared with the other descriptions of the same record in a course load.
    std::shared_ptr<const TargetRecord> target_;
    std::shared_ptr<const ObjectRecord> object_;
    bool targetLoaded_ = false;
    float width_ = 2.0f;
    float height_ = 4.0f;
};
