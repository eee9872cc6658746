// A robot-model file: any bytes give either a short refusal with the defaults, or a model whose every
// value is within the file's limits, that draws to finite points and that reads back the same from
// the file written for it.
#include <cmath>

#include "fuzzcheck.h"
#include "kinematics/forwardkinematics.h"
#include "kinematics/robotmodelfile.h"

using namespace kinematics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzcheck::quietQt();
    const RobotModelRead read = parseRobotModel(fuzzcheck::bytes(data, size));
    if (!read.ok()) {
        FUZZ_CHECK(read.model == RobotModel::defaults());
        // Shown in a toast: the file must not decide its length.
        FUZZ_CHECK_MSG(read.refusal.size() <= 200, read.refusal.left(300));
        return 0;
    }
    for (const ServoMapping& m : read.model.servos) {
        FUZZ_CHECK(m.zero >= kMinZero && m.zero <= kMaxZero);
        FUZZ_CHECK(m.degreesPerUnit > 0 && m.degreesPerUnit <= kMaxDegreesPerUnit);
        FUZZ_CHECK(m.direction == 1 || m.direction == -1);
    }
    for (double length : {read.model.coxa, read.model.femur, read.model.tibia, read.model.bodyLength,
                          read.model.bodyWidth, read.model.middleWidth})
        FUZZ_CHECK(length >= kMinLength && length <= kMaxLength);

    const BodyPose pose = solve(read.model, centrePositions());
    FUZZ_CHECK(std::isfinite(pose.bodyHeight) && pose.bodyHeight >= 0);
    for (const LegPoints& leg : pose.legs)
        FUZZ_CHECK(std::isfinite(leg.foot.x) && std::isfinite(leg.foot.y) && std::isfinite(leg.foot.z));

    const RobotModelRead again = parseRobotModel(robotModelJson(read.model));
    FUZZ_CHECK_MSG(again.ok(), again.refusal);
    FUZZ_CHECK(again.model == read.model);
    return 0;
}
