/*
 * Turns a course description into course file XML by streaming fixed tags around its fields, stage
 * by stage and target by target. Strings go in unescaped, which lets header and extra carry whole
 * elements; a name with & or < must already be in XML form if the result is to parse.
 */
#include "tests/support/CourseText.h"

#include <cstdio>
#include <sstream>

namespace courserun {

namespace {

// Fixed notation with six decimals: 15.0f becomes "15.000000". The largest float has 39 digits
// before the point, so with sign, point and decimals it takes 47 characters and fits the buffer.
std::string f(float v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", v);
    return buffer;
}

}  // namespace

std::string courseXml(const CourseSpec& course) {
    std::ostringstream out;
    out << "<Course>\n\t<Version>2.01</Version>\n\t<Name>" << course.name << "</Name>\n" << course.header;
    out << "\t<Stages>\n";
    // An empty background leaves the element out instead of writing an empty one; the stages treat
    // BackgroundName the same way.
    if (!course.background.empty())
        out << "\t\t<Background>\n\t\t\t<Image>" << course.background << "</Image>\n\t\t</Background>\n";
    for (const StageSpec& s : course.stages) {
        out << "\t\t<Stage>\n\t\t\t<Name>" << s.name << "</Name>\n\t\t\t<ParTime>" << s.parTime
            << "</ParTime>\n\t\t\t<RoundLimit>" << s.roundLimit << "</RoundLimit>\n";
        if (!s.background.empty()) out << "\t\t\t<BackgroundName>" << s.background << "</BackgroundName>\n";
        out << "\t\t\t<Instructions>\n";
        for (const auto& line : s.instructions) out << "\t\t\t\t<Instruction>" << line << "</Instruction>\n";
        out << "\t\t\t\t<InstructionDelay>" << f(s.instructionDelay)
            << "</InstructionDelay>\n\t\t\t\t<InstructionColor>FFFFFF</InstructionColor>\n\t\t\t</Instructions>\n";
        // With writeTargets false there is no Targets element at all, while an empty list with it
        // true gives an empty element.
        if (s.writeTargets) {
            out << "\t\t\t<Targets>\n";
            // The raw text in extra follows the standard fields, just before the closing tag.
            for (const TargetSpec& t : s.targets) {
                out << "\t\t\t\t<Target>\n"
                    << "\t\t\t\t\t<Image>" << t.image << "</Image>\n"
                    << "\t\t\t\t\t<FaceSound>" << t.faceSound << "</FaceSound>\n"
                    << "\t\t\t\t\t<Sound>" << t.sound << "</Sound>\n"
                    << "\t\t\t\t\t<X>" << f(t.x) << "</X>\n\t\t\t\t\t<Y>" << f(t.y) << "</Y>\n"
                    << "\t\t\t\t\t<Distance>" << f(t.distance) << "</Distance>\n"
                    << "\t\t\t\t\t<Units>" << t.units << "</Units>\n"
                    << "\t\t\t\t\t<InitialDelay>" << f(t.initialDelay) << "</InitialDelay>\n"
                    << "\t\t\t\t\t<ShowTime>" << f(t.showTime) << "</ShowTime>\n"
                    << "\t\t\t\t\t<HitsToDisable>" << t.hitsToDisable << "</HitsToDisable>\n"
                    << "\t\t\t\t\t<TargetAction>" << t.action << "</TargetAction>\n"
                    << "\t\t\t\t\t<RepeatAction>" << (t.repeat ? "true" : "false") << "</RepeatAction>\n"
                    << "\t\t\t\t\t<RepeatActionDelay>" << f(t.repeatDelay) << "</RepeatActionDelay>\n"
                    << "\t\t\t\t\t<NoShoot>" << (t.noShoot ? "true" : "false") << "</NoShoot>\n"
                    << "\t\t\t\t\t<TargetType>" << t.type << "</TargetType>\n"
                    << t.extra << "\t\t\t\t</Target>\n";
            }
            out << "\t\t\t</Targets>\n";
        }
        out << "\t\t</Stage>\n";
    }
    out << "\t</Stages>\n</Course>\n";
    return out.str();
}

}  // namespace courserun
