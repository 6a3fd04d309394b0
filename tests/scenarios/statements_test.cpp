// The statement table against what users read: the reference tables of docs/scenarios.md are the
// table's rows, and every row can be read back by the parser.
#include "statements/table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "script/keyboard_keys.h"
#include "statements/parser.h"

namespace unitsim {
namespace {

std::string Docs() {
  std::ifstream in(SCENARIO_DOCS);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Statements, TheDocsReferenceIsTheTable) {
  const std::string docs = Docs();
  ASSERT_FALSE(docs.empty()) << SCENARIO_DOCS;
  for (Family family : {Family::Script, Family::SetUp, Family::Action, Family::Check, Family::Window}) {
    const std::string table = ReferenceTable(family);
    EXPECT_NE(docs.find(table), std::string::npos)
        << "docs/scenarios.md should hold this table (family " << static_cast<int>(family) << "):\n"
        << table;
  }
}

TEST(Statements, EachRowHasItsWordsOnceAndItsFunctions) {
  std::set<std::string_view> words;
  for (const StatementRow& row : StatementTable()) {
    EXPECT_TRUE(words.insert(row.words).second) << row.words;
    EXPECT_NE(row.parse, nullptr) << row.words;
    EXPECT_EQ(row.run == nullptr, row.family == Family::Script) << row.words;
    EXPECT_FALSE(row.summary.empty()) << row.words;
  }
}

// What the window and its recorder write for the pen reads back as the same pen statement.
TEST(Statements, ThePensStatementsReadBack) {
  using W = stmt::Pen::What;
  for (W what : {W::Tap, W::DoubleTap, W::Down, W::Move, W::Up}) {
    const std::string text = PenStatement(what, Point{12, 34});
    const ParseResult parsed = ParseScript(text + "\n", "pen.scn");
    ASSERT_TRUE(parsed.ok()) << text;
    ASSERT_EQ(parsed.script.statements.size(), 1u) << text;
    const auto* pen = std::get_if<stmt::Pen>(&parsed.script.statements[0].body);
    ASSERT_NE(pen, nullptr) << text;
    EXPECT_EQ(pen->what, what) << text;
    EXPECT_EQ(pen->at.x, 12) << text;
    EXPECT_EQ(pen->at.y, 34) << text;
  }
  EXPECT_EQ(PenWords(W::Drag), "drag");
}

// What the window writes for its buttons reads back as the statement it did.
TEST(Statements, FixedStatementsReadBack) {
  using Cam = stmt::Camera::What;
  using Pow = stmt::Power::What;
  const std::pair<std::string, StatementBody> written[] = {
      {FixedStatement<stmt::Camera{Cam::PlugOut}>(), stmt::Camera{Cam::PlugOut}},
      {FixedStatement<stmt::Camera{Cam::PictureFound}>(), stmt::Camera{Cam::PictureFound}},
      {FixedStatement<stmt::Power{Pow::Key}>(), stmt::Power{Pow::Key}},
      {FixedStatement<stmt::Sip{stmt::Sip::What::Hide}>(), stmt::Sip{stmt::Sip::What::Hide}},
      {FixedStatement<stmt::ExitRequest{}>(), stmt::ExitRequest{}},
  };
  for (const auto& [text, body] : written) {
    ASSERT_FALSE(text.empty());
    const ParseResult parsed = ParseScript(text + "\n", "fixed.scn");
    ASSERT_TRUE(parsed.ok()) << text;
    ASSERT_EQ(parsed.script.statements.size(), 1u) << text;
    EXPECT_EQ(parsed.script.statements[0].body.index(), body.index()) << text;
    EXPECT_EQ(parsed.script.statements[0].row->words, text);
  }
  EXPECT_EQ(FixedStatement<stmt::Camera{Cam::PlugOut}>(), "camera plug-out");
  EXPECT_EQ(FixedStatement<stmt::Power{Pow::Suspend}>(), "suspend");
}

// keys.inc, which scripts written before the names were built in include, names the same points.
TEST(Statements, TheBuiltInKeysAreWhereKeysIncHasThem) {
  std::ifstream in(std::string(SCENARIO_FIXTURES) + "/../keyboard/keys.inc");
  std::string line;
  size_t keys = 0;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string point, name;
    int x = 0, y = 0;
    if (!(words >> point >> name >> x >> y) || point != "point") continue;
    const KeyInfo* key = KeyByName(name);
    ASSERT_NE(key, nullptr) << name;
    EXPECT_EQ(kDockedKeyboard.x + key->offset.x, x) << name;
    EXPECT_EQ(kDockedKeyboard.y + key->offset.y, y) << name;
    ++keys;
  }
  EXPECT_EQ(keys, Keys().size());
}

}  // namespace
}  // namespace unitsim
