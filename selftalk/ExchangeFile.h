// The exchange file of the self-talk mode as text: plain code page 1251, read whole as one phrase
// and written whole as one reply line.
#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

namespace besedka {

// The phrase a file's bytes stand for: line breaks kept, every lone CR or LF read as CR LF, and
// the characters that structure the phrase store ("^", "_", ";") dropped, since text from
// another program must not break the store's grammar. Linear in the size.
std::string ExchangeTextFromBytes(std::string_view bytes);

// The largest exchange file taken as a reply. A reply is one phrase; a file far larger than any
// phrase is not one, and answering it would learn it whole, burying the phrase store under one key.
inline constexpr std::size_t kLargestExchangeFile = 64 * 1024;

// Reads a regular file whole and returns ExchangeTextFromBytes of it, without holding the raw
// bytes and the text at once. Throws FileError::CannotOpen when it cannot be read, is a symbolic
// link (never followed), or holds more than `limit` bytes (then nothing of it is taken).
std::string ReadExchangeFile(const std::filesystem::path& path,
                             std::size_t limit = std::numeric_limits<std::size_t>::max());

// Replaces the file whole, atomically, by `text` (the new file readable by the user alone).
// Throws FileError::CannotCreate, also for a symbolic link under the name, which is neither
// followed nor replaced.
void WriteExchangeFile(const std::filesystem::path& path, std::string_view text);

}  // namespace besedka
