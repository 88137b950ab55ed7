#include "phrasebase/FileBatch.h"

#include <memory>
#include <utility>

#include "io/AtomicFile.h"

namespace besedka {

void FileBatch::Add(const std::filesystem::path& path, std::string bytes, mode_t mode) {
  files_.push_back(File{path, std::move(bytes), mode});
}

void FileBatch::Commit() {
  // A writer that throws, or is dropped before it is installed, removes its temporary file.
  std::vector<std::unique_ptr<AtomicFileWriter>> writers;
  for (const File& file : files_) {
    writers.push_back(std::make_unique<AtomicFileWriter>(file.path, file.mode));
    writers.back()->Write(file.bytes);
    writers.back()->Seal();
  }
  for (const auto& writer : writers) writer->Install();
  files_.clear();
}

}  // namespace besedka
