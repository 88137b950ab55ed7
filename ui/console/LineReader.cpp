/*
 * Joins what failed with the system's text for an errno value.
 */
#include "ui/console/LineReader.h"

#include <cstring>

namespace besedka {

InputError::InputError(const std::string& what, int error_number)
    : std::runtime_error(what + ": " + std::strerror(error_number)) {}

}  // namespace besedka
