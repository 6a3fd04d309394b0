// The outcomes of `unitsim run` and `unitsim soak`: the totals line, the exit status and the JUnit
// XML files, merged across shards.
#include "commands/results.h"

#include <tinyxml2.h>

#include <cstdio>
#include <map>

#include "utf.h"

#include "files/whole_file.h"

namespace unitsim {

namespace {

using Result = ScriptResult::Kind;

size_t Count(const std::vector<ScriptResult>& results, Result kind) {
  size_t n = 0;
  for (const auto& result : results) n += result.kind == kind;
  return n;
}

std::string Counted(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// XML 1.0 holds tab, line ends and the characters from U+0020 up, but for the surrogates, U+FFFE
// and U+FFFF; a debug line, a check's text or a script's name may hold any of the others, or bytes
// that are not UTF-8 at all. Each is written visibly, in the form the scenario language's quotes
// take: `\uFFFE` for a character, `\xFF` for a byte that is not UTF-8.
std::string XmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char escape[8];
  for (size_t i = 0; i < text.size();) {
    const codec::Decoded d = codec::DecodeUtf8(text, i);
    if (!d.valid) {
      for (size_t k = 0; k < d.length; ++k) {
        std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[i + k]));
        out += escape;
      }
    } else if (d.code == 0x9 || d.code == 0xA || d.code == 0xD || (d.code >= 0x20 && d.code <= 0xD7FF) ||
               (d.code >= 0xE000 && d.code <= 0xFFFD) || d.code >= 0x10000) {
      out.append(text.substr(i, d.length));
    } else {
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(d.code));
      out += escape;
    }
    i += d.length;
  }
  return out;
}

std::string Time(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

// The testcase's name: the script's path inside the suite's folder, without its extension.
std::string CaseName(const ScriptResult& result) {
  std::filesystem::path file(result.file);
  std::error_code error;
  std::filesystem::path name = file;
  if (std::filesystem::is_directory(result.suite, error)) name = file.lexically_relative(result.suite);
  if (name.empty() || name.native().starts_with("..")) name = file.filename();
  return name.replace_extension().generic_string();
}

// Sets a suite's counts from the cases in it.
void Recount(tinyxml2::XMLElement* suite) {
  int tests = 0, failures = 0, errors = 0, skipped = 0;
  double time = 0;
  for (auto* c = suite->FirstChildElement("testcase"); c; c = c->NextSiblingElement("testcase")) {
    ++tests;
    failures += c->FirstChildElement("failure") != nullptr;
    errors += c->FirstChildElement("error") != nullptr;
    skipped += c->FirstChildElement("skipped") != nullptr;
    time += c->DoubleAttribute("time");
  }
  suite->SetAttribute("tests", tests);
  suite->SetAttribute("failures", failures);
  suite->SetAttribute("errors", errors);
  suite->SetAttribute("skipped", skipped);
  suite->SetAttribute("time", Time(time).c_str());
}

void RecountAll(tinyxml2::XMLElement* root) {
  int tests = 0, failures = 0, errors = 0, skipped = 0;
  double time = 0;
  for (auto* s = root->FirstChildElement("testsuite"); s; s = s->NextSiblingElement("testsuite")) {
    Recount(s);
    tests += s->IntAttribute("tests");
    failures += s->IntAttribute("failures");
    errors += s->IntAttribute("errors");
    skipped += s->IntAttribute("skipped");
    time += s->DoubleAttribute("time");
  }
  root->SetAttribute("tests", tests);
  root->SetAttribute("failures", failures);
  root->SetAttribute("errors", errors);
  root->SetAttribute("skipped", skipped);
  root->SetAttribute("time", Time(time).c_str());
}

std::string Text(tinyxml2::XMLDocument& document) {
  tinyxml2::XMLPrinter printer;
  document.Print(&printer);
  return std::string(printer.CStr(), printer.CStrSize() - 1);
}

std::string Save(const std::filesystem::path& path, tinyxml2::XMLDocument& document) {
  return unit::WriteWhole(path, Text(document));
}

// What the case printed, and its attachments as the CI servers' JUnit readers take them from it.
// The attachments are named relative to the folder the CI job keeps with the report, so that they are
// found wherever that folder is unpacked.
void AddOutput(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* testcase, const std::string& output,
               const std::vector<std::filesystem::path>& attachments, const std::filesystem::path& folder) {
  std::string out = output;
  const std::filesystem::path root = std::filesystem::absolute(folder).lexically_normal();
  for (const auto& file : attachments) {
    const std::filesystem::path path = std::filesystem::absolute(file).lexically_normal();
    std::filesystem::path relative = path.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") relative = path;
    out += "[[ATTACHMENT|" + relative.generic_string() + "]]\n";
  }
  if (out.empty()) return;
  auto* system = document.NewElement("system-out");
  system->SetText(XmlText(out).c_str());
  testcase->InsertEndChild(system);
}

void AddProperty(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* testcase, const char* name,
                 const std::string& value) {
  auto* properties = testcase->FirstChildElement("properties");
  if (!properties) properties = testcase->InsertFirstChild(document.NewElement("properties"))->ToElement();
  auto* p = document.NewElement("property");
  p->SetAttribute("name", XmlText(name).c_str());
  p->SetAttribute("value", XmlText(value).c_str());
  properties->InsertEndChild(p);
}

tinyxml2::XMLElement* NewDocument(tinyxml2::XMLDocument& document) {
  document.InsertEndChild(document.NewDeclaration());
  auto* root = document.NewElement("testsuites");
  root->SetAttribute("name", "unitsim");
  document.InsertEndChild(root);
  return root;
}

}  // namespace

std::string TotalsLine(const std::vector<ScriptResult>& results) {
  std::string line =
      std::to_string(Count(results, Result::Passed)) + " passed, " + std::to_string(Count(results, Result::Failed)) + " failed";
  if (size_t n = Count(results, Result::Error)) line += ", " + Counted(n, "error", "errors");
  if (size_t n = Count(results, Result::Skipped)) line += ", " + std::to_string(n) + " skipped";
  if (size_t n = Count(results, Result::NotSelected)) line += ", " + std::to_string(n) + " not selected";
  return line;
}

ExitStatus StatusOf(const std::vector<ScriptResult>& results) {
  if (Count(results, Result::Error)) return ExitNotRun;
  if (Count(results, Result::Failed)) return ExitFailed;
  return ExitPassed;
}

std::string WriteJUnit(const std::filesystem::path& path, const std::vector<ScriptResult>& results,
                       const std::filesystem::path& artifacts) {
  return unit::WriteWhole(path, JUnitText(results, artifacts));
}

std::string JUnitText(const std::vector<ScriptResult>& results, const std::filesystem::path& artifacts) {
  tinyxml2::XMLDocument document;
  auto* root = NewDocument(document);
  std::map<std::string, tinyxml2::XMLElement*> suites;
  for (const auto& result : results) {
    if (result.kind == Result::NotSelected) continue;
    auto& suite = suites[result.suite];
    if (!suite) {
      suite = document.NewElement("testsuite");
      suite->SetAttribute("name", XmlText(result.suite).c_str());
      root->InsertEndChild(suite);
    }
    auto* c = document.NewElement("testcase");
    c->SetAttribute("name", XmlText(CaseName(result)).c_str());
    c->SetAttribute("classname", XmlText(result.suite).c_str());
    c->SetAttribute("file", XmlText(result.file).c_str());
    c->SetAttribute("time", Time(result.seconds).c_str());
    suite->InsertEndChild(c);
    AddProperty(document, c, "checks", std::to_string(result.checks));
    AddProperty(document, c, "unit time ms", std::to_string(result.unitTime));
    if (!result.tags.empty()) {
      std::string tags;
      for (const auto& tag : result.tags) tags += (tags.empty() ? "" : " ") + tag;
      AddProperty(document, c, "tags", tags);
    }
    if (!result.trace.empty()) AddProperty(document, c, "trace", result.trace.generic_string());
    for (const auto& failure : result.failures) {
      auto* f = document.NewElement("failure");
      const std::string where = failure.where.file + ":" + std::to_string(failure.where.line);
      f->SetAttribute("message", XmlText(where + ": " + failure.source + ": expected " + failure.expected).c_str());
      f->SetAttribute("type", "check");
      f->SetText(XmlText(failure.ToString()).c_str());
      c->InsertEndChild(f);
    }
    if (result.kind == Result::Skipped) {
      auto* skipped = document.NewElement("skipped");
      skipped->SetAttribute("message", XmlText(result.error).c_str());
      c->InsertEndChild(skipped);
    } else if (!result.error.empty()) {
      // A script that could not run is an error; an action that stopped a running one a failure.
      auto* e = document.NewElement(result.kind == Result::Error ? "error" : "failure");
      const std::string first = result.error.substr(0, result.error.find('\n'));
      e->SetAttribute("message", XmlText(first).c_str());
      e->SetAttribute("type", result.kind == Result::Error ? "script" : "stopped");
      e->SetText(XmlText(result.error).c_str());
      c->InsertEndChild(e);
    }
    AddOutput(document, c, result.output, result.attachments, artifacts);
  }
  RecountAll(root);
  return Text(document);
}

std::string WriteSoakJUnit(const std::filesystem::path& path, const std::vector<SeedResult>& seeds, uint64_t notRun,
                           const std::filesystem::path& out) {
  tinyxml2::XMLDocument document;
  auto* root = NewDocument(document);
  auto* suite = document.NewElement("testsuite");
  suite->SetAttribute("name", "soak");
  root->InsertEndChild(suite);
  for (const auto& seed : seeds) {
    auto* c = document.NewElement("testcase");
    c->SetAttribute("name", ("seed " + std::to_string(seed.seed)).c_str());
    c->SetAttribute("classname", "soak");
    c->SetAttribute("time", Time(seed.seconds).c_str());
    suite->InsertEndChild(c);
    AddProperty(document, c, "steps", std::to_string(seed.steps));
    if (!seed.broken.empty()) {
      auto* f = document.NewElement("failure");
      f->SetAttribute("message", XmlText(seed.broken).c_str());
      f->SetAttribute("type", "invariant");
      f->SetText(XmlText(seed.output).c_str());
      c->InsertEndChild(f);
    }
    std::vector<std::filesystem::path> attachments;
    if (!seed.script.empty()) attachments.push_back(seed.script);
    AddOutput(document, c, seed.output, attachments, out);
  }
  if (notRun) {
    auto* c = document.NewElement("testcase");
    c->SetAttribute("name", "the seeds after the broken one");
    c->SetAttribute("classname", "soak");
    c->SetAttribute("time", Time(0).c_str());
    auto* skipped = document.NewElement("skipped");
    skipped->SetAttribute("message", ("not run: " + std::to_string(notRun) + (notRun == 1 ? " seed" : " seeds") +
                                      " of this machine after the one that broke an invariant")
                                         .c_str());
    c->InsertEndChild(skipped);
    suite->InsertEndChild(c);
  }
  RecountAll(root);
  return Save(path, document);
}

std::string SaveResult(const std::filesystem::path& path, const ScriptResult& result) {
  tinyxml2::XMLDocument document;
  auto* r = document.NewElement("result");
  document.InsertEndChild(r);
  r->SetAttribute("kind", static_cast<int>(result.kind));
  r->SetAttribute("checks", static_cast<uint64_t>(result.checks));
  r->SetAttribute("unit-time", result.unitTime);
  // Texts of several lines are elements' texts, which keep their line ends.
  auto* error = document.NewElement("error");
  error->SetText(result.error.c_str());
  r->InsertEndChild(error);
  for (const auto& failure : result.failures) {
    auto* f = document.NewElement("failure");
    f->SetAttribute("file", failure.where.file.c_str());
    f->SetAttribute("line", failure.where.line);
    f->SetAttribute("column", failure.where.column);
    f->SetAttribute("source", failure.source.c_str());
    f->SetAttribute("expected", failure.expected.c_str());
    f->SetText(failure.found.c_str());
    f->SetAttribute("time", failure.time);
    r->InsertEndChild(f);
  }
  for (const auto& file : result.attachments) {
    auto* a = document.NewElement("attachment");
    a->SetAttribute("path", file.c_str());
    r->InsertEndChild(a);
  }
  for (const auto& file : result.references) {
    auto* a = document.NewElement("reference");
    a->SetAttribute("path", file.c_str());
    r->InsertEndChild(a);
  }
  auto* output = document.NewElement("output");
  output->SetText(result.output.c_str());
  r->InsertEndChild(output);
  return Save(path, document);
}

std::optional<ScriptResult> LoadResult(const std::filesystem::path& path) {
  tinyxml2::XMLDocument document;
  if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) return std::nullopt;
  auto* r = document.FirstChildElement("result");
  if (!r) return std::nullopt;
  auto text = [](const tinyxml2::XMLElement* e, const char* name) {
    const char* value = e->Attribute(name);
    return std::string(value ? value : "");
  };
  ScriptResult result;
  const int kind = r->IntAttribute("kind");
  if (kind < 0 || kind > static_cast<int>(Result::Skipped)) return std::nullopt;
  result.kind = static_cast<Result>(kind);
  result.checks = r->Unsigned64Attribute("checks");
  result.unitTime = r->Unsigned64Attribute("unit-time");
  auto body = [](const tinyxml2::XMLElement* e) { return std::string(e && e->GetText() ? e->GetText() : ""); };
  result.error = body(r->FirstChildElement("error"));
  for (auto* f = r->FirstChildElement("failure"); f; f = f->NextSiblingElement("failure")) {
    CheckFailure failure;
    failure.where = Location{text(f, "file"), f->IntAttribute("line"), f->IntAttribute("column")};
    failure.source = text(f, "source");
    failure.expected = text(f, "expected");
    failure.found = body(f);
    failure.time = f->Unsigned64Attribute("time");
    result.failures.push_back(std::move(failure));
  }
  for (auto* a = r->FirstChildElement("attachment"); a; a = a->NextSiblingElement("attachment"))
    result.attachments.push_back(text(a, "path"));
  for (auto* a = r->FirstChildElement("reference"); a; a = a->NextSiblingElement("reference"))
    result.references.push_back(text(a, "path"));
  result.output = body(r->FirstChildElement("output"));
  return result;
}

std::string MergeJUnit(const std::filesystem::path& out, const std::vector<std::string>& files, std::string* text) {
  tinyxml2::XMLDocument merged;
  auto* root = NewDocument(merged);
  std::map<std::string, tinyxml2::XMLElement*> suites;
  for (const auto& file : files) {
    tinyxml2::XMLDocument document;
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (!std::filesystem::exists(status)) return file + ": no such file";
    if (std::filesystem::is_directory(status)) return file + ": a folder, not a JUnit file";
    if (!std::filesystem::is_regular_file(status)) return file + ": not a plain file (a FIFO, a device, a socket)";
    if (document.LoadFile(file.c_str()) != tinyxml2::XML_SUCCESS) {
      if (document.ErrorID() == tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED) return file + ": cannot read it";
      return file + ":" + std::to_string(document.ErrorLineNum()) + ": not a JUnit file: not XML";
    }
    auto* top = document.RootElement();
    if (!top || (std::string(top->Name()) != "testsuites" && std::string(top->Name()) != "testsuite"))
      return file + ": not a JUnit file: no testsuites";
    std::vector<tinyxml2::XMLElement*> found;
    if (std::string(top->Name()) == "testsuite")
      found.push_back(top);
    else
      for (auto* s = top->FirstChildElement("testsuite"); s; s = s->NextSiblingElement("testsuite")) found.push_back(s);
    for (auto* s : found) {
      const char* name = s->Attribute("name");
      auto& suite = suites[name ? name : ""];
      if (!suite) {
        suite = merged.NewElement("testsuite");
        suite->SetAttribute("name", name ? name : "");
        root->InsertEndChild(suite);
      }
      for (auto* child = s->FirstChildElement(); child; child = child->NextSiblingElement())
        suite->InsertEndChild(child->DeepClone(&merged));
    }
  }
  RecountAll(root);
  if (text) *text = Text(merged);
  return out.empty() ? std::string() : Save(out, merged);
}

}  // namespace unitsim
