#include "bytes/vector_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace nodrix {
namespace {

TEST(VectorPathTest, EachNameNamesItsPath) {
  for (const VectorPath path : kVectorPaths) {
    EXPECT_EQ(VectorPathNamed(VectorPathName(path)), path) << VectorPathName(path);
  }
  EXPECT_EQ(VectorPathName(VectorPath::kScalar), "scalar");
  EXPECT_EQ(VectorPathName(VectorPath::kAvx512), "avx512");
  for (const std::string_view none : {"", "AVX2", "avx", "scalar ", "sse"})
    EXPECT_FALSE(VectorPathNamed(none).has_value()) << "'" << none << "'";
}

bool HasAll(VectorPath) { return true; }
bool HasUpToSse2(VectorPath path) { return path <= VectorPath::kSse2; }
bool HasScalarOnly(VectorPath path) { return path == VectorPath::kScalar; }

struct ChoiceCase {
  const char* forced;  // null: NODRIX_VECTOR_PATH unset
  bool (*has)(VectorPath);
  VectorPath chosen;
};

// Unset, or naming no path, the widest the processor has; naming a path,
// the widest it has up to that one: never a path it lacks.
TEST(VectorPathTest, TheChoiceNeverPassesWhatTheProcessorHas) {
  const ChoiceCase cases[] = {
      {nullptr, HasAll, VectorPath::kAvx512},
      {nullptr, HasUpToSse2, VectorPath::kSse2},
      {nullptr, HasScalarOnly, VectorPath::kScalar},
      {"scalar", HasAll, VectorPath::kScalar},
      {"sse2", HasAll, VectorPath::kSse2},
      {"avx512", HasAll, VectorPath::kAvx512},
      {"avx512", HasUpToSse2, VectorPath::kSse2},
      {"avx512", HasScalarOnly, VectorPath::kScalar},
      {"sse2", HasUpToSse2, VectorPath::kSse2},
      {"", HasUpToSse2, VectorPath::kSse2},
      // A path this build no longer has is named by no name.
      {"avx2", HasAll, VectorPath::kAvx512},
      {"neon", HasAll, VectorPath::kAvx512},
  };
  for (const ChoiceCase& c : cases) {
    EXPECT_EQ(ChooseVectorPath(c.forced, c.has), c.chosen)
        << (c.forced == nullptr ? "unset" : c.forced);
  }
}

TEST(VectorPathTest, TheProcessorHasTheScalarPathAndEachPathBelowOneItHas) {
  EXPECT_TRUE(ProcessorHas(VectorPath::kScalar));
  for (const VectorPath path : kVectorPaths) {
    if (!ProcessorHas(path)) continue;
    for (const VectorPath below : kVectorPaths) {
      if (below < path) {
        EXPECT_TRUE(ProcessorHas(below)) << VectorPathName(below);
      }
    }
  }
}

// The run of the tests on each path forces it (CMakeLists.txt); a run
// whose path the processor lacks stops before (tests/vector_path_skip.cpp).
TEST(VectorPathTest, ThePathInUseIsTheOneForced) {
  const char* forced = std::getenv(kVectorPathVariable);
  EXPECT_TRUE(ProcessorHas(VectorPathInUse()));
  if (forced == nullptr) {
    EXPECT_EQ(VectorPathInUse(), ChooseVectorPath(nullptr, ProcessorHas));
  } else {
    EXPECT_EQ(VectorPathName(VectorPathInUse()), std::string(forced));
  }
}

}  // namespace
}  // namespace nodrix
