// The libFuzzer driver of one entry point, named by TESS_FUZZ_TARGET at build time.
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Target* target = fuzz::findTarget(TESS_FUZZ_TARGET);
    if (!target) std::abort();
    target->run(data, size);
    return 0;
}
