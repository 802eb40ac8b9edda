// The tests run once on each vector path (src/bytes/vector_path.h), each
// run forcing its path through NODRIX_VECTOR_PATH (CMakeLists.txt). A run
// forcing a path that this processor lacks would test a narrower path under
// its name: it says so and stops with kSkipped, which ctest reports as the
// path skipped. A value that names no path fails the run.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "bytes/vector_path.h"

namespace nodrix_test {
namespace {

// The exit status of a run whose path this processor lacks (ctest's
// SKIP_RETURN_CODE).
constexpr int kSkipped = 77;

class ForcedVectorPath : public testing::Environment {
 public:
  void SetUp() override {
    const char* forced = std::getenv(nodrix::kVectorPathVariable);
    if (forced == nullptr) return;
    const auto path = nodrix::VectorPathNamed(forced);
    if (!path) {
      std::fprintf(stderr, "%s=%s names no vector path\n", nodrix::kVectorPathVariable, forced);
      std::exit(EXIT_FAILURE);
    }
    if (!nodrix::ProcessorHas(*path)) {
      std::fprintf(stderr, "vector path %s skipped: this processor lacks it\n", forced);
      std::exit(kSkipped);
    }
  }
};

[[maybe_unused]] testing::Environment* const kForcedVectorPath =
    testing::AddGlobalTestEnvironment(new ForcedVectorPath);

}  // namespace
}  // namespace nodrix_test
