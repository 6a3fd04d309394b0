// Host files written whole or not at all: the bytes go to a temporary name in the file's own
// folder (".NAME.part-XXXXXX"), which then takes the file's name, so that a reader never sees half
// a file and a run that is killed leaves the old file (or none) in place. The writer holds its
// temporary locked until then, so the next write into the folder removes the temporaries of
// writers that were killed, never one of a writer still at work.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace unit {

// `write` fills the file at the temporary path it is given and says whether it could. The folder is
// made first. An error text that names the file, or empty.
std::string WriteWhole(const std::filesystem::path& path,
                       const std::function<bool(const std::filesystem::path& temporary)>& write);
std::string WriteWhole(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporary files of writes still in progress: for a process that is ending on a
// signal.
void RemoveUnfinishedFiles();

}  // namespace unit
