#pragma once
// Internal consistency checks. A failed one is a programming error, not a fault of the game's data:
// it ends the run like any other error, with a message naming the unit whose promise was broken.

#include <stdexcept>
#include <string>

class EAssertionFailed : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

namespace base {

[[noreturn]] inline void AssertionFailure(const char* unit) {
  throw EAssertionFailed(std::string("Assertion failure (") + unit + ")");
}

inline void Assert(bool condition, const char* unit) {
  if (!condition) AssertionFailure(unit);
}

}  // namespace base
