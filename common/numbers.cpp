/*
 * Raises the overflow failure for the inline conversions and for store.
 */
#include "common/numbers.h"

namespace velmora::detail {

void throwOverflow(Site site) { throw Failure(ErrorCode::kOverflow, site); }

}  // namespace velmora::detail
