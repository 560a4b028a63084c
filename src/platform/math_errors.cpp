/*
 * Each function throws its own exception type, whose constructor fixes the message.
 */
#include "platform/math_errors.h"

namespace zevlon {

void RaiseZeroDivide() { throw EZeroDivide(); }
void RaiseOverflow() { throw EOverflow(); }
void RaiseInvalidOp() { throw EInvalidOp(); }

}  // namespace zevlon
