// The unit's language as the keyboard finds it at every showing: the shell's registry setting,
// then the options file and the language list on the unit's storage, in any of their encodings.
// A tap on q tells which layer the keyboard opened on.
#include <cstdio>
#include <optional>

#include "digipad_fixture.h"

namespace digipad_test {
namespace {

constexpr char16_t kOptions[] = u"\\APP\\Options.txt";
constexpr char16_t kList[] = u"\\APP\\LanguageTXT\\LANGUAGE.txt";
constexpr char kCreateFileFail[] = "-------CreateFile Fail!------------\r\n";

std::string Reg(std::string body) { return "Windows Registry Editor Version 5.00\r\n\r\n" + body; }

// ASCII text in UTF-16 with its mark, either byte order; `extra` bytes are appended as they are.
std::string Utf16(std::string_view text, bool bigEndian, std::string_view extra = {}) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : text) {
    bytes += bigEndian ? '\0' : c;
    bytes += bigEndian ? c : '\0';
  }
  return bytes.append(extra);
}

// A "Language" value of exactly 100 bytes, 50 units and no terminator, that begins like Russian.
std::string FullRegistryValue() {
  std::string hex;
  std::string units = "RUSSIAN.XML" + std::string(39, 'X');
  for (char c : units) {
    char pair[8];
    std::snprintf(pair, sizeof(pair), "%s%02x,00", hex.empty() ? "" : ",", static_cast<unsigned char>(c));
    hex += pair;
  }
  return Reg("[HKEY_CURRENT_USER\\OEM\\ShellEx]\r\n\"Language\"=hex(1):" + hex + "\r\n");
}

std::optional<std::string> Missing() { return std::nullopt; }

struct LanguageCase {
  const char* name;
  std::string registry;  // added on top of the default image (which says ENGLISH.XML, PATH "")
  std::optional<std::string> options;  // \APP\Options.txt, none: removed
  std::optional<std::string> list;     // \APP\LanguageTXT\LANGUAGE.txt, none: removed
  bool russian;
  size_t createFileFails = 0;
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

class Language : public DigipadTest, public ::testing::WithParamInterface<LanguageCase> {
 protected:
  Language() : DigipadTest(Options(GetParam())) {}
  static sim::UnitOptions Options(const LanguageCase& c) {
    sim::UnitOptions options = NoPanel();
    options.registry = c.registry;
    return options;
  }
};

TEST_P(Language, ShowingOpensOnTheLayerOfTheUnitsLanguage) {
  const LanguageCase& c = GetParam();
  for (auto [path, content] : {std::pair{kOptions, &c.options}, std::pair{kList, &c.list}}) {
    if (*content)
      unit_.WriteFile(path, **content);
    else
      unit_.RemoveFile(path);
  }
  SelectAndShow();
  Tap(kKeyQ.x, kKeyQ.y);
  std::vector<std::string> latin = {"SendCharEvents(81, 0x80, 0x71) +0", "SendCharEvents(81, 0x10000, 0x71) +0"};
  std::vector<std::string> cyrillic = {"SendString(й) +0"};
  EXPECT_EQ(callback_.events, c.russian ? cyrillic : latin);
  EXPECT_EQ(unit_.log().Count(u"-------CreateFile Fail!------------\r\n"), c.createFileFails);
}

const std::string kRussianFiles = "Language=4\r\n";
const std::string kListRussian5 = "sz_language1=CHINESEGB\r\nsz_language5=Russian\r\nsz_language3=ENGLISH\r\n";

const LanguageCase kCases[] = {
    // The registry route.
    {"RegistryInLowerCase", Reg("[HKEY_CURRENT_USER\\OEM\\ShellEx]\r\n\"Language\"=\"russian.xml\"\r\n"), Missing(),
     Missing(), true, 0},
    {"RegistryValueFillingItsBuffer", FullRegistryValue(), "Language=2\r\n", "sz_language3=ENGLISH\r\n", false},
    {"RegistryKeyMissingLeavesTheFiles", Reg("[-HKEY_CURRENT_USER\\OEM]\r\n"), kRussianFiles, kListRussian5, true},
    // The options number and the key it gives.
    {"FilesNameRussianInMixedCase", "", kRussianFiles, kListRussian5, true},
    {"OptionsNumber3LooksForKey4", "", "Language=3\r\n", "sz_language3=ENGLISH\r\nsz_language4=RUSSIAN\r\n", true},
    {"OptionsWithoutTheTagIsNumber0", "", "Mode=7\r\n", "sz_language1=RUSSIAN\r\n", true},
    {"OptionsEmptyIsNumber0", "", "", "sz_language1=RUSSIAN\r\n", true},
    {"OptionsTagInLowerCaseIsNotFound", "", "language=4\r\n", "sz_language1=ENGLISH\r\nsz_language5=RUSSIAN\r\n",
     false},
    {"OptionsNumberMinus1SkipsTheList", "", "Language=-1\r\n", "sz_language0=RUSSIAN\r\n", false},
    {"OptionsNumberAfterBlanksAndSign", "", "x Language=  +4;\r\n", kListRussian5, true},
    // Line ends and values of the language list.
    {"ListBareLineFeedLosesTheLastLetter", "", kRussianFiles, "sz_language5=RUSSIAN\n", false},
    {"ListCarriageReturnAloneIsNoLineEnd", "", kRussianFiles, "sz_language5=RUSSIAN\r", false},
    {"ListKeyOnTheLastLineWithoutLineEnd", "", kRussianFiles, "sz_language5=RUSSIAN", false},
    {"ListEmptyValue", "", kRussianFiles, "sz_language5=\nsz_language5=RUSSIAN\r\n", false},
    {"ListNameWithTrailingBlank", "", kRussianFiles, "sz_language5=RUSSIAN \r\n", false},
    {"ListNameNotInTheTable", "", kRussianFiles, "sz_language5=KLINGON\r\n", false},
    {"ListNameLongerThan49Units", "", kRussianFiles, "sz_language5=RUSSIAN" + std::string(300, 'N') + "\r\n", false},
    {"ListEmpty", "", kRussianFiles, "", false},
    // Encodings.
    {"Utf16LittleEndian", "", Utf16(kRussianFiles, false), Utf16(kListRussian5, false), true},
    {"Utf16BigEndian", "", Utf16(kRussianFiles, true), Utf16(kListRussian5, true), true},
    {"Utf16OddLengthOptionsIsUnusable", "", Utf16(kRussianFiles, false, "\n"), kListRussian5, false},
    {"Utf16OddLengthListIsUnusable", "", kRussianFiles, Utf16(kListRussian5, true, "\r"), false},
    {"Utf16MarkAloneHasNoText", "", "\xFF\xFE", "sz_language1=RUSSIAN\r\n", true},
    {"Utf8WithMark", "", "\xEF\xBB\xBF" + kRussianFiles, "\xEF\xBB\xBF" + kListRussian5, true},
    {"AnsiWithHighBytes", "", "\xC0\xE9 Language=4\r\n", "\xD0\xF3\xF1\r\nsz_language5=RUSSIAN\r\n", true},
    // Missing files and the folder in front of them.
    {"OptionsMissing", "", Missing(), kListRussian5, false, 1},
    {"ListMissing", "", kRussianFiles, Missing(), false, 1},
    {"PathMissingLooksAtTheRoot", Reg("[-HKEY_LOCAL_MACHINE\\OEM]\r\n"), kRussianFiles, kListRussian5, true},
    {"PathNamesAnotherFolder", Reg("[HKEY_LOCAL_MACHINE\\OEM]\r\n\"PATH\"=\"\\\\Flash\"\r\n"), kRussianFiles,
     kListRussian5, false, 1},
};

INSTANTIATE_TEST_SUITE_P(Digipad, Language, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The folder that "PATH" names goes in front of both file names.
TEST_F(DigipadTest, LanguageFilesUnderThePathPrefix) {
  ASSERT_TRUE(unit_.AddRegistry(Reg("[HKEY_LOCAL_MACHINE\\OEM]\r\n\"PATH\"=\"\\\\Flash\"\r\n")));
  unit_.WriteFile(u"\\Flash\\APP\\Options.txt", kRussianFiles);
  unit_.WriteFile(u"\\Flash\\APP\\LanguageTXT\\LANGUAGE.txt", kListRussian5);
  SelectAndShow();
  Tap(kKeyQ.x, kKeyQ.y);
  EXPECT_EQ(callback_.events, std::vector<std::string>{"SendString(й) +0"});
}

}  // namespace
}  // namespace digipad_test
