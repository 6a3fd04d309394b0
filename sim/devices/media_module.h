// The simulator's media module (unitsim_media.so): the camera's picture, video and V4L2 sources and
// the session's video writer, with FFmpeg, libv4l2, libpng and libjpeg behind them. It is loaded the
// first time one of them is opened, so that a command that films nothing maps none of those
// libraries. An installed program finds it beside the private host library
// (PREFIX/lib/unitsim/host), a program of the build tree where the build put it.
#pragma once

#include <string>

namespace sim {

// The module's entry `symbol`, loaded on the first call; null, with a message that names the
// module's file and the loader's reason, when it cannot be loaded or lacks the entry.
void* MediaEntry(const char* symbol, std::string* error);

}  // namespace sim
