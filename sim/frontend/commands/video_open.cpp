// Opening the session's video: the writer lives in the media module, loaded here.
#include "commands/video.h"
#include "devices/media_module.h"

namespace unitsim {

std::unique_ptr<VideoWriter> VideoWriter::Open(const std::filesystem::path& file, std::string* error) {
  void* entry = sim::MediaEntry(kVideoWriterEntry, error);
  if (!entry) {
    *error = "--video " + file.string() + ": " + *error;
    return nullptr;
  }
  return std::unique_ptr<VideoWriter>(reinterpret_cast<OpenVideoWriterCall>(entry)(file, error));
}

}  // namespace unitsim
