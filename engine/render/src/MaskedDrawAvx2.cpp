// The masked fill's pixels with AVX2's lanes (this file alone is built for AVX2; MaskedDraw.cpp
// picks these runs only on a processor that has it).
#include "MaskedDrawKernel.h"

#if ND_MASKED_X86 && defined(__AVX2__)

namespace engine::masked {
ND_MASKED_RUNS(kAvx2Runs, 8, Avx2Tests)
const Runs* avx2Runs() { return &kAvx2Runs; }
}  // namespace engine::masked

#else

namespace engine::masked {
const Runs* avx2Runs() { return nullptr; }
}  // namespace engine::masked

#endif
