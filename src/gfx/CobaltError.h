#pragma once
// Exceptions of the graphics library. The message is the text the player sees in the error box.

#include <stdexcept>

// General failure (zlib, file access).
class ECobaltError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A picture that cannot be read or cannot go into a sheet.
class ECobaltInvalidGraphic : public ECobaltError {
 public:
  using ECobaltError::ECobaltError;
};
