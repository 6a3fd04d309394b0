#include "window/recorder.h"

#include "statements/screenshots.h"

namespace unitsim {

std::unique_ptr<Recorder> Recorder::Open(const std::filesystem::path& file, std::string* error) {
  auto recorder = std::unique_ptr<Recorder>(new Recorder);
  recorder->file_ = file;
  recorder->out_.open(file, std::ios::binary | std::ios::trunc);
  if (!recorder->out_) {
    *error = file.string() + ": cannot write the recording";
    return nullptr;
  }
  return recorder;
}

void Recorder::Line(const std::string& text) {
  out_ << text << '\n';
  out_.flush();  // a session that ends badly still leaves what was done
}

void Recorder::Begin(const std::string& header, uint64_t time) {
  out_ << header;
  if (!header.empty() && header.back() != '\n') out_ << '\n';
  Line("\n# What was done at the window, each at the unit time it was done.");
  last_ = time;
}

void Recorder::WaitUntil(uint64_t time) {
  if (time > last_) Line("wait " + std::to_string(time - last_) + " ms");
  if (time > last_) last_ = time;
}

void Recorder::Add(uint64_t time, const std::string& statement) {
  WaitUntil(time);
  Line(statement);
  ++actions_;
}

std::optional<std::string> Recorder::Checkpoint(uint64_t time, const Pixels& screen, std::string* error) {
  const std::string name = file_.stem().string() + "-" + std::to_string(checkpoints_ + 1) + ".png";
  if (Status status = WritePicture(file_.parent_path() / name, screen); !status.ok()) {
    *error = status.why();
    return std::nullopt;
  }
  ++checkpoints_;
  Add(time, "expect screen matches \"" + name + "\"");
  return name;
}

bool Recorder::Finish(uint64_t time, bool idle, const Pixels& screen, std::string* error) {
  WaitUntil(time);
  std::filesystem::path picture = file_;
  picture.replace_extension(".png");
  Line("\n# The session ended here; the screen it left.");
  if (idle) Line("idle");
  if (Status status = WritePicture(picture, screen); !status.ok()) {
    *error = status.why();
    return false;
  }
  Line("expect screen matches \"" + picture.filename().string() + "\"");
  out_.close();
  if (!out_) {
    *error = file_.string() + ": the recording was not written completely";
    return false;
  }
  return true;
}

}  // namespace unitsim
