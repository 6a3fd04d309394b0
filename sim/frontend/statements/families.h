// The functions of the statement table (table.cpp), by family: each statement's parse
// function (parse_*.cpp) and run function (run_*.cpp).
#pragma once

#include <optional>

#include "script/script.h"
#include "statements/execution.h"
#include "statements/table.h"

namespace unitsim {

class LineParser;
using Parsed = std::optional<StatementBody>;


// -- The script's own structure (parser.cpp): names, includes, blocks, tags.
Parsed ParsePoint(LineParser& line);
Parsed ParseInclude(LineParser& line);
Parsed ParseRepeat(LineParser& line);
Parsed ParseDefine(LineParser& line);
Parsed ParseEnd(LineParser& line);
Parsed ParseTag(LineParser& line);
Parsed ParseTimeout(LineParser& line);

// -- Set-up (parse_setup.cpp, run_setup.cpp).
Parsed ParseImage(LineParser& line);
Parsed ParseScreen(LineParser& line);
Parsed ParseBreakAt(LineParser& line);
Parsed ParseClockDate(LineParser& line);
template <stmt::Board::What What>
Parsed ParseBoard(LineParser&) {
  stmt::Board board;
  board.what = What;
  return board;
}
Parsed ParseRefuseEvent(LineParser& line);
Parsed ParseSeed(LineParser& line);
Parsed ParseRegistry(LineParser& line);
Parsed ParseFile(LineParser& line);
Parsed ParseCameraSource(LineParser& line);

Outcome RunImage(Execution& run, const Statement& statement, const stmt::Image& image);
Outcome RunScreen(Execution& run, const Statement& statement, const stmt::Screen& screen);
Outcome RunBreakAt(Execution& run, const Statement& statement, const stmt::BreakAt& breakAt);
Outcome RunClockDate(Execution& run, const Statement& statement, const stmt::ClockDate& date);
Outcome RunBoard(Execution& run, const Statement& statement, const stmt::Board& board);
Outcome RunSeed(Execution& run, const Statement& statement, const stmt::Seed& seed);
Outcome RunBoot(Execution& run, const Statement& statement, const stmt::Boot& boot);
Outcome RunRegistry(Execution& run, const Statement& statement, const stmt::Registry& registry);
Outcome RunFile(Execution& run, const Statement& statement, const stmt::File& file);
Outcome RunCameraSource(Execution& run, const Statement& statement, const stmt::CameraSource& source);
Outcome RunNote(Execution& run, const Statement& statement, const stmt::Note& note);
Outcome RunAutoIdle(Execution& run, const Statement& statement, const stmt::AutoIdle& autoIdle);

// -- Actions (parse_actions.cpp, run_actions.cpp).
Parsed ParseLaunch(LineParser& line);
Parsed ParseClose(LineParser& line);
Parsed ParseMessage(LineParser& line);
Parsed ParseWakeTime(LineParser& line);
Parsed ParsePeer(LineParser& line);
// The pen's statements that take a point; the row says which (tap, double-tap, pen down, ...).
Parsed ParsePenAt(LineParser& line, stmt::Pen::What what);
template <stmt::Pen::What What>
Parsed ParsePen(LineParser& line) {
  return ParsePenAt(line, What);
}
Parsed ParseDrag(LineParser& line);
Parsed ParseType(LineParser& line);
Parsed ParseKey(LineParser& line);
Parsed ParseWait(LineParser& line);
Parsed ParseIdle(LineParser& line);
Parsed ParseScreenshot(LineParser& line);
Parsed ParseMonkey(LineParser& line);
Parsed ParseNote(LineParser& line);
Parsed ParseDismissMessageBox(LineParser& line);
Parsed ParseDismissDialog(LineParser& line);

Outcome RunLaunch(Execution& run, const Statement& statement, const stmt::Launch& launch);
Outcome RunClose(Execution& run, const Statement& statement, const stmt::Close& close);
Outcome RunMessage(Execution& run, const Statement& statement, const stmt::Message& message);
Outcome RunCamera(Execution& run, const Statement& statement, const stmt::Camera& camera);
Outcome RunDisplay(Execution& run, const Statement& statement, const stmt::Display& display);
Outcome RunPeer(Execution& run, const Statement& statement, const stmt::Peer& peer);
Outcome RunPower(Execution& run, const Statement& statement, const stmt::Power& power);
Outcome RunExitRequest(Execution& run, const Statement& statement, const stmt::ExitRequest& request);
Outcome RunPen(Execution& run, const Statement& statement, const stmt::Pen& pen);
Outcome RunType(Execution& run, const Statement& statement, const stmt::Type& type);
Outcome RunKey(Execution& run, const Statement& statement, const stmt::Key& key);
Outcome RunSip(Execution& run, const Statement& statement, const stmt::Sip& sip);
Outcome RunDismiss(Execution& run, const Statement& statement, const stmt::DismissMessageBox& dismiss);
Outcome RunWait(Execution& run, const Statement& statement, const stmt::Wait& wait);
Outcome RunIdle(Execution& run, const Statement& statement, const stmt::Idle& idle);
Outcome RunScreenshot(Execution& run, const Statement& statement, const stmt::Screenshot& shot);
Outcome RunMonkey(Execution& run, const Statement& statement, const stmt::Monkey& monkey);

// -- Checks (parse_checks.cpp; run_records.cpp, run_checks.cpp, run_pictures.cpp).
Parsed ParseExpectLog(LineParser& line);
Parsed ParseExpectNoLog(LineParser& line);
Parsed ParseWaitForLog(LineParser& line);
Parsed ParseExpectWindow(LineParser& line);
Parsed ParseExpectRequest(LineParser& line);
Parsed ParseExpectNoRequest(LineParser& line);
Parsed ParseExpectAvInput(LineParser& line);
Parsed ParseExpectNoAvInput(LineParser& line);
Parsed ParseExpectPin(LineParser& line);
Parsed ParseExpectRegistry(LineParser& line);
Parsed ParseExpectPeer(LineParser& line);
Parsed ParseExpectSound(LineParser& line);
Parsed ParseExpectNoSound(LineParser& line);
Parsed ParseExpectText(LineParser& line);
Parsed ParseExpectPixel(LineParser& line);
Parsed ParseExpectRegion(LineParser& line);
Parsed ParseExpectScreen(LineParser& line);
Parsed ParseExpectProcess(LineParser& line);
Parsed ParseExpectCrash(LineParser& line);
Parsed ParseExpectMessageBox(LineParser& line);
Parsed ParseExpectNoMessageBox(LineParser& line);
Parsed ParseExpectPanel(LineParser& line);
Parsed ParseExpectTime(LineParser& line);

Outcome RunExpectLog(Execution& run, const Statement& statement, const stmt::ExpectLog& expect);
Outcome RunWaitForLog(Execution& run, const Statement& statement, const stmt::WaitForLog& wait);
Outcome RunExpectWindow(Execution& run, const Statement& statement, const stmt::ExpectWindow& expect);
Outcome RunExpectRecord(Execution& run, const Statement& statement, const stmt::ExpectRecord& expect);
Outcome RunExpectPin(Execution& run, const Statement& statement, const stmt::ExpectPin& expect);
Outcome RunExpectRegistry(Execution& run, const Statement& statement, const stmt::ExpectRegistry& expect);
Outcome RunExpectPeer(Execution& run, const Statement& statement, const stmt::ExpectPeer& expect);
Outcome RunExpectSound(Execution& run, const Statement& statement, const stmt::ExpectSound& expect);
Outcome RunExpectText(Execution& run, const Statement& statement, const stmt::ExpectText& expect);
Outcome RunExpectPixel(Execution& run, const Statement& statement, const stmt::ExpectPixel& expect);
Outcome RunExpectRegion(Execution& run, const Statement& statement, const stmt::ExpectRegion& expect);
Outcome RunExpectScreen(Execution& run, const Statement& statement, const stmt::ExpectScreen& expect);
Outcome RunExpectProcess(Execution& run, const Statement& statement, const stmt::ExpectProcess& expect);
Outcome RunExpectCrash(Execution& run, const Statement& statement, const stmt::ExpectCrash& expect);
Outcome RunExpectMessageBox(Execution& run, const Statement& statement, const stmt::ExpectMessageBox& expect);
Outcome RunExpectPanel(Execution& run, const Statement& statement, const stmt::ExpectPanel& expect);
Outcome RunExpectTime(Execution& run, const Statement& statement, const stmt::ExpectTime& expect);
Outcome RunExpectInvariants(Execution& run, const Statement& statement, const stmt::ExpectInvariants& expect);

// -- The interactive window (parse_window.cpp, run_window.cpp).
Parsed ParseClick(LineParser& line);
Parsed ParsePress(LineParser& line);
Parsed ParseExpectShown(LineParser& line);

Outcome RunClick(Execution& run, const Statement& statement, const stmt::Click& click);
Outcome RunPress(Execution& run, const Statement& statement, const stmt::PressKey& key);
Outcome RunExpectShown(Execution& run, const Statement& statement, const stmt::ExpectShown& expect);
Outcome RunQuit(Execution& run, const Statement& statement, const stmt::Quit& quit);

}  // namespace unitsim
