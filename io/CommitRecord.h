// The note a write of several files leaves in their folder while it renames them into place:
// which temporary file goes over which file. It is written whole and flushed before the first
// rename and removed after the last, so a run killed between two renames leaves enough behind
// for the next start to finish them (see UnfinishedCommits.h). A checksum tells a torn or
// altered note from a whole one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace besedka {

struct PendingRename {
  std::filesystem::path target;  // the file replaced
  std::string temporary;         // the temporary file's name, in the target's folder

  std::filesystem::path TemporaryPath() const;
  bool operator==(const PendingRename&) const = default;
};

// A new record's file name, unique to this process and this write:
// ".besedka.commit-<pid>-<n>".
std::string NewCommitRecordName();
// Whether a file name is a record's.
bool IsCommitRecordName(std::string_view name);

// The record's bytes. A target under `folder` (the record's own) is kept relative to it, so a
// working folder moved or renamed between the kill and the next start is still finished.
std::string EncodeCommitRecord(const std::vector<PendingRename>& renames,
                               const std::filesystem::path& folder);
// The renames of a record read from `folder`, targets made whole against it. Nothing when the
// bytes are torn, altered, or name a temporary file that is not one of its target's.
std::optional<std::vector<PendingRename>> DecodeCommitRecord(std::string_view bytes,
                                                             const std::filesystem::path& folder);

// The records in `folder` by file name, in name order.
std::vector<std::string> CommitRecordsIn(const std::filesystem::path& folder);
// The temporary files that the whole records in `folder` name: the sweep of dead processes'
// temporaries must leave them to the start that finishes the renames.
std::vector<std::filesystem::path> TemporariesNamedByRecords(const std::filesystem::path& folder);

}  // namespace besedka
