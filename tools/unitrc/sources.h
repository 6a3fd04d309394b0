// The files a script reads: finding them along the search path, loading them once, and remembering
// every one for the depfile.
#pragma once

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "rcreader.h"

namespace unitrc {

class Sources {
 public:
  Sources(FileSource& files, const Options& options) : files_(files), options_(options) {}

  struct File {
    const std::string* path;  // stable for the life of Sources
    std::string bytes;
  };

  // The main script.
  File Open(const std::string& path, const Position& where);
  // A file named in the script: by #include (angle for <name>) or by a resource statement.
  // "name" is searched in the folder of the file that names it, the main script's folder, then the
  // -I folders in order; <name> in the -I folders only.
  File Find(const std::string& name, const Position& where, bool angle = false);

  const std::string* Name(const std::string& text);  // a stable copy, for positions
  const std::vector<std::string>& FilesRead() const { return filesRead_; }

 private:
  bool TryLoad(const std::string& path, const Position& where, File& file);

  FileSource& files_;
  const Options& options_;
  std::string mainFolder_;
  std::deque<std::string> names_;
  std::set<std::string> read_;
  std::vector<std::string> filesRead_;
};

}  // namespace unitrc
