// The files a script reads.
#include "sources.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace unitrc {
namespace {

// Scripts written for the platform separate folders with '\'.
std::string HostPath(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

std::string Folder(const std::string& path) { return std::filesystem::path(path).parent_path().generic_string(); }

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return std::filesystem::path(name).lexically_normal().generic_string();
  return (std::filesystem::path(folder) / name).lexically_normal().generic_string();
}

}  // namespace

const std::string* Sources::Name(const std::string& text) {
  for (const std::string& name : names_)
    if (name == text) return &name;
  return &names_.emplace_back(text);
}

bool Sources::TryLoad(const std::string& path, const Position& where, File& file) {
  FileSource::Loaded loaded = files_.Load(path);
  if (loaded.status == FileSource::Status::NotFound) return false;
  if (loaded.status == FileSource::Status::Unreadable) Fail(where, "cannot read '" + path + "': " + loaded.reason);
  if (read_.insert(path).second) filesRead_.push_back(path);
  file.path = Name(path);
  file.bytes = std::move(loaded.bytes);
  return true;
}

Sources::File Sources::Open(const std::string& path, const Position& where) {
  mainFolder_ = Folder(path);
  File file;
  if (!TryLoad(path, where, file)) Fail(where, "cannot read '" + path + "': no such file");
  return file;
}

Sources::File Sources::Find(const std::string& written, const Position& where, bool angle) {
  std::string name = HostPath(written);
  if (name.empty()) Fail(where, "empty file name");
  File file;
  if (std::filesystem::path(name).is_absolute()) {
    if (TryLoad(name, where, file)) return file;
    Fail(where, "cannot find '" + written + "'");
  }
  std::vector<std::string> candidates;
  auto add = [&](const std::string& folder) {
    std::string path = Join(folder, name);
    if (std::find(candidates.begin(), candidates.end(), path) == candidates.end()) candidates.push_back(path);
  };
  if (!angle) {
    add(where.file ? Folder(*where.file) : mainFolder_);
    add(mainFolder_);
  }
  for (const std::string& folder : options_.includeDirs) add(HostPath(folder));
  for (const std::string& path : candidates)
    if (TryLoad(path, where, file)) return file;
  Fail(where, "cannot find '" + written + "'");
}

FileSource::Loaded DiskFiles::Load(const std::string& path) {
  Loaded result;
  std::error_code error;
  auto status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) return result;
  result.status = Status::Unreadable;
  if (!std::filesystem::is_regular_file(status)) {
    result.reason = "not a regular file";
    return result;
  }
  auto size = std::filesystem::file_size(path, error);
  if (error) {
    result.reason = error.message();
    return result;
  }
  if (size > kMaxFileSize) {
    result.reason = "larger than 64 MiB";
    return result;
  }
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) {
    result.reason = "cannot open";
    return result;
  }
  result.bytes.resize(size);
  size_t got = std::fread(result.bytes.data(), 1, size, in);
  bool failed = std::ferror(in) || got != size;
  std::fclose(in);
  if (failed) {
    result.reason = "read error";
    return result;
  }
  result.status = Status::Ok;
  return result;
}

FileSource::Loaded MemoryFiles::Load(const std::string& path) {
  Loaded result;
  auto it = files_.find(path);
  if (it == files_.end()) return result;
  result.status = Status::Ok;
  result.bytes = it->second;
  return result;
}

}  // namespace unitrc
