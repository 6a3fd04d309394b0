// Checks that every source file of the tree includes only files of its own layer and of the
// layers below it, as the layer table of the architecture document draws them.
//
//   layer_check ROOT DOCUMENT
//
// The document's section "## Layers" holds a table with the rows | layer | folders | stands on |:
// the folders (in backticks, from ROOT) whose files make up the layer, and the layers directly
// below it (a layer may include everything those stand on in turn). A file belongs to the layer
// of the longest folder that holds it. A quoted #include names the file beside the including one
// or, when there is none, the files of the tree whose paths end in the name; a name that matches
// no file (a system or generated header) belongs to no layer and is not checked.
//
// Every fault is printed as FILE:LINE: message. Exit status: 0, 1 (a fault in the tree), 2 (the
// table cannot be used).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
  std::string name;
  std::vector<std::string> folders;  // from the root, without a trailing '/'
  std::vector<std::string> standsOn;
  int line = 0;
  std::set<std::string> below;  // every layer it may include, itself left out
};

struct Table {
  std::vector<Layer> layers;
  std::map<std::string, size_t> byName;
};

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  size_t start = row.find('|');
  while (start != std::string::npos) {
    const size_t end = row.find('|', start + 1);
    if (end == std::string::npos) break;
    cells.push_back(Trim(row.substr(start + 1, end - start - 1)));
    start = end;
  }
  return cells;
}

bool IsNone(const std::string& cell) { return cell.empty() || cell == "-" || cell == "\u2014"; }

std::string Unquoted(std::string s) {
  if (s.size() >= 2 && s.front() == '`' && s.back() == '`') s = s.substr(1, s.size() - 2);
  return s;
}

std::string Folder(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

class Reporter {
 public:
  void Fault(const std::string& file, int line, const std::string& message) {
    std::cout << file << ':' << line << ": " << message << '\n';
    ++faults_;
  }
  int faults() const { return faults_; }

 private:
  int faults_ = 0;
};

// The layer table, or nothing with the faults reported.
std::optional<Table> ReadTable(const fs::path& root, const fs::path& document, const std::string& shown,
                               Reporter& report) {
  std::ifstream in(document);
  if (!in) {
    report.Fault(shown, 0, "cannot be read");
    return std::nullopt;
  }
  Table table;
  const int before = report.faults();
  std::string text;
  int line = 0;
  bool inSection = false;
  bool sawSection = false;
  int row = 0;
  while (std::getline(in, text)) {
    ++line;
    if (text.rfind("## ", 0) == 0) {
      inSection = Trim(text) == "## Layers";
      sawSection = sawSection || inSection;
      continue;
    }
    if (!inSection || Trim(text).rfind('|', 0) != 0) continue;
    // The header row and the rule under it.
    if (row++ < 2) continue;
    const std::vector<std::string> cells = Cells(text);
    if (cells.size() != 3) {
      report.Fault(shown, line, "a layer's row has three cells: layer, folders, stands on");
      continue;
    }
    Layer layer;
    layer.name = Unquoted(cells[0]);
    layer.line = line;
    static const std::regex kQuoted("`([^`]+)`");
    for (std::sregex_iterator it(cells[1].begin(), cells[1].end(), kQuoted), end; it != end; ++it) {
      std::string folder = Folder((*it)[1].str());
      if (!fs::is_directory(root / folder)) report.Fault(shown, line, "no folder " + folder);
      layer.folders.push_back(folder);
    }
    if (!IsNone(cells[2])) {
      size_t start = 0;
      while (start <= cells[2].size()) {
        size_t comma = cells[2].find(',', start);
        if (comma == std::string::npos) comma = cells[2].size();
        const std::string name = Unquoted(Trim(cells[2].substr(start, comma - start)));
        if (!name.empty()) layer.standsOn.push_back(name);
        start = comma + 1;
      }
    }
    if (table.byName.count(layer.name)) {
      report.Fault(shown, line, "the layer " + layer.name + " has a second row");
      continue;
    }
    table.byName[layer.name] = table.layers.size();
    table.layers.push_back(std::move(layer));
  }
  if (!sawSection || table.layers.empty()) report.Fault(shown, line, "no table under \"## Layers\"");
  for (Layer& layer : table.layers)
    for (const std::string& name : layer.standsOn)
      if (!table.byName.count(name)) report.Fault(shown, layer.line, "no layer " + name);
  if (report.faults() != before) return std::nullopt;

  // What each layer may include: the layers it stands on and all below them. A layer that comes
  // back to itself is a cycle.
  for (Layer& layer : table.layers) {
    std::vector<std::string> pending = layer.standsOn;
    while (!pending.empty()) {
      const std::string name = pending.back();
      pending.pop_back();
      if (!layer.below.insert(name).second) continue;
      const Layer& next = table.layers[table.byName.at(name)];
      pending.insert(pending.end(), next.standsOn.begin(), next.standsOn.end());
    }
    if (layer.below.count(layer.name)) report.Fault(shown, layer.line, "the layer " + layer.name + " stands on itself");
  }
  if (report.faults() != before) return std::nullopt;
  return table;
}

bool IsSource(const fs::path& path) {
  static const std::set<std::string> kExtensions = {".h", ".hpp", ".inc", ".c", ".cc", ".cpp"};
  return kExtensions.count(path.extension().string()) != 0;
}

bool Holds(const std::string& folder, const std::string& file) {
  return folder.empty() ||
         (file.size() > folder.size() && file.compare(0, folder.size(), folder) == 0 && file[folder.size()] == '/');
}

// The layer of a file (from the root), or null.
const Layer* LayerOf(const Table& table, const std::string& file) {
  const Layer* found = nullptr;
  size_t longest = 0;
  for (const Layer& layer : table.layers)
    for (const std::string& folder : layer.folders)
      if (Holds(folder, file) && (!found || folder.size() > longest)) {
        found = &layer;
        longest = folder.size();
      }
  return found;
}

// Every source file under the root, from it, leaving out hidden folders and build trees.
std::vector<std::string> SourceFiles(const fs::path& root) {
  std::vector<std::string> files;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied), end;
  for (; it != end; ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory()) {
      const bool build = it.depth() == 0 && name.rfind("build", 0) == 0;
      if (name.rfind('.', 0) == 0 || build || fs::exists(it->path() / "CMakeCache.txt")) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && IsSource(it->path()))
      files.push_back(it->path().lexically_relative(root).generic_string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class Tree {
 public:
  explicit Tree(std::vector<std::string> files) : files_(files.begin(), files.end()) {
    for (const std::string& file : files) byName_[fs::path(file).filename().string()].push_back(file);
  }

  // The files an include line of `from` may name.
  std::vector<std::string> Resolve(const std::string& from, const std::string& name) const {
    const std::string beside = (fs::path(from).parent_path() / name).lexically_normal().generic_string();
    if (files_.count(beside)) return {beside};
    if (name.find("..") != std::string::npos) return {};
    std::vector<std::string> found;
    auto it = byName_.find(fs::path(name).filename().string());
    if (it == byName_.end()) return found;
    for (const std::string& file : it->second)
      if (file == name ||
          (file.size() > name.size() && file.compare(file.size() - name.size(), name.size(), name) == 0 &&
           file[file.size() - name.size() - 1] == '/'))
        found.push_back(file);
    return found;
  }

 private:
  std::set<std::string> files_;
  std::map<std::string, std::vector<std::string>> byName_;
};

void CheckFile(const fs::path& root, const std::string& file, const Layer& layer, const Table& table, const Tree& tree,
               Reporter& report) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::ifstream in(root / file);
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    std::smatch match;
    if (!std::regex_search(text, match, kInclude)) continue;
    const std::string name = match[1].str();
    const std::vector<std::string> targets = tree.Resolve(file, name);
    if (targets.empty()) continue;
    const Layer* reached = nullptr;
    bool allowed = false;
    for (const std::string& target : targets) {
      const Layer* other = LayerOf(table, target);
      if (!other || other == &layer || layer.below.count(other->name)) {
        allowed = true;
        break;
      }
      if (!reached) reached = other;
    }
    if (allowed) continue;
    report.Fault(file, line,
                 "#include \"" + name + "\" reaches " + targets.front() + " of the layer " + reached->name +
                     ", which " + layer.name + " does not stand on");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: layer_check ROOT DOCUMENT\n";
    return 2;
  }
  const fs::path root = fs::path(argv[1]).lexically_normal();
  const fs::path document = argv[2];
  std::string shown = document.lexically_relative(root).generic_string();
  if (shown.empty() || shown.rfind("..", 0) == 0) shown = document.generic_string();

  Reporter report;
  const std::optional<Table> table = ReadTable(root, document, shown, report);
  if (!table) return 2;

  const std::vector<std::string> files = SourceFiles(root);
  const Tree tree(files);
  for (const std::string& file : files) {
    const Layer* layer = LayerOf(*table, file);
    if (!layer) {
      report.Fault(file, 1, "is in no layer of " + shown);
      continue;
    }
    CheckFile(root, file, *layer, *table, tree, report);
  }
  return report.faults() ? 1 : 0;
}
