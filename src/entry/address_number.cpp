/*
 * Retries, trimmed, a field that TakeAddressNumber found not all digits; writes *number only on
 * success.
 */
#include "entry/address_number.h"

namespace nodrix {

bool TakeAddressNumberTrimmed(ByteView field, ByteView* number) {
  const ByteView digits = TrimBlanksAndTabs(field);
  if (!IsDecimalNumber(digits)) return false;
  *number = digits;
  return true;
}

}  // namespace nodrix
