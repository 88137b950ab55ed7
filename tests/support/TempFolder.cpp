/*
 * Creates a randomly named folder for one test, fills and reads files in it, and deletes it when
 * the object goes. Relative names are resolved against the folder's path, and the line writer goes
 * through the byte writer, so both create missing parent folders. Failures to set up, write or
 * open a file are thrown, so a test stops instead of working on missing data.
 */
#include "support/TempFolder.h"

#include <fstream>
#include <random>
#include <stdexcept>

#include "text/Cp1251.h"

namespace besedka::testing {

TempFolder::TempFolder() {
  std::random_device device;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("besedka-test-" + std::to_string(device()));
    // create_directory returns false when the name is already taken, so a folder that exists is
    // not adopted and another number is tried. Other errors, such as a missing base folder, throw
    // at once.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Tests may leave read-only folders behind; make them writable so they can go.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    // The permissions are added before the iterator steps on, since that step is what descends
    // into a folder; one without read access could not be listed otherwise.
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::WriteBytes(std::string_view relative, std::string_view bytes) const {
  const auto file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  // Binary mode keeps CR LF and other bytes exactly as given, and an existing file is replaced,
  // not extended.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// An empty file gives an empty string; a file that cannot be opened throws, so the two cannot be
// confused.
std::string TempFolder::ReadBytes(std::string_view relative) const {
  std::ifstream in(path_ / relative, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + (path_ / relative).string());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void TempFolder::WritePlainLines(std::string_view relative,
                                 const std::vector<std::string>& utf8_lines) const {
  std::string bytes;
  for (const auto& line : utf8_lines) bytes += Utf8ToCp1251(line) + "\r\n";
  WriteBytes(relative, bytes);
}

// Files of the same name are overwritten, so a test's own changes to the data must come after this
// call.
void TempFolder::CopyDefaultData() const {
  std::filesystem::copy(
      SourceDir() / "data", path_,
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

std::filesystem::path SourceDir() { return BESEDKA_SOURCE_DIR; }

}  // namespace besedka::testing
