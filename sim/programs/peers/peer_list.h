// The unit's other video programs, one row each: the one list of them. The build makes a program of
// peer.cpp for each row (sim/CMakeLists.txt reads the rows of this file), and the front end takes
// from it the names scripts give them, the soak's steps, the invariants and the window's buttons,
// keys and help.
//
// UNIT_PEER(name in scripts, module, tag of its debug lines, window class, window title,
//           draws through DirectDraw, what it is, the words of the window's button)
#pragma once

#define UNIT_PEERS(UNIT_PEER)                                                                           \
  UNIT_PEER("video-player", "videoplayer", "VIDEO_QUINTAR", "VIDEO_QUINTAR", "Video Player", 0,         \
            "the video player", "video player")                                                         \
  UNIT_PEER("mobile-tv", "mobiletv", "MERIDOX", "MERIDOX", "Mobile TV", 1, "the mobile-TV player",      \
            "mobile TV")                                                                                \
  UNIT_PEER("mobile-data", "mobiledata", "TOLVANE", "TolvaneWindow", "TOLVANE", 0,                      \
            "the mobile-data program", "mobile data")
