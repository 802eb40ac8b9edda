/*
 * Compares the path in use with the scalar one for field_bytes.h's start-up constant.
 */
#include "bytes/field_bytes.h"

#include "bytes/vector_path.h"

namespace nodrix {
namespace field_bytes_internal {

bool OnScalarPath() { return VectorPathInUse() == VectorPath::kScalar; }

}  // namespace field_bytes_internal
}  // namespace nodrix
