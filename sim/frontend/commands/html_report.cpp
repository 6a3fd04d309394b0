#include "commands/html_report.h"

#include <tinyxml2.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

#include "files/whole_file.h"

namespace unitsim {

namespace {

namespace fs = std::filesystem;

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 2]);
    out.push_back(kDigits[(n >> 18) & 63]);
    out.push_back(kDigits[(n >> 12) & 63]);
    out.push_back(i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=');
    out.push_back(i + 2 < bytes.size() ? kDigits[n & 63] : '=');
  }
  return out;
}

std::optional<std::string> Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A link from the page's folder to a file or folder, as a relative URL.
std::string Link(const fs::path& folder, const fs::path& target) {
  const fs::path from = fs::absolute(folder).lexically_normal();
  const fs::path to = fs::absolute(target).lexically_normal();
  std::string out;
  for (const char c : to.lexically_relative(from).generic_string()) {
    if (std::isalnum(static_cast<unsigned char>(c)) || std::string_view("/-._~").find(c) != std::string_view::npos) {
      out.push_back(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      out += hex;
    }
  }
  return out;
}

struct Failure {
  std::string kind;     // failure, error
  std::string where;    // file:line
  std::string step;     // the statement
  std::string message;
  std::string text;
};

struct Case {
  std::string suite, name, file, status;
  double seconds = 0;
  std::string unitMs, tags, trace;
  std::vector<Failure> failures;
  std::string skipped;
  std::vector<std::string> attachments;  // within the artifacts folder
};

std::string Attribute(const tinyxml2::XMLElement* e, const char* name) {
  const char* value = e->Attribute(name);
  return value ? value : "";
}

std::string Body(const tinyxml2::XMLElement* e) { return e && e->GetText() ? e->GetText() : ""; }

// "file:12: expect ...: expected ..." gives its place and its step.
void Place(Failure& failure) {
  const std::string& m = failure.message;
  for (size_t colon = m.find(':'); colon != std::string::npos; colon = m.find(':', colon + 1)) {
    size_t digits = colon + 1;
    while (digits < m.size() && std::isdigit(static_cast<unsigned char>(m[digits]))) ++digits;
    if (digits == colon + 1 || digits + 1 >= m.size() || m[digits] != ':' || m[digits + 1] != ' ') continue;
    failure.where = m.substr(0, digits);
    const std::string rest = m.substr(digits + 2);
    const size_t expected = rest.find(": expected ");
    failure.step = expected == std::string::npos ? rest : rest.substr(0, expected);
    return;
  }
}

std::vector<Case> Cases(const tinyxml2::XMLDocument& document) {
  std::vector<Case> out;
  const auto* root = document.RootElement();
  if (!root) return out;
  std::vector<const tinyxml2::XMLElement*> suites;
  if (std::string(root->Name()) == "testsuite")
    suites.push_back(root);
  else
    for (auto* s = root->FirstChildElement("testsuite"); s; s = s->NextSiblingElement("testsuite")) suites.push_back(s);
  for (const auto* suite : suites)
    for (auto* c = suite->FirstChildElement("testcase"); c; c = c->NextSiblingElement("testcase")) {
      Case row;
      row.suite = Attribute(suite, "name");
      row.name = Attribute(c, "name");
      row.file = Attribute(c, "file");
      row.seconds = c->DoubleAttribute("time");
      row.status = "pass";
      if (auto* properties = c->FirstChildElement("properties"))
        for (auto* p = properties->FirstChildElement("property"); p; p = p->NextSiblingElement("property")) {
          const std::string name = Attribute(p, "name");
          if (name == "unit time ms") row.unitMs = Attribute(p, "value");
          if (name == "tags" || name == "steps") row.tags = name == "steps" ? "" : Attribute(p, "value");
          if (name == "trace") row.trace = Attribute(p, "value");
        }
      for (const char* kind : {"failure", "error"})
        for (auto* f = c->FirstChildElement(kind); f; f = f->NextSiblingElement(kind)) {
          Failure failure{kind, "", "", Attribute(f, "message"), Body(f)};
          Place(failure);
          row.failures.push_back(std::move(failure));
          if (row.status != "error") row.status = kind == std::string("error") ? "error" : "fail";
        }
      if (auto* skipped = c->FirstChildElement("skipped")) {
        row.status = "skip";
        row.skipped = Attribute(skipped, "message");
      }
      const std::string output = Body(c->FirstChildElement("system-out"));
      for (size_t at = output.find("[[ATTACHMENT|"); at != std::string::npos; at = output.find("[[ATTACHMENT|", at + 1)) {
        const size_t end = output.find("]]", at);
        if (end == std::string::npos) break;
        row.attachments.push_back(output.substr(at + 13, end - at - 13));
      }
      out.push_back(std::move(row));
    }
  return out;
}

constexpr const char* kStyle = R"(
body { font: 14px/1.4 sans-serif; margin: 1.5em; color: #222; }
h1 { font-size: 1.4em; margin: 0 0 .3em; }
.totals span { margin-right: 1.2em; font-weight: bold; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { text-align: left; padding: .25em .8em; border-bottom: 1px solid #ddd; vertical-align: top; }
td.num { text-align: right; font-variant-numeric: tabular-nums; }
.pass { color: #17702e; } .fail { color: #b3261e; } .error { color: #8a3a00; } .skip { color: #666; }
tr.fail td:first-child, tr.error td:first-child { font-weight: bold; }
section.case { border-top: 2px solid #ccc; margin-top: 1.5em; padding-top: .5em; }
pre { background: #f5f5f5; padding: .6em; overflow-x: auto; white-space: pre-wrap; }
.pictures { display: flex; gap: 1em; flex-wrap: wrap; align-items: flex-start; }
figure { margin: 0; } figcaption { font-size: .9em; color: #555; }
figure img { border: 1px solid #999; width: 360px; }
.flipper img { border: 1px solid #999; width: 360px; }
button.flip { margin: .4em 0; }
)";

// Each picture says when it is shown; the page counts them, so that a browser driven by a test
// can tell that every picture was decoded. The flip shows expected and found in one place in turn.
constexpr const char* kScript = R"(
function flip(button) {
  const img = button.parentNode.querySelector('img.flipped');
  const showing = img.dataset.showing === 'expected' ? 'found' : 'expected';
  img.dataset.showing = showing;
  img.src = img.dataset[showing];
  img.alt = showing;
  button.textContent = 'showing ' + showing + ': flip';
}
window.addEventListener('load', () => {
  const shown = [...document.querySelectorAll('img.picture')].filter(i => i.complete && i.naturalWidth > 0);
  document.body.dataset.pictures = String(shown.length);
});
)";

std::string Picture(const fs::path& file, const std::string& label, const std::string& cls = "picture") {
  const auto bytes = Read(file);
  if (!bytes) return "<figure><figcaption>" + Escaped(label) + ": missing</figcaption></figure>";
  return "<figure><img class=\"" + cls + "\" alt=\"" + Escaped(label) + "\" src=\"data:image/png;base64," +
         Base64(*bytes) + "\"><figcaption>" + Escaped(label) + "</figcaption></figure>";
}

std::string CaseSection(const Case& row, const fs::path& folder, const fs::path& artifacts, size_t index) {
  std::string out = "<section class=\"case\" id=\"case-" + std::to_string(index) + "\"><h2 class=\"" + row.status +
                    "\">" + Escaped(row.file.empty() ? row.name : row.file) + " &mdash; " + row.status + "</h2>\n";
  for (const Failure& failure : row.failures) {
    out += "<p><b>" + Escaped(failure.kind) + "</b>";
    if (!failure.where.empty()) out += " at <code>" + Escaped(failure.where) + "</code>";
    if (!failure.step.empty()) out += ", step <code>" + Escaped(failure.step) + "</code>";
    out += "</p>\n<pre>" + Escaped(failure.text.empty() ? failure.message : failure.text) + "</pre>\n";
  }
  if (!row.skipped.empty()) out += "<p>" + Escaped(row.skipped) + "</p>\n";
  // The pictures and the step's lines of each failed check, by the check's name.
  std::map<std::string, std::map<std::string, std::string>> checks;
  for (const std::string& name : row.attachments) {
    for (const char* part : {".expected.png", ".found.png", ".difference.png", ".screen.png", ".log.txt"})
      if (name.ends_with(part)) checks[name.substr(0, name.size() - std::string(part).size())][part] = name;
  }
  for (const auto& [check, parts] : checks) {
    out += "<h3>" + Escaped(fs::path(check).filename().string()) + "</h3>\n";
    auto file = [&artifacts, &parts = parts](const char* part) { return artifacts / parts.at(part); };
    if (parts.count(".log.txt"))
      out += "<p>The debug lines of the step:</p><pre>" + Escaped(Read(file(".log.txt")).value_or("")) + "</pre>\n";
    out += "<div class=\"pictures\">";
    if (parts.count(".expected.png")) out += Picture(file(".expected.png"), "expected");
    if (parts.count(".found.png")) out += Picture(file(".found.png"), "found");
    if (parts.count(".difference.png")) out += Picture(file(".difference.png"), "difference");
    if (!parts.count(".found.png") && parts.count(".screen.png")) out += Picture(file(".screen.png"), "the screen");
    out += "</div>\n";
    if (parts.count(".expected.png") && parts.count(".found.png")) {
      const std::string expected = "data:image/png;base64," + Base64(Read(file(".expected.png")).value_or(""));
      const std::string found = "data:image/png;base64," + Base64(Read(file(".found.png")).value_or(""));
      out += "<div class=\"flipper\"><button class=\"flip\" onclick=\"flip(this)\">showing expected: flip</button><br>"
             "<img class=\"flipped\" alt=\"expected\" data-showing=\"expected\" data-expected=\"" + expected +
             "\" data-found=\"" + found + "\" src=\"" + expected + "\"></div>\n";
    }
  }
  std::vector<std::string> links;
  if (!row.trace.empty()) links.push_back("<a href=\"" + Link(folder, row.trace) + "\">trace</a>");
  if (!row.attachments.empty())
    links.push_back("<a href=\"" + Link(folder, artifacts / fs::path(row.attachments.front()).parent_path()) +
                    "/\">artifacts</a>");
  if (!links.empty()) {
    out += "<p>";
    for (size_t i = 0; i < links.size(); ++i) out += (i ? " &middot; " : "") + links[i];
    out += "</p>\n";
  }
  return out + "</section>\n";
}

}  // namespace

std::string WriteHtmlReport(const fs::path& folder, const std::string& junit, const fs::path& artifacts) {
  tinyxml2::XMLDocument document;
  if (document.Parse(junit.c_str(), junit.size()) != tinyxml2::XML_SUCCESS) return "the report is not XML";
  const std::vector<Case> cases = Cases(document);
  std::map<std::string, size_t> counts;
  double seconds = 0;
  for (const Case& row : cases) {
    ++counts[row.status];
    seconds += row.seconds;
  }
  std::string page = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>unitsim report</title>"
                     "<style>" + std::string(kStyle) + "</style><script>" + kScript + "</script></head><body>\n";
  page += "<h1>unitsim report</h1>\n<p class=\"totals\">";
  for (const char* status : {"pass", "fail", "error", "skip"}) {
    static const std::map<std::string, std::string> kWords = {
        {"pass", "passed"}, {"fail", "failed"}, {"error", "errors"}, {"skip", "skipped"}};
    page += "<span class=\"" + std::string(status) + "\" id=\"total-" + status + "\">" +
            std::to_string(counts[status]) + " " + kWords.at(status) + "</span>";
  }
  char wall[64];
  std::snprintf(wall, sizeof wall, "%zu scripts, %.1f s of wall time", cases.size(), seconds);
  page += "<span>" + std::string(wall) + "</span></p>\n";
  page += "<table><thead><tr><th>status</th><th>script</th><th>unit time</th><th>wall time</th><th>tags</th>"
          "</tr></thead><tbody>\n";
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& row = cases[i];
    char time[32];
    std::snprintf(time, sizeof time, "%.3f s", row.seconds);
    const std::string name = Escaped(row.file.empty() ? row.name : row.file);
    page += "<tr class=\"" + row.status + " script\"><td class=\"" + row.status + "\">" + row.status + "</td><td>" +
            (row.status == "pass" ? name : "<a href=\"#case-" + std::to_string(i) + "\">" + name + "</a>") +
            "</td><td class=\"num\">" + (row.unitMs.empty() ? "" : Escaped(row.unitMs) + " ms") +
            "</td><td class=\"num\">" + time + "</td><td>" + Escaped(row.tags) + "</td></tr>\n";
  }
  page += "</tbody></table>\n";
  for (size_t i = 0; i < cases.size(); ++i)
    if (cases[i].status != "pass") page += CaseSection(cases[i], folder, artifacts, i);
  page += "</body></html>\n";
  return unit::WriteWhole(folder / "index.html", page);
}

}  // namespace unitsim
