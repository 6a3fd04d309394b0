// Writes the scenario fuzzer's dictionary (scenario.dict) from the statement table: the words of
// every statement, the literal words of its arguments and the values its summary names, then the
// tokens of values no row spells out. With --check FILE it says whether FILE is what it would write,
// so that the committed dictionary cannot fall behind the table.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "statements/table.h"

namespace {

// Value tokens: strings, paths, registry values and types, encodings, units, programs, messages,
// escapes and comments.
constexpr std::string_view kValues[] = {
    "\"",
    "=",
    "\\APP\\Options.txt",
    "HKLM\\AVIN",
    "HKCU\\ControlPanel\\Sip",
    "\"AvinRote\"",
    "dword:00000001",
    "hex:01,02",
    "utf16le",
    "ansi",
    "ms",
    "s",
    "Backeye.exe",
    "Notepad.exe",
    "WM_CLOSE",
    "\"Backeye\"",
    "\n",
    "\\u00e9",
    "#",
    "@",
    "x",
    "/",
    "%",
    "#FF0000",
    "0x41",
};

// A word of lower-case letters, digits and dashes: a keyword, never a placeholder (NAME, TIME).
bool IsKeyword(std::string_view word) {
  if (word.empty()) return false;
  for (char c : word)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.')) return false;
  return word.front() >= 'a' && word.front() <= 'z';
}

void AddWords(std::string_view text, std::set<std::string>& out) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(" |[]", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    if (IsKeyword(word) || word == ">=" || word == "<=") out.emplace(word);
    start = end + 1;
  }
}

// The single-word spans in backticks of a summary: `visible`, `video-player`, `WM_AVIN_BEGIN`.
void AddQuoted(std::string_view text, std::set<std::string>& out) {
  for (size_t open = text.find('`'); open != std::string_view::npos; open = text.find('`', open)) {
    const size_t close = text.find('`', open + 1);
    if (close == std::string_view::npos) return;
    const std::string_view span = text.substr(open + 1, close - open - 1);
    // A placeholder (NAME) is not a word of the language.
    const bool placeholder = span.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string_view::npos;
    if (!span.empty() && !placeholder && span.find(' ') == std::string_view::npos) out.emplace(span);
    open = close + 1;
  }
}

std::string Entry(std::string_view token) {
  std::string out = "\"";
  for (unsigned char c : token) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string Dictionary() {
  std::set<std::string> words;
  for (const unitsim::StatementRow& row : unitsim::StatementTable()) {
    AddWords(row.words, words);
    AddWords(row.syntax, words);
    AddQuoted(row.summary, words);
  }
  std::string out =
      "# Keywords and tokens of the scenario language, for the scenario fuzzer (-dict=). Written by\n"
      "# scenario_dict from the statement table: build/default/tests/fuzz/scenario_dict > tests/fuzz/scenario.dict\n";
  for (const std::string& word : words) out += Entry(word) + "\n";
  std::set<std::string> values;
  for (std::string_view value : kValues)
    if (!words.contains(std::string(value)) && values.emplace(value).second) out += Entry(value) + "\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dictionary = Dictionary();
  if (argc == 3 && std::string_view(argv[1]) == "--check") {
    std::ifstream in(argv[2], std::ios::binary);
    const std::string committed(std::istreambuf_iterator<char>(in), {});
    if (committed == dictionary) return 0;
    std::fprintf(stderr, "%s is not what the statement table gives; write it again with scenario_dict > %s\n", argv[2],
                 argv[2]);
    return 1;
  }
  if (argc != 1) {
    std::fprintf(stderr, "usage: scenario_dict [--check FILE]\n");
    return 2;
  }
  std::fwrite(dictionary.data(), 1, dictionary.size(), stdout);
  return 0;
}
